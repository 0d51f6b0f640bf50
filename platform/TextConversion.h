#pragma once
// Text to bytes of a code page.
#include <string_view>

#include "platform/Stream.h"

// US-ASCII: a character up to U+007F is its own byte, any other is "?"; AOut has room for one
// byte per character.
void ToUsAscii(std::u16string_view AText, unsigned char* AOut);

// A text read as its US-ASCII bytes, a piece at a time as readers ask, without a copy of the
// whole; it cannot be written. The text must outlive the stream.
class TUsAsciiStream : public TStream {
public:
    explicit TUsAsciiStream(std::u16string_view AText) : FText(AText) {}

    int64_t Read(void* ABuffer, int64_t ACount) override;
    int64_t Write(const void* ABuffer, int64_t ACount) override;
    int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
    int64_t Size() override { return static_cast<int64_t>(FText.size()); }
    void SetSize(int64_t ANewSize) override;

private:
    std::u16string_view FText;
    int64_t FPosition = 0;
};
