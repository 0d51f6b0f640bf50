#pragma once
// Standard output as a stream the coders write to, each write passed on whole (they write in
// large pieces); it cannot be read or moved in.
#include "platform/Stream.h"

class TStandardOutput : public TStream {
public:
    int64_t Read(void* ABuffer, int64_t ACount) override;
    // Fails with EWriteError naming standard output and the system's reason.
    int64_t Write(const void* ABuffer, int64_t ACount) override;
    int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
    int64_t Size() override { return FWritten; }
    void SetSize(int64_t ANewSize) override;

private:
    int64_t FWritten = 0;
};
