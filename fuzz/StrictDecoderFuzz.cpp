// Any text through the strict decoder, at every vector level the machine has, must give exactly
// what the rules, applied a character at a time, give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ReferenceCoders.h"
#include "fuzz/FuzzText.h"
#include "coding/EightBitEncoding.h"
#include "coding/MimeDecoder.h"
#include "coding/SimdLevel.h"
#include "platform/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const String text = FuzzText(AData, ASize);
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
