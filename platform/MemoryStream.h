#pragma once
#include <cstdlib>
#include <memory>

#include "platform/Stream.h"
#include "platform/String.h"

// A growable stream held in memory; the position may lie beyond the end, and a write there fills
// the gap with zeros.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    int64_t Read(void* ABuffer, int64_t ACount) override;
    int64_t Write(const void* ABuffer, int64_t ACount) override;
    int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
    int64_t Size() override { return FSize; }
    void SetSize(int64_t ANewSize) override;

    const unsigned char* ReadView(int64_t& ACount) override;
    unsigned char* WriteRoom(int64_t ACount) override;

    const unsigned char* Memory() const { return FData.get(); }
    // Replaces the file's content by the whole stream whatever its position; after a failure the
    // file is as it was.
    void SaveToFile(const String& AFileName) const;

private:
    // Room for ACount bytes at the position, wherever it is.
    unsigned char* Room(int64_t ACount);
    // Bytes are not cleared on growth: every byte below FSize has been written or zero-filled.
    void Reserve(int64_t ACapacity);

    struct TFree {
        void operator()(unsigned char* AData) const { std::free(AData); }
    };
    std::unique_ptr<unsigned char, TFree> FData;
    int64_t FSize = 0;
    int64_t FCapacity = 0;
    int64_t FPosition = 0;
};
