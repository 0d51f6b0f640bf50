#pragma once
// The text area's Base64 text as a data address, "data:<type>;base64,<text>", on one line, with
// the type recognised from the first decoded bytes.
#include <optional>
#include <string_view>

#include "platform/String.h"

// Whether the text holds Base64 text: nothing but its characters, blanks and line breaks, "=" only
// as the last one or two of a group. Read in place, as a menu opening asks it.
bool IsBase64Text(std::u16string_view AText);
// The address of the text's Base64 characters, blanks and line breaks skipped; none when the text
// holds no Base64 text.
std::optional<String> DataAddress(const String& AText);
