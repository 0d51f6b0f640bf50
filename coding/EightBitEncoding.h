#pragma once
// The one-to-one mapping between characters and bytes of the Base64 coders: a character below
// U+0100 is the byte of its code, any other is "?"; a byte b is the character U+00bb.
#include <cstddef>
#include <vector>

#include "platform/String.h"

class TId8BitEncoding {
public:
    static String GetString(const unsigned char* ABytes, size_t ACount);
    static std::vector<unsigned char> GetBytes(const String& AText);
};
