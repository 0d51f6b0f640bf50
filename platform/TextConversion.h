#pragma once
// Text to bytes of a code page.
#include <vector>

#include "platform/String.h"

// US-ASCII: a character up to U+007F is its own byte, any other is "?".
std::vector<unsigned char> ToUsAscii(const String& AText);
