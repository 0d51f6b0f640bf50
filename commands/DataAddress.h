#pragma once
// The text area's Base64 text as a data address, "data:<type>;base64,<text>", on one line, with
// the type recognised from the first decoded bytes.
#include <optional>
#include <string_view>

#include "platform/String.h"

// The address of the text's Base64 characters, blanks and line breaks skipped; none when the text
// holds no Base64 text: nothing but those characters, "=" only as the last one or two of a group.
std::optional<String> DataAddress(const String& AText);
