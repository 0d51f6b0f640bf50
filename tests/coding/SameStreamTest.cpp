#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "ReferenceCoders.h"
#include "StreamBytes.h"
#include "coding/Base64Encoding.h"
#include "coding/MimeDecoder.h"
#include "coding/MimeEncoder.h"
#include "platform/MemoryStream.h"

// One memory stream as both source and destination: the coder reads what it codes first, so the
// result lands after the input exactly as with a destination of its own, large enough that the
// stream's memory moves while it is written.
TEST(SameStreamTest, EachCoderWritesAfterWhatItReadFromTheSameStream)
{
    std::mt19937 random(5);
    const std::string bytes = RandomBytes(random, 300001);
    const std::string text = ReferenceEncode(bytes);
    const struct {
        const char* Name;
        std::string Input;
        std::string Output;
        std::function<void(TMemoryStream&)> Code;
    } cases[] = {
        {"encoder", bytes, text, [](TMemoryStream& AStream) { TIdEncoderMIME(nullptr).Encode(AStream, AStream, -1); }},
        {"strict decoder", text, bytes,
            [](TMemoryStream& AStream) {
                TIdDecoderMIME decoder(nullptr);
                decoder.DecodeBegin(AStream);
                decoder.Decode(AStream, -1);
                decoder.DecodeEnd();
            }},
        {"streaming decoder", text, bytes, [](TMemoryStream& AStream) { DecodeBase64Stream(AStream, AStream); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryStream stream;
        Fill(stream, c.Input);
        c.Code(stream);
        EXPECT_TRUE(Contents(stream) == c.Input + c.Output);
        EXPECT_EQ(stream.Position(), stream.Size());
    }
}
