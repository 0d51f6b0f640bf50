/*
 * Builds the edit that puts a payload's clean Base64 in place of its data characters. RepairEdit
 * takes the Base64 as given, or percent-encodes it when the payload sat percent-encoded inside
 * other text. For a URL-encoded data address, it also widens the edit back over the comma before
 * the data, so that the base64 marker can go in front of it.
 */
#include "inspect/Repair.h"

#include <algorithm>

namespace {

// The characters of clean Base64 a URL reads as something else, and their percent-encoding.
constexpr std::u16string_view UrlReserved = u"+/=";
// Each reserved character becomes a percent sign and two hex digits, which adds two characters per
// character replaced.
constexpr size_t PercentLength = 3;

// This is only called for characters of UrlReserved, so the default case is reached for '=' alone.
std::u16string_view PercentEncoded(char16_t ACharacter)
{
    switch (ACharacter) {
    case u'+': return u"%2B";
    case u'/': return u"%2F";
    default: return u"%3D";
    }
}

String PercentEncodedBase64(std::u16string_view AClean)
{
    // The reserved characters are counted first so the result is reserved at its exact size:
    // "ab+/=" has 5 characters and 3 reserved ones, which gives 5 + 3 * 2 = 11.
    const auto reserved = static_cast<size_t>(std::count_if(AClean.begin(), AClean.end(), [](char16_t c) { return UrlReserved.find(c) != UrlReserved.npos; }));
    String encoded;
    encoded.reserve(AClean.size() + reserved * (PercentLength - 1));
    for (const char16_t c : AClean)
        if (UrlReserved.find(c) != UrlReserved.npos)
            encoded += PercentEncoded(c);
        else
            encoded += c;
    return encoded;
}

} // namespace

TRepairEdit RepairEdit(std::u16string_view AText, const TPayload& APayload, std::u16string_view ACleanBase64)
{
    // Encoding is needed only where both problems hold: the payload was percent-encoded and it
    // stood inside other text, such as a URL.
    const bool inUrl = APayload.Has(TProblem::PercentEncoding) && APayload.Has(TProblem::OtherText);
    TRepairEdit edit {APayload.DataStart, APayload.End, inUrl ? PercentEncodedBase64(ACleanBase64) : String(ACleanBase64)};
    if (!APayload.IsUrlEncoded)
        return edit;
    // The comma before the data, as the prefix writes it: "," or, percent-encoded, "%2C".
    const auto at = static_cast<size_t>(APayload.DataStart);
    // If the character before the data is not ',', the comma is taken as the three characters
    // "%2C". So "data:image/png,%89PNG..." moves Start back by 1, and the edit writes ";base64,"
    // followed by the Base64.
    const bool percentComma = at >= PercentLength && AText[at - 1] != u',';
    edit.Start -= percentComma ? static_cast<int64_t>(PercentLength) : 1;
    edit.Text = (percentComma ? u"%3Bbase64%2C" : u";base64,") + edit.Text;
    return edit;
}
