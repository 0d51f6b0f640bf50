#include "coding/EightBitEncoding.h"

String TId8BitEncoding::GetString(const unsigned char* ABytes, size_t ACount)
{
    return String(ABytes, ABytes + ACount); // each byte widened to the character of its value
}

std::vector<unsigned char> TId8BitEncoding::GetBytes(const String& AText)
{
    std::vector<unsigned char> bytes(AText.size());
    for (size_t i = 0; i < AText.size(); ++i)
        bytes[i] = AText[i] < 0x100 ? static_cast<unsigned char>(AText[i]) : '?';
    return bytes;
}
