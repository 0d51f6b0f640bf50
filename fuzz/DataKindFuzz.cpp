// Any bytes through the kinds of data and the truncation rules: the kind is told by the signature
// bytes alone, a picture's kind is the picture kinds' own, fonts and only fonts have a CSS format;
// a truncation counts the bytes there are and needs more. Cut at points across the data: where a
// structure is walked or measured by its header, a cut that is whole stays whole when longer, and
// what a cut of whole data is said to need never exceeds the whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "inspect/DataKind.h"
#include "inspect/Truncation.h"
#include "picture/PictureKind.h"

namespace {

void Require(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

bool Same(const TDataKind& A, const TDataKind& B)
{
    return std::strcmp(A.Name, B.Name) == 0 && std::strcmp(A.MediaType, B.MediaType) == 0 && std::strcmp(A.Extension, B.Extension) == 0
        && A.Family == B.Family && std::strcmp(A.FontFormat, B.FontFormat) == 0;
}

// The end marker of these is looked for near the end, so a longer cut can lose it again.
bool FoundNearTheEnd(const TDataKind& AKind)
{
    return std::strcmp(AKind.MediaType, "application/pdf") == 0 || std::strcmp(AKind.MediaType, "application/zip") == 0;
}

void CheckKind(std::string_view AData, const TDataKind& AKind)
{
    Require(Same(AKind, DataKindOf(AData.substr(0, DataKindSignatureBytes))));
    Require((AKind.Family == TDataFamily::Font) == (AKind.FontFormat[0] != '\0'));
    const TPictureKind& picture = PictureKindOf(AData);
    if (std::strcmp(picture.MediaType, "application/octet-stream") != 0)
        Require(AKind.Family == TDataFamily::Picture && std::strcmp(AKind.MediaType, picture.MediaType) == 0);
}

std::optional<TTruncation> CheckedTruncation(std::string_view AData)
{
    const std::optional<TTruncation> truncation = TruncationOf(AData);
    if (truncation) {
        Require(truncation->Have == static_cast<int64_t>(AData.size()));
        Require(!truncation->Needs || *truncation->Needs > truncation->Have);
    }
    return truncation;
}

constexpr size_t CutParts = 13;
constexpr size_t SmallCuts[] = {1, 2, 3, 4, 6, 8, 12, 13, 18, 22, 30, 44, 48, 54};

std::set<size_t> CutPoints(size_t ASize)
{
    std::set<size_t> cuts;
    for (size_t i = 1; i < CutParts; ++i)
        cuts.insert(ASize / CutParts * i + ASize % CutParts * i / CutParts);
    for (const size_t cut : SmallCuts)
        cuts.insert(cut);
    for (size_t back = 1; back <= 3; ++back)
        cuts.insert(ASize - std::min(ASize, back));
    cuts.erase(cuts.lower_bound(ASize), cuts.end());
    return cuts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string_view data(reinterpret_cast<const char*>(AData), ASize);
    const TDataKind kind = DataKindOf(data);
    CheckKind(data, kind);
    const bool whole = !CheckedTruncation(data);
    bool wholeCut = false;
    for (const size_t cut : CutPoints(ASize)) {
        const std::string_view kept = data.substr(0, cut);
        const TDataKind keptKind = DataKindOf(kept);
        CheckKind(kept, keptKind);
        const std::optional<TTruncation> truncation = CheckedTruncation(kept);
        if (!Same(keptKind, kind) || FoundNearTheEnd(kind))
            continue;
        Require(!(wholeCut && truncation));
        wholeCut = wholeCut || !truncation;
        if (whole && truncation && truncation->Needs)
            Require(*truncation->Needs <= static_cast<int64_t>(ASize));
    }
    if (wholeCut && !FoundNearTheEnd(kind))
        Require(whole);
    return 0;
}
