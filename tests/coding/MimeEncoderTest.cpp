/*
 * Checks TIdEncoderMIME on several points: the text it returns for a source read from its current
 * position, how far the source position moves, appending into a destination stream, and agreement
 * with the reference encoder without line breaks. A changed coding table and fill character must
 * show in the output. Inputs of 2 GiB or more, counted from the position on, must be refused
 * before anything is read. An owning component must release the encoder together with what the
 * encoder owns.
 */
#include <gtest/gtest.h>

#include <random>

#include "ReferenceCoders.h"
#include "StreamBytes.h"
#include "coding/ByteCount.h"
#include "coding/MimeEncoder.h"
#include "platform/MemoryStream.h"

namespace {

// Widens each char to the character of the same value; it is used here only for encoder text,
// which is ASCII.
String Ascii(const std::string& AText)
{
    return String(AText.begin(), AText.end());
}

} // namespace

// Each case seeks to StartPosition and then encodes Bytes bytes. From position 1 a count of 2
// encodes "BC" to "QkM=" and leaves the source at 3. A count of 100 from position 2 is cut to the
// two bytes left and ends at 4.
TEST(MimeEncoderTest, VectorsAndStreamPositions)
{
    const std::string abcd = "ABCD";
    struct TCase {
        const char* Name;
        std::string Input;
        int64_t StartPosition;
        int32_t Bytes;
        std::string Expected;
        int64_t EndPosition;
    } cases[] = {
        {"empty", "", 0, -1, "", 0},
        {"already at the end", abcd, 4, -1, "", 4},
        {"position beyond the end", abcd, 9, -1, "", 9},
        {"one byte", "A", 0, -1, "QQ==", 1},
        {"two bytes", "AB", 0, -1, "QUI=", 2},
        {"three bytes", "ABC", 0, -1, "QUJD", 3},
        {"four bytes", abcd, 0, -1, "QUJDRA==", 4},
        {"JPEG start", Bytes({0xFF, 0xD8, 0xFF, 0xE0}), 0, -1, "/9j/4A==", 4},
        {"every 6-bit value", Bytes({0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8B, 0x30, 0xD3, 0x8F, 0x41, 0x14, 0x93,
                                  0x51, 0x55, 0x97, 0x61, 0x96, 0x9B, 0x71, 0xD7, 0x9F, 0x82, 0x18, 0xA3, 0x92, 0x59, 0xA7,
                                  0xA2, 0x9A, 0xAB, 0xB2, 0xDB, 0xAF, 0xC3, 0x1C, 0xB3, 0xD3, 0x5D, 0xB7, 0xE3, 0x9E, 0xBB,
                                  0xF3, 0xDF, 0xBF}),
            0, -1, MimeAlphabet, 48},
        {"from the position on", abcd, 1, -1, "QkNE", 4},
        {"fewer bytes than remain", abcd, 1, 2, "QkM=", 3},
        {"zero bytes", abcd, 1, 0, "", 1},
        {"more bytes than remain", abcd, 2, 100, "Q0Q=", 4},
        {"any negative count means the rest", abcd, 0, -7, "QUJDRA==", 4},
    };
    // A fresh encoder for each case, so no state left by one case reaches the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TIdEncoderMIME encoder(nullptr);
        TMemoryStream source;
        Fill(source, c.Input);
        source.SetPosition(c.StartPosition);
        EXPECT_EQ(encoder.Encode(source, c.Bytes), Ascii(c.Expected));
        EXPECT_EQ(source.Position(), c.EndPosition);
    }
}

// The destination is written from its position 3 on, so "!" is overwritten and the stream grows
// from 4 to 7 bytes.
TEST(MimeEncoderTest, StreamFormAppendsAtTheDestinationsPosition)
{
    TIdEncoderMIME encoder(nullptr);
    TMemoryStream source, destination;
    Fill(source, "ABC");
    Fill(destination, "xyz!");
    destination.SetPosition(3);
    encoder.Encode(source, destination, -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(destination.Memory()), destination.Size()), "xyzQUJD");
    EXPECT_EQ(destination.Position(), 7);
}

