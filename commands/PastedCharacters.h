#pragma once
// What the characters of pasted text stand for, read as Base64: its own alphabet and the URL-safe
// one, padding, blanks and line breaks, and the same characters escaped as URLs (%2B), JSON and
// JavaScript (\/, \n, \u002B, \x2B) or HTML (&#43;, &plus;) write them.
#include <array>
#include <cstdint>
#include <string_view>

enum class TTokenKind {
    Data,      // a character of the alphabet, in Value as the standard alphabet writes it
    Padding,   // "="
    Blank,     // space or tab
    LineBreak, // CR or LF
    Delimiter, // what ends Base64 text in pages and programs: quotes, brackets, punctuation
    Foreign,   // anything else: in no Base64 alphabet, and no delimiter either
};

enum class TSpelling {
    Plain,
    UrlSafe,   // "-" or "_"
    Percent,   // %HH
    Escape,    // a JSON or JavaScript escape
    Reference, // an HTML character reference
};

struct TToken {
    TTokenKind Kind;
    TSpelling Spelling;
    char Value;    // the standard character a Data token stands for; a blank's or a line break's own
    int Length;    // characters of the text it takes
};

// The token starting at AAt (< AText.size()).
TToken TokenAt(std::u16string_view AText, size_t AAt);

// The 6-bit value of a character of the standard alphabet.
int Sextet(char ACharacter);

namespace pasted {
constexpr std::array<bool, 128> Standard = [] {
    std::array<bool, 128> table {};
    for (const char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();
} // namespace pasted

// Where the run of characters of the standard alphabet from AAt ends: the common case, read
// without tokens.
inline size_t StandardRunEnd(std::u16string_view AText, size_t AAt)
{
    while (AAt < AText.size() && AText[AAt] < 128 && pasted::Standard[AText[AAt]])
        ++AAt;
    return AAt;
}

// Whether a Data token may start at the character: one of either alphabet, or an escape's first.
inline bool MayStartData(char16_t ACharacter)
{
    return ACharacter < 128 && (pasted::Standard[ACharacter] || std::u16string_view(u"-_%\\&").find(ACharacter) != std::u16string_view::npos);
}
