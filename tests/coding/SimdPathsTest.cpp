#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ReferenceCoders.h"
#include "StreamBytes.h"
#include "coding/Base64Encoding.h"
#include "coding/Base64Kernels.h"
#include "coding/MimeDecoder.h"
#include "coding/MimeEncoder.h"
#include "coding/SimdLevel.h"

// Every vector level this machine has gives byte for byte what the portable code gives.
namespace {

// Runs the test body at each level, the level it started with restored afterwards.
class SimdPathsTest : public testing::Test {
protected:
    void TearDown() override { SetSimdLevel(FStarted); }
    TSimdLevel FStarted = SimdLevel();
};

const std::string Alphabet = MimeAlphabet;

// Base64-like text with, one in AEvery, a byte from outside the alphabet.
std::string Text(std::mt19937& ARandom, size_t ALength, unsigned AEvery = 8)
{
    static const std::string others = std::string("= \r\n\t-_.,") + Bytes({0, 0x80, 0xC3, 0xFF, 0x7F, 0x40, 0x5B, 0x60, 0x7B, 0x2F, 0x2B, 0x3A});
    std::string text(ALength, 'A');
    for (char& c : text)
        c = ARandom() % AEvery ? Alphabet[ARandom() % 64] : others[ARandom() % others.size()];
    return text;
}

std::string Encoded(const std::string& ABytes)
{
    TMemoryStream source;
    Fill(source, ABytes);
    TIdEncoderMIME encoder(nullptr);
    TMemoryStream out;
    encoder.Encode(source, out, -1);
    return Contents(out);
}

// A source read only through Read, as a file is.
class TReadOnlyStream : public TMemoryStream {
public:
    const unsigned char* ReadView(int64_t& ACount) override { return TStream::ReadView(ACount); }
};

String EncodedText(const std::string& ABytes, bool AThroughRead = false)
{
    TMemoryStream inMemory;
    TReadOnlyStream throughRead;
    TMemoryStream& source = AThroughRead ? throughRead : inMemory;
    Fill(source, ABytes);
    TIdEncoderMIME encoder(nullptr);
    return encoder.Encode(source, -1);
}

std::string StrictlyDecoded(const std::string& AText)
{
    TMemoryStream out;
    TIdDecoderMIME::DecodeStream(String(AText.begin(), AText.end()), out);
    return Contents(out);
}

std::string StreamDecoded(const std::string& AText)
{
    TMemoryStream input, output;
    Fill(input, AText);
    DecodeBase64Stream(input, output);
    return Contents(output);
}

} // namespace

