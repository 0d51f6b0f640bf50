#pragma once
// What the characters of pasted text stand for, read as Base64: its own alphabet and the URL-safe
// one, padding, blanks and line breaks, and the same characters escaped as URLs (%2B), JSON and
// JavaScript (\/, \n, \u002B, \x2B) or HTML (&#43;, &plus;) write them.
#include <array>
#include <cstdint>
#include <optional>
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

namespace pasted {
// The token of each ASCII character that starts no escape, looked up instead of read.
extern const std::array<TToken, 128> PlainTokens;
// The token at a character that may start an escape ("%", "\\", "&").
TToken EscapeTokenAt(std::u16string_view AText, size_t AAt);
} // namespace pasted

// The token starting at AAt (< AText.size()).
inline TToken TokenAt(std::u16string_view AText, size_t AAt)
{
    const char16_t c = AText[AAt];
    if (c >= 128)
        return {TTokenKind::Foreign, TSpelling::Plain, 0, 1};
    if (c == u'%' || c == u'\\' || c == u'&')
        return pasted::EscapeTokenAt(AText, AAt);
    return pasted::PlainTokens[c];
}

// The 6-bit value of a character of the standard alphabet.
int Sextet(char ACharacter);

// Where the run of characters of the standard alphabet from AAt ends: the common case, read
// without tokens, several characters at a time.
size_t StandardRunEnd(std::u16string_view AText, size_t AAt);

// The first place from AAt where a Data token may start: a character of either alphabet, or an
// escape's first; the characters before it are read no further.
size_t NextDataStart(std::u16string_view AText, size_t AAt);

// Whether Base64 ends at the character whatever came before: an ASCII character that stands for
// no data, starts no escape and is no padding (a blank, a line break, a delimiter, a stray one).
inline bool EndsBase64(char16_t ACharacter)
{
    if (ACharacter >= 128 || ACharacter == u'%' || ACharacter == u'\\' || ACharacter == u'&')
        return false;
    const TTokenKind kind = pasted::PlainTokens[ACharacter].Kind;
    return kind != TTokenKind::Data && kind != TTokenKind::Padding;
}

// The byte a "%HH" at AAt stands for, whatever it is; none where no such escape stands there.
std::optional<unsigned char> PercentByteAt(std::u16string_view AText, size_t AAt);
