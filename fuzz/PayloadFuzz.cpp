// Any pasted text through the checker's analysis: its payloads lie in order within the text, do
// not overlap and hold none of the text beside them, each decodes to the bytes counted for it,
// its repair decodes strictly to those bytes, and a repaired text is clean and repairs to itself;
// the inspector's repair changes nothing outside the payload, and repairing again changes nothing;
// at every vector level the finder finds what the reference that reads every part of the text
// finds, every field the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ReferenceCoders.h"
#include "coding/SimdLevel.h"
#include "fuzz/FuzzText.h"
#include "inspect/Base64Diagnosis.h"
#include "inspect/Base64Payloads.h"
#include "inspect/Repair.h"
#include "inspect/PastedCharacters.h"
#include "picture/PictureKind.h"

namespace {

// Each repair in place reads the whole text again: a few payloads of each text are enough.
constexpr ptrdiff_t RepairedInPlace = 4;

void Require(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

std::string Ascii(const String& AText)
{
    std::string ascii;
    for (const char16_t c : AText) {
        Require(c < 128);
        ascii.push_back(static_cast<char>(c));
    }
    return ascii;
}

// A payload beside other text holds none of it: a lone run starts with Base64, and every payload
// ends after a Base64 character, its tokens ending exactly there; blanks, line breaks and foreign
// characters stand only inside it. (A text that is one payload may hold stray characters anywhere.)
void CheckEdges(std::u16string_view AText, const TPayload& APayload)
{
    if (!APayload.Has(TProblem::OtherText) || APayload.End == APayload.DataStart || APayload.IsUrlEncoded)
        return;
    Require(APayload.IsDataAddress || TokenAt(AText, static_cast<size_t>(APayload.DataStart)).Kind == TTokenKind::Data);
    size_t at = static_cast<size_t>(APayload.DataStart);
    TToken last {};
    while (at < static_cast<size_t>(APayload.End)) {
        last = TokenAt(AText, at);
        at += static_cast<size_t>(last.Length);
    }
    Require(at == static_cast<size_t>(APayload.End));
    Require(last.Kind == TTokenKind::Data || last.Kind == TTokenKind::Padding);
}

void CheckRepair(std::u16string_view AText, const TPayload& APayload)
{
    const std::string bytes = PayloadBytes(AText, APayload);
    Require(static_cast<int64_t>(bytes.size()) == APayload.Bytes);
    Require(bytes.compare(0, APayload.FirstBytes.size(), APayload.FirstBytes) == 0);
    const String repaired = RepairedText(AText, APayload);
    Require(ReferenceStrictDecode(Ascii(repaired)) == bytes);
    const std::vector<TPayload> again = FindPayloads(repaired);
    if (repaired.empty()) {
        Require(again.empty());
        return;
    }
    Require(again.size() == 1);
    for (const TNote& note : again[0].Notes)
        Require(note.Count == 0);
    Require(RepairedText(repaired, again[0]) == repaired);
}

bool BreaksLineAt(std::u16string_view AText, size_t AAt)
{
    while (AAt < AText.size() && TokenAt(AText, AAt).Kind == TTokenKind::Blank)
        AAt += static_cast<size_t>(TokenAt(AText, AAt).Length);
    return AAt < AText.size() && TokenAt(AText, AAt).Kind == TTokenKind::LineBreak;
}

// Whether a repair in place may read on into what stands beside it: a payload that ends where a
// run of the other alphabet starts, or starts where one ends or after an escape's first
// character, goes on with it once repaired; payloads joined at "=" are written anew as one, in
// other characters, which may read as a name; a repair without the blanks and line breaks that
// ended a prefix before it may read as part of an address.
bool MayReadOn(std::u16string_view AText, const TPayload& APayload)
{
    const size_t start = static_cast<size_t>(APayload.Start);
    const size_t end = static_cast<size_t>(APayload.End);
    const bool after = start > 0 && (TokenAt(AText, start - 1).Kind == TTokenKind::Data || std::u16string_view(u"\\%&").find(AText[start - 1]) != std::u16string_view::npos);
    const bool before = end < AText.size() && TokenAt(AText, end).Kind == TTokenKind::Data;
    return APayload.Has(TProblem::PaddingInside) || APayload.Has(TProblem::LineBreaks) || APayload.Has(TProblem::Blanks) || after || before;
}

String Applied(std::u16string_view AText, const TRepairEdit& AEdit)
{
    String repaired(AText);
    repaired.replace(static_cast<size_t>(AEdit.Start), static_cast<size_t>(AEdit.End - AEdit.Start), AEdit.Text);
    return repaired;
}

// The inspector's repair changes no character outside the payload, is found there again, and a
// second repair of it changes nothing.
void CheckRepairInPlace(std::u16string_view AText, const TPayload& APayload)
{
    const TRepairEdit edit = RepairEdit(AText, APayload, RepairedText(PayloadBytes(AText, APayload)));
    Require(APayload.Start <= edit.Start && edit.Start <= edit.End && edit.End == APayload.End);
    if (edit.Text.empty() || MayReadOn(AText, APayload))
        return;
    const String repaired = Applied(AText, edit);
    const std::vector<TPayload> again = FindPayloads(repaired);
    const auto found = std::find_if(again.begin(), again.end(), [&](const TPayload& AAgain) { return AAgain.Start == APayload.Start; });
    Require(found != again.end());
    // A repair is one line, which a shorter line of Base64 after it may go on as a wrapped
    // payload's last line would.
    if (BreaksLineAt(repaired, static_cast<size_t>(edit.Start) + edit.Text.size()))
        return;
    Require(found->End == edit.Start + static_cast<int64_t>(edit.Text.size()));
    Require(Applied(repaired, RepairEdit(repaired, *found, RepairedText(PayloadBytes(repaired, *found)))) == repaired);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const String text = FuzzText(AData, ASize);
    const std::vector<TPayload> payloads = FindPayloadsByReference(text);
    for (const TSimdLevel level : AvailableSimdLevels()) {
        SetSimdLevel(level);
        Require(FindPayloads(text) == payloads);
    }
    const TTextPlaces places = PayloadPlaces(text, 0, payloads);
    int64_t last = 0;
    for (const TPayload& payload : payloads) {
        Require(last <= payload.Start && payload.Start <= payload.DataStart && payload.DataStart <= payload.End);
        Require(payload.Start < payload.End);
        Require(payload.End <= static_cast<int64_t>(text.size()));
        last = payload.End;
        for (const TNote& note : payload.Notes)
            Require(note.Count == 0 || (note.At >= 0 && note.At <= static_cast<int64_t>(text.size())));
        CheckEdges(text, payload);
        CheckRepair(text, payload);
        if (&payload - payloads.data() < RepairedInPlace)
            CheckRepairInPlace(text, payload);
        Require(!Diagnosis(text, payload, places, PayloadTruncation(payload, PayloadBytes(text, payload))).empty());
        (void)PixelSizeOf(payload.FirstBytes);
    }
    return 0;
}
