/*
 * Serves a 16-bit text as US-ASCII bytes on demand, converting only the piece each Read asks for,
 * one byte per character. Writing or resizing always raises EWriteError.
 */
#include "platform/TextConversion.h"

#include <algorithm>

#include "platform/Exception.h"

void ToUsAscii(std::u16string_view AText, unsigned char* AOut)
{
    for (size_t i = 0; i < AText.size(); ++i)
        AOut[i] = AText[i] < 0x80 ? static_cast<unsigned char>(AText[i]) : '?';
}

int64_t TUsAsciiStream::Read(void* ABuffer, int64_t ACount)
{
    // A negative count, or a position at the end, yields zero bytes.
    const int64_t n = std::clamp<int64_t>(Size() - FPosition, 0, std::max<int64_t>(0, ACount));
    ToUsAscii(FText.substr(static_cast<size_t>(FPosition), static_cast<size_t>(n)), static_cast<unsigned char*>(ABuffer));
    FPosition += n;
    return n;
}

int64_t TUsAsciiStream::Write(const void*, int64_t)
{
    throw EWriteError(u"A text's bytes cannot be written");
}

int64_t TUsAsciiStream::Seek(int64_t AOffset, TSeekOrigin AOrigin)
{
    FPosition = SeekTarget(AOffset, AOrigin, FPosition, Size());
    return FPosition;
}

void TUsAsciiStream::SetSize(int64_t)
{
    throw EWriteError(u"A text's bytes cannot be written");
}
