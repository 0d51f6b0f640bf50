/*
 * Checks DecodeBase64Stream and TNetEncoding::Base64() against fixed vectors and against
 * ReferenceStreamDecode, including input that arrives a few bytes at a time. The Decode helper
 * also requires the decoder to read its input to the end. The last test shows that threads asking
 * for the shared encoding at the same moment get one instance.
 */
#include <gtest/gtest.h>

#include <latch>
#include <random>
#include <thread>

#include "ReferenceCoders.h"
#include "StreamBytes.h"
#include "coding/Base64Encoding.h"
#include "platform/MemoryStream.h"

namespace {

// An input that delivers at most a few bytes per read, and remembers the largest request.
class TTrickleStream : public TMemoryStream {
public:
    TTrickleStream(const std::string& ABytes, unsigned ASeed)
        : FRandom(ASeed)
    {
        WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
        // Rewinds after filling, so reads start at the first byte.
        SetPosition(0);
    }
    int64_t Read(void* ABuffer, int64_t ACount) override
    {
        LargestRequest = std::max(LargestRequest, ACount);
        // Hands back between 1 and 700 bytes, and never more than was asked for.
        return TMemoryStream::Read(ABuffer, std::min<int64_t>(ACount, 1 + FRandom() % 700));
    }
    const unsigned char* ReadView(int64_t& ACount) override { return TStream::ReadView(ACount); } // reads go through Read
    int64_t LargestRequest = 0;

private:
    std::mt19937 FRandom;
};

std::string Decode(const std::string& AText)
{
    TMemoryStream input, output;
    input.WriteBuffer(AText.data(), static_cast<int64_t>(AText.size()));
    input.SetPosition(0);
    DecodeBase64Stream(input, output);
    EXPECT_EQ(input.Position(), input.Size());
    return Contents(output);
}

} // namespace

// "Q=JD" gives 010000 001001 000011, that is 40 and 90 with two bits left over, so a '=' inside
// the text is skipped. In "QQ==QQ==", padding does not end the group either: QQQQ gives 41 04 10.
TEST(Base64EncodingTest, Vectors)
{
    struct TCase {
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"QUJD", "ABC"},
        {"QUJDRA", "ABCD"},
        {"QUJ", "AB"},
        {"QU", "A"},
        {"Q", ""},
        {"QU JD", "ABC"},
        {"QU\r\nJD\t", "ABC"},
        {"Q=JD", Bytes({0x40, 0x90})},
        {"QQ==QQ==", Bytes({0x41, 0x04, 0x10})},
        {"QQ\xFF\x80-_.,*==", "A"},
        {"", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Decode(c.Text), c.Expected);
    }
    // A data-address prefix is read as Base64 characters and puts garbage in front.
    EXPECT_EQ(Decode("data:image/jpg;base64,/9j/4A==").substr(0, 3), Bytes({0x75, 0xAB, 0x5A}));
}

TEST(Base64EncodingTest, AnswersTheCountAndAppendsAtTheOutputsPosition)
{
    TMemoryStream input, output;
    input.WriteBuffer("xxQUJD", 6);
    input.SetPosition(2);
    output.WriteBuffer("12345", 5);
    output.SetPosition(2);
    // The decode starts at the input's position 2 and writes over the output from its position 2,
    // leaving the bytes before it alone.
    EXPECT_EQ(TNetEncoding::Base64().Decode(input, output), 3);
    EXPECT_EQ(Contents(output), "12ABC");
    EXPECT_EQ(output.Position(), 5);
    EXPECT_EQ(input.Position(), 6);
}

TEST(Base64EncodingTest, ChunkBordersNeverMatter)
{
    std::mt19937 random(5);
    const std::string alphabet = std::string(MimeAlphabet) + "==  \r\n\t" + Bytes({0, 0x80, 0xFF, '-'});
    for (int round = 0; round < 200; ++round) {
        // Now and then longer than the pieces a stream's view is taken in.
        std::string text(1025 + random() % (round % 4 == 0 ? 50000 : 6000), '\0');
        for (char& c : text)
            c = random() % 3 ? MimeAlphabet[random() % 64] : alphabet[random() % alphabet.size()];
        const std::string expected = ReferenceStreamDecode(text);
        ASSERT_EQ(Decode(text), expected) << "round " << round;

        TTrickleStream trickle(text, round);
        TMemoryStream output;
        DecodeBase64Stream(trickle, output);
        ASSERT_EQ(Contents(output), expected) << "round " << round << " read in small pieces";
        // Every request is for a full 1024-byte chunk, not the remaining size of the input.
        ASSERT_EQ(trickle.LargestRequest, 1024); // fixed chunks, whatever the input's size
    }
}

TEST(Base64EncodingTest, ThreadsAskingAtOnceGetOneInstance)
{
    const TNetEncoding* seen[2] = {};
    // The latch releases both threads together, so their first calls overlap.
    std::latch start(2);
    auto ask = [&](int AIndex) {
        start.arrive_and_wait();
        seen[AIndex] = &TNetEncoding::Base64();
    };
    std::thread first(ask, 0), second(ask, 1);
    first.join();
    second.join();
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &TNetEncoding::Base64());
}
