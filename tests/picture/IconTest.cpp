#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "common/PictureBytes.h"
#include "picture/Icon.h"

namespace {

// A square DIB entry of ASize pixels in one colour, 32 bits without alpha, its mask clearing the
// top left pixel.
TFile DibEntry(int ASize, QColor AColour)
{
    TFile dib;
    PutInfoHeader(dib, ASize, 2 * ASize, 32);
    for (int i = 0; i < ASize * ASize; ++i)
        PutBytes(dib, {AColour.blue(), AColour.green(), AColour.red(), 0});
    const int maskStride = (ASize + 31) / 32 * 4;
    for (int row = 0; row < ASize; ++row) {
        for (int b = 0; b < maskStride; ++b)
            dib.push_back(row == ASize - 1 && b == 0 ? 0x80 : 0); // the last stored row is the top one
    }
    return dib;
}

TFile PngEntry(int ASize, QColor AColour)
{
    const QByteArray bytes = PictureBytes(Filled(QSize(ASize, ASize), AColour, QImage::Format_ARGB32), "PNG");
    return TFile(bytes.begin(), bytes.end());
}

struct TEntry {
    int Size;
    int BitCount;
    TFile Data;
};

TFile IconFile(const std::vector<TEntry>& AEntries)
{
    TFile file;
    PutWord(file, 0);
    PutWord(file, 1);
    PutWord(file, static_cast<unsigned>(AEntries.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * AEntries.size());
    for (const TEntry& e : AEntries) {
        PutBytes(file, {e.Size & 0xFF, e.Size & 0xFF, 0, 0});
        PutWord(file, 1);
        PutWord(file, static_cast<unsigned>(e.BitCount));
        PutDWord(file, static_cast<uint32_t>(e.Data.size()));
        PutDWord(file, offset);
        offset += static_cast<uint32_t>(e.Data.size());
    }
    for (const TEntry& e : AEntries)
        file.insert(file.end(), e.Data.begin(), e.Data.end());
    return file;
}

} // namespace

TEST(IconTest, TheLargestDeepestEntryIsDrawnWithItsMask)
{
    const TFile icon = IconFile({{16, 32, DibEntry(16, Qt::red)}, {32, 8, DibEntry(32, Qt::green)}, {32, 32, DibEntry(32, Qt::blue)}});
    TPicture picture;
    ASSERT_EQ(LoadInto(picture, icon), u"");
    ASSERT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Graphic()->Width(), 32);
    const QImage drawn = Drawn(*picture.Graphic());
    EXPECT_EQ(drawn.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::white)); // masked out: the background shows

    TMemoryStream saved;
    picture.Graphic()->SaveToStream(saved);
    EXPECT_EQ(TFile(saved.Memory(), saved.Memory() + saved.Size()), icon);
}

TEST(IconTest, PngEntriesAreRead)
{
    TPicture picture;
    ASSERT_EQ(LoadInto(picture, IconFile({{16, 32, DibEntry(16, Qt::red)}, {0, 32, PngEntry(256, Qt::green)}})), u"");
    EXPECT_EQ(picture.Graphic()->Width(), 256);
    EXPECT_EQ(Drawn(*picture.Graphic()).pixelColor(100, 100), QColor(Qt::green));
}

TEST(IconTest, MalformedIconsFailWithTheIconError)
{
    TFile outside = IconFile({{16, 32, DibEntry(16, Qt::red)}});
    outside[6 + 12] = 0xF0; // the entry's offset beyond the data
    TFile cut = IconFile({{16, 32, DibEntry(16, Qt::red)}});
    cut.resize(cut.size() - 200);
    TFile garbage = IconFile({{16, 32, TFile(100, 0x55)}});
    const TFile cases[] = {outside, cut, garbage, {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        TPicture picture;
        EXPECT_EQ(LoadInto(picture, cases[i]), u"Icon image is not valid");
    }
}

// An icon's file is kept beside its picture's pixels: both together stay within the pixel budget,
// so that a picture whose pixels alone would fit is refused when the data does not fit beside them.
TEST(IconTest, DataAndPixelsTogetherStayWithinTheBudget)
{
    for (const auto& [side, loads] : {std::pair(11300, false), std::pair(2000, true)}) {
        SCOPED_TRACE(side);
        TFile dib;
        PutInfoHeader(dib, side, 2 * side, 1, 0, 2);
        PutBytes(dib, {0, 0, 0, 0, 255, 255, 255, 0});
        dib.resize(dib.size() + 2 * size_t(side + 31) / 32 * 4 * size_t(side), 0x5A); // the colours, then the mask
        TPicture picture;
        EXPECT_EQ(LoadInto(picture, IconFile({{0, 1, dib}})).empty(), loads);
    }
}
