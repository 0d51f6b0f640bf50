#pragma once
// The coders' input and output without copies where the streams offer views of their bytes (a
// memory stream does): the source's own bytes are read, and the destination's own room written,
// in place; other streams go through a buffer.
#include <memory>

#include "platform/Stream.h"

// ACount bytes of the source from its position, which moves after them. A source that is also
// the destination (ADestination) is copied, since writing may move or overwrite its bytes.
class TInputBytes {
public:
    TInputBytes(TStream& AStream, int64_t ACount, const TStream* ADestination);
    const unsigned char* Data() const { return FData; }

private:
    std::unique_ptr<unsigned char[]> FBuffer;
    const unsigned char* FData;
};

// ACount bytes to be appended at the destination's position; Finish writes what was filled.
class TOutputBytes {
public:
    TOutputBytes(TStream& AStream, int64_t ACount);
    unsigned char* Data() { return FData; }
    // Writes the first ACount bytes (no more than were asked for) in one write.
    void Finish(int64_t ACount);

private:
    TStream& FStream;
    int64_t FRoomEnd = 0; // where the room in the stream ends; 0 when written from the buffer
    int64_t FCount;
    std::unique_ptr<unsigned char[]> FBuffer;
    unsigned char* FData;
};
