/*
 * Wider readers are built from two narrower ones; only StartsWith checks bounds, and the others
 * index the data directly.
 */
#pragma once
// Numbers and signatures read out of data at a position the caller has checked lies within it.
#include <cstdint>
#include <string_view>

inline bool StartsWith(std::string_view AData, std::string_view APrefix, size_t AAt = 0)
{
    // Testing size >= AAt first keeps size - AAt from wrapping, so an offset past the end yields
    // false.
    return AData.size() >= AAt && AData.size() - AAt >= APrefix.size() && AData.substr(AAt, APrefix.size()) == APrefix;
}

inline uint32_t Byte(std::string_view AData, size_t AAt)
{
    // The cast makes bytes above 0x7F read as 128 to 255, not as negative values.
    return static_cast<unsigned char>(AData[AAt]);
}

inline uint32_t Little16(std::string_view AData, size_t AAt)
{
    return Byte(AData, AAt) | Byte(AData, AAt + 1) << 8;
}

inline uint32_t Little32(std::string_view AData, size_t AAt)
{
    return Little16(AData, AAt) | Little16(AData, AAt + 2) << 16;
}

inline uint32_t Big16(std::string_view AData, size_t AAt)
{
    return Byte(AData, AAt) << 8 | Byte(AData, AAt + 1);
}

inline uint32_t Big32(std::string_view AData, size_t AAt)
{
    return Big16(AData, AAt) << 16 | Big16(AData, AAt + 2);
}
