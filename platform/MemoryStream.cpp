/*
 * Holds the bytes in one malloc'd block grown by realloc, keeping FSize at most FCapacity while
 * the position may pass FSize. Write and WriteRoom both take space through Room, which extends the
 * size and zero-fills any gap up to the position. Read and ReadView hand out only bytes before
 * FSize. SaveToFile writes the whole content through TFileReplacement.
 */
#include "platform/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Exception.h"
#include "platform/FileReplacement.h"

void TMemoryStream::Reserve(int64_t ACapacity)
{
    if (ACapacity <= FCapacity)
        return;
    // Grow geometrically so that many small writes stay linear.
    const int64_t capacity = std::max(ACapacity, FCapacity + FCapacity / 2);
    void* data = std::realloc(FData.get(), static_cast<size_t>(capacity));
    if (!data)
        throw std::bad_alloc();
    // realloc has already freed or kept the old block, so the old pointer must be released rather
    // than freed again by reset.
    FData.release();
    FData.reset(static_cast<unsigned char*>(data));
    FCapacity = capacity;
}

int64_t TMemoryStream::Read(void* ABuffer, int64_t ACount)
{
    // For example, with size 10 and position 8, asking 5 reads 2; at position 12 it reads 0 and
    // the position stays.
    const int64_t n = std::max<int64_t>(0, std::min(ACount, FSize - FPosition));
    if (n > 0)
        std::memcpy(ABuffer, FData.get() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

const unsigned char* TMemoryStream::ReadView(int64_t& ACount)
{
    ACount = std::max<int64_t>(0, FSize - FPosition);
    // min keeps the pointer within the block when the position lies past the end, with ACount 0.
    return FData.get() + std::min(FPosition, FSize);
}

unsigned char* TMemoryStream::WriteRoom(int64_t ACount)
{
    // Room is handed out only at or beyond the end; inside the data the answer is null.
    return FPosition >= FSize ? Room(ACount) : nullptr;
}

unsigned char* TMemoryStream::Room(int64_t ACount)
{
    // A negative count counts as zero.
    const int64_t end = FPosition + std::max<int64_t>(0, ACount);
    if (end > FSize) {
        Reserve(end);
        // Reserve runs first so the block covers the gap. For example, size 4, position 10 and
        // count 2 zero bytes 4 to 9, set the size to 12 and return a pointer at 10.
        if (FPosition > FSize)
            std::memset(FData.get() + FSize, 0, static_cast<size_t>(FPosition - FSize));
        FSize = end;
    }
    unsigned char* at = FData.get() + FPosition;
    // The position moves past the room before the caller fills it.
    FPosition = end;
    return at;
}

int64_t TMemoryStream::Write(const void* ABuffer, int64_t ACount)
{
    if (ACount <= 0)
        return 0;
    std::memcpy(Room(ACount), ABuffer, static_cast<size_t>(ACount));
    return ACount;
}

int64_t TMemoryStream::Seek(int64_t AOffset, TSeekOrigin AOrigin)
{
    FPosition = SeekTarget(AOffset, AOrigin, FPosition, FSize);
    return FPosition;
}

void TMemoryStream::SetSize(int64_t ANewSize)
{
    if (ANewSize < 0)
        throw EStreamError(u"Stream size below zero");
    // Reserve never shrinks, so a smaller size keeps the capacity.
    Reserve(ANewSize);
    if (ANewSize > FSize)
        std::memset(FData.get() + FSize, 0, static_cast<size_t>(ANewSize - FSize));
    FSize = ANewSize;
    FPosition = std::min(FPosition, ANewSize);
}

void TMemoryStream::SaveToFile(const String& AFileName) const
{
    TFileReplacement file(AFileName);
    // Writes all FSize bytes from the start, whatever the position.
    file.WriteBuffer(FData.get(), FSize);
    // If writing throws, no commit happens and the replacement's destructor removes its temporary.
    file.Commit();
}
