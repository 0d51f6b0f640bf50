/*
 * Three plain coders over byte strings: MIME encoding with "=" padding, strict decoding by whole
 * blocks of four, and lenient decoding that skips every byte outside the alphabet. Each one stands
 * alone and keeps no state between calls.
 */
#pragma once
// The coding rules transcribed a byte at a time, with nothing table-driven or clever in them: the
// yardstick the real coders are held against in tests and fuzzing.
#include <algorithm>
#include <string>

#include "coding/MimeEncoder.h"

// Encoding with the MIME alphabet and "=", group by group.
inline std::string ReferenceEncode(const std::string& ABytes)
{
    std::string out;
    for (size_t i = 0; i < ABytes.size(); i += 3) {
        // n is 1 to 3, the bytes in this group. A short group is filled with zero bits and ends in
        // one "=" for each missing byte, so "A" (0x41) gives the values 16 and 16 and the text
        // "QQ==".
        const size_t n = std::min<size_t>(3, ABytes.size() - i);
        const unsigned b0 = static_cast<unsigned char>(ABytes[i]);
        const unsigned b1 = n > 1 ? static_cast<unsigned char>(ABytes[i + 1]) : 0;
        const unsigned b2 = n > 2 ? static_cast<unsigned char>(ABytes[i + 2]) : 0;
        out += MimeAlphabet[b0 >> 2];
        out += MimeAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        out += n > 1 ? MimeAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
        out += n > 2 ? MimeAlphabet[b2 & 0x3F] : '=';
    }
    return out;
}

// Strict block decoding with the MIME alphabet and "=".
inline std::string ReferenceStrictDecode(const std::string& AText)
{
    // Codes 0 and 128 and above, and any code not in the alphabet, such as "=", map to 255.
    auto value = [](unsigned char ACode) -> unsigned {
        if (ACode == 0 || ACode >= 128)
            return 255;
        for (unsigned i = 0; i < 64; ++i)
            if (static_cast<unsigned char>(MimeAlphabet[i]) == ACode)
                return i;
        return 255;
    };
    // Trailing 1 to 3 characters that do not fill a block are dropped.
    const size_t whole = AText.size() - AText.size() % 4;
    std::string out;
    for (size_t i = 0; i < whole; i += 4) {
        const unsigned t0 = value(AText[i]), t1 = value(AText[i + 1]), t2 = value(AText[i + 2]), t3 = value(AText[i + 3]);
        // The masks let 255 count as all one bits, so "====" first decodes to FF FF FF.
        out += static_cast<char>((((t0 & 0x3F) << 2) | ((t1 >> 4) & 0x03)) & 0xFF);
        out += static_cast<char>((((t1 & 0x0F) << 4) | ((t2 >> 2) & 0x0F)) & 0xFF);
        out += static_cast<char>((((t2 & 0x03) << 6) | (t3 & 0x3F)) & 0xFF);
    }
    // Only the last whole block is checked for padding. whole is at least 4 here, so whole - 2 is
    // in range.
    if (whole > 0 && AText[whole - 1] == '=') {
        out.pop_back();
        if (AText[whole - 2] == '=')
            out.pop_back();
    }
    return out;
}

// Lenient decoding that skips every byte without a value.
inline std::string ReferenceStreamDecode(const std::string& AText)
{
    std::string out;
    // step counts the characters of the current group, and pending holds the high bits of the next
    // byte. A byte is written as soon as its low bits arrive, so "QQ" already gives "A", and a
    // lone last character gives nothing.
    unsigned step = 0, pending = 0;
    for (const char byte : AText) {
        const auto c = static_cast<unsigned char>(byte);
        unsigned v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            continue;
        switch (step) {
        case 0:
            pending = ((v & 0x3F) << 2) & 0xFF;
            step = 1;
            break;
        case 1:
            out += static_cast<char>(pending | ((v & 0x30) >> 4));
            pending = ((v & 0x0F) << 4) & 0xFF;
            step = 2;
            break;
        case 2:
            out += static_cast<char>(pending | ((v & 0x3C) >> 2));
            pending = ((v & 0x03) << 6) & 0xFF;
            step = 3;
            break;
        case 3:
            out += static_cast<char>(pending | (v & 0x3F));
            step = 0;
            break;
        }
    }
    return out;
}
