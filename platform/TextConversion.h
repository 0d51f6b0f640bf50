#pragma once
// Text to bytes of a code page.
#include <string_view>

// US-ASCII: a character up to U+007F is its own byte, any other is "?"; AOut has room for one
// byte per character.
void ToUsAscii(std::u16string_view AText, unsigned char* AOut);
