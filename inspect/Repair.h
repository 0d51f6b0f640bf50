#pragma once
// The repair of a payload where it stands: its data characters replaced by clean Base64, written
// so that the syntax around them still means the same. A data address keeps its prefix and what
// surrounds it (the quotes of an attribute, a CSS url(), a JavaScript or JSON string); only a
// payload that was percent-encoded inside other text, in a URL or a query string, has its "+",
// "/" and "=" encoded again, which a URL would read otherwise as a blank, a path or a field's end
// (a payload pasted alone becomes clean Base64). HTML, CSS, JavaScript and JSON strings take the
// standard alphabet as it is. A bare run, whose data starts where it does, is replaced whole.
#include <cstdint>
#include <string_view>

#include "inspect/Base64Payloads.h"
#include "platform/String.h"

// Replaces [Start, End) of the examined text by Text.
struct TRepairEdit {
    int64_t Start = 0;
    int64_t End = 0;
    String Text;
};

// ACleanBase64 is the payload's bytes as RepairedText writes them; AText the text it was found in.
// A URL-encoded address becomes a Base64 one: ";base64" goes before its comma.
TRepairEdit RepairEdit(std::u16string_view AText, const TPayload& APayload, std::u16string_view ACleanBase64);
