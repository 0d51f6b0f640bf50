/*
 * Classifies each UTF-16 character of pasted text as a Base64 token. Plain ASCII is looked up in
 * PlainTokens, and percent, backslash and ampersand escapes are read by EscapeTokenAt, which falls
 * back to the plain token when the escape is malformed or stands for nothing Base64 text holds.
 * Each escape is decoded to one character and passed back through Plain, so an escaped character
 * is classified as the bare one would be, with the escape's spelling and length. StandardRunEnd is
 * the fast path over runs of the standard alphabet, and NextDataStart and PercentByteAt let
 * callers skip text that starts no data and read raw percent bytes.
 */
#include "inspect/PastedCharacters.h"

#include <algorithm>
#include <array>
#include <optional>

#include "coding/Base64Kernels.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Characters an escape may stand for are ASCII; longer numbers than these stand for none of them.
constexpr int MaxReferenceDigits = 7;
// Together with MaxReferenceDigits this bounds how far HtmlReference looks for the semicolon: an
// 18-character window from the ampersand, long enough for every name in Names and for a numeric
// reference of up to seven digits.
constexpr size_t MaxReferenceName = 8;

constexpr std::string_view StandardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each ASCII code to its standard-alphabet value 0..63 and every other code to -1, built at
// compile time; for example 'A' gives 0, 'a' gives 26, '0' gives 52 and '/' gives 63.
constexpr std::array<signed char, 128> SextetTable = [] {
    std::array<signed char, 128> table {};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(StandardAlphabet[i])] = static_cast<signed char>(i);
    return table;
}();

// Every listed character must be ASCII, since each one indexes a 128-entry table.
constexpr std::array<bool, 128> CharacterSet(std::string_view ACharacters)
{
    std::array<bool, 128> table {};
    for (const char c : ACharacters)
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr std::array<bool, 128> Standard = CharacterSet(StandardAlphabet);
// The characters a Data token may start with: either alphabet's, and an escape's first.
constexpr std::array<bool, 128> StartsData = CharacterSet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/-_%\\&");
// '&', '%' and '\\' are in StartsData too, so an escape that fails to read falls through to Plain
// and is reported as a one-character Delimiter.
constexpr std::array<bool, 128> Delimiters = CharacterSet("\"'`()<>[]{},;:.&?#!|*~^$@%\\");

bool IsStandard(char16_t ACharacter)
{
    // The range test comes first so that a character of 128 or more never indexes the table.
    return ACharacter < 128 && Standard[ACharacter];
}

#if defined(__SSE2__)
// Eight characters at a time: which of them lie in the standard alphabet, as a bit mask of their
// bytes. (Compared as signed numbers, characters from U+8000 are below every range.)
int StandardMask(const char16_t* AAt)
{
    // An unaligned load of eight characters; the caller guarantees that eight remain.
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AAt));
    const auto within = [&](char16_t AFirst, char16_t ALast) {
        // Each lane becomes all ones exactly when AFirst ≤ c ≤ ALast, because the signed compares
        // use bounds moved one step outward.
        return _mm_and_si128(_mm_cmpgt_epi16(c, _mm_set1_epi16(static_cast<short>(AFirst - 1))), _mm_cmplt_epi16(c, _mm_set1_epi16(static_cast<short>(ALast + 1))));
    };
    const __m128i letters = _mm_or_si128(within(u'A', u'Z'), within(u'a', u'z'));
    // The range '/' to '9' covers the slash and the ten digits.
    const __m128i others = _mm_or_si128(within(u'/', u'9'), _mm_cmpeq_epi16(c, _mm_set1_epi16(u'+')));
    // movemask yields one bit per byte, so each character sets two equal bits, and 0xFFFF means
    // all eight characters are standard.
    return _mm_movemask_epi8(_mm_or_si128(letters, others));
}
#endif

int HexDigit(char16_t ACharacter)
{
    if (ACharacter >= u'0' && ACharacter <= u'9')
        return ACharacter - u'0';
    if (ACharacter >= u'a' && ACharacter <= u'f')
        return ACharacter - u'a' + 10;
    if (ACharacter >= u'A' && ACharacter <= u'F')
        return ACharacter - u'A' + 10;
    return -1;
}

