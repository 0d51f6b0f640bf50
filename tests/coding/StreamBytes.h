#pragma once
// Bytes in and out of memory streams, for the coders' tests.
#include <random>
#include <string>

#include "platform/MemoryStream.h"

inline std::string Bytes(std::initializer_list<int> AValues)
{
    std::string bytes;
    for (int value : AValues)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

inline std::string RandomBytes(std::mt19937& ARandom, size_t ACount)
{
    std::string bytes(ACount, '\0');
    for (char& b : bytes)
        b = static_cast<char>(ARandom());
    return bytes;
}

// ABytes written into AStream, which is then put back at its start.
inline void Fill(TMemoryStream& AStream, const std::string& ABytes)
{
    AStream.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
    AStream.SetPosition(0);
}

inline std::string Contents(TMemoryStream& AStream)
{
    return std::string(reinterpret_cast<const char*>(AStream.Memory()), static_cast<size_t>(AStream.Size()));
}
