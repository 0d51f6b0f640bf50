#include "commands/DataAddress.h"

#include <algorithm>
#include <array>

#include "coding/Base64Encoding.h"
#include "coding/MimeEncoder.h"
#include "platform/Characters.h"
#include "platform/MemoryStream.h"
#include "platform/TextConversion.h"

namespace {

// Enough of the data for every signature below; SVG text may open with a long prolog.
constexpr size_t LookedAtBytes = 256;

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
    TUsAsciiStream prefix(std::u16string_view(ACharacters).substr(0, (LookedAtBytes + 2) / 3 * 4));
    TMemoryStream bytes;
    DecodeBase64Stream(prefix, bytes);
    return std::string(reinterpret_cast<const char*>(bytes.Memory()), static_cast<size_t>(bytes.Size()));
}

bool StartsWith(std::string_view AData, std::string_view APrefix, size_t AAt = 0)
{
    return AData.size() >= AAt + APrefix.size() && AData.substr(AAt, APrefix.size()) == APrefix;
}

} // namespace

const char* MediaTypeOf(std::string_view AStart)
{
    using namespace std::string_view_literals;
    if (StartsWith(AStart, "\x89PNG\r\n\x1A\n"sv))
        return "image/png";
    if (StartsWith(AStart, "\xFF\xD8\xFF"sv))
        return "image/jpeg";
    if (StartsWith(AStart, "GIF87a"sv) || StartsWith(AStart, "GIF89a"sv))
        return "image/gif";
    if (StartsWith(AStart, "RIFF"sv) && StartsWith(AStart, "WEBP"sv, 8))
        return "image/webp";
    if (StartsWith(AStart, "ftypavif"sv, 4) || StartsWith(AStart, "ftypavis"sv, 4))
        return "image/avif";
    if (StartsWith(AStart, "II*\0"sv) || StartsWith(AStart, "MM\0*"sv))
        return "image/tiff";
    if (StartsWith(AStart, "\x01\0\0\0"sv) && StartsWith(AStart, " EMF"sv, 40))
        return "image/emf";
    if (StartsWith(AStart, "\xD7\xCD\xC6\x9A"sv) || StartsWith(AStart, "\x01\0\x09\0"sv) || StartsWith(AStart, "\x02\0\x09\0"sv))
        return "image/wmf";
    if (StartsWith(AStart, "\0\0\x01\0"sv))
        return "image/x-icon";
    if (StartsWith(AStart, "BM"sv))
        return "image/bmp";
    // SVG is text: a byte order mark, blanks, an XML declaration or comments may come first.
    const size_t tag = AStart.find("<svg");
    if (tag != std::string_view::npos && AStart.find_first_not_of(" \t\r\n\xEF\xBB\xBF") == AStart.find('<'))
        return "image/svg+xml";
    return "application/octet-stream";
}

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
