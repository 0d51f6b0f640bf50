#include "coding/InPlace.h"

#include <typeinfo>

TMemoryStream* PlainMemory(TStream& AStream)
{
    return typeid(AStream) == typeid(TMemoryStream) ? static_cast<TMemoryStream*>(&AStream) : nullptr;
}

TInputBytes::TInputBytes(TStream& AStream, int64_t ACount, const TStream* ADestination)
{
    TMemoryStream* memory = ADestination == &AStream ? nullptr : PlainMemory(AStream);
    if (memory && memory->Position() + ACount <= memory->Size()) {
        FData = memory->Memory() + memory->Position();
        memory->Seek(ACount, TSeekOrigin::soCurrent);
        return;
    }
    FBuffer = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(ACount));
    AStream.ReadBuffer(FBuffer.get(), ACount);
    FData = FBuffer.get();
}

TOutputBytes::TOutputBytes(TStream& AStream, int64_t ACount)
    : FStream(AStream)
    , FMemory(PlainMemory(AStream))
    , FStart(AStream.Position())
{
    // In place only at the end of a memory stream, so that no byte after the position is touched.
    if (FMemory && FStart < FMemory->Size())
        FMemory = nullptr;
    if (FMemory) {
        FData = FMemory->WriteInPlace(ACount);
    } else {
        FBuffer = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(ACount));
        FData = FBuffer.get();
    }
}

void TOutputBytes::Finish(int64_t ACount)
{
    if (FMemory) {
        FMemory->SetSize(FStart + ACount); // what was asked for and not filled goes again
        return;
    }
    FStream.WriteBuffer(FData, ACount);
}
