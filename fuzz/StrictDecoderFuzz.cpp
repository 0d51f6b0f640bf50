// Any text through the strict decoder, at every vector level the machine has, must give exactly
// what the rules, applied a character at a time, give. Odd-length inputs are read as 16-bit
// characters so that characters above U+00FF occur.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ReferenceCoders.h"
#include "coding/EightBitEncoding.h"
#include "coding/MimeDecoder.h"
#include "coding/SimdLevel.h"
#include "platform/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    String text;
    if (ASize % 2 == 1) {
        for (size_t i = 1; i + 1 < ASize; i += 2)
            text.push_back(static_cast<char16_t>(AData[i] | AData[i + 1] << 8));
    } else {
        text.assign(AData, AData + ASize);
    }
    const std::vector<unsigned char> bytes = TId8BitEncoding::GetBytes(text);
    const std::string expected = ReferenceStrictDecode(std::string(bytes.begin(), bytes.end()));
    for (const TSimdLevel level : AvailableSimdLevels()) {
        SetSimdLevel(level);
        TMemoryStream decoded;
        TIdDecoderMIME::DecodeStream(text, decoded);
        const std::string actual(reinterpret_cast<const char*>(decoded.Memory()), static_cast<size_t>(decoded.Size()));
        if (actual != expected)
            std::abort();
    }
    return 0;
}
