/*
 * Peeks at a stream's next bytes without consuming them. It also gives the rest of a stream either
 * as a view of memory the stream holds or as bytes read into a buffer of its own.
 */
#include "picture/Bytes.h"

#include <algorithm>

bool PeekBytes(TStream& AStream, unsigned char* ABuffer, int ACount)
{
    const int64_t position = AStream.Position();
    const int64_t got = AStream.Read(ABuffer, ACount);
    // The position is restored even after a short read, so a failed peek never moves the stream.
    AStream.SetPosition(position);
    return got == ACount;
}

TStreamBytes::TStreamBytes(TStream& AStream)
{
    int64_t available = 0;
    if (const unsigned char* view = AStream.ReadView(available)) {
        // Seeking past the viewed bytes leaves the stream where the read path would.
        AStream.Seek(available, TSeekOrigin::soCurrent);
        FData = view;
        FSize = static_cast<size_t>(available);
        return;
    }
    // A position past the end gives an empty rest instead of a negative size.
    const int64_t rest = std::max<int64_t>(0, AStream.Size() - AStream.Position());
    FRead.resize(static_cast<size_t>(rest));
    AStream.ReadBuffer(FRead.data(), rest);
    FData = FRead.data();
    FSize = FRead.size();
}

TBytes TStreamBytes::Kept()
{
    // Data that starts at the buffer was read, so the buffer is moved out without a copy.
    if (FData == FRead.data())
        return std::move(FRead);
    return TBytes(FData, FData + FSize);
}

TBytes ReadRest(TStream& AStream)
{
    return TStreamBytes(AStream).Kept();
}
