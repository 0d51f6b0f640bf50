#pragma once
// The text a fuzz input stands for: even-length inputs byte by byte, odd-length ones as 16-bit
// characters after their first byte, so that characters above U+00FF occur.
#include <cstddef>
#include <cstdint>

#include "platform/String.h"

inline String FuzzText(const uint8_t* AData, size_t ASize)
{
    String text;
    if (ASize % 2 == 1) {
        for (size_t i = 1; i + 1 < ASize; i += 2)
            text.push_back(static_cast<char16_t>(AData[i] | AData[i + 1] << 8));
    } else {
        text.assign(AData, AData + ASize);
    }
    return text;
}
