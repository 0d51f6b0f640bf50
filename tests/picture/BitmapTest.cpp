#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "picture/Bitmap.h"

namespace {

struct TPixel {
    int X, Y;
    QColor Colour;
};

const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), White(255, 255, 255), Black(0, 0, 0);

void PutPalette(TFile& AFile, std::initializer_list<QColor> AColours)
{
    for (const QColor& c : AColours)
        PutBytes(AFile, {c.blue(), c.green(), c.red(), 0});
}

// 2 x 2 pictures, stored bottom-up unless the height is negative: bottom row red, green; top row
// blue, white.
TFile Palette8(int AHeight = 2)
{
    TFile dib;
    PutInfoHeader(dib, 2, AHeight, 8, 0, 4);
    PutPalette(dib, {Red, Green, Blue, White});
    if (AHeight > 0)
        PutBytes(dib, {0, 1, 0, 0, 2, 3, 0, 0});
    else
        PutBytes(dib, {2, 3, 0, 0, 0, 1, 0, 0});
    return BitmapFile(dib);
}

TFile Palette1()
{
    TFile dib;
    PutInfoHeader(dib, 2, 2, 1);
    PutPalette(dib, {Black, White});
    PutBytes(dib, {0x40, 0, 0, 0, 0x80, 0, 0, 0}); // bottom: black, white; top: white, black
    return BitmapFile(dib);
}

TFile Palette4()
{
    TFile dib;
    PutInfoHeader(dib, 2, 2, 4, 0, 4);
    PutPalette(dib, {Red, Green, Blue, White});
    PutBytes(dib, {0x01, 0, 0, 0, 0x23, 0, 0, 0});
    return BitmapFile(dib);
}

TFile Rgb16Default()
{
    TFile dib;
    PutInfoHeader(dib, 2, 2, 16);
    PutWord(dib, 0x7C00); // red in 5-5-5
    PutWord(dib, 0x03E0);
    PutWord(dib, 0x001F);
    PutWord(dib, 0x7FFF);
    return BitmapFile(dib);
}

TFile Rgb16BitFields565()
{
    TFile dib;
    PutInfoHeader(dib, 2, 2, 16, 3);
    PutDWord(dib, 0xF800);
    PutDWord(dib, 0x07E0);
    PutDWord(dib, 0x001F);
    PutWord(dib, 0xF800);
    PutWord(dib, 0x07E0);
    PutWord(dib, 0x001F);
    PutWord(dib, 0xFFFF);
    return BitmapFile(dib);
}

TFile Rgb24()
{
    TFile dib;
    PutInfoHeader(dib, 2, 2, 24);
    PutBytes(dib, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});
    return BitmapFile(dib);
}

// A V5 header with an alpha mask: the top right pixel is see-through.
TFile Rgba32V5()
{
    TFile dib;
    PutDWord(dib, 124);
    PutDWord(dib, 2);
    PutDWord(dib, 2);
    PutWord(dib, 1);
    PutWord(dib, 32);
    PutDWord(dib, 3);
    for (int i = 0; i < 5; ++i)
        PutDWord(dib, 0);
    PutDWord(dib, 0x00FF0000);
    PutDWord(dib, 0x0000FF00);
    PutDWord(dib, 0x000000FF);
    PutDWord(dib, 0xFF000000);
    dib.resize(124, 0); // the rest of the header
    PutDWord(dib, 0xFFFF0000);
    PutDWord(dib, 0xFF00FF00);
    PutDWord(dib, 0xFF0000FF);
    PutDWord(dib, 0x00FFFFFF);
    return BitmapFile(dib);
}

TFile Core24()
{
    TFile dib;
    PutDWord(dib, 12);
    PutWord(dib, 2);
    PutWord(dib, 2);
    PutWord(dib, 1);
    PutWord(dib, 24);
    PutBytes(dib, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});
    return BitmapFile(dib);
}

TFile Rle8(bool ACut = false)
{
    TFile dib;
    PutInfoHeader(dib, 2, 2, 8, 1, 4);
    PutPalette(dib, {Red, Green, Blue, White});
    PutBytes(dib, {1, 0, 1, 1, 0, 0}); // bottom: red, green; end of line
    PutBytes(dib, {1, 2, 1, 3});       // top: blue, white
    if (!ACut)
        PutBytes(dib, {0, 0, 0, 1});   // end of line, end of bitmap
    return BitmapFile(dib);
}

TFile Rle4()
{
    TFile dib;
    PutInfoHeader(dib, 2, 2, 4, 2, 4);
    PutPalette(dib, {Red, Green, Blue, White});
    PutBytes(dib, {2, 0x01, 0, 0, 2, 0x23, 0, 1});
    return BitmapFile(dib);
}

const std::vector<TPixel> Standard = {{0, 1, Red}, {1, 1, Green}, {0, 0, Blue}, {1, 0, White}};

} // namespace

