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
    return ACharacter > 0 && ACharacter < 128 && std::string_view(MimeAlphabet).find(static_cast<char>(ACharacter)) != std::string_view::npos;
}

// The text's characters without blanks, if they are Base64 text.
std::optional<std::u16string> Base64Characters(const String& AText)
{
    std::u16string characters;
    characters.reserve(AText.size());
    for (const char16_t c : AText)
        if (!IsBlank(c) && !IsLineBreak(c))
            characters.push_back(c);
    size_t data = characters.size();
    while (data > 0 && characters.size() - data < 2 && characters[data - 1] == u'=')
        --data;
    const bool padded = data < characters.size();
    if (data == 0 || data % 4 == 1 || (padded && characters.size() % 4 != 0))
        return std::nullopt;
    if (!std::all_of(characters.begin(), characters.begin() + static_cast<std::ptrdiff_t>(data), IsAlphabetCharacter))
        return std::nullopt;
    return characters;
}

// The first bytes the characters decode to, by the lenient decoder.
std::string FirstBytes(const std::u16string& ACharacters)
{
    TUsAsciiStream prefix(std::u16string_view(ACharacters).substr(0, (KindSignatureBytes + 2) / 3 * 4));
    TMemoryStream bytes;
    DecodeBase64Stream(prefix, bytes);
    return std::string(reinterpret_cast<const char*>(bytes.Memory()), static_cast<size_t>(bytes.Size()));
}

} // namespace

std::optional<String> DataAddress(const String& AText)
{
    const std::optional<std::u16string> characters = Base64Characters(AText);
    if (!characters)
        return std::nullopt;
    const char* type = MediaTypeOf(FirstBytes(*characters));
    String address = u"data:";
    address.append(type, type + std::char_traits<char>::length(type));
    address += u";base64,";
    address += *characters;
    return address;
}
