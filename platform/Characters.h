#pragma once
// The classes of UTF-16 characters that text handling asks about, in one place.

// A space or a tab: where rows may break and words end.
constexpr bool IsBlank(char16_t ACharacter)
{
    return ACharacter == u' ' || ACharacter == u'\t';
}

// CR or LF: a line break alone, or half of CR LF.
constexpr bool IsLineBreak(char16_t ACharacter)
{
    return ACharacter == u'\r' || ACharacter == u'\n';
}

// The first and the second half of a character beyond the basic plane.
constexpr bool IsHighSurrogate(char16_t ACharacter)
{
    return ACharacter >= 0xD800 && ACharacter < 0xDC00;
}

constexpr bool IsLowSurrogate(char16_t ACharacter)
{
    return ACharacter >= 0xDC00 && ACharacter < 0xE000;
}

constexpr bool IsSurrogate(char16_t ACharacter)
{
    return ACharacter >= 0xD800 && ACharacter < 0xE000;
}
