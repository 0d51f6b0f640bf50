#pragma once
// Little-endian numbers read out of a block of bytes, and the bytes of a stream's rest.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Stream.h"

using TBytes = std::vector<unsigned char>;

inline uint16_t Word(const unsigned char* AAt)
{
    return static_cast<uint16_t>(AAt[0] | AAt[1] << 8);
}

inline uint32_t DWord(const unsigned char* AAt)
{
    return static_cast<uint32_t>(AAt[0]) | static_cast<uint32_t>(AAt[1]) << 8 | static_cast<uint32_t>(AAt[2]) << 16
        | static_cast<uint32_t>(AAt[3]) << 24;
}

inline int32_t Long(const unsigned char* AAt)
{
    return static_cast<int32_t>(DWord(AAt));
}

// The first ACount bytes from the stream's position, which is then restored; false when fewer remain.
bool PeekBytes(TStream& AStream, unsigned char* ABuffer, int ACount);

// The bytes from a stream's position to its end, its position moved past them: seen where a stream
// in memory holds them, else read. A reader checks and decodes them in place, so that what it
// refuses is never copied, and copies them only to keep them.
class TStreamBytes {
public:
    explicit TStreamBytes(TStream& AStream);
    TStreamBytes(const TStreamBytes&) = delete;
    TStreamBytes& operator=(const TStreamBytes&) = delete;

    const unsigned char* Data() const { return FData; }
    size_t Size() const { return FSize; }
    // The bytes as a block of their own: those read, or a copy of those seen.
    TBytes Kept();

private:
    TBytes FRead;
    const unsigned char* FData = nullptr;
    size_t FSize = 0;
};

// Everything from the stream's position to its end.
TBytes ReadRest(TStream& AStream);
