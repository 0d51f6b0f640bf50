#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <utility>

#include "MetafilePixels.h"
#include "MetafileWriters.h"
#include "picture/metafile/CharacterSets.h"

// What chart, office and drawing programs write, each in a small metafile: drawn as they drew it.
namespace {

// Enhanced metafile records.
enum : uint32_t {
    EmrSetWindowExtEx = 9,
    EmrSetWindowOrgEx = 10,
    EmrSetViewportExtEx = 11,
    EmrSetMapMode = 17,
    EmrSetBkMode = 18,
    EmrSetTextAlign = 22,
    EmrSetTextColor = 24,
    EmrSetBkColor = 25,
    EmrSetWorldTransform = 35,
    EmrSelectObject = 37,
    EmrCreateBrushIndirect = 39,
    EmrRectangle = 43,
    EmrStretchDIBits = 81,
    EmrExtCreateFontIndirectW = 82,
    EmrExtTextOutW = 84,
    EmrCreateMonoBrush = 93,
    EmrCreateDIBPatternBrushPt = 94,
    EmrPolyTextOutW = 97,
    EmrAlphaBlend = 114,
};

// Windows metafile records.
enum : unsigned {
    WmfSelectObject = 0x012D,
    WmfSelectClipRegion = 0x012C,
    WmfCreatePenIndirect = 0x02FA,
    WmfOffsetWindowOrg = 0x020F,
    WmfOffsetViewportOrg = 0x0211,
    WmfScaleViewportExt = 0x0412,
    WmfIntersectClipRect = 0x0416,
    WmfRectangle = 0x041B,
    WmfPatBlt = 0x061D,
    WmfCreateRegion = 0x06FF,
    WmfDibBitBlt = 0x0940,
    WmfDibStretchBlt = 0x0B41,
};

constexpr int MmAnisotropic = 8;
constexpr uint32_t TransparentMode = 1, OpaqueMode = 2;
constexpr uint32_t AlignCentreBaseline = 6 | 24;
constexpr uint32_t SrcCopy = 0x00CC0020, SrcAnd = 0x008800C6, SrcInvert = 0x00660046, PatCopy = 0x00F00021;

const QColor Green(0, 255, 0), Black(0, 0, 0);

// The box of the dark pixels.
QRect DarkBounds(const QImage& AImage)
{
    QRect bounds;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (qGray(AImage.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// An ExtTextOutW record's body: the characters at (AX, AY), no box, no advances.
TFile TextAt(int AX, int AY, std::u16string_view AText)
{
    TFile body = Body({0, 0, 100, 100, 1, 0, 0, AX, AY, int64_t(AText.size()), 76, 0, 0, 0, 0, 0, 0});
    for (char16_t c : AText)
        PutWord(body, c);
    body.resize((body.size() + 3) / 4 * 4, 0);
    return body;
}

// A font of 20 pixels, selected, the text black on what is there.
TEmfWriter& WithFont(TEmfWriter& AWriter, int32_t AEscapement = 0, uint32_t AWeight = 400)
{
    return AWriter.Raw(EmrExtCreateFontIndirectW, FontRecord(-20, 0, AEscapement, 0, u"DejaVu Sans", AWeight))
        .Record(EmrSelectObject, {3})
        .Record(EmrSetTextColor, {0})
        .Record(EmrSetBkMode, {TransparentMode});
}

// A window of 100 units either way and a viewport as large, with the signs given; the window's
// origin at AOriginY.
TEmfWriter& Mapped(TEmfWriter& AWriter, int AWindowY, int AViewportY, int AOriginY)
{
    return AWriter.Record(EmrSetMapMode, {MmAnisotropic})
        .Record(EmrSetWindowExtEx, {100, AWindowY})
        .Record(EmrSetWindowOrgEx, {0, AOriginY})
        .Record(EmrSetViewportExtEx, {100, AViewportY});
}

// A DIB of one column: a red pixel above a green one.
TFile RedOverGreen()
{
    TFile dib;
    PutInfoHeader(dib, 1, 2, 24);
    PutBytes(dib, {0, 255, 0, 0, 0, 0, 255, 0}); // bottom row first
    return dib;
}

// A DIB of 2 x 1 pixels of one bit: black on the left, white on the right.
TFile BlackAndWhite()
{
    return OneBitDib(2, 1, 0x40);
}

// A StretchDIBits record's body: all of ADib (of AWidth x AHeight) onto ADest (x, y, width,
// height) by ARop.
TFile StretchDibits(std::array<int, 4> ADest, const TFile& ADib, int AWidth, int AHeight, uint32_t ARop)
{
    const uint32_t headerBytes = 40 + (Word(ADib.data() + 14) == 1 ? 8 : 0);
    return Body({0, 0, 100, 100, ADest[0], ADest[1], 0, 0, AWidth, AHeight, 80, headerBytes, 80 + headerBytes,
                    int64_t(ADib.size() - headerBytes), 0, ARop, ADest[2], ADest[3]},
        ADib);
}

// The parameters of a Windows metafile's DIB block of all of ADib (of AWidth x AHeight) onto
// ADest (x, y, width, height), by ARop.
std::vector<int> DibStretchBlt(std::array<int, 4> ADest, const TFile& ADib, int AWidth, int AHeight, uint32_t ARop)
{
    return WithWords({int(ARop & 0xFFFF), int(ARop >> 16), AHeight, AWidth, 0, 0, ADest[3], ADest[2], ADest[1], ADest[0]}, ADib);
}

// What a ternary raster operation gives, bit by bit: its index's bit numbered by the pattern's,
// source's and destination's bits.
int Ternary(uint32_t ARop, int APattern, int ASource, int ADestination)
{
    const unsigned index = ARop >> 16 & 0xFF;
    int result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const unsigned at = (APattern >> bit & 1) << 2 | (ASource >> bit & 1) << 1 | (ADestination >> bit & 1);
        result |= int(index >> at & 1) << bit;
    }
    return result;
}

void ExpectColours(const QImage& ADrawn, const std::vector<std::pair<QPoint, QColor>>& AColours)
{
    for (const auto& [at, colour] : AColours)
        EXPECT_TRUE(Near(ADrawn.pixelColor(at), colour)) << at.x() << "," << at.y() << " is " << ADrawn.pixelColor(at).name().toStdString();
}

} // namespace

// Chart programs turn y-axis titles by a quarter under a y axis pointing up: the title runs from
// the bottom up, its glyphs' tops to the left, centred on the reference point.
TEST(MetafileProducersTest, TurnedTextFollowsTheSenseOfTheYAxis)
{
    struct TCase {
        const char* Name;
        int WindowY, ViewportY, OriginY, Escapement;
        bool UpwardsRun; // bottom to top, the glyphs' tops to the left
    };
    const TCase cases[] = {
        {"y up, 270 degrees", -100, 100, 100, 2700, true},
        {"window and viewport both negative: y down", -100, -100, 0, 2700, false},
        {"y down, 90 degrees", 100, 100, 0, 900, true},
        {"y up, 90 degrees", -100, 100, 100, 900, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEmfWriter writer;
        Mapped(writer, c.WindowY, c.ViewportY, c.OriginY);
        WithFont(writer, c.Escapement).Record(EmrSetTextAlign, {AlignCentreBaseline}).Raw(EmrExtTextOutW, TextAt(50, 50, u"HHHH"));
        const QImage drawn = Play(writer.Finished());
        const int left = DarkPixels(drawn, QRect(20, 0, 29, 100)), right = DarkPixels(drawn, QRect(52, 0, 29, 100));
        EXPECT_GT(c.UpwardsRun ? left : right, 40);
        EXPECT_EQ(c.UpwardsRun ? right : left, 0);
        const QRect bounds = DarkBounds(drawn);
        EXPECT_GT(bounds.height(), 2 * bounds.width());
        EXPECT_LT(std::abs(bounds.center().y() - 50), 4);
    }
}

// Blocks onto a negative width or height mirror the bitmap; chart programs draw upright labels so
// under a y axis pointing up, as masks whose white draws the brush and whose black leaves what is
// there (operation 0xE20746).
TEST(MetafileProducersTest, BlocksOntoNegativeExtentsAreMirrored)
{
    struct TCase {
        const char* Name;
        bool YUp;
        TFile Body;
        std::vector<std::pair<QPoint, QColor>> Colours;
    };
    const TCase cases[] = {
        {"negative height", false, StretchDibits({0, 100, 100, -50}, RedOverGreen(), 1, 2, SrcCopy),
            {{{50, 60}, Green}, {{50, 90}, Red}, {{50, 25}, White}}},
        {"negative height, y up", true, StretchDibits({0, 50, 100, -50}, RedOverGreen(), 1, 2, SrcCopy),
            {{{50, 60}, Red}, {{50, 90}, Green}, {{50, 25}, White}}},
        {"negative width", false, StretchDibits({100, 0, -100, 100}, RedAndGreen(), 2, 1, SrcCopy),
            {{{25, 50}, Green}, {{75, 50}, Red}}},
        {"mask label, y up", true, StretchDibits({0, 50, 100, -50}, BlackAndWhite(), 2, 1, 0x00E20746),
            {{{25, 75}, White}, {{75, 75}, Red}, {{75, 25}, White}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEmfWriter writer;
        if (c.YUp)
            Mapped(writer, -100, 100, 100);
        const QImage drawn = Play(writer.SolidBrush(1, Red).Raw(EmrStretchDIBits, c.Body).Finished());
        ExpectColours(drawn, c.Colours);
    }
}

// Weight 0 leaves the weight to the font: the regular one, not the family's thinnest face.
TEST(MetafileProducersTest, FontWeightZeroIsRegular)
{
    auto drawn = [](uint32_t AWeight) {
        TEmfWriter writer;
        return Play(WithFont(writer, 0, AWeight).Raw(EmrExtTextOutW, TextAt(5, 30, u"Weight")).Finished());
    };
    const QImage unspecified = drawn(0);
    EXPECT_GT(DarkPixels(unspecified, unspecified.rect()), 40);
    EXPECT_EQ(StronglyDiffering(unspecified, drawn(400)), 0);
}

// A world transform turning the page by a quarter turns text and bitmaps with it.
TEST(MetafileProducersTest, TurnedWorldTransformTurnsTextAndBitmaps)
{
    auto turned = [](TEmfWriter& AWriter) -> TEmfWriter& {
        return AWriter.Record(EmrSetWorldTransform, {Bits(0), Bits(1), Bits(-1), Bits(0), Bits(100), Bits(0)});
    };
    TEmfWriter text;
    WithFont(turned(text)).Raw(EmrExtTextOutW, TextAt(10, 20, u"HHHH"));
    const QRect bounds = DarkBounds(Play(text.Finished()));
    EXPECT_GT(bounds.height(), 2 * bounds.width());
    EXPECT_GT(bounds.left(), 55);
    EXPECT_LT(bounds.top(), 20);

    TEmfWriter bitmap;
    turned(bitmap).Raw(EmrStretchDIBits, StretchDibits({0, 0, 100, 50}, RedAndGreen(), 2, 1, SrcCopy));
    ExpectColours(Play(bitmap.Finished()), {{{75, 25}, Red}, {{75, 75}, Green}, {{25, 50}, White}});
}

// Every ternary raster operation by its index's truth table, over distinct bits in each channel.
TEST(MetafileProducersTest, TernaryRasterOperationsFollowTheirTruthTable)
{
    const QColor destination(0xF0, 0x0F, 0x55), source(0xCC, 0x33, 0xAA), pattern(0xAA, 0xF0, 0x3C);
    TFile pixel;
    PutInfoHeader(pixel, 1, 1, 24);
    PutBytes(pixel, {source.blue(), source.green(), source.red(), 0});
    const uint32_t operations[] = {0x00CC0020, 0x00EE0086, 0x008800C6, 0x00660046, 0x00440328, 0x00330008, 0x001100A6, 0x00C000CA, 0x00BB0226,
        0x00F00021, 0x00FB0A09, 0x005A0049, 0x00550009, 0x00E20746, 0x00B8074A, 0x00000042, 0x00FF0062, 0x00AA0029, 0x00960000, 0x001D0000};
    for (const uint32_t rop : operations) {
        SCOPED_TRACE(rop);
        const QImage drawn = Play(TEmfWriter()
                                      .NoPen()
                                      .SolidBrush(1, destination)
                                      .Record(EmrRectangle, {-10, -10, 110, 110})
                                      .SolidBrush(2, pattern)
                                      .Raw(EmrStretchDIBits, StretchDibits({0, 0, 100, 100}, pixel, 1, 1, rop))
                                      .Finished());
        const QColor expected(Ternary(rop, pattern.red(), source.red(), destination.red()), Ternary(rop, pattern.green(), source.green(), destination.green()),
            Ternary(rop, pattern.blue(), source.blue(), destination.blue()));
        EXPECT_EQ(drawn.pixelColor(50, 50).name().toStdString(), expected.name().toStdString());
    }
}

// A blend through the bitmap's own alpha, its colours premultiplied: alpha 0 leaves what is there.
TEST(MetafileProducersTest, AlphaBlendsUseTheBitmapsPremultipliedAlpha)
{
    TFile dib;
    PutInfoHeader(dib, 3, 1, 32);
    PutBytes(dib, {0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 128, 128});
    constexpr uint32_t SourceAlpha = 0x01000000, Opaque = 0x00FF0000; // the blend's alpha format and constant alpha
    const QImage drawn = Play(TEmfWriter()
                                  .NoPen()
                                  .SolidBrush(1, Blue)
                                  .Record(EmrRectangle, {-10, -10, 110, 110})
                                  .Raw(EmrAlphaBlend, StretchedBlock(SourceAlpha | Opaque, {0, 0, 99, 50}, dib, 3, 1))
                                  .Finished());
    ExpectColours(drawn, {{{16, 25}, Blue}, {{50, 25}, Red}, {{83, 25}, QColor(128, 0, 127)}, {{50, 75}, Blue}});
}

// Icons of office documents: a one-bit mask by SRCAND, then the colour image by SRCINVERT; where
// the icon is transparent the paper stays white, also in a view that shows nothing behind.
TEST(MetafileProducersTest, IconsDrawnAsAMaskPairKeepThePaper)
{
    TFile image;
    PutInfoHeader(image, 2, 1, 24);
    PutBytes(image, {0, 0, 255, 0, 0, 0, 0, 0}); // red, black
    TWmfWriter writer;
    writer.Record(WmfDibStretchBlt, DibStretchBlt({0, 0, 1440, 720}, BlackAndWhite(), 2, 1, SrcAnd))
        .Record(WmfDibStretchBlt, DibStretchBlt({0, 0, 1440, 720}, image, 2, 1, SrcInvert));
    TPicture picture;
    ASSERT_EQ(LoadInto(picture, writer.Finished()), u"");
    QImage view(96, 96, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::transparent);
    {
        QPainter painter(&view);
        picture.Graphic()->Draw(painter, QPoint(0, 0));
    }
    ExpectColours(view, {{{24, 24}, Red}, {{72, 24}, White}, {{48, 72}, White}});
    EXPECT_EQ(qAlpha(view.pixel(72, 24)), 255);
}

// Pattern blocks: PATBLT, and DIBBITBLT and DIBSTRETCHBLT without a bitmap, paint the brush.
TEST(MetafileProducersTest, WmfPatternBlocksPaintTheBrush)
{
    TWmfWriter writer;
    CreateBrush(writer, WmfRedBrush)
        .Record(WmfSelectObject, {0})
        .Record(WmfPatBlt, {0x0021, 0x00F0, 720, 720, 0, 0})
        .Record(WmfDibBitBlt, {0x0021, 0x00F0, 0, 0, 0, 720, 720, 0, 720})
        .Record(WmfDibStretchBlt, {0x0021, 0x00F0, 10, 10, 0, 0, 0, 720, 720, 720, 0});
    ExpectColours(Play(writer.Finished()), {{{24, 24}, Red}, {{72, 24}, Red}, {{24, 72}, Red}, {{72, 72}, White}});
}

// Hatched brushes fill their gaps with the background colour in the opaque mode.
TEST(MetafileProducersTest, HatchedBrushesFillTheirGapsWhenOpaque)
{
    constexpr uint32_t Hatched = 2, Cross = 4;
    for (const uint32_t mode : {OpaqueMode, TransparentMode}) {
        SCOPED_TRACE(mode);
        const QImage drawn = Play(TEmfWriter()
                                      .NoPen()
                                      .Record(EmrSetBkColor, {ColourRef(Blue)})
                                      .Record(EmrSetBkMode, {mode})
                                      .Record(EmrCreateBrushIndirect, {1, Hatched, ColourRef(Red), Cross})
                                      .Record(EmrSelectObject, {1})
                                      .Record(EmrRectangle, {10, 10, 90, 90})
                                      .Finished());
        int white = 0, blue = 0, red = 0;
        for (int y = 20; y < 80; ++y)
            for (int x = 20; x < 80; ++x) {
                const QColor c = drawn.pixelColor(x, y);
                white += Near(c, White), blue += Near(c, Blue), red += Near(c, Red);
            }
        EXPECT_GT(red, 200);
        EXPECT_EQ(mode == OpaqueMode ? white : blue, 0);
        EXPECT_GT(mode == OpaqueMode ? blue : white, 1000);
    }
}

// Moving the window's or the viewport's origin, or scaling the viewport, moves what follows.
TEST(MetafileProducersTest, WmfOriginOffsetsAndViewportScalingMoveWhatFollows)
{
    struct TCase {
        const char* Name;
        unsigned Function;
        std::vector<int> Parameters;
        int Right;
        QPoint RedAt, WhiteAt;
    };
    const TCase cases[] = {
        {"window origin offset", WmfOffsetWindowOrg, {0, -720}, 720, {72, 24}, {24, 24}},
        {"viewport origin offset", WmfOffsetViewportOrg, {0, 48}, 720, {72, 24}, {24, 24}},
        {"viewport extent halved across", WmfScaleViewportExt, {1, 1, 2, 1}, 1440, {24, 24}, {72, 24}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWmfWriter writer;
        CreateBrush(writer, WmfRedBrush)
            .Record(WmfSelectObject, {0})
            .Record(WmfCreatePenIndirect, {5, 0, 0, 0, 0})
            .Record(WmfSelectObject, {1})
            .Record(c.Function, c.Parameters)
            .Record(WmfRectangle, {720, c.Right, 0, 0});
        ExpectColours(Play(writer.Finished()), {{c.RedAt, Red}, {c.WhiteAt, White}, {{48, 84}, White}});
    }
}

// Monochrome pattern brushes paint their clear bits in the text colour and their set ones in the
// background colour, as those are when the brush is used.
TEST(MetafileProducersTest, MonochromeBrushesPaintInTextAndBackgroundColours)
{
    struct TCase {
        const char* Name;
        uint32_t Type, Usage;
        bool ColourTable;
    };
    const TCase cases[] = {
        {"mono brush", EmrCreateMonoBrush, 0, true},
        {"one-bit pattern of palette indices", EmrCreateDIBPatternBrushPt, 2, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFile dib = OneBitDib(8, 8, 0x0F, c.ColourTable); // four clear pixels, four set
        const uint32_t headerBytes = c.ColourTable ? 48 : 40;
        const QImage drawn = Play(TEmfWriter()
                                      .NoPen()
                                      .Raw(c.Type, Body({1, c.Usage, 32, headerBytes, 32 + headerBytes, 32}, dib))
                                      .Record(EmrSelectObject, {1})
                                      .Record(EmrSetTextColor, {ColourRef(Red)})
                                      .Record(EmrSetBkColor, {ColourRef(Blue)})
                                      .Record(EmrRectangle, {-1, -1, 101, 101})
                                      .Finished());
        ExpectColours(drawn, {{{1, 1}, Red}, {{5, 1}, Blue}, {{9, 50}, Red}, {{14, 50}, Blue}});
    }
    // A Windows metafile's brush of a monochrome bitmap (the style BS_PATTERN), its colour table
    // before the pixels.
    TWmfWriter writer;
    writer.Record(0x020C, {96, 96}) // a unit a pixel
        .Record(0x0142, WithWords({3, 0}, OneBitDib(8, 8, 0x0F)))
        .Record(WmfSelectObject, {0})
        .Record(WmfCreatePenIndirect, {5, 0, 0, 0, 0})
        .Record(WmfSelectObject, {1})
        .Record(0x0209, {0x00FF, 0}) // red text
        .Record(0x0201, {0, 0x00FF}) // on blue
        .Record(WmfRectangle, {97, 97, -1, -1});
    ExpectColours(Play(writer.Finished()), {{{1, 1}, Red}, {{5, 1}, Blue}, {{9, 50}, Red}, {{14, 50}, Blue}, {{1, 6}, Red}, {{5, 7}, Blue}});
}

// PolyTextOutW draws each of its strings at its own reference point.
TEST(MetafileProducersTest, PolyTextOutDrawsEveryString)
{
    const std::u16string strings[] = {u"HH", u"HHH"};
    const int tops[] = {10, 60};
    TFile body = Body({0, 0, 100, 100, 1, 0, 0, 2});
    const size_t textsAt = 8 + body.size() + 2 * 40;
    size_t at = textsAt;
    TFile texts;
    for (int i = 0; i < 2; ++i) {
        const size_t stringAt = at, dxAt = at + (strings[i].size() * 2 + 3) / 4 * 4;
        for (int64_t v : {int64_t(10), int64_t(tops[i]), int64_t(strings[i].size()), int64_t(stringAt), int64_t(0), int64_t(0), int64_t(0),
                 int64_t(0), int64_t(0), int64_t(dxAt)})
            PutDWord(body, static_cast<uint32_t>(v));
        for (char16_t ch : strings[i])
            PutWord(texts, ch);
        texts.resize((texts.size() + 3) / 4 * 4, 0);
        for (size_t k = 0; k < strings[i].size(); ++k)
            PutDWord(texts, 15);
        at = textsAt + texts.size();
    }
    body.insert(body.end(), texts.begin(), texts.end());
    TEmfWriter writer;
    const QImage drawn = Play(WithFont(writer).Raw(EmrPolyTextOutW, body).Finished());
    const int upper = DarkPixels(drawn, QRect(0, 0, 100, 50)), lower = DarkPixels(drawn, QRect(0, 50, 100, 50));
    EXPECT_GT(upper, 30);
    EXPECT_GT(lower, upper);
    EXPECT_GT(DarkPixels(drawn, QRect(45, 50, 55, 50)), 0); // the third character of the second string
    EXPECT_EQ(DarkPixels(drawn, QRect(45, 0, 55, 50)), 0);
}

// Selecting the clip region by an index where no region is turns the clip off; a region there
// becomes the clip.
TEST(MetafileProducersTest, WmfClipRegionOfNoRegionTurnsTheClipOff)
{
    // the left half: header, one scan of two sides from 0 to 1440 down
    const std::vector<int> leftHalf = {0, 6, 0, 0, 0, 1, 2, 0, 0, 720, 1440, 2, 0, 1440, 0, 720, 2};
    struct TCase {
        const char* Name;
        bool Region;
        std::vector<std::pair<QPoint, QColor>> Colours;
    };
    const TCase cases[] = {
        {"no region", false, {{{24, 24}, Red}, {{72, 72}, Red}}},
        {"a region", true, {{{24, 72}, Red}, {{72, 24}, White}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWmfWriter writer;
        if (c.Region)
            writer.Record(WmfCreateRegion, leftHalf);
        CreateBrush(writer, WmfRedBrush)
            .Record(WmfSelectObject, {c.Region ? 1 : 0})
            .Record(WmfCreatePenIndirect, {5, 0, 0, 0, 0})
            .Record(WmfSelectObject, {c.Region ? 2 : 1})
            .Record(WmfIntersectClipRect, {720, 720, 360, 0})
            .Record(WmfSelectClipRegion, {0})
            .Record(WmfRectangle, {1440, 1440, 0, 0});
        ExpectColours(Play(writer.Finished()), c.Colours);
    }
}

// Pictograph faces desktops lack: their codes are the Unicode characters they show.
TEST(MetafileProducersTest, PictographCodesAreTheCharactersTheyShow)
{
    struct TCase {
        const char* Face;
        char16_t Code;
        char32_t Shown;
    };
    const TCase cases[] = {
        {"Wingdings", 0x4A, U'\u263A'},
        {"Wingdings", 0xF04A, U'\u263A'},
        {"Wingdings", 0xFC, U'\u2714'},
        {"Wingdings", 0xA7, U'\u25AA'},
        {"Wingdings", 0xD8, U'\u2B9A'},
        {"Wingdings", 0x21, U'\U0001F589'},
        {"Wingdings", 0x6C, U'\u25CF'},
        {"MT Extra", 0x4C, U'\u22EF'},
        {"MT Extra", 0x6C, U'\u2113'},
        {"Arial", 0x4A, U'J'},
    };
    // Drawn, a pictograph is the character it shows, not the letter of its code.
    auto drawn = [](std::u16string_view AFace, char16_t ACode, unsigned ACharSet) {
        return Play(TEmfWriter()
                        .Raw(EmrExtCreateFontIndirectW, FontRecord(-30, 0, 0, ACharSet, AFace, 400))
                        .Record(EmrSelectObject, {3})
                        .Raw(EmrExtTextOutW, TextAt(20, 20, std::u16string(1, ACode)))
                        .Finished());
    };
    const QImage smiley = drawn(u"Wingdings", 0x4A, 2);
    EXPECT_GT(DarkPixels(smiley, smiley.rect()), 40);
    EXPECT_GT(StronglyDiffering(smiley, drawn(u"DejaVu Sans", 'J', 0)), 40);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Face);
        const bool symbolSet = std::string_view(c.Face) != "Arial"; // as pictograph faces are written
        EXPECT_EQ(ShownCharacter(c.Code, QString::fromLatin1(c.Face), symbolSet), c.Shown) << std::hex << unsigned(c.Code);
    }
}