TEST(MimeEncoderTest, MatchesTheRulesOnRandomInputWithoutLineBreaks)
{
    std::mt19937 random(20200605);
    TIdEncoderMIME encoder(nullptr);
    // Each group of up to 3 bytes gives 4 characters, so the text length is a multiple of 4. No CR
    // or LF may appear at any length below 3000.
    for (int length = 0; length < 3000; length += 1 + length / 8) {
        const std::string input = RandomBytes(random, length);
        TMemoryStream source;
        Fill(source, input);
        const String text = encoder.Encode(source);
        ASSERT_EQ(text, Ascii(ReferenceEncode(input))) << "length " << length;
        ASSERT_EQ(text.size() % 4, 0u);
        ASSERT_EQ(text.find_first_of(u"\r\n"), String::npos);
    }
}

TEST(MimeEncoderTest, ChangedCodingTableAndFillCharAreUsed)
{
    TIdEncoderMIME encoder(nullptr);
    // Reversing the table maps value i to the character at 63 - i. "QUJDRA" holds the values 16,
    // 20, 9, 3, 17 and 0, which become v, r, 2, 8, u and /.
    std::array<unsigned char, 64> table = encoder.CodingTable();
    std::reverse(table.begin(), table.end());
    encoder.SetCodingTable(table);
    encoder.SetFillChar(u'\u012A'); // only the low byte, "*", is written
    TMemoryStream source;
    Fill(source, "ABCD");
    EXPECT_EQ(encoder.Encode(source), u"vr28u/**");
}

namespace {

// Claims a size far beyond what it holds; any read is a fault of the caller.
class THugeStream : public TStream {
public:
    explicit THugeStream(int64_t ASize) : FSize(ASize) {}
    int64_t Read(void*, int64_t) override
    {
        ADD_FAILURE() << "read although the input is too large";
        return 0;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    // Moves to the offset from the start, from the current position or from FSize, without bounds,
    // so the position may pass FSize.
    int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override
    {
        FPosition = AOrigin == TSeekOrigin::soBeginning ? AOffset : AOrigin == TSeekOrigin::soCurrent ? FPosition + AOffset : FSize + AOffset;
        return FPosition;
    }
    void SetSize(int64_t) override {}

private:
    int64_t FSize;
    int64_t FPosition = 0;
};

} // namespace

// 2^31 bytes from position 0 are refused, and the position stays at 0. The second stream is 5 GiB
// with 2 GiB left after 3 GiB: what remains is measured, not the whole size, and nothing reaches
// the destination.
TEST(MimeEncoderTest, InputOf2GiBOrMoreIsRefusedBeforeAnyRead)
{
    TIdEncoderMIME encoder(nullptr);
    THugeStream twoGiB(int64_t(1) << 31);
    EXPECT_THROW(encoder.Encode(twoGiB), EInputTooLarge);
    EXPECT_EQ(twoGiB.Position(), 0);

    THugeStream huge(int64_t(5) << 30);
    huge.SetPosition(int64_t(3) << 30); // still 2 GiB left
    TMemoryStream destination;
    EXPECT_THROW(encoder.Encode(huge, destination, -1), EInputTooLarge);
    EXPECT_EQ(destination.Size(), 0);
}

TEST(MimeEncoderTest, CountJustBelow2GiBIsAccepted)
{
    THugeStream stream(int64_t(1) << 31);
    stream.SetPosition(1);
    // From position 1, a 2^31-byte stream has 2^31 - 1 = INT32_MAX bytes left, which is accepted.
    EXPECT_EQ(CountBytes(stream, -1), INT32_MAX);
    EXPECT_EQ(CountBytes(stream, 5), 5);
}

TEST(MimeEncoderTest, OwnerReleasesTheEncoder)
{
    // A component the encoder owns in turn tells when the encoder is released.
    struct TWatch : TComponent {
        TWatch(TComponent* AOwner, bool& AReleased) : TComponent(AOwner), Released(AReleased) {}
        ~TWatch() override { Released = true; }
        bool& Released;
    };
    bool released = false;
    {
        TComponent owner(nullptr);
        auto* encoder = new TIdEncoderMIME(&owner);
        new TWatch(encoder, released);
        // The owner holds the encoder and the encoder holds the TWatch, so only one component is
        // registered with the owner.
        EXPECT_EQ(owner.ComponentCount(), 1);
        EXPECT_EQ(owner.Components(0), encoder);
        EXPECT_FALSE(released);
    }
    // Leaving the block destroys the owner, which releases the encoder and with it the TWatch,
    // which sets the flag.
    EXPECT_TRUE(released);
}
