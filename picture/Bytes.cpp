#include "picture/Bytes.h"

#include <algorithm>

bool PeekBytes(TStream& AStream, unsigned char* ABuffer, int ACount)
{
    const int64_t position = AStream.Position();
    const int64_t got = AStream.Read(ABuffer, ACount);
    AStream.SetPosition(position);
    return got == ACount;
}

TBytes ReadRest(TStream& AStream)
{
    int64_t available = 0;
    if (const unsigned char* view = AStream.ReadView(available)) {
        AStream.Seek(available, TSeekOrigin::soCurrent);
        return TBytes(view, view + available);
    }
    const int64_t rest = std::max<int64_t>(0, AStream.Size() - AStream.Position());
    TBytes bytes(static_cast<size_t>(rest));
    AStream.ReadBuffer(bytes.data(), rest);
    return bytes;
}
