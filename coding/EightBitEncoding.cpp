/*
 * Maps between bytes and characters one to one. The allocating overloads size the result to the
 * input and call the kernel variants. In each kernel variant the vector loop converts a prefix,
 * and the portable loop continues from the count it answers.
 */
#include "coding/EightBitEncoding.h"

#include "coding/Base64Kernels.h"

String TId8BitEncoding::GetString(const unsigned char* ABytes, size_t ACount)
{
    String text(ACount, u'\0');
    GetString(ABytes, ACount, text.data(), Base64Kernels());
    return text;
}

std::vector<unsigned char> TId8BitEncoding::GetBytes(const String& AText)
{
    std::vector<unsigned char> bytes(AText.size());
    GetBytes(AText.data(), AText.size(), bytes.data(), Base64Kernels());
    return bytes;
}

void TId8BitEncoding::GetString(const unsigned char* ABytes, size_t ACount, char16_t* AOut, const TBase64Kernels& AKernels)
{
    // Example: if Widen answers 32 of 40 bytes, the loop maps bytes 32 to 39; at the portable
    // level it answers 0 and the loop does them all.
    for (size_t i = AKernels.Widen(ABytes, ACount, AOut); i < ACount; ++i)
        AOut[i] = ABytes[i]; // each byte widened to the character of its value
}

void TId8BitEncoding::GetBytes(const char16_t* AText, size_t ACount, unsigned char* AOut, const TBase64Kernels& AKernels)
{
    // Example: U+00E9 becomes byte 0xE9, while U+20AC, being 0x100 or above, becomes "?".
    for (size_t i = AKernels.Narrow(AText, ACount, AOut); i < ACount; ++i)
        AOut[i] = AText[i] < 0x100 ? static_cast<unsigned char>(AText[i]) : '?';
}
