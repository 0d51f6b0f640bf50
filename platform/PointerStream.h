#pragma once
// A stream that reads bytes held elsewhere, in place: they outlive it, and are never copied or
// changed. The position may lie beyond the end, where nothing is read; writing fails.
#include <cstdint>

#include "platform/Stream.h"

class TPointerStream : public TStream {
public:
    TPointerStream(const void* AData, int64_t ASize);

    int64_t Read(void* ABuffer, int64_t ACount) override;
    int64_t Write(const void* ABuffer, int64_t ACount) override;
    int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
    int64_t Size() override { return FSize; }
    void SetSize(int64_t ANewSize) override;

    const unsigned char* ReadView(int64_t& ACount) override;

private:
    const unsigned char* FData;
    int64_t FSize;
    int64_t FPosition = 0;
};
