#include "platform/TextConversion.h"

std::vector<unsigned char> ToUsAscii(const String& AText)
{
    std::vector<unsigned char> bytes(AText.size());
    for (size_t i = 0; i < AText.size(); ++i)
        bytes[i] = AText[i] < 0x80 ? static_cast<unsigned char>(AText[i]) : '?';
    return bytes;
}
