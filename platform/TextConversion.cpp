#include "platform/TextConversion.h"

void ToUsAscii(std::u16string_view AText, unsigned char* AOut)
{
    for (size_t i = 0; i < AText.size(); ++i)
        AOut[i] = AText[i] < 0x80 ? static_cast<unsigned char>(AText[i]) : '?';
}