TEST_F(SimdPathsTest, KernelsAgreeWithTheRulesAtEveryLengthAndAlignment)
{
    std::mt19937 random(7);
    const std::string bytes = RandomBytes(random, 1200);
    // Bytes to skip now and then, and as rarely as line breaks are, where the vector code skips
    // one or two of a block without taking it apart.
    const std::string dense = Text(random, 1600), sparse = Text(random, 1600, 40);
    std::vector<unsigned char> out(2000);
    std::vector<char16_t> wide(2000);
    // Characters on both sides of U+00FF, where narrowing turns to "?".
    String wideText(1600, u'A');
    for (char16_t& c : wideText)
        c = static_cast<char16_t>(random() % 4 ? random() % 0x100 : 0xF0 + random() % 0x20 + (random() % 2) * 0xFF00);
    // Each kernel writes only within the room its caller gives: the bytes after it keep a mark.
    constexpr unsigned char Mark = 0xA5;
    auto marked = [&] { std::fill(out.begin(), out.end(), Mark); };
    auto untouchedFrom = [&](size_t ARoom) { return std::all_of(out.begin() + ARoom, out.begin() + ARoom + 80, [](unsigned char b) { return b == Mark; }); };
    for (const TSimdLevel level : AvailableSimdLevels()) {
        SCOPED_TRACE(SimdLevelName(level));
        ASSERT_TRUE(SetSimdLevel(level));
        for (size_t offset = 0; offset < 32; ++offset) {
            for (size_t count = 0; count + offset <= 400; ++count) {
                for (const std::string* text : {&dense, &sparse}) {
                    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
                    const TBase64Kernels& kernels = Base64Kernels();
                    marked();
                    const size_t groups = kernels.EncodeGroups(in, count, out.data());
                    ASSERT_LE(groups, count);
                    ASSERT_TRUE(untouchedFrom(4 * count));
                    ASSERT_EQ(std::string(out.begin(), out.begin() + 4 * groups), ReferenceEncode(bytes.substr(offset, 3 * groups)));

                    const auto* chars = reinterpret_cast<const unsigned char*>(text->data() + offset);
                    marked();
                    const size_t blocks = kernels.DecodeBlocks(chars, count, out.data());
                    ASSERT_LE(blocks, count);
                    ASSERT_TRUE(untouchedFrom(3 * count));
                    const std::string block = text->substr(offset, 4 * blocks);
                    std::string unpadded = block;
                    std::replace(unpadded.begin(), unpadded.end(), '=', '/'); // the rule without the padding check
                    ASSERT_EQ(std::string(out.begin(), out.begin() + 3 * blocks), ReferenceStrictDecode(unpadded));

                    marked();
                    const size_t characterBlocks = kernels.DecodeCharacterBlocks(chars, count, out.data());
                    ASSERT_LE(characterBlocks, count);
                    ASSERT_TRUE(untouchedFrom(3 * count));
                    const std::string clean = text->substr(offset, 4 * characterBlocks);
                    ASSERT_EQ(clean.find_first_not_of(Alphabet), std::string::npos);
                    ASSERT_EQ(std::string(out.begin(), out.begin() + 3 * characterBlocks), ReferenceStrictDecode(clean));

                    size_t kept = 0;
                    marked();
                    const size_t looked = kernels.KeepCharacters(chars, count, out.data(), kept);
                    ASSERT_TRUE(untouchedFrom(count + 64));
                    std::string expected;
                    for (char c : text->substr(offset, looked))
                        if (Alphabet.find(c) != std::string::npos && c != '\0')
                            expected += c;
                    ASSERT_EQ(std::string(out.begin(), out.begin() + kept), expected);

                    const size_t widened = kernels.Widen(chars, count, wide.data());
                    ASSERT_EQ(String(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(widened)),
                        String(chars, chars + widened));
                    marked();
                    const size_t narrowed = kernels.Narrow(wideText.data() + offset, count, out.data());
                    ASSERT_TRUE(untouchedFrom(count));
                    for (size_t i = 0; i < narrowed; ++i) {
                        const char16_t c = wideText[offset + i];
                        ASSERT_EQ(out[i], c < 0x100 ? c : '?') << "character " << i;
                    }
                    if (level != TSimdLevel::Portable) { // the vector code does the bulk, not the caller
                        ASSERT_GE(groups + 16, count);
                        ASSERT_GE(blocks + 16, count);
                        // Stopped near the first block with another byte, or near the end.
                        const size_t firstOther = text->substr(offset, 4 * count).find_first_not_of(Alphabet);
                        ASSERT_GE(characterBlocks + 16, std::min(count, firstOther / 4));
                        ASSERT_GE(looked + 64, count);
                        ASSERT_GE(widened + 64, count);
                        ASSERT_GE(narrowed + 32, count);
                    }
                }
            }
        }
    }
}

// Runs of the alphabet of every length, from every offset, ended by characters beside its ranges
// and beyond U+00FF (those that the bytes of the vector code turn into): each level stops exactly
// at the first other one, or has looked at whole vectors only.
TEST_F(SimdPathsTest, StandardRunsEndAtTheFirstCharacterOutsideTheAlphabet)
{
    const char16_t enders[] = {u'=', u'-', u'_', u'.', u',', u'@', u'[', u'`', u'{', 0, 0x7F, 0xFF, 0x100, 0x12B, 0x2F2F, 0x8041, 0xFF2B, 0xD800};
    std::mt19937 random(3);
    String text(200, u'A');
    for (const TSimdLevel level : AvailableSimdLevels()) {
        SCOPED_TRACE(SimdLevelName(level));
        ASSERT_TRUE(SetSimdLevel(level));
        for (size_t run = 0; run < 100; ++run) {
            for (const char16_t ender : enders) {
                for (size_t i = 0; i < text.size(); ++i)
                    text[i] = static_cast<char16_t>(Alphabet[random() % 64]);
                text[run] = ender;
                for (size_t offset = 0; offset <= run; offset += 7) {
                    const size_t count = text.size() - offset;
                    const size_t found = Base64Kernels().StandardRun(text.data() + offset, count);
                    const size_t expected = run - offset;
                    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(ender) << " after " << std::dec << expected);
                    if (level == TSimdLevel::Portable) {
                        ASSERT_EQ(found, 0u);
                    } else if (found != expected) { // only where no whole vector was left
                        ASSERT_LT(found, expected);
                        ASSERT_LT(count - found, 32u);
                    }
                }
            }
        }
    }
}

