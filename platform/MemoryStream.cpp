#include "platform/MemoryStream.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"
#include "platform/FileStream.h"

int64_t TMemoryStream::Read(void* ABuffer, int64_t ACount)
{
    const int64_t available = Size() - FPosition;
    const int64_t n = std::max<int64_t>(0, std::min(ACount, available));
    if (n > 0)
        std::memcpy(ABuffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* ABuffer, int64_t ACount)
{
    if (ACount <= 0)
        return 0;
    const int64_t end = FPosition + ACount;
    if (end > Size())
        FData.resize(static_cast<size_t>(end)); // grows geometrically, so many small writes stay linear
    std::memcpy(FData.data() + FPosition, ABuffer, static_cast<size_t>(ACount));
    FPosition = end;
    return ACount;
}

int64_t TMemoryStream::Seek(int64_t AOffset, TSeekOrigin AOrigin)
{
    const int64_t base = AOrigin == TSeekOrigin::soBeginning ? 0 : AOrigin == TSeekOrigin::soCurrent ? FPosition : Size();
    const int64_t target = base + AOffset;
    if (target < 0)
        throw EStreamError(u"Stream position before its start");
    FPosition = target;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t ANewSize)
{
    if (ANewSize < 0)
        throw EStreamError(u"Stream size below zero");
    FData.resize(static_cast<size_t>(ANewSize));
    FPosition = std::min(FPosition, ANewSize);
}

void TMemoryStream::SaveToFile(const String& AFileName) const
{
    TFileStream file(AFileName, TFileMode::fmCreate);
    file.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}