TEST(BitmapTest, HeadersDepthsAndCompressionsDrawTheirColours)
{
    struct TCase {
        const char* Name;
        TFile File;
        std::vector<TPixel> Pixels;
    } cases[] = {
        {"8 bits", Palette8(), Standard},
        {"8 bits top-down", Palette8(-2), Standard},
        {"1 bit", Palette1(), {{0, 1, Black}, {1, 1, White}, {0, 0, White}, {1, 0, Black}}},
        {"4 bits", Palette4(), Standard},
        {"16 bits 5-5-5", Rgb16Default(), Standard},
        {"16 bits 5-6-5 bit fields", Rgb16BitFields565(), Standard},
        {"24 bits", Rgb24(), Standard},
        {"core header", Core24(), Standard},
        {"32 bits V5 with alpha", Rgba32V5(), {{0, 1, Red}, {1, 1, Green}, {0, 0, Blue}, {1, 0, White}}},
        {"RLE8", Rle8(), Standard},
        {"RLE4", Rle4(), Standard},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        ASSERT_EQ(LoadInto(picture, c.File), u"");
        EXPECT_EQ(picture.Graphic()->Width(), 2);
        EXPECT_EQ(picture.Graphic()->Height(), 2);
        const QImage drawn = Drawn(*picture.Graphic());
        for (const TPixel& p : c.Pixels)
            EXPECT_EQ(drawn.pixelColor(p.X, p.Y), p.Colour) << p.X << "," << p.Y;
    }
}

TEST(BitmapTest, MalformedBitmapsFailWithTheBitmapError)
{
    TFile truncated = Rgb24();
    truncated.resize(truncated.size() - 3);
    TFile huge;
    PutInfoHeader(huge, 40000, 40000, 24);
    TFile hugeRle;
    PutInfoHeader(hugeRle, 16000, 16000, 8, 1);
    PutBytes(hugeRle, {0, 1});
    TFile badDepth;
    PutInfoHeader(badDepth, 2, 2, 3);
    badDepth.resize(badDepth.size() + 16);
    TFile zeroHeight;
    PutInfoHeader(zeroHeight, 2, 0, 24);
    TFile badHeaderSize = Rgb24();
    badHeaderSize[14] = 200;
    TFile missingPalette;
    PutInfoHeader(missingPalette, 2, 2, 8, 0, 200);
    const TFile cases[] = {truncated, BitmapFile(huge), BitmapFile(hugeRle), BitmapFile(badDepth), BitmapFile(zeroHeight),
        badHeaderSize, BitmapFile(missingPalette), Rle8(true)};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        TPicture picture;
        EXPECT_EQ(LoadInto(picture, cases[i]), u"Bitmap image is not valid");
        EXPECT_EQ(picture.Graphic(), nullptr);
    }
}

TEST(BitmapTest, SavingWritesTheBitmapFileAsLoaded)
{
    const TFile file = Rle4();
    TMemoryStream stream;
    Fill(stream, file);
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
    TMemoryStream saved;
    bitmap.SaveToStream(saved);
    EXPECT_EQ(TFile(saved.Memory(), saved.Memory() + saved.Size()), file);
}

// Runs and deltas that together move the position past the largest int: everything past the
// right edge or the top is dropped and the rows that follow land where they belong.
TEST(BitmapTest, RunLengthRecordsNeverLeaveTheBitmap)
{
    constexpr int Side = 16;
    constexpr size_t Repeats = (size_t(1) << 31) / 255 + 1000;
    struct TCase {
        const char* Name;
        std::vector<int> Record; // repeated on the bottom row after it is filled
    };
    const TCase cases[] = {
        {"runs", {255, 1}},
        {"deltas", {0, 2, 255, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFile dib;
        PutInfoHeader(dib, Side, Side, 8, 1, 4);
        PutPalette(dib, {Red, Green, Blue, White});
        PutBytes(dib, {Side, 0});                      // the bottom row red
        for (size_t i = 0; i < Repeats; ++i)
            dib.insert(dib.end(), c.Record.begin(), c.Record.end());
        PutBytes(dib, {3, 2, 0, 0, 4, 3, 0, 1});       // blue past the edge; end of line; white; end
        TPicture picture;
        ASSERT_EQ(LoadInto(picture, BitmapFile(dib)), u"");
        const QImage drawn = Drawn(*picture.Graphic());
        for (int x = 0; x < Side; ++x) { // pixels no record reaches keep the first colour, red
            EXPECT_EQ(drawn.pixelColor(x, Side - 1), Red) << x;
            EXPECT_EQ(drawn.pixelColor(x, Side - 2), x < 4 ? White : Red) << x;
        }
    }
}

// A bitmap's file is kept beside its pixels: both together stay within the pixel budget, so that
// a picture whose pixels alone would fit is refused when its data does not fit beside them.
TEST(BitmapTest, DataAndPixelsTogetherStayWithinTheBudget)
{
    for (const auto& [side, loads] : {std::pair(11585, false), std::pair(2000, true)}) {
        SCOPED_TRACE(side);
        TFile dib;
        PutInfoHeader(dib, side, side, 1, 0, 2);
        PutBytes(dib, {0, 0, 0, 0, 255, 255, 255, 0});
        dib.resize(dib.size() + size_t(side + 31) / 32 * 4 * size_t(side), 0x5A);
        TPicture picture;
        EXPECT_EQ(LoadInto(picture, BitmapFile(dib)).empty(), loads);
    }
}
