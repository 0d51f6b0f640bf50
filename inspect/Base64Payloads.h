#pragma once
// The Base64 payloads in pasted text, found as a web developer pastes them: "data:" addresses
// (their prefix also percent-encoded or JSON-escaped, and those that hold URL-encoded text rather
// than Base64), and runs of Base64 characters where data stands: after "base64,", in url(...), a
// src or href value, a JSON or JavaScript string (also a list of strings that are its lines, or a
// concatenation), the body of an e-mail part in base64, a JSON Web Token, a text of nothing else;
// or a run whose bytes are of a known kind. Names (custom properties, class names, words joined
// by "-" or "_", path segments) are never payloads. Each payload is read as clean Base64 would be
// (escapes undone, URL-safe characters mapped, blanks left out, padding completed), and what
// stood in the way is noted with where it first stood.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/DataKind.h"
#include "platform/String.h"

enum class TProblem {
    DataPrefix,       // a data address: its prefix is no Base64 text
    OtherText,        // characters of the examined text besides the payload
    LineBreaks,
    Blanks,
    UrlSafe,
    PercentEncoding,
    Escapes,          // JSON or JavaScript
    HtmlReferences,
    MissingPadding,
    SurplusPadding,
    OneCharacterOver, // a last group of one character, which makes no byte
    PaddingInside,    // "=" followed by more Base64: two payloads joined
    Foreign,          // characters in no Base64 alphabet
    TrailingBits,     // bits after the last whole byte that are not zero
};
constexpr size_t ProblemCount = static_cast<size_t>(TProblem::TrailingBits) + 1;

// Where a problem first stands in the examined text, and how often it occurs.
struct TNote {
    int64_t At = -1;
    int64_t Count = 0;

    friend bool operator==(const TNote&, const TNote&) = default;
};

struct TPayload {
    int64_t Start = 0;     // the address's "data:", or the run's first character
    int64_t DataStart = 0; // its first Base64 character
    int64_t End = 0;
    bool IsDataAddress = false;
    // A data address without ";base64": its bytes are its characters, percent escapes undone and
    // others as UTF-8; it ends at its delimiter (the quote or bracket before it, else a blank).
    bool IsUrlEncoded = false;
    // Strings of Base64 that are its lines: a JSON list of strings each ending in an escaped line
    // break, or a concatenation with "+". It runs from the first string's first character to the
    // last one's last data character, so its repair turns the strings into one clean line.
    bool IsJoinedStrings = false;
    // "..." or "…" right after it: a value cut short for display, its data incomplete.
    bool CutForDisplay = false;
    String DeclaredType;   // as the address writes it, without parameters
    String Parameters;     // the address's other parameters, ";charset=..." and the like
    int64_t DataCharacters = 0; // Base64 characters that make bytes, without padding
    int64_t Bytes = 0;
    std::string FirstBytes; // enough for the kind and its size
    std::array<TNote, ProblemCount> Notes {};

    const TNote& Note(TProblem AProblem) const { return Notes[static_cast<size_t>(AProblem)]; }
    bool Has(TProblem AProblem) const { return Note(AProblem).Count > 0; }
    TDataKind Kind() const { return DataKindOf(FirstBytes); }

    friend bool operator==(const TPayload&, const TPayload&) = default;
};

// Runs of fewer Base64 characters than this are no payload in a longer text.
constexpr int64_t MinRunCharacters = 24;
// The decoded bytes kept of each payload for its kind and size: the headers of every kind fit.
constexpr size_t KeptBytes = 256 * 1024;

// A page or a style sheet holds hundreds; a text of more short runs is looked at no further.
constexpr size_t MaxPayloads = 10000;

// Every payload in the text, in order, up to MaxPayloads. Each ends where its data does: at a
// delimiter, a blank or its padding, or before a line that does not go on with wrapped Base64 at
// its width; so a repair written over [Start, End) changes no character beside the payload, and
// the repaired text is found again at the same place and repairs to itself.
std::vector<TPayload> FindPayloads(std::u16string_view AText);
// The same, found by reading every part of the text, the text in which no payload can stand too:
// the reference FindPayloads is held to.
std::vector<TPayload> FindPayloadsByReference(std::u16string_view AText);
// The payload's bytes: every group of four characters decoded, a lone last character left out,
// the bytes of payloads joined at "=" one after the other.
std::string PayloadBytes(std::u16string_view AText, const TPayload& APayload);
// The payload as clean standard Base64 text: one line, padded, that the strict decoder decodes
// to exactly its bytes (for a URL-encoded address, its bytes in Base64).
String RepairedText(std::u16string_view AText, const TPayload& APayload);
// The same from the bytes PayloadBytes gave, without decoding them again.
String RepairedText(std::string_view ABytes);
// The repaired text as a data address of the type its bytes are.
String CleanDataAddress(std::u16string_view AText, const TPayload& APayload);
String CleanDataAddress(const TPayload& APayload, std::string_view ABytes);
