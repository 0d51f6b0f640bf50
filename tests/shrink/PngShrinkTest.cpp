/*
 * Tests ShrinkPng on PNG files crafted sample by sample or written by Qt. Each case's result must
 * be smaller and have the same pixels by PixelDifference and by Qt's reader. It must also carry
 * the expected colour type, depth, tRNS size, kept ancillary chunks and removed names. Further
 * tests cover palette trimming, unreadable files kept with a reason, an already smallest file,
 * cancellation and a deadline that has already passed.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>

#include <algorithm>

#include "CraftedPng.h"
#include "shrink/PngChunks.h"
#include "shrink/SamePixels.h"
#include "shrink/Shrink.h"
#include "translations/Translated.h"

// Every colour type and depth made smaller to the smallest exact one, its pixels the same, and
// what was left out named; a file that cannot be read kept as it is, with the reason.
namespace {

// The colour type codes as written in the PNG header.
enum : uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

// TransparencyBytes is the tRNS data size, 0 for none. KeptChunks lists the other ancillary chunk
// types in file order. Removed lists, in order, the names ShrinkPng reports.
struct TExpected {
    uint8_t ColourType, Depth;
    size_t TransparencyBytes = 0;
    std::vector<std::string> KeptChunks = {};
    std::vector<const char*> Removed = {};
};

struct TCase {
    const char* Name;
    std::string Png;
    TExpected Expected;
};

// N distinct colours in no order, which only a palette holds well.
std::string PaletteOf(unsigned AEntries)
{
    std::string palette;
    for (unsigned i = 0; i < AEntries; ++i)
        palette += {static_cast<char>(i * 37), static_cast<char>(Noise(i, 0, 1)), static_cast<char>(Noise(i, 0, 2))};
    return palette;
}

std::string Be32(uint32_t AValue)
{
    // Big-endian, as PNG stores numbers: 2835 gives 00 00 0B 13.
    return {static_cast<char>(AValue >> 24), static_cast<char>(AValue >> 16), static_cast<char>(AValue >> 8), static_cast<char>(AValue)};
}

// Exif data of one entry, the orientation.
std::string ExifTurned(uint16_t AOrientation)
{
    return std::string("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 18) + std::string {0, static_cast<char>(AOrientation), 0, 0} + Be32(0);
}

std::string QtPng(const QImage& AImage)
{
    // QImageWriter writes into a QBuffer over bytes, so the PNG is made in memory.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(AImage);
    return bytes.toStdString();
}

// Gradients with a little noise, which filters and deflating make smaller.
unsigned Eight(unsigned AX, unsigned AY, unsigned AChannel)
{
    // Slopes of 5 per column and 3 per line, 40 apart per channel, plus noise 0 to 7, wrapped to a
    // byte. At (2, 1), channel 0's base is 13.
    return (AX * 5 + AY * 3 + AChannel * 40 + Noise(AX, AY, AChannel) % 8) & 0xFF;
}

unsigned Wide(unsigned AX, unsigned AY, unsigned AChannel)
{
    // Full 16-bit samples whose low byte is noise 0 to 3, so they cannot be narrowed to 8 bits.
    return Eight(AX, AY, AChannel) << 8 | (Noise(AX, AY, AChannel) % 4);
}

unsigned Widened(unsigned AX, unsigned AY, unsigned AChannel)
{
    // Times 257 repeats the byte in both halves, 0x34 giving 0x3434, so every sample fits 8 bits
    // exactly.
    return Eight(AX, AY, AChannel) * 257;
}

QImage QtNoise(QImage::Format AFormat, bool AOpaque)
{
    // With AOpaque, alpha is 0xFFFF; otherwise it is a fourth Widened channel.
    QImage image(41, 29, AFormat);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromRgba64(Widened(x, y, 0), Widened(x, y, 1), Widened(x, y, 2), AOpaque ? 0xFFFF : Widened(x, y, 3)));
    return image;
}

// Opaque where the last channel is alpha.
TSampleAt OpaqueAlpha(uint8_t AColourType, TSampleAt ASample, unsigned AOpaque)
{
    // The last channel's index: 1 for grey and alpha, 3 for RGBA.
    const unsigned alpha = CraftChannels(AColourType) - 1;
    return [=](unsigned AX, unsigned AY, unsigned AChannel) { return AChannel == alpha ? AOpaque : ASample(AX, AY, AChannel); };
}

std::vector<TCase> Cases()
{
    // levels(N) gives 0 to N-1 in bands of 3 columns and 2 lines. Where Noise % 16 is 0 it is
    // raised by one, and % N wraps it back into range.
    const auto levels = [](unsigned ACount) { return [=](unsigned AX, unsigned AY, unsigned) { return (AX / 3 + AY / 2 + (Noise(AX, AY, 0) % 16 == 0)) % ACount; }; };
    // grey(S) repeats channel 0 in every channel, so an RGB file holds only grey.
    const auto grey = [](TSampleAt ASample) { return [=](unsigned AX, unsigned AY, unsigned) { return ASample(AX, AY, 0); }; };
    const std::string text = "Comment\0made by a test";
    // All 16 alpha entries are opaque but entry 0, transparent, and entry 5, half; the case
    // expects a 2-byte tRNS, one byte per non-opaque entry.
    std::string someOpaque(16, '\xFF');
    someOpaque[0] = '\x00';
    someOpaque[5] = '\x80';
    const std::string profile = std::string("sRGB profile\0\0", 15) + std::string("\x78\x01\x03\x00\x00\x00\x00\x01", 8);
    // For example, four levels times 85 give 0, 85, 170 and 255, so depth 2 suffices. Five colours
    // exceed a 2-bit index's 4 entries, so they need a 4-bit palette. Interlaced files must come
    // back with Interlace 0 and the interlacing named as removed.
    return {
        {"grey 1", CraftedPng({.ColourType = Grey, .Depth = 1, .Sample = levels(2)}), {Grey, 1}},
        {"grey 2", CraftedPng({.ColourType = Grey, .Depth = 2, .Sample = levels(4)}), {Grey, 2}},
        {"grey 4", CraftedPng({.ColourType = Grey, .Depth = 4, .Sample = levels(16)}), {Grey, 4}},
        {"grey 8", CraftedPng({.ColourType = Grey, .Depth = 8, .Sample = Eight}), {Grey, 8}},
        {"grey 8 of four levels", CraftedPng({.ColourType = Grey, .Depth = 8, .Sample = [&](unsigned AX, unsigned AY, unsigned) { return levels(4)(AX, AY, 0) * 85; }}), {Grey, 2}},
        {"grey 16", CraftedPng({.ColourType = Grey, .Depth = 16, .Sample = Wide}), {Grey, 16}},
        {"grey 16 of 8-bit levels", CraftedPng({.ColourType = Grey, .Depth = 16, .Sample = Widened}), {Grey, 8}},
        {"grey 8 with a transparent level", CraftedPng({.ColourType = Grey, .Depth = 8, .Sample = Eight, .Transparency = {0, 7}}), {Grey, 8, 2}},
        {"RGB 8", CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight}), {Rgb, 8}},
        {"RGB 8 of grey", CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = grey(Eight)}), {Grey, 8}},
        {"RGB 8 of five colours", CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = [&](unsigned AX, unsigned AY, unsigned AChannel) { return levels(5)(AX, AY, 0) * 40 + AChannel; }}), {Palette, 4}},
        {"RGB 16", CraftedPng({.ColourType = Rgb, .Depth = 16, .Sample = Wide}), {Rgb, 16}},
        {"RGB 16 of 8-bit samples", CraftedPng({.ColourType = Rgb, .Depth = 16, .Sample = Widened}), {Rgb, 8}},
        {"palette 1", CraftedPng({.ColourType = Palette, .Depth = 1, .Sample = levels(2), .Palette = PaletteOf(2)}), {Palette, 1}},
        {"palette 2", CraftedPng({.ColourType = Palette, .Depth = 2, .Sample = levels(4), .Palette = PaletteOf(4)}), {Palette, 2}},
        {"palette 4", CraftedPng({.ColourType = Palette, .Depth = 4, .Sample = levels(16), .Palette = PaletteOf(16)}), {Palette, 4}},
        {"palette 8", CraftedPng({.Width = 160, .Height = 96, .ColourType = Palette, .Depth = 8, .Sample = [](unsigned AX, unsigned AY, unsigned) { return (AX / 4 + AY / 4 * 40) % 256; }, .Palette = PaletteOf(256)}), {Palette, 8}},
        {"palette 8 of ten used", CraftedPng({.ColourType = Palette, .Depth = 8, .Sample = levels(10), .Palette = PaletteOf(200)}), {Palette, 4}},
        {"palette with transparency", CraftedPng({.ColourType = Palette, .Depth = 4, .Sample = levels(16), .Palette = PaletteOf(16), .Transparency = someOpaque}), {Palette, 4, 2}},
        {"grey and alpha, opaque", CraftedPng({.ColourType = GreyAlpha, .Depth = 8, .Sample = OpaqueAlpha(GreyAlpha, Eight, 255)}), {Grey, 8}},
        {"grey and alpha", CraftedPng({.ColourType = GreyAlpha, .Depth = 8, .Sample = Eight}), {GreyAlpha, 8}},
        {"grey and alpha 16", CraftedPng({.ColourType = GreyAlpha, .Depth = 16, .Sample = Wide}), {GreyAlpha, 16}},
        {"RGBA 8, opaque", CraftedPng({.ColourType = Rgba, .Depth = 8, .Sample = OpaqueAlpha(Rgba, Eight, 255)}), {Rgb, 8}},
        {"RGBA 8", CraftedPng({.ColourType = Rgba, .Depth = 8, .Sample = Eight}), {Rgba, 8}},
        {"RGBA 8, one transparent colour", CraftedPng({.ColourType = Rgba, .Depth = 8, .Sample = [](unsigned AX, unsigned AY, unsigned AChannel) {
             // Transparent pixels are all zero. Others are made odd by | 1, so no opaque pixel is
             // black, and a single 6-byte RGB tRNS colour can stand for all transparency.
             return (AX + AY) % 7 == 0 ? 0u : AChannel == 3 ? 255u : Eight(AX, AY, AChannel) | 1; }}), {Rgb, 8, 6}},
        {"RGBA 16", CraftedPng({.ColourType = Rgba, .Depth = 16, .Sample = Wide}), {Rgba, 16}},
        {"RGBA 16 of 8-bit samples", CraftedPng({.ColourType = Rgba, .Depth = 16, .Sample = Widened}), {Rgba, 8}},
        {"RGBA 16, opaque, one sample beyond 8 bits", CraftedPng({.ColourType = Rgba, .Depth = 16, .Sample = [](unsigned AX, unsigned AY, unsigned AChannel) {
             // Green 0x1234 at (5, 3) is no repeated byte, so 16 bits must stay, while the opaque
             // alpha still lets RGB replace RGBA.
             return AX == 5 && AY == 3 && AChannel == 1 ? 0x1234u : OpaqueAlpha(Rgba, Widened, 0xFFFF)(AX, AY, AChannel); }}), {Rgb, 16}},
        {"interlaced RGBA 8", CraftedPng({.ColourType = Rgba, .Depth = 8, .Interlaced = true, .Sample = Eight}), {Rgba, 8, 0, {}, {"隔行扫描"}}},
        {"interlaced grey 2", CraftedPng({.ColourType = Grey, .Depth = 2, .Interlaced = true, .Sample = levels(4)}), {Grey, 2, 0, {}, {"隔行扫描"}}},
        {"text, time, density and Exif", CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight, .Chunks = {{"tEXt", text}, {"tIME", std::string("\x07\xea\x0c\x12\x01\x02\x03", 7)},
             {"pHYs", Be32(2835) + Be32(2835) + "\x01"}, {"iTXt", std::string("Title\0\0\0\0\0a title", 15)}, {"eXIf", ExifTurned(1)}}}),
            {Rgb, 8, 0, {}, {"文字信息", "修改时间", "像素密度", "Exif 信息"}}},
        {"sRGB", CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight, .Chunks = {{"sRGB", "\x00"}, {"gAMA", Be32(45455)}}}), {Rgb, 8, 0, {}, {"sRGB 色彩说明"}}},
        {"another gamma", CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight, .Chunks = {{"gAMA", Be32(100000)}, {"bKGD", std::string(6, '\0')}}}),
            {Rgb, 8, 0, {"gAMA"}, {"背景色"}}},
        {"a palette suggested for RGB", CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight, .Palette = PaletteOf(16)}), {Rgb, 8, 0, {}, {"调色板建议"}}},
        {"a profile keeps grey pixels in colour", CraftedPng({.ColourType = Rgb, .Depth = 16, .Sample = grey(Wide), .Chunks = {{"iCCP", profile}}}), {Rgb, 16, 0, {"iCCP"}}},
        {"Exif that turns the picture", CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight, .Chunks = {{"eXIf", ExifTurned(6)}}}), {Rgb, 8, 0, {"eXIf"}}},
        {"Qt's RGBA of opaque pixels with a text", [] { QImage image = QtNoise(QImage::Format_ARGB32, true); image.setText("Comment", "a test"); return QtPng(image); }(),
            {Rgb, 8, 0, {}, {"像素密度", "文字信息"}}},
        {"Qt's 16-bit RGBA of 8-bit samples", QtPng(QtNoise(QImage::Format_RGBA64, false)), {Rgba, 8, 0, {}, {"像素密度"}}},
    };
}

// The pixels as Qt's own reader gives them, without the colour space the file names.
QImage QtRead(const std::string& APng)
{
    // RGBA64 gives one format for every colour type and depth, so equal pixels compare equal. The
    // colour space is cleared so a gAMA or iCCP tag cannot make equal pixels differ.
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(APng.data()), static_cast<int>(APng.size()), "png").convertedTo(QImage::Format_RGBA64);
    image.setColorSpace({});
    return image;
}

std::vector<std::string> KeptChunks(const TPngChunks& AChunks)
{
    std::vector<std::string> kept;
    // Skips header, palette, transparency, data and end chunks, leaving the ancillary ones in
    // order.
    for (const TPngChunk& chunk : AChunks.Chunks)
        if (chunk.Type != "IHDR" && chunk.Type != "PLTE" && chunk.Type != "tRNS" && chunk.Type != "IDAT" && chunk.Type != "IEND")
            kept.emplace_back(chunk.Type);
    return kept;
}

size_t TransparencyBytes(const TPngChunks& AChunks)
{
    const auto found = std::find_if(AChunks.Chunks.begin(), AChunks.Chunks.end(), [](const TPngChunk& AChunk) { return AChunk.Type == "tRNS"; });
    // The first tRNS chunk's data size, or 0 when there is none.
    return found == AChunks.Chunks.end() ? 0 : found->Data.size();
}

TShrinkWork Unhurried()
{
    // A 30-second deadline, not expected to run out in these cases.
    return {std::chrono::steady_clock::now() + std::chrono::seconds(30)};
}

TEST(PngShrink, EveryColourTypeToItsSmallestExactForm)
{
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        // Checked first, so a crafted file Qt cannot read fails here rather than later as a pixel
        // mismatch.
        ASSERT_FALSE(QtRead(c.Png).isNull());
        const TShrunk shrunk = ShrinkPng(c.Png, Unhurried());
        // On failure, prints the reason and the input's size.
        ASSERT_FALSE(shrunk.KeptBecause) << StringToUtf8(*shrunk.KeptBecause) << " " << c.Png.size();
        EXPECT_LT(shrunk.Bytes.size(), c.Png.size());
        // Every case must gain bytes and lose no pixel, by both comparisons.
        EXPECT_EQ(PixelDifference(c.Png, shrunk.Bytes), std::nullopt);
        EXPECT_EQ(QtRead(shrunk.Bytes), QtRead(c.Png));
        const std::optional<TPngChunks> chunks = ReadPngChunks(shrunk.Bytes);
        ASSERT_TRUE(chunks);
        EXPECT_EQ(chunks->Header.ColourType, c.Expected.ColourType);
        EXPECT_EQ(chunks->Header.Depth, c.Expected.Depth);
        EXPECT_EQ(chunks->Header.Interlace, 0);
        EXPECT_EQ(TransparencyBytes(*chunks), c.Expected.TransparencyBytes);
        EXPECT_EQ(KeptChunks(*chunks), c.Expected.KeptChunks);
        std::vector<String> removed;
        for (const char* name : c.Expected.Removed)
            removed.push_back(Utf8ToString(name));
        EXPECT_EQ(shrunk.Removed, removed);
    }
}

TEST(PngShrink, UsedPaletteEntriesOnly)
{
    // Only entries 0, 50 and 100 of 256 are used, so 3 entries of 3 bytes and a 2-bit index are
    // expected.
    const std::string png = CraftedPng({.ColourType = Palette, .Depth = 8, .Sample = [](unsigned AX, unsigned, unsigned) { return AX % 3 * 50; }, .Palette = PaletteOf(256)});
    const std::string shrunk = ShrinkPng(png, Unhurried()).Bytes;
    const std::optional<TPngChunks> chunks = ReadPngChunks(shrunk);
    ASSERT_TRUE(chunks);
    const auto palette = std::find_if(chunks->Chunks.begin(), chunks->Chunks.end(), [](const TPngChunk& AChunk) { return AChunk.Type == "PLTE"; });
    ASSERT_NE(palette, chunks->Chunks.end());
    EXPECT_EQ(palette->Data.size(), 3u * 3);
    EXPECT_EQ(chunks->Header.Depth, 2);
}

// Files that cannot be rewritten, or not read, are kept as they are, with the reason.
TEST(PngShrink, KeepsWhatItCannotRead)
{
    const std::string good = CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight});
    std::string wrongCheck = good;
    // 20 bytes from the end lies in the IDAT data, ahead of its 4-byte CRC and the 12-byte IEND,
    // so only the check fails.
    wrongCheck[wrongCheck.size() - 20] ^= 0x55; // in the data, whose check no longer fits
    const std::string garbageData = [] {
        TPngWriter writer;
        writer.Header({37, 23, 8, Rgb, 0});
        writer.Chunk("IDAT", "not deflated at all");
        return writer.Finished();
    }();
    // 16384 by 16384 RGBA is 1 GiB of pixels with tiny data, so the header's size alone must
    // refuse it.
    const std::string huge = [] {
        TPngWriter writer;
        writer.Header({1u << 14, 1u << 14, 8, Rgba, 0});
        writer.Chunk("IDAT", std::string("\x78\x01\x03\x00\x00\x00\x00\x01", 8));
        return writer.Finished();
    }();
    const std::string tooLittleData = [] { // a whole stream, of fewer rows than the header names
        TPngWriter writer;
        writer.Header({61, 43, 8, Rgb, 0});
        writer.Chunk("IDAT", std::string("\x78\x01\x63\x60\x00\x00\x00\x02\x00\x01", 10));
        return writer.Finished();
    }();
    const std::string animated = CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight, .Chunks = {{"acTL", Be32(1) + Be32(0)}}});
    const std::string unknownCritical = CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight, .Chunks = {{"ZZZZ", "?"}}});
    const std::string lengthBeyond = [&] {
        std::string bytes = good;
        // Byte 33 follows the 8-byte signature and 25-byte IHDR; as the top length byte, 0x7F
        // makes the length over two billion.
        bytes[33] = '\x7F'; // the first data chunk's length, far past the end
        return bytes;
    }();
    const char *damaged = "文件已损坏或不完整", *incomplete = "图片数据不完整";
    const struct {
        const char* Name;
        std::string Png;
        const char* Reason;
    } cases[] = {{"cut in half", good.substr(0, good.size() / 2), damaged}, {"cut before the end", good.substr(0, good.size() - 12), damaged},
        {"a wrong check", wrongCheck, damaged}, {"data that does not inflate", garbageData, incomplete}, {"too many pixels", huge, "图片太大"},
        {"too little data", tooLittleData, incomplete}, {"animated", animated, "动画 PNG 保持原样"}, {"an unknown critical chunk", unknownCritical, "含有未知的关键数据块"},
        {"a length beyond the data", lengthBeyond, damaged}, {"no signature", good.substr(1), damaged}, {"empty", "", damaged}};
    // Each case must give back the input byte for byte, the exact reason, and nothing removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TShrunk shrunk = ShrinkPng(c.Png, Unhurried());
        EXPECT_EQ(shrunk.Bytes, c.Png);
        EXPECT_EQ(shrunk.KeptBecause, Utf8ToString(c.Reason));
        EXPECT_TRUE(shrunk.Removed.empty());
    }
}

TEST(PngShrink, KeepsAnOriginalThatIsAlreadySmallest)
{
    // The output of one shrink, an 8 by 8 1-bit grey image of zeros, is shrunk again; its bytes
    // stay and the reason is given.
    const std::string png = ShrinkPng(CraftedPng({.Width = 8, .Height = 8, .ColourType = Grey, .Depth = 1, .Sample = [](unsigned, unsigned, unsigned) { return 0u; }}), Unhurried()).Bytes;
    const TShrunk again = ShrinkPng(png, Unhurried());
    EXPECT_EQ(again.Bytes, png);
    ASSERT_TRUE(again.KeptBecause);
    EXPECT_EQ(*again.KeptBecause, Translated("Shrink", "原图已是最小"));
}

TEST(PngShrink, CancelledKeepsTheOriginal)
{
    // Cancel is set before the call, so the original is kept with the cancellation reason despite
    // time left.
    const std::atomic<bool> cancel = true;
    const std::string png = CraftedPng({.ColourType = Rgb, .Depth = 8, .Sample = Eight});
    const TShrunk shrunk = ShrinkPng(png, {std::chrono::steady_clock::now() + std::chrono::seconds(30), &cancel});
    EXPECT_EQ(shrunk.Bytes, png);
    EXPECT_EQ(shrunk.KeptBecause, Translated("Shrink", "已取消"));
}

// Out of time, the first trial is still given: smaller, the same pixels.
TEST(PngShrink, OutOfTimeStillShrinks)
{
    const std::string png = CraftedPng({.ColourType = Rgba, .Depth = 8, .Sample = OpaqueAlpha(Rgba, Eight, 255)});
    // A deadline of now has passed before work starts; the all-255 alpha leaves room to shrink.
    const TShrunk shrunk = ShrinkPng(png, {std::chrono::steady_clock::now()});
    ASSERT_FALSE(shrunk.KeptBecause);
    EXPECT_LT(shrunk.Bytes.size(), png.size());
    EXPECT_EQ(PixelDifference(png, shrunk.Bytes), std::nullopt);
}

} // namespace
