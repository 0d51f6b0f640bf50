#pragma once
// The one-to-one mapping between characters and bytes of the Base64 coders: a character below
// U+0100 is the byte of its code, any other is "?"; a byte b is the character U+00bb.
#include <cstddef>
#include <vector>

#include "platform/String.h"

struct TBase64Kernels;

class TId8BitEncoding {
public:
    static String GetString(const unsigned char* ABytes, size_t ACount);
    static std::vector<unsigned char> GetBytes(const String& AText);
    // The same mappings into room for ACount results, with the vector level's loops.
    static void GetString(const unsigned char* ABytes, size_t ACount, char16_t* AOut, const TBase64Kernels& AKernels);
    static void GetBytes(const char16_t* AText, size_t ACount, unsigned char* AOut, const TBase64Kernels& AKernels);
};
