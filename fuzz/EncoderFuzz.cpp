// Any bytes encoded at every vector level the machine has must give what the rules, applied a
// group at a time, give, as bytes and as text, and decode strictly back to the same bytes. The first byte, when odd,
// also encodes one memory stream into itself: the text must follow the bytes it was made from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ReferenceCoders.h"
#include "StreamBytes.h"
#include "coding/MimeDecoder.h"
#include "coding/MimeEncoder.h"
#include "coding/SimdLevel.h"
#include "platform/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string input(reinterpret_cast<const char*>(AData), ASize);
    const std::string expected = ReferenceEncode(input);
    for (const TSimdLevel level : AvailableSimdLevels()) {
        SetSimdLevel(level);
        TIdEncoderMIME encoder(nullptr);
        TMemoryStream source;
        source.WriteBuffer(AData, static_cast<int64_t>(ASize));
        source.SetPosition(0);
        TMemoryStream encoded;
        encoder.Encode(source, encoded, -1);
        if (Contents(encoded) != expected || source.Position() != source.Size())
            std::abort();
        source.SetPosition(0);
        if (encoder.Encode(source) != String(expected.begin(), expected.end()) || source.Position() != source.Size())
            std::abort();

        TMemoryStream decoded;
        TIdDecoderMIME::DecodeStream(String(expected.begin(), expected.end()), decoded);
        if (Contents(decoded) != input)
            std::abort();

        if (ASize > 0 && AData[0] % 2 == 1) {
            source.SetPosition(0);
            encoder.Encode(source, source, -1);
            if (Contents(source) != input + expected)
                std::abort();
        }
    }
    return 0;
}