// The value of ACount hex digits at AAt, if they are all there.
std::optional<char16_t> Hex(std::u16string_view AText, size_t AAt, size_t ACount)
{
    // AAt may equal AText.size() but not exceed it. Four digits always fit in char16_t; for
    // example "2B" gives 0x2B.
    if (AText.size() - AAt < ACount)
        return std::nullopt;
    unsigned value = 0;
    for (size_t i = 0; i < ACount; ++i) {
        const int digit = HexDigit(AText[AAt + i]);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<char16_t>(value);
}

bool IsDelimiter(char16_t ACharacter)
{
    return ACharacter < 128 && Delimiters[ACharacter];
}

// The character itself, not as part of an escape.
TToken Plain(char16_t ACharacter, TSpelling ASpelling, int ALength)
{
    if (IsStandard(ACharacter))
        return {TTokenKind::Data, ASpelling, static_cast<char>(ACharacter), ALength};
    switch (ACharacter) {
    case u'-':
        // URL-safe '-' and '_' become the standard '+' and '/'. The spelling turns UrlSafe only
        // when no escape named it first, so %2D keeps Percent.
        return {TTokenKind::Data, ASpelling == TSpelling::Plain ? TSpelling::UrlSafe : ASpelling, '+', ALength};
    case u'_':
        return {TTokenKind::Data, ASpelling == TSpelling::Plain ? TSpelling::UrlSafe : ASpelling, '/', ALength};
    case u'=':
        return {TTokenKind::Padding, ASpelling, '=', ALength};
    case u' ':
    case u'\t':
        return {TTokenKind::Blank, ASpelling, static_cast<char>(ACharacter), ALength};
    case u'\r':
    case u'\n':
        return {TTokenKind::LineBreak, ASpelling, static_cast<char>(ACharacter), ALength};
    default:
        // Every other character gets Plain spelling and a length of one, even when it came from an
        // escape.
        return {IsDelimiter(ACharacter) ? TTokenKind::Delimiter : TTokenKind::Foreign, TSpelling::Plain, 0, 1};
    }
}

// An escape stands for what its character would, unless that is no part of Base64 text.
std::optional<TToken> Escaped(std::optional<char16_t> ACharacter, TSpelling ASpelling, size_t ALength)
{
    if (!ACharacter)
        return std::nullopt;
    const TToken token = Plain(*ACharacter, ASpelling, static_cast<int>(ALength));
    // Escaped delimiters and foreign characters are refused, so the caller reads the escape's
    // first character as a plain token instead of consuming the whole escape.
    if (token.Kind == TTokenKind::Delimiter || token.Kind == TTokenKind::Foreign)
        return std::nullopt;
    return token;
}

std::optional<TToken> JsonEscape(std::u16string_view AText, size_t AAt)
{
    // A backslash at the very end has no escape letter after it.
    if (AText.size() - AAt < 2)
        return std::nullopt;
    switch (AText[AAt + 1]) {
    case u'/':
        return Escaped(u'/', TSpelling::Escape, 2);
    case u'n':
        return Escaped(u'\n', TSpelling::Escape, 2);
    case u'r':
        return Escaped(u'\r', TSpelling::Escape, 2);
    case u't':
        return Escaped(u'\t', TSpelling::Escape, 2);
    case u'u':
        return Escaped(Hex(AText, AAt + 2, 4), TSpelling::Escape, 6);
    case u'x':
        return Escaped(Hex(AText, AAt + 2, 2), TSpelling::Escape, 4);
    default:
        return std::nullopt;
    }
}

std::optional<TToken> HtmlReference(std::u16string_view AText, size_t AAt)
{
    // The semicolon's position counts from the ampersand, so a value below 2 would leave an empty
    // body.
    const size_t end = AText.substr(AAt, MaxReferenceName + MaxReferenceDigits + 3).find(u';');
    if (end == std::u16string_view::npos || end < 2)
        return std::nullopt;
    const std::u16string_view body = AText.substr(AAt + 1, end - 1);
    // The length runs from the ampersand through the semicolon; for example "&#43;" has the
    // semicolon at 4, the body "#43" and a length of 5.
    const size_t length = end + 1;
    if (body[0] == u'#') {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const std::u16string_view digits = body.substr(hex ? 2 : 1);
        // More than seven digits is refused before the value can overflow.
        if (digits.empty() || digits.size() > MaxReferenceDigits)
            return std::nullopt;
        unsigned value = 0;
        for (const char16_t c : digits) {
            const int digit = hex ? HexDigit(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
            if (digit < 0)
                return std::nullopt;
            value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        }
        // Only ASCII values go on; for example "&#x2B;" reads the digits "2B" as 43, which is '+'.
        return value < 128 ? Escaped(static_cast<char16_t>(value), TSpelling::Reference, length) : std::nullopt;
    }
    // Names match case-sensitively: "NewLine" and "Tab" must be capitalised, and the rest written
    // in lower case.
    static constexpr std::pair<std::u16string_view, char16_t> Names[] = {
        {u"plus", u'+'}, {u"sol", u'/'}, {u"equals", u'='}, {u"NewLine", u'\n'}, {u"Tab", u'\t'}};
    for (const auto& [name, character] : Names)
        if (body == name)
            return Escaped(character, TSpelling::Reference, length);
    return std::nullopt;
}

} // namespace

// The entries for '%', '\\' and '&' hold plain Delimiter tokens, but TokenAt sends those three
// characters to EscapeTokenAt instead.
const std::array<TToken, 128> pasted::PlainTokens = [] {
    std::array<TToken, 128> tokens {};
    for (char16_t c = 0; c < 128; ++c)
        tokens[c] = Plain(c, TSpelling::Plain, 1);
    return tokens;
}();

TToken pasted::EscapeTokenAt(std::u16string_view AText, size_t AAt)
{
    const char16_t c = AText[AAt];
    std::optional<TToken> escaped;
    if (c == u'%')
        escaped = Escaped(Hex(AText, AAt + 1, 2), TSpelling::Percent, 3);
    else if (c == u'\\')
        escaped = JsonEscape(AText, AAt);
    else if (c == u'&')
        escaped = HtmlReference(AText, AAt);
    // When no escape form matches, the character is read as itself, which for all three escape
    // starters is a one-character Delimiter.
    return escaped ? *escaped : Plain(c, TSpelling::Plain, 1);
}

int Sextet(char ACharacter)
{
    // Masking to seven bits keeps the index within the table; any character outside the standard
    // alphabet gives -1.
    return SextetTable[static_cast<unsigned char>(ACharacter) & 0x7F];
}

size_t StandardRunEnd(std::u16string_view AText, size_t AAt)
{
#if defined(__SSE2__)
    constexpr size_t Lanes = 8;
    constexpr int AllLanes = 0xFFFF;
    // Most runs are words that end within the first eight; longer ones go on in the vector kernel.
    if (AText.size() - AAt >= Lanes) {
        if (const int mask = StandardMask(AText.data() + AAt); mask != AllLanes)
            return AAt + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(~mask))) / 2;
        AAt += Lanes;
        AAt += Base64Kernels().StandardRun(AText.data() + AAt, AText.size() - AAt);
    }
    // Scanning goes on eight at a time, and the scalar loop below finishes any tail shorter than
    // eight.
    for (; AText.size() - AAt >= Lanes; AAt += Lanes)
        if (const int mask = StandardMask(AText.data() + AAt); mask != AllLanes)
            return AAt + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(~mask))) / 2;
#endif
    // Without SSE2, this loop does the whole scan.
    while (AAt < AText.size() && IsStandard(AText[AAt]))
        ++AAt;
    return AAt;
}

size_t NextDataStart(std::u16string_view AText, size_t AAt)
{
    // Characters of 128 and above never start data.
    while (AAt < AText.size() && !(AText[AAt] < 128 && StartsData[AText[AAt]]))
        ++AAt;
    return AAt;
}

std::optional<unsigned char> PercentByteAt(std::u16string_view AText, size_t AAt)
{
    // Unlike EscapeTokenAt, this takes any two hex digits, including bytes of 128 and above and
    // delimiters. AAt must be below AText.size().
    if (AText[AAt] != u'%')
        return std::nullopt;
    const std::optional<char16_t> value = Hex(AText, AAt + 1, 2);
    return value ? std::optional<unsigned char>(static_cast<unsigned char>(*value)) : std::nullopt;
}
