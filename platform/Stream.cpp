/*
 * Gives every stream its size by seeking, all-or-nothing reads and writes, and the seek arithmetic
 * that derived streams share. Size moves the position to the end and back, so it costs three
 * seeks.
 */
#include "platform/Stream.h"

#include "platform/Exception.h"

int64_t TStream::Size()
{
    const int64_t position = Position();
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    SetPosition(position);
    return size;
}

void TStream::ReadBuffer(void* ABuffer, int64_t ACount)
{
    // A count of zero or less reads nothing and never raises.
    if (ACount > 0 && Read(ABuffer, ACount) != ACount)
        throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* ABuffer, int64_t ACount)
{
    if (ACount > 0 && Write(ABuffer, ACount) != ACount)
        throw EWriteError(u"Stream write error");
}

int64_t TStream::SeekTarget(int64_t AOffset, TSeekOrigin AOrigin, int64_t APosition, int64_t ASize)
{
    // A seek past the end is allowed: from the end by 5 in a stream of 10 lands at 15.
    const int64_t base = AOrigin == TSeekOrigin::soBeginning ? 0 : AOrigin == TSeekOrigin::soCurrent ? APosition : ASize;
    if (base + AOffset < 0)
        throw EStreamError(u"Stream position before its start");
    return base + AOffset;
}
