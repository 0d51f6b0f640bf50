#pragma once
#include <vector>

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
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    void SetSize(int64_t ANewSize) override;

    const unsigned char* Memory() const { return FData.data(); }
    // Creates the file, or empties it, and writes the whole stream whatever its position.
    void SaveToFile(const String& AFileName) const;

private:
    std::vector<unsigned char> FData;
    int64_t FPosition = 0;
};
