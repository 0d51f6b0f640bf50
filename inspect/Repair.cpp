#include "inspect/Repair.h"

#include <algorithm>

namespace {

// The characters of clean Base64 a URL reads as something else, and their percent-encoding.
constexpr std::u16string_view UrlReserved = u"+/=";
constexpr size_t PercentLength = 3;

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

TRepairEdit RepairEdit(const TPayload& APayload, std::u16string_view ACleanBase64)
{
    const bool inUrl = APayload.Has(TProblem::PercentEncoding) && APayload.Has(TProblem::OtherText);
    return {APayload.DataStart, APayload.End, inUrl ? PercentEncodedBase64(ACleanBase64) : String(ACleanBase64)};
}
