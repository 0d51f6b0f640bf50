/*
 * Reads copy out of the borrowed bytes and advance the position, and seeks use the same SeekTarget
 * rule as the memory stream. Write reports zero bytes written, while SetSize throws.
 */
#include "platform/PointerStream.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"

TPointerStream::TPointerStream(const void* AData, int64_t ASize)
    : FData(static_cast<const unsigned char*>(AData))
    , FSize(std::max<int64_t>(0, ASize))
{
}

int64_t TPointerStream::Read(void* ABuffer, int64_t ACount)
{
    // For example, with size 10 at position 12, n is 0 and the position stays.
    const int64_t n = std::max<int64_t>(0, std::min(ACount, FSize - FPosition));
    if (n > 0)
        std::memcpy(ABuffer, FData + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TPointerStream::Write(const void*, int64_t)
{
    return 0;
}

int64_t TPointerStream::Seek(int64_t AOffset, TSeekOrigin AOrigin)
{
    FPosition = SeekTarget(AOffset, AOrigin, FPosition, FSize);
    return FPosition;
}

void TPointerStream::SetSize(int64_t)
{
    throw EStreamError(u"Stream is read only");
}

const unsigned char* TPointerStream::ReadView(int64_t& ACount)
{
    ACount = std::max<int64_t>(0, FSize - FPosition);
    // At a position past the end the pointer stays at the end and ACount is 0.
    return FData + std::min(FPosition, FSize);
}
