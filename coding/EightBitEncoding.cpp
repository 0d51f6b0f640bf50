#include "coding/EightBitEncoding.h"

String TId8BitEncoding::GetString(const unsigned char* ABytes, size_t ACount)
{
    String text(ACount, u'\0');
    for (size_t i = 0; i < ACount; ++i)
        text[i] = ABytes[i];
    return text;
}

std::vector<unsigned char> TId8BitEncoding::GetBytes(const String& AText)
{
    std::vector<unsigned char> bytes(AText.size());
    for (size_t i = 0; i < AText.size(); ++i)
        bytes[i] = AText[i] < 0x100 ? static_cast<unsigned char>(AText[i]) : '?';
    return bytes;
}
