/*
 * Turns the Base64 text of a text area into a one-line data address. IsBase64Text checks the text
 * in place. DataAddress then keeps only the characters that are not blanks or line breaks, and
 * decodes just enough of their start leniently for MediaTypeOf to name the type. It joins "data:",
 * that type, ";base64," and the kept characters.
 */
#include "commands/DataAddress.h"

#include <algorithm>
#include <array>

#include "coding/Base64Encoding.h"
#include "coding/MimeEncoder.h"
#include "picture/PictureKind.h"
#include "platform/Characters.h"
#include "platform/MemoryStream.h"
#include "platform/TextConversion.h"

namespace {

bool IsAlphabetCharacter(char16_t ACharacter)
{
    static const std::array<bool, 128> Alphabet = [] {
        std::array<bool, 128> table {};
        for (const char c : std::string_view(MimeAlphabet))
            table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    return ACharacter < 128 && Alphabet[ACharacter];
}

// The text's characters without blanks and line breaks.
std::u16string Base64Characters(std::u16string_view AText)
{
    std::u16string characters;
    characters.reserve(AText.size());
    for (const char16_t c : AText)
        if (!IsBlank(c) && !IsLineBreak(c))
            characters.push_back(c);
    return characters;
}

// The first bytes the characters decode to, by the lenient decoder.
std::string FirstBytes(const std::u16string& ACharacters)
{
    // Only the whole groups that cover the signature are decoded, (KindSignatureBytes + 2) / 3 * 4
    // characters: that would be 16 characters for 12 bytes.
    TUsAsciiStream prefix(std::u16string_view(ACharacters).substr(0, (KindSignatureBytes + 2) / 3 * 4));
    TMemoryStream bytes;
    DecodeBase64Stream(prefix, bytes);
    return std::string(reinterpret_cast<const char*>(bytes.Memory()), static_cast<size_t>(bytes.Size()));
}

} // namespace

bool IsBase64Text(std::u16string_view AText)
{
    int64_t characters = 0, padding = 0;
    for (const char16_t c : AText) {
        // Once an "=" has been seen, an alphabet character falls through to the last branch and
        // refuses the text.
        if (IsAlphabetCharacter(c) && padding == 0) {
            ++characters;
        } else if (c == u'=') {
            ++characters;
            ++padding;
        } else if (!IsBlank(c) && !IsLineBreak(c)) {
            return false;
        }
    }
    const int64_t data = characters - padding;
    // One data character can't fill a group of four. "QQ==" has 4 characters, 2 of them padding
    // and 2 data, and passes; "QUJDR" has 5 data characters, 5 % 4 = 1, and fails.
    return data > 0 && padding <= 2 && data % 4 != 1 && (padding == 0 || characters % 4 == 0);
}

std::optional<String> DataAddress(const String& AText)
{
    if (!IsBase64Text(AText))
        return std::nullopt;
    const std::u16string characters = Base64Characters(AText);
    const char* type = MediaTypeOf(FirstBytes(characters));
    String address = u"data:";
    address.append(type, type + std::char_traits<char>::length(type));
    address += u";base64,";
    address += characters;
    return address;
}
