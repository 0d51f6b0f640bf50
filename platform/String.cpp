/*
 * Converts between UTF-8 and the program's 16-bit strings, replacing each malformed sequence or
 * lone surrogate by U+FFFD rather than failing. It also fills "%s" placeholders in order.
 */
#include "platform/String.h"

String Utf8ToString(std::string_view AText)
{
    String result;
    result.reserve(AText.size());
    size_t i = 0;
    while (i < AText.size()) {
        const unsigned char lead = static_cast<unsigned char>(AText[i]);
        char32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xC2 && lead < 0xF5) {
            length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            if (i + length <= AText.size()) {
                // The lead keeps 5, 4 or 3 payload bits for 2, 3 or 4 bytes: for C3 A9 it gives
                // 0x03, then (0x03 << 6) | 0x29 = 0xE9.
                code = lead & (0x3F >> (length - 1));
                for (size_t k = 1; k < length; ++k) {
                    const unsigned char next = static_cast<unsigned char>(AText[i + k]);
                    // A non-continuation byte ends the sequence before itself and is read again as
                    // a new lead; the bytes taken so far give one U+FFFD.
                    if ((next & 0xC0) != 0x80) {
                        code = 0xFFFD;
                        length = k;
                        break;
                    }
                    code = (code << 6) | (next & 0x3F);
                }
            } else {
                // A sequence cut off by the end of the text takes the rest of the text as one
                // U+FFFD.
                length = AText.size() - i;
            }
            // Two-byte overlongs are already excluded by the lead range; this catches longer
            // overlongs, values past U+10FFFF and encoded surrogates.
            const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
            if (overlong || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
                code = 0xFFFD;
        }
        i += length;
        if (code >= 0x10000) {
            // Above U+FFFF the code becomes a surrogate pair: U+1F600 gives 0xF600, then 0xD83D
            // and 0xDE00.
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
    }
    return result;
}

std::string StringToUtf8(const String& AText)
{
    std::string result;
    result.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        char32_t code = AText[i];
        // Only a high surrogate directly followed by a low one is joined; any other surrogate
        // becomes U+FFFD.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            result.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (code >> 6)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            result.push_back(static_cast<char>(0xE0 | (code >> 12)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xF0 | (code >> 18)));
            result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return result;
}

String Format(const String& AFormat, std::initializer_list<String> AArgs)
{
    String result;
    auto arg = AArgs.begin();
    for (size_t i = 0; i < AFormat.size(); ++i) {
        // A "%s" with no argument left is copied as it stands, and surplus arguments are dropped.
        if (AFormat[i] == u'%' && i + 1 < AFormat.size() && AFormat[i + 1] == u's' && arg != AArgs.end()) {
            result += *arg++;
            ++i;
        } else {
            result.push_back(AFormat[i]);
        }
    }
    return result;
}