// Every character from U+0000 to U+FFFF in each place of a block: its bit in each mask is set
// exactly where the character is of PastedLineCharacters or beyond ASCII, or is the letter.
TEST_F(SimdPathsTest, PastedMasksMarkEachCharacterWhereItBelongs)
{
    constexpr size_t Block = 64;
    String characters(0x10000 + Block, u'.');
    for (size_t c = 0; c < 0x10000; ++c)
        characters[c * 7 % 0x10000] = static_cast<char16_t>(c); // each character in each place of a block
    std::vector<TPastedMasks> masks(characters.size() / Block);
    for (const TSimdLevel level : AvailableSimdLevels()) {
        SCOPED_TRACE(SimdLevelName(level));
        ASSERT_TRUE(SetSimdLevel(level));
        const size_t done = Base64Kernels().PastedMasks(characters.data(), masks.size(), masks.data());
        ASSERT_EQ(done, level == TSimdLevel::Portable ? 0 : masks.size());
        for (size_t at = 0; at < done * Block; ++at) {
            const char16_t c = characters[at];
            const char16_t folded = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
            const bool line = c >= 128 || PastedLineCharacters.find(static_cast<char>(c)) != std::string_view::npos;
            const TPastedMasks& block = masks[at / Block];
            const auto bit = [&](uint64_t AMask) { return (AMask >> (at % Block) & 1) != 0; };
            ASSERT_EQ(bit(block.Line), line) << "U+" << std::hex << static_cast<int>(c);
            ASSERT_EQ(bit(block.LetterD), folded == u'd') << "U+" << std::hex << static_cast<int>(c);
            ASSERT_EQ(bit(block.LetterA), folded == u'a') << "U+" << std::hex << static_cast<int>(c);
            ASSERT_EQ(bit(block.LetterT), folded == u't') << "U+" << std::hex << static_cast<int>(c);
        }
    }
}

// The text is encoded in pieces: lengths around the pieces' borders, from a file as from memory.
TEST_F(SimdPathsTest, TextEncodedInPiecesEqualsTheEncodedBytes)
{
    std::mt19937 random(11);
    const std::string bytes = RandomBytes(random, 3 * 16384 * 3 + 2);
    for (const size_t length : {size_t(3 * 16384 - 1), size_t(3 * 16384), size_t(3 * 16384 + 1), bytes.size()}) {
        const std::string part = bytes.substr(0, length);
        const std::string expected = ReferenceEncode(part);
        for (const TSimdLevel level : AvailableSimdLevels()) {
            SCOPED_TRACE(SimdLevelName(level));
            ASSERT_TRUE(SetSimdLevel(level));
            ASSERT_EQ(EncodedText(part), String(expected.begin(), expected.end())) << "length " << length;
            ASSERT_EQ(EncodedText(part, true), String(expected.begin(), expected.end())) << "length " << length;
        }
    }
}

TEST_F(SimdPathsTest, CodersGiveWhatThePortablePathGives)
{
    std::mt19937 random(9);
    for (size_t length = 0; length < 3000; length += 1 + length / 64) {
        const std::string bytes = RandomBytes(random, length);
        const std::string text = Text(random, length);
        std::string lines = Encoded(bytes);
        for (size_t at = 76; at < lines.size(); at += 78)
            lines.insert(at, "\r\n");
        ASSERT_TRUE(SetSimdLevel(TSimdLevel::Portable));
        const std::string encoded = Encoded(bytes), strict = StrictlyDecoded(text), stream = StreamDecoded(text),
                          streamLines = StreamDecoded(lines);
        ASSERT_EQ(streamLines, bytes);
        for (const TSimdLevel level : AvailableSimdLevels()) {
            SCOPED_TRACE(SimdLevelName(level));
            ASSERT_TRUE(SetSimdLevel(level));
            ASSERT_EQ(Encoded(bytes), encoded) << "length " << length;
            ASSERT_EQ(EncodedText(bytes), String(encoded.begin(), encoded.end())) << "length " << length;
            ASSERT_EQ(StrictlyDecoded(text), strict) << "length " << length;
            ASSERT_EQ(StreamDecoded(text), stream) << "length " << length;
            ASSERT_EQ(StreamDecoded(lines), bytes) << "length " << length;
        }
    }
}
