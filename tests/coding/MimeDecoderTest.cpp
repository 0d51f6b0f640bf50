/*
 * Holds TIdDecoderMIME to fixed vectors, to the strict reference decoder on random text, and to
 * the encoder's own output. Most cases decode through the static DecodeStream into a memory
 * stream. The stream form is checked on its own: Decode consumes its count of source bytes whether
 * or not a destination is set, and it writes only between DecodeBegin and DecodeEnd. Errors thrown
 * by the destination must reach the caller unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ReferenceCoders.h"
#include "StreamBytes.h"
#include "coding/MimeDecoder.h"
#include "coding/MimeEncoder.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"

namespace {

std::string DecodeText(const String& AText)
{
    TMemoryStream out;
    TIdDecoderMIME::DecodeStream(AText, out);
    return Contents(out);
}

} // namespace

// A character without a value decodes like value 63. In "Q=JD", Q is 16, "=" is 255, J is 9 and D
// is 3, which gives (16<<2)|3 = 0x43, 0xF0|(9>>2) = 0xF2 and ((9&3)<<6)|3 = 0x43.
TEST(MimeDecoderTest, Vectors)
{
    struct TCase {
        String Text;
        std::string Expected;
    } cases[] = {
        {u"QUJD", "ABC"},
        {u"QUI=", "AB"},
        {u"QQ==", "A"},
        {u"QUJDRA", "ABC"},                    // the last two do not fill a block
        {u"QUJ", ""},
        {u"====", Bytes({0xFF})},              // FF FF FF, shortened by two
        {u"QU JD", Bytes({0x41, 0x4F, 0xC9})}, // the blank shifts the blocks
        {u"Q=JD", Bytes({0x43, 0xF2, 0x43})},  // "=" inside is a character without a value
        {u"Q\u4E2DJD", Bytes({0x43, 0xF2, 0x43})}, // above U+00FF: "?"
        {String(u"Q\0JD", 4), Bytes({0x43, 0xF2, 0x43})},
        {u"Q\u0080JD", Bytes({0x43, 0xF2, 0x43})},
        {u"Q\u00FFJD", Bytes({0x43, 0xF2, 0x43})},
        {u"QQ==QUI=", Bytes({0x41, 0x0F, 0xFF, 0x41, 0x42})}, // padding counts only at the end
        {u"", ""},
        {u"/9j/4A==", Bytes({0xFF, 0xD8, 0xFF, 0xE0})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(StringToUtf8(c.Text));
        EXPECT_EQ(DecodeText(c.Text), c.Expected);
    }
}

// Source bytes 2 to 5 are "QUJD" and bytes 6 to 9 are "RA==". The two calls after DecodeBegin
// therefore together append "ABCD" behind the "12" already there, starting at the destination's
// position.
TEST(MimeDecoderTest, StreamFormCountsBytesAndAppendsOnlyWhenBegun)
{
    TIdDecoderMIME decoder(nullptr);
    TMemoryStream source, destination;
    Fill(source, "xxQUJDRA==");
    Fill(destination, "12");
    destination.SetPosition(2);

    source.SetPosition(2);
    decoder.Decode(source, 4); // without a destination nothing is written
    EXPECT_EQ(source.Position(), 6);
    EXPECT_EQ(destination.Size(), 2);

    decoder.DecodeBegin(destination);
    source.SetPosition(2);
    decoder.Decode(source, 4);
    decoder.Decode(source, -1);
    decoder.DecodeEnd();
    EXPECT_EQ(source.Position(), 10);
    EXPECT_EQ(Contents(destination), "12ABCD");
    EXPECT_EQ(destination.Position(), 6);
    decoder.Decode(source, -1); // after the end, nowhere to write
    EXPECT_EQ(destination.Size(), 6);
}

// The table is indexed by code minus one, so code 0 has no entry. Characters outside the alphabet,
// "=" included, map to 255.
TEST(MimeDecoderTest, DecodeTableHasEveryAlphabetValueAnd255Elsewhere)
{
    TIdDecodeTable table;
    TIdDecoder4to3::ConstructDecodeTable(MimeAlphabet, table);
    for (int code = 1; code <= 127; ++code) {
        const char* found = std::strchr(MimeAlphabet, code);
        const int expected = found ? static_cast<int>(found - MimeAlphabet) : 255;
        EXPECT_EQ(table[code - 1], expected) << "code " << code;
    }
}

TEST(MimeDecoderTest, EncoderTextDecodesToTheVeryBytes)
{
    std::mt19937 random(42);
    TIdEncoderMIME encoder(nullptr);
    // Lengths step by 1 + length/16: every length up to 16, then gaps that widen with the length.
    for (int length = 0; length < 3000; length += 1 + length / 16) {
        const std::string bytes = RandomBytes(random, length);
        TMemoryStream source;
        Fill(source, bytes);
        ASSERT_EQ(DecodeText(encoder.Encode(source)), bytes) << "length " << length;
    }
}

TEST(MimeDecoderTest, MatchesTheRulesOnRandomText)
{
    std::mt19937 random(3);
    const std::string alphabet = std::string(MimeAlphabet) + "= \r\n\t-_." + Bytes({0, 0x80, 0xC3, 0xFF});
    for (int round = 0; round < 2000; ++round) {
        // A length of random() % 64 is often not a multiple of 4, so the dropped trailing
        // characters are exercised too.
        std::string text(random() % 64, '\0');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        String characters; // each byte the character of its code, U+0080 to U+00FF included
        for (const unsigned char c : text)
            characters.push_back(c);
        ASSERT_EQ(DecodeText(characters), ReferenceStrictDecode(text)) << text;
    }
}

namespace {

// A memory stream whose every Write throws, as a full disk would.
class TFailingStream : public TMemoryStream {
public:
    int64_t Write(const void*, int64_t) override { throw EWriteError(u"disk full"); }
    unsigned char* WriteRoom(int64_t ACount) override { return TStream::WriteRoom(ACount); } // writes go through Write
};

} // namespace

// The test passes only if the EWriteError thrown by the destination leaves DecodeStream uncaught.
TEST(MimeDecoderTest, DestinationErrorsPassThrough)
{
    TFailingStream destination;
    EXPECT_THROW(TIdDecoderMIME::DecodeStream(u"QUJD", destination), EWriteError);
}
