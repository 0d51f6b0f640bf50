#include <gtest/gtest.h>

#include <QRawFont>
#include <climits>
#include <random>
#include <set>

#include "MetafilePixels.h"
#include "MetafileWriters.h"
#include "PictureFiles.h"
#include "common/PictureBytes.h"
#include "picture/metafile/Metafile.h"
#include "picture/metafile/MetafileCanvas.h"

// Metafiles written record by record, drawn, and sampled where their shapes must show.
TEST(MetafileDrawingTest, FilledRectangleAndLine)
{
    const QImage drawn = Play(TEmfWriter()
                                  .SolidBrush(1, Red)
                                  .NoPen()
                                  .Record(43, {20, 20, 60, 60})                   // rectangle
                                  .Record(38, {2, 0, 3, 0, ColourRef(Blue)})      // pen 3 wide
                                  .Record(37, {2})
                                  .Record(27, {10, 80})                           // move to
                                  .Record(54, {90, 80})                           // line to
                                  .Finished());
    ASSERT_EQ(drawn.size(), QSize(100, 100));
    EXPECT_TRUE(Near(drawn.pixelColor(40, 40), Red));
    EXPECT_TRUE(Near(drawn.pixelColor(10, 10), White));
    EXPECT_TRUE(Near(drawn.pixelColor(70, 40), White));
    EXPECT_TRUE(Near(drawn.pixelColor(50, 80), Blue));
    EXPECT_TRUE(Near(drawn.pixelColor(50, 85), White));
}

TEST(MetafileDrawingTest, WindowViewportWorldTransformAndSavedStates)
{
    const QImage drawn = Play(TEmfWriter()
                                  .Record(17, {8})              // anisotropic mapping
                                  .Record(9, {1000, 1000})      // window extent
                                  .Record(11, {100, 100})       // viewport extent
                                  .SolidBrush(1, Red)
                                  .NoPen()
                                  .Record(33, {})               // save
                                  .SolidBrush(2, Blue)
                                  .Record(34, {-1})             // restore: red again
                                  .Record(43, {0, 0, 500, 500}) // the top left quarter
                                  .Finished());
    EXPECT_TRUE(Near(drawn.pixelColor(25, 25), Red));
    EXPECT_TRUE(Near(drawn.pixelColor(75, 75), White));

    // A world transform moving everything 50 pixels right.
    TEmfWriter writer;
    writer.SolidBrush(1, Blue).NoPen();
    TFile xform;
    for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 50.0f, 0.0f}) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        PutDWord(xform, bits);
    }
    const QImage shifted = Play(writer.Raw(35, xform).Record(43, {0, 0, 40, 40}).Finished());
    EXPECT_TRUE(Near(shifted.pixelColor(70, 20), Blue));
    EXPECT_TRUE(Near(shifted.pixelColor(20, 20), White));
}

TEST(MetafileDrawingTest, ClippingRectangleLimitsDrawing)
{
    const QImage drawn = Play(TEmfWriter()
                                  .Record(30, {0, 0, 50, 100}) // intersect clip: the left half
                                  .SolidBrush(1, Red)
                                  .NoPen()
                                  .Record(43, {10, 10, 90, 90})
                                  .Finished());
    EXPECT_TRUE(Near(drawn.pixelColor(30, 50), Red));
    EXPECT_TRUE(Near(drawn.pixelColor(70, 50), White));
}

TEST(MetafileDrawingTest, TextIsDrawnInsideItsBox)
{
    const TFile font = FontRecord(-30, 0);
    TFile text;
    for (int v : {0, 0, 100, 100, 1, 0, 0}) // bounds, graphics mode, x scale, y scale
        PutDWord(text, static_cast<uint32_t>(v));
    for (int v : {20, 30, 2, 76, 0, 0, 0, 0, 0, 0}) // reference, count, offset, options, box, no advances
        PutDWord(text, static_cast<uint32_t>(v));
    PutWord(text, u'H');
    PutWord(text, u'H');
    const QImage drawn = Play(TEmfWriter().Raw(82, font).Record(37, {3}).Record(24, {0}).Record(18, {1}).Raw(84, text).Finished());
    EXPECT_GT(DarkPixels(drawn, QRect(20, 30, 40, 30)), 50);     // below and right of the reference: top-left alignment
    EXPECT_EQ(DarkPixels(drawn, QRect(0, 0, 100, 28)), 0);
    EXPECT_EQ(DarkPixels(drawn, QRect(70, 0, 30, 100)), 0);
}

TEST(MetafileDrawingTest, FontsOfAbsurdSizeDrawWithoutFault)
{
    TFile text;
    for (int v : {0, 0, 100, 100, 1, 0, 0, 20, 30, 1, 76, 0, 0, 0, 0, 0, 0})
        PutDWord(text, static_cast<uint32_t>(v));
    PutWord(text, u'H');
    PutWord(text, 0);
    const std::tuple<int32_t, int32_t, int32_t> fonts[] = {
        {INT32_MIN, INT32_MAX, 0}, {INT32_MAX, INT32_MIN, 0}, {-20, 1937011567, 0}, {-20, 0, INT32_MIN}, {-20, 0, INT32_MAX}};
    for (const auto& [height, width, escapement] : fonts) {
        SCOPED_TRACE(testing::Message() << height << " " << width << " " << escapement);
        const QImage drawn = Play(TEmfWriter().Raw(82, FontRecord(height, width, escapement)).Record(37, {3}).Raw(84, text).Finished());
        EXPECT_EQ(drawn.size(), QSize(100, 100));
    }
}

TEST(MetafileDrawingTest, EmbeddedBitmapIsStretchedIntoPlace)
{
    // A 2 x 2 DIB, bottom-up: bottom red, blue; top blue, red.
    TFile dib;
    PutInfoHeader(dib, 2, 2, 24);
    PutBytes(dib, {0, 0, 255, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0});
    TFile body;
    for (int v : {0, 0, 100, 100, 10, 10, 0, 0, 2, 2}) // bounds, destination, source
        PutDWord(body, static_cast<uint32_t>(v));
    const uint32_t headerAt = 8 + 18 * 4;
    for (uint32_t v : {headerAt, 40u, headerAt + 40, 16u, 0u, 0x00CC0020u, 80u, 80u})
        PutDWord(body, v);
    body.insert(body.end(), dib.begin(), dib.end());
    const QImage drawn = Play(TEmfWriter().Raw(81, body).Finished());
    EXPECT_TRUE(Near(drawn.pixelColor(30, 30), Blue));  // top left quarter of the 80 x 80 box
    EXPECT_TRUE(Near(drawn.pixelColor(70, 30), Red));
    EXPECT_TRUE(Near(drawn.pixelColor(30, 70), Red));
    EXPECT_TRUE(Near(drawn.pixelColor(70, 70), Blue));
    EXPECT_TRUE(Near(drawn.pixelColor(5, 5), White));
}

// A bitmap whose colour table holds palette indices takes its colours from the selected palette.
TEST(MetafileDrawingTest, PlaceableMetafileBitmapsIndexTheSelectedPalette)
{
    TFile dib; // 2 x 1, 8 bits, its colour table the palette indices 1 and 0
    PutInfoHeader(dib, 2, 1, 8, 0, 2);
    PutBytes(dib, {1, 0, 0, 0, 0, 1, 0, 0});
    // rop, colour usage, source height, width, y, x, destination height, width, y, x, the DIB
    std::vector<int> stretch = {0x0020, 0x00CC, 1, 1, 2, 0, 0, 720, 1440, 0, 0};
    for (size_t i = 0; i < dib.size(); i += 2)
        stretch.push_back(dib[i] | dib[i + 1] << 8);
    TWmfWriter writer;
    writer.Record(0x00F7, {0x0300, 2, 0x0000, 0x00FF, 0xFF00, 0x0000}) // blue, green
        .Record(0x0234, {0})
        .Record(0x0F43, stretch);
    const QImage drawn = Play(writer.Finished());
    EXPECT_TRUE(Near(drawn.pixelColor(24, 24), QColor(0, 255, 0)));
    EXPECT_TRUE(Near(drawn.pixelColor(72, 24), Blue));
    EXPECT_TRUE(Near(drawn.pixelColor(48, 72), White));
}

// Region objects: two squares on a diagonal, filled, or inverted.
TEST(MetafileDrawingTest, PlaceableMetafileRegionsAreFilledAndInverted)
{
    // chain, type, object count, size, two scans, widest scan, bounds; then each scan: two sides,
    // top, bottom, left, right, two again
    const std::vector<int> region = {0, 6, 0, 0, 0, 2, 2, 0, 0, 1440, 1440, 2, 0, 720, 0, 720, 2, 2, 720, 1440, 720, 1440, 2};
    TWmfWriter filled;
    filled.Record(0x06FF, region);
    CreateBrush(filled, WmfRedBrush).Record(0x0228, {0, 1});
    const QImage drawn = Play(filled.Finished());
    EXPECT_TRUE(Near(drawn.pixelColor(24, 24), Red));
    EXPECT_TRUE(Near(drawn.pixelColor(72, 72), Red));
    EXPECT_TRUE(Near(drawn.pixelColor(72, 24), White));
    TWmfWriter inverted;
    inverted.Record(0x06FF, region).Record(0x012A, {0});
    const QImage turned = Play(inverted.Finished());
    EXPECT_TRUE(Near(turned.pixelColor(72, 72), QColor(0, 0, 0)));
    EXPECT_TRUE(Near(turned.pixelColor(24, 72), White));
}

TEST(MetafileDrawingTest, PlaceableMetafileFillsItsBox)
{
    TWmfWriter writer;
    CreateBrush(writer, WmfRedBrush)
        .Record(0x012D, {0})
        .Record(0x02FA, {5, 0, 0, 0, 0})  // a null pen
        .Record(0x012D, {1})
        .Record(0x041B, {720, 720, 0, 0}); // rectangle: bottom, right, top, left
    TPicture picture;
    ASSERT_EQ(LoadInto(picture, writer.Finished()), u"");
    EXPECT_EQ(picture.Graphic()->Width(), 96);
    const QImage drawn = Drawn(*picture.Graphic());
    EXPECT_TRUE(Near(drawn.pixelColor(20, 20), Red));
    EXPECT_TRUE(Near(drawn.pixelColor(70, 70), White));
}

// With every one of the 65536 slots taken, a new object has no place; once one is deleted, the
// next object takes exactly that one.
TEST(MetafileDrawingTest, FullObjectTableGivesTheFreedSlotToTheNextObject)
{
    constexpr int Slots = 65536;
    TWmfWriter writer;
    for (int i = 0; i < Slots; ++i)
        CreateBrush(writer, WmfRedBrush);
    CreateBrush(writer, WmfBlueBrush);    // no room: dropped
    writer.Record(0x01F0, {7});          // delete object 7
    CreateBrush(writer, WmfBlueBrush);    // takes slot 7
    writer.Record(0x012D, {7}).Record(0x041B, {720, 720, 0, 0});
    writer.Record(0x012D, {Slots - 1}).Record(0x041B, {1440, 1440, 720, 720});
    TPicture picture;
    ASSERT_EQ(LoadInto(picture, writer.Finished()), u"");
    const QImage drawn = Drawn(*picture.Graphic());
    EXPECT_TRUE(Near(drawn.pixelColor(24, 24), Blue));
    EXPECT_TRUE(Near(drawn.pixelColor(72, 72), Red));
}

// Thousands of excluded rectangles: the clip stays a region no more complex than the target's
// rows allow, and exactly those pixels stay unpainted.
TEST(MetafileDrawingTest, ManyExcludedRectanglesKeepTheClipBoundedAndExact)
{
    constexpr int Side = 100;
    QImage image(Side, Side, QImage::Format_ARGB32);
    image.fill(White);
    QPainter painter(&image);
    TMetafileCanvas canvas(painter, QTransform(), QSizeF(96, 96), QRectF(0, 0, Side, Side));
    std::mt19937 random(7);
    std::set<std::pair<int, int>> excluded;
    for (int i = 0; i < 5000; ++i) {
        const int x = static_cast<int>(random() % Side), y = static_cast<int>(random() % Side);
        excluded.emplace(x, y);
        canvas.ExcludeClipRect(QRectF(x, y, 1, 1));
    }
    EXPECT_LE(canvas.ClipRegion().rectCount(), Side * (Side / 2 + 1));
    canvas.FillRect(QRectF(0, 0, Side, Side), QBrush(Red));
    painter.end();
    int wrong = 0;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            wrong += image.pixelColor(x, y) != (excluded.count({x, y}) ? White : Red);
    EXPECT_EQ(wrong, 0);
}

// Shapes far larger than the picture, under clips that reach far beyond it, land only inside the
// rectangle the picture is drawn into.
TEST(MetafileDrawingTest, MetafilesNeverDrawOutsideTheirRectangle)
{
    TFile wideRegion; // a region clip of one rectangle, copied in
    for (int v : {48, 5, 32, 1, 1, 16, -100000, -100000, 100000, 100000, -100000, -100000, 100000, 100000})
        PutDWord(wideRegion, static_cast<uint32_t>(v));
    const auto hugeRectangle = [](TEmfWriter& AWriter) { return AWriter.SolidBrush(1, Red).NoPen().Record(43, {-50000, -50000, 50000, 50000}); };
    TWmfWriter wmfClip;
    CreateBrush(wmfClip.Record(0x0416, {30000, 30000, -30000, -30000}), WmfRedBrush).Record(0x012D, {0}).Record(0x041B, {30000, 30000, -30000, -30000});
    TEmfWriter unclipped;
    const struct {
        const char* Name;
        TFile File;
    } cases[] = {
        {"no clip", hugeRectangle(unclipped).Finished()},
        {"wide intersected clip", hugeRectangle(TEmfWriter().Record(30, {-100000, -100000, 100000, 100000})).Finished()},
        {"wide region clip", hugeRectangle(TEmfWriter().Raw(75, wideRegion)).Finished()},
        {"clip path", hugeRectangle(TEmfWriter().Record(59, {}).Record(43, {-90000, -90000, 90000, 90000}).Record(60, {}).Record(67, {5})).Finished()},
        {"placeable metafile", wmfClip.Finished()},
    };
    const QColor outside(1, 2, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        ASSERT_EQ(LoadInto(picture, c.File), u"");
        TGraphic& graphic = *picture.Graphic();
        QImage canvas(300, 300, QImage::Format_ARGB32);
        canvas.fill(outside);
        const QRect box(QPoint(100, 100), QSize(graphic.Width(), graphic.Height()));
        {
            QPainter painter(&canvas);
            graphic.Draw(painter, box.topLeft());
        }
        int outsideTouched = 0, insideRed = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                outsideTouched += !box.contains(x, y) && canvas.pixelColor(x, y) != outside;
                insideRed += box.contains(x, y) && Near(canvas.pixelColor(x, y), Red);
            }
        EXPECT_EQ(outsideTouched, 0);
        EXPECT_GT(insideRed, box.width() * box.height() / 2);
    }
}

// Pen widths are logical units mapped as the drawing is; a pen mapped below a pixel is drawn one
// solid pixel wide, and only width 0 is a hairline whatever the mapping.
TEST(MetafileDrawingTest, PensAreMappedAndNeverThinnerThanAPixel)
{
    struct TCase {
        const char* Name;
        int Window, Viewport; // extents of the mapping, both ways alike
        int PenWidth;
        int LineY; // logical
        int Thickness; // in pixels of full colour, down column 20
    };
    const TCase cases[] = {
        {"width 4 under 1455 to 55 (0.15 px)", 1455, 55, 4, 700, 1},
        {"width 1 under 20 to 100 (5 px)", 20, 100, 1, 10, 5},
        {"width 0 under 20 to 100 (a hairline)", 20, 100, 0, 10, 1},
        {"width 3 unmapped", 100, 100, 3, 50, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage drawn = Play(TEmfWriter()
                                      .Record(17, {8})                      // anisotropic mapping
                                      .Record(9, {c.Window, c.Window})      // window extent
                                      .Record(11, {c.Viewport, c.Viewport}) // viewport extent
                                      .Record(38, {2, 0, c.PenWidth, 0, ColourRef(Blue)})
                                      .Record(37, {2})
                                      .Record(27, {0, c.LineY})      // move to
                                      .Record(54, {c.Window, c.LineY}) // line to
                                      .Finished());
        // The ink down the column, in rows of full colour: partly covered rows count in part.
        double thickness = 0;
        int darkest = 255;
        for (int y = 0; y < drawn.height(); ++y) {
            const int grey = qGray(drawn.pixel(20, y));
            thickness += double(255 - grey) / (255 - qGray(Blue.rgb()));
            darkest = std::min(darkest, grey);
        }
        EXPECT_NEAR(thickness, c.Thickness, 0.3);
        EXPECT_LT(darkest, qGray(Blue.rgb()) + 16) << "drawn at full colour";
    }
}

namespace {


// A text record's body at (10, 20): 16-bit units (wide) or bytes, its options and advances.
TFile TextBody(const std::vector<unsigned>& AUnits, bool AWide, uint32_t AOptions, const std::vector<int>& ADx)
{
    TFile text;
    for (int v : {0, 0, 100, 100, 1, 0, 0}) // bounds, graphics mode, x scale, y scale
        PutDWord(text, static_cast<uint32_t>(v));
    const size_t stringBytes = AUnits.size() * (AWide ? 2 : 1);
    const size_t dxAt = ADx.empty() ? 0 : 76 + (stringBytes + 3) / 4 * 4;
    for (int64_t v : {int64_t(10), int64_t(20), int64_t(AUnits.size()), int64_t(76), int64_t(AOptions), int64_t(0), int64_t(0), int64_t(0),
             int64_t(0), int64_t(dxAt)})
        PutDWord(text, static_cast<uint32_t>(v));
    for (unsigned unit : AUnits) {
        if (AWide)
            PutWord(text, unit);
        else
            text.push_back(static_cast<unsigned char>(unit));
    }
    while (text.size() % 4 != 0)
        text.push_back(0);
    for (int dx : ADx)
        PutDWord(text, static_cast<uint32_t>(dx));
    return text;
}

std::vector<unsigned> Units(std::u16string_view AText)
{
    return std::vector<unsigned>(AText.begin(), AText.end());
}

QImage DrawnText(unsigned ACharSet, std::u16string_view AFace, uint32_t AType, const TFile& ABody)
{
    return Play(TEmfWriter().Raw(82, FontRecord(-30, 0, 0, ACharSet, AFace)).Record(37, {3}).Record(24, {0}).Record(18, {1}).Raw(AType, ABody).Finished());
}

constexpr uint32_t ExtTextOutA = 83, ExtTextOutW = 84, GlyphIndices = 0x10;


} // namespace

// Text records mean characters by the font's character set, or glyphs of the font: each draws
// what the same characters in plain Unicode text draw, and not what a reading byte for byte would.
TEST(MetafileDrawingTest, TextRecordsDrawTheCharactersTheyMean)
{
    const std::u16string face = u"DejaVu Sans";
    const QFont font = [&] {
        QFont f(QString::fromStdU16String(face));
        f.setPixelSize(30);
        f.setWeight(QFont::Bold);
        return f;
    }();
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("Hé"));
    ASSERT_EQ(glyphs.size(), 2);
    const std::vector<int> dx = {22, 20};
    struct TCase {
        const char* Name;
        unsigned CharSet;
        std::u16string Face;
        uint32_t Type;
        TFile Body, Meant, Misread; // as drawn, what it means, what reading it as it stands gives
    };
    const TCase cases[] = {
        {"GB 2312 bytes", 134, u"WenQuanYi Micro Hei", ExtTextOutA, TextBody({0xD6, 0xD0, 0xCE, 0xC4}, false, 0, {}),
            TextBody(Units(u"中文"), true, 0, {}), TextBody(Units(u"ÖÐÎÄ"), true, 0, {})},
        {"Cyrillic bytes", 204, face, ExtTextOutA, TextBody({0xC4, 0xE0}, false, 0, {}), TextBody(Units(u"Да"), true, 0, {}),
            TextBody(Units(u"Äà"), true, 0, {})},
        {"symbol font, 8-bit", 2, u"Symbol", ExtTextOutA, TextBody({'a', 'p'}, false, 0, {}), TextBody(Units(u"απ"), true, 0, {}),
            TextBody(Units(u"ap"), true, 0, {})},
        {"symbol font, private range", 2, u"Symbol", ExtTextOutW, TextBody({0xF061, 0xF0A5}, true, 0, {}), TextBody(Units(u"α∞"), true, 0, {}),
            TextBody(Units(u"a¥"), true, 0, {})},
        {"private range in the default set", 1, u"Symbol", ExtTextOutW, TextBody({0xF061, 0xF0A5}, true, 0, {}),
            TextBody(Units(u"α∞"), true, 0, {}), TextBody(Units(u"a¥"), true, 0, {})},
        {"glyph numbers", 0, face, ExtTextOutW, TextBody({glyphs[0], glyphs[1]}, true, GlyphIndices, dx), TextBody(Units(u"Hé"), true, 0, dx),
            TextBody({glyphs[0], glyphs[1]}, true, 0, dx)},
        // at (10, 20), two characters, no box and bytes for characters, graphics mode, scales, the bytes
        {"small text record of Cyrillic bytes", 204, face, 108, Body({10, 20, 2, 0x0300, 1, 0, 0}, TFile {0xC4, 0xE0, 0, 0}),
            TextBody(Units(u"Да"), true, 0, {}), TextBody(Units(u"Äà"), true, 0, {})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage drawn = DrawnText(c.CharSet, c.Face, c.Type, c.Body);
        EXPECT_GT(DarkPixels(drawn, drawn.rect()), 30);
        // Glyphs drawn as a run and as text differ only in their edges' shading.
        const unsigned plainSet = c.CharSet == 2 ? 1 : c.CharSet;
        EXPECT_EQ(StronglyDiffering(drawn, DrawnText(plainSet, c.Face, ExtTextOutW, c.Meant)), 0);
        // Where "Symbol" is a symbol-encoded face, its Latin letters draw symbols too: the reading
        // byte for byte is what a face of letters shows.
        const std::u16string misreadFace = c.Face == u"Symbol" ? face : c.Face;
        EXPECT_GT(StronglyDiffering(drawn, DrawnText(plainSet, misreadFace, ExtTextOutW, c.Misread)), 20);
    }
}

namespace {




// A stretched DIB record body: a 2 x 1 bitmap of 8 bits whose colour table holds the palette
// indices AFirst and ASecond, stretched over the upper half.
TFile PaletteIndexedBlock(unsigned AFirst, unsigned ASecond)
{
    TFile dib;
    PutInfoHeader(dib, 2, 1, 8, 0, 2);
    PutBytes(dib, {static_cast<unsigned char>(AFirst), 0, static_cast<unsigned char>(ASecond), 0}); // the indices
    PutBytes(dib, {0, 1, 0, 0});                                                                  // the pixels
    TFile body;
    for (int64_t v : {0, 0, 100, 100, 0, 0, 0, 0, 2, 1, 80, 44, 124, 4, 1 /* palette colours */, 0x00CC0020, 100, 50})
        PutDWord(body, static_cast<uint32_t>(v));
    body.insert(body.end(), dib.begin(), dib.end());
    return body;
}

// Fifty pixels to the logical unit, so that a 2 x 1 block covers the upper half.
TEmfWriter FiftyTimes()
{
    TEmfWriter writer;
    writer.Record(17, {8}).Record(9, {2, 2}).Record(11, {100, 100});
    return writer;
}

// A mask block of the two pixels onto (0, 0), with four operations ARop4.
TFile MaskBlock(uint32_t ARop4)
{
    // bounds, destination, operations, source; then background, usage, source DIB, mask position,
    // usage and DIB (-1 marks the DIBs' places)
    return BlockWithMask({0, 0, 100, 100, 0, 0, 2, 1, ARop4, 0, 0}, {0, 0, -1, -1, -1, -1, 0, 0, 0, -1, -1, -1, -1}, true);
}

// The two pixels onto the parallelogram with the corners ATopLeft, ATopRight and ABottomLeft.
TFile ParallelogramBlock(QPoint ATopLeft, QPoint ATopRight, QPoint ABottomLeft, bool AMasked)
{
    return BlockWithMask({0, 0, 100, 100, ATopLeft.x(), ATopLeft.y(), ATopRight.x(), ATopRight.y(), ABottomLeft.x(), ABottomLeft.y(), 0, 0, 2, 1},
        {0, 0, -1, -1, -1, -1, 0, 0, 0, -1, -1, -1, -1}, AMasked);
}


// Drawn on white as the view draws, premultiplied, so that raster operations apply.
QImage DrawnOnWhite(const TFile& AFile)
{
    TPicture picture;
    EXPECT_EQ(LoadInto(picture, AFile), u"");
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.Graphic()->Draw(painter, QPoint(0, 0));
    return image;
}

} // namespace

// Records of arcs, figures, regions, gradients, blends and raster operations, each drawing where
// and what it says.
TEST(MetafileDrawingTest, ArcsFiguresRegionsGradientsAndBlendsAreDrawn)
{
    const QColor Green(0, 255, 0), Black(0, 0, 0), Pink(255, 127, 127);
    const TFile region = RegionData({{10, 10, 40, 40}, {60, 60, 90, 90}});
    struct TCase {
        const char* Name;
        TFile File;
        std::vector<std::pair<QPoint, QColor>> Expected;
    };
    const TCase cases[] = {
        {"angle arc: a line to its start, then the upper half circle",
            TEmfWriter().Record(38, {2, 0, 3, 0, 0}).Record(37, {2}).Record(27, {10, 50}).Raw(41, Body({50, 50, 30, 0, 0x43340000})).Finished(),
            {{{30, 50}, Black}, {{50, 20}, Black}, {{50, 80}, White}, {{50, 35}, White}}},
        {"figure of lines, closed back to its start",
            TEmfWriter().Record(38, {2, 0, 3, 0, 0}).Record(37, {2}).Raw(56, Body({0, 0, 100, 100, 4, 10, 10, 90, 10, 90, 90, 10, 90},
                TFile {6, 2, 2, 3})).Finished(),
            {{{50, 10}, Black}, {{90, 50}, Black}, {{10, 50}, Black}, {{50, 50}, White}}},
        {"region filled with a brush of the table",
            TEmfWriter().Record(39, {4, 0, ColourRef(Red), 0}).Raw(71, Body({0, 0, 100, 100, int64_t(region.size()), 4}, region)).Finished(),
            {{{25, 25}, Red}, {{75, 75}, Red}, {{50, 50}, White}, {{75, 25}, White}}},
        {"region painted with the current brush",
            TEmfWriter().SolidBrush(1, Blue).Raw(74, Body({0, 0, 100, 100, int64_t(region.size())}, region)).Finished(),
            {{{25, 25}, Blue}, {{75, 75}, Blue}, {{50, 50}, White}}},
        {"region inverted",
            TEmfWriter().Raw(73, Body({0, 0, 100, 100, int64_t(region.size())}, region)).Finished(),
            {{{25, 25}, Black}, {{75, 75}, Black}, {{50, 50}, White}}},
        {"horizontal gradient, red to blue",
            TEmfWriter().Raw(118, Body({0, 0, 100, 100, 2, 1, 0, 0, 0, 0xFF00, 0, 100, 100, 0, 0xFF00, 0, 1})).Finished(),
            {{{1, 50}, Red}, {{98, 50}, Blue}}},
        {"triangle gradient from red, green and blue corners",
            TEmfWriter().Raw(118, Body({0, 0, 100, 100, 3, 1, 2, 0, 0, 0xFF00, 0, 100, 0, 0xFF000000, 0, 0, 100, 0, 0xFF00, 0, 1, 2})).Finished(),
            {{{1, 1}, Red}, {{97, 1}, Green}, {{1, 97}, Blue}, {{33, 33}, QColor(85, 85, 85)}, {{90, 90}, White}}},
        {"red and green blended at half opacity",
            TEmfWriter().Raw(114, BlockOfRedAndGreen(0x00800000)).Finished(),
            {{{25, 25}, Pink}, {{75, 25}, QColor(127, 255, 127)}, {{50, 75}, White}}},
        {"green left out of a transparent block",
            TEmfWriter().Raw(116, BlockOfRedAndGreen(ColourRef(Green))).Finished(),
            {{{25, 25}, Red}, {{75, 25}, White}}},
        {"mask block: the source where the mask is set, the destination kept elsewhere",
            FiftyTimes().Raw(78, MaskBlock(0xAACC0020)).Finished(),
            {{{25, 25}, Red}, {{75, 25}, White}, {{50, 75}, White}}},
        {"mask block: black where the mask is clear",
            FiftyTimes().Raw(78, MaskBlock(0x00CC0020)).Finished(),
            {{{25, 25}, Red}, {{75, 25}, Black}, {{50, 75}, White}}},
        {"parallelogram block, mirrored",
            FiftyTimes().Raw(79, ParallelogramBlock({2, 0}, {0, 0}, {2, 1}, false)).Finished(),
            {{{25, 25}, Green}, {{75, 25}, Red}, {{50, 75}, White}}},
        {"parallelogram block through its mask, sheared down",
            FiftyTimes().Raw(79, ParallelogramBlock({0, 0}, {2, 1}, {0, 1}, true)).Finished(),
            {{{10, 20}, Red}, {{90, 70}, White}, {{90, 20}, White}}},
        {"bitmap indexing the selected palette",
            TEmfWriter().Raw(49, Body({1, 0x00020300, ColourRef(Blue), ColourRef(Green)})).Record(48, {1})
                .Raw(81, PaletteIndexedBlock(1, 0)).Finished(),
            {{{25, 25}, Green}, {{75, 25}, Blue}, {{50, 75}, White}}},
        {"bitmap indexing the default palette, stretched pixel by pixel",
            TEmfWriter().Raw(81, PaletteIndexedBlock(13, 16)).Finished(),
            {{{25, 25}, Red}, {{75, 25}, Blue}, {{45, 25}, Red}, {{55, 25}, Blue}}},
        {"bitmap stretched smoothly in the halftone mode",
            TEmfWriter().Record(21, {4}).Raw(81, PaletteIndexedBlock(13, 16)).Finished(),
            {{{5, 25}, Red}, {{95, 25}, Blue}, {{45, 25}, QColor(150, 0, 105)}, {{55, 25}, QColor(105, 0, 150)}}},
        {"nothing drawn under the raster operation that leaves all as is",
            TEmfWriter().SolidBrush(1, Red).Record(20, {11}).Record(43, {10, 10, 90, 90}).Finished(),
            {{{50, 50}, White}, {{10, 10}, White}}},
        {"shapes drawn in exclusive or",
            TEmfWriter().SolidBrush(1, Red).NoPen().Record(20, {7}).Record(43, {10, 10, 90, 90}).Finished(),
            {{{50, 50}, QColor(0, 255, 255)}, {{5, 5}, White}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage drawn = DrawnOnWhite(c.File);
        for (const auto& [at, colour] : c.Expected)
            EXPECT_TRUE(Near(drawn.pixelColor(at), colour)) << at.x() << "," << at.y() << " is " << drawn.pixelColor(at).name().toStdString();
    }
}

namespace {

// A comment record's body holding EMF+ records: a header (saying "dual" or not), a red filled
// rectangle from (20, 20) to (60, 60) in pixels, and the end.
TFile EmfPlusComment(bool ADual)
{
    return TEmfPlusWriter().Record(0x400A, 0x8000, {0xFFFF0000, 1, Bits(20), Bits(20), Bits(40), Bits(40)}).Comment(ADual);
}

} // namespace

// A file of EMF+ records alone is drawn from them, whatever its header's "dual" flag says; one
// that also carries EMF records from those.
TEST(MetafileDrawingTest, EmfPlusAloneIsDrawnAndDualFilesKeepTheirEmfRecords)
{
    for (const bool saysDual : {false, true}) {
        const QImage alone = Play(TEmfWriter().Raw(70, EmfPlusComment(saysDual)).Finished());
        EXPECT_TRUE(Near(alone.pixelColor(40, 40), Red));
        EXPECT_TRUE(Near(alone.pixelColor(70, 70), White));
        EXPECT_TRUE(Near(alone.pixelColor(10, 10), White));
    }
    const QImage dual = Play(TEmfWriter().Raw(70, EmfPlusComment(true)).SolidBrush(1, Blue).NoPen().Record(43, {50, 50, 90, 90}).Finished());
    EXPECT_TRUE(Near(dual.pixelColor(40, 40), White));
    EXPECT_TRUE(Near(dual.pixelColor(70, 70), Blue));
}

// EMF+ paths (their points absolute or relative), turned transforms, clips and strings are drawn.
TEST(MetafileDrawingTest, EmfPlusPathsTurnsClipsAndStringsAreDrawn)
{
    // A triangle (10, 10), (90, 10), (10, 90): version, count, flags, points, types.
    TFile floats;
    for (uint32_t v : {0xDBC01002u, 3u, 0u, Bits(10), Bits(10), Bits(90), Bits(10), Bits(10), Bits(90)})
        PutDWord(floats, v);
    PutBytes(floats, {0, 1, 0x81});
    TFile relative; // the same, each point from the last: 7-bit steps in a byte, 15-bit in two
    for (uint32_t v : {0xDBC01002u, 3u, 0x0800u})
        PutDWord(relative, v);
    PutBytes(relative, {0x0A, 0x0A, 0x80, 0x50, 0x00, 0xFF, 0xB0, 0x80, 0x50, 0, 1, 0x81});
    TFile font; // 40 pixels, no style, "DejaVu Sans"
    for (uint32_t v : {0xDBC01002u, Bits(40), 2u, 0u, 0u, 11u})
        PutDWord(font, v);
    for (char16_t c : std::u16string_view(u"DejaVu Sans"))
        PutWord(font, c);
    TFile text; // black, no format, two characters, from (10, 10)
    for (uint32_t v : {0xFF000000u, 0xFFFFFFFFu, 2u, Bits(10), Bits(10), 0u, 0u})
        PutDWord(text, v);
    PutWord(text, 'H');
    PutWord(text, 'H');

    for (const TFile* path : {&floats, &relative}) {
        const QImage drawn = Play(TEmfWriter().Raw(70, TEmfPlusWriter().Raw(0x4008, 0x0301, *path).Record(0x4014, 0x8001, {0xFFFF0000}).Comment()).Finished());
        EXPECT_TRUE(Near(drawn.pixelColor(20, 20), Red));
        EXPECT_TRUE(Near(drawn.pixelColor(80, 15), Red));
        EXPECT_TRUE(Near(drawn.pixelColor(80, 80), White));
    }
    // Moved to (50, 50), turned a quarter clockwise: the bar 40 wide and 10 high runs down.
    const QImage turned = Play(TEmfWriter()
                                   .Raw(70, TEmfPlusWriter()
                                                .Record(0x402D, 0, {Bits(50), Bits(50)})
                                                .Record(0x402F, 0, {Bits(90)})
                                                .Record(0x400A, 0x8000, {0xFFFF0000, 1, 0, 0, Bits(40), Bits(10)})
                                                .Comment())
                                   .Finished());
    EXPECT_TRUE(Near(turned.pixelColor(45, 70), Red));
    // Clipped to the left half, then that less a square of it: a whole fill shows only there.
    const QImage clipped = Play(TEmfWriter()
                                    .Raw(70, TEmfPlusWriter()
                                                 .Record(0x4032, 0x0100, {0, 0, Bits(50), Bits(100)})
                                                 .Record(0x4032, 0x0400, {Bits(10), Bits(10), Bits(20), Bits(20)})
                                                 .Record(0x400A, 0x8000, {0xFFFF0000, 1, 0, 0, Bits(100), Bits(100)})
                                                 .Comment())
                                    .Finished());
    EXPECT_TRUE(Near(clipped.pixelColor(25, 50), Red));
    EXPECT_TRUE(Near(clipped.pixelColor(20, 20), White));
    EXPECT_TRUE(Near(clipped.pixelColor(75, 50), White));
    const QImage restored = Play(TEmfWriter() // the clip saved and restored around the clipping
                                     .Raw(70, TEmfPlusWriter()
                                                  .Record(0x4025, 0, {1})
                                                  .Record(0x4032, 0x0100, {0, 0, Bits(50), Bits(100)})
                                                  .Record(0x4026, 0, {1})
                                                  .Record(0x400A, 0x8000, {0xFFFF0000, 1, 0, 0, Bits(100), Bits(100)})
                                                  .Comment())
                                     .Finished());
    EXPECT_TRUE(Near(restored.pixelColor(75, 50), Red));
    EXPECT_TRUE(Near(turned.pixelColor(70, 55), White));
    const QImage written = Play(TEmfWriter().Raw(70, TEmfPlusWriter().Raw(0x4008, 0x0602, font).Raw(0x401C, 0x8002, text).Comment()).Finished());
    EXPECT_GT(DarkPixels(written, QRect(10, 10, 60, 45)), 200);
    EXPECT_EQ(DarkPixels(written, QRect(0, 60, 100, 40)), 0);
}

// EMF+ images, their pixels kept as they are or as an image file, split over records or not, are
// drawn into their rectangles and parallelograms.
TEST(MetafileDrawingTest, EmfPlusImagesAreDrawn)
{
    // Version, a bitmap, 2 x 1, stride 8, 32-bit ARGB, pixels as they are: red, then green.
    TFile pixels;
    for (uint32_t v : {0xDBC01002u, 1u, 2u, 1u, 8u, 0x0026200Au, 0u, 0xFFFF0000u, 0xFF00FF00u})
        PutDWord(pixels, v);
    // The same as files: PNG, and JPEG (16 x 8, its halves red and green, so that its colours
    // survive the coding). A gzipped SVG is none of the files the format allows and is not drawn.
    QImage redAndGreen(16, 8, QImage::Format_RGB32);
    redAndGreen.fill(Qt::red);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            redAndGreen.setPixel(x, y, qRgb(0, 255, 0));
    auto fileObject = [](const QByteArray& AFile) {
        TFile object;
        for (uint32_t v : {0xDBC01002u, 1u, 2u, 1u, 0u, 0x0026200Au, 1u})
            PutDWord(object, v);
        object.insert(object.end(), AFile.begin(), AFile.end());
        return object;
    };
    const TFile png = fileObject(PictureBytes(redAndGreen.scaled(2, 1), "png")), jpeg = fileObject(PictureBytes(redAndGreen, "jpeg", false, 100));
    const TFile svg = fileObject(qCompress(QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect width='9' height='9'/></svg>")).mid(4));
    // Drawn from the whole source into the upper half, or onto a parallelogram mirroring it.
    auto intoRect = [](QSize ASource) {
        TFile record;
        for (uint32_t v : {0xFFFFFFFFu, 2u, 0u, 0u, Bits(float(ASource.width())), Bits(float(ASource.height())), 0u, 0u, Bits(100), Bits(50)})
            PutDWord(record, v);
        return record;
    };
    auto ontoCorners = [](QSize ASource) {
        TFile record;
        for (uint32_t v : {0xFFFFFFFFu, 2u, 0u, 0u, Bits(float(ASource.width())), Bits(float(ASource.height())), 3u, Bits(100), 0u, 0u, 0u, Bits(100),
                 Bits(50)})
            PutDWord(record, v);
        return record;
    };
    auto split = [](TEmfPlusWriter& AWriter, const TFile& AObject) { // in two records, the first continued
        TFile first, second(AObject.begin() + 20, AObject.end());
        PutDWord(first, static_cast<uint32_t>(AObject.size()));
        first.insert(first.end(), AObject.begin(), AObject.begin() + 20);
        return AWriter.Raw(0x4008, 0x8501, first).Raw(0x4008, 0x0501, second);
    };
    const QImage unread = Play(TEmfWriter().Raw(70, TEmfPlusWriter().Raw(0x4008, 0x0501, svg).Raw(0x401A, 0x0001, intoRect({9, 9})).Comment()).Finished());
    EXPECT_TRUE(Near(unread.pixelColor(25, 25), White));
    for (const auto& [object, source] : {std::pair<const TFile*, QSize>(&pixels, {2, 1}), {&png, {2, 1}}, {&jpeg, {16, 8}}}) {
        TEmfPlusWriter whole, parts;
        const QImage drawn = Play(TEmfWriter().Raw(70, whole.Raw(0x4008, 0x0501, *object).Raw(0x401A, 0x0001, intoRect(source)).Comment()).Finished());
        EXPECT_TRUE(Near(drawn.pixelColor(25, 25), Red));
        EXPECT_TRUE(Near(drawn.pixelColor(75, 25), QColor(0, 255, 0)));
        EXPECT_TRUE(Near(drawn.pixelColor(50, 75), White));
        const QImage mirrored = Play(TEmfWriter().Raw(70, split(parts, *object).Raw(0x401B, 0x0001, ontoCorners(source)).Comment()).Finished());
        EXPECT_TRUE(Near(mirrored.pixelColor(25, 25), QColor(0, 255, 0)));
        EXPECT_TRUE(Near(mirrored.pixelColor(75, 25), Red));
    }
}

// EMF+ closed curves and pies: a closed curve through a square's corners bulges beyond its sides
// (and follows them with no tension); a pie's sweep runs clockwise from three o'clock.
TEST(MetafileDrawingTest, EmfPlusCurvesAndPiesAreDrawn)
{
    auto closedCurve = [](float ATension) {
        return TEmfPlusWriter()
            .Record(0x4016, 0x8000, {0xFFFF0000, Bits(ATension), 4, Bits(20), Bits(20), Bits(80), Bits(20), Bits(80), Bits(80), Bits(20), Bits(80)})
            .Comment();
    };
    const QImage curved = Play(TEmfWriter().Raw(70, closedCurve(0.5f)).Finished());
    EXPECT_TRUE(Near(curved.pixelColor(50, 50), Red));
    EXPECT_TRUE(Near(curved.pixelColor(50, 15), Red));
    EXPECT_TRUE(Near(curved.pixelColor(50, 8), White));
    const QImage straight = Play(TEmfWriter().Raw(70, closedCurve(0)).Finished());
    EXPECT_TRUE(Near(straight.pixelColor(50, 50), Red));
    EXPECT_TRUE(Near(straight.pixelColor(50, 15), White));
    const QImage pie = Play(TEmfWriter()
                                .Raw(70, TEmfPlusWriter().Record(0x4010, 0x8000, {0xFFFF0000, 0, Bits(90), 0, 0, Bits(100), Bits(100)}).Comment())
                                .Finished());
    EXPECT_TRUE(Near(pie.pixelColor(75, 60), Red));
    EXPECT_TRUE(Near(pie.pixelColor(75, 40), White));
    EXPECT_TRUE(Near(pie.pixelColor(25, 60), White));
}

// EMF+ brush objects besides one colour: a linear gradient, a hatch over its back colour, a
// texture of an image and a path gradient from its centre outwards.
TEST(MetafileDrawingTest, EmfPlusBrushesOfEveryKindFill)
{
    const QColor Green(0, 255, 0), Black(0, 0, 0);
    auto filledWith = [](const TFile& ABrush) {
        return Play(TEmfWriter() // the brush as object 1, a rectangle over the whole picture filled with it
                        .Raw(70, TEmfPlusWriter().Raw(0x4008, 0x0101, ABrush).Record(0x400A, 0, {1, 1, 0, 0, Bits(100), Bits(100)}).Comment())
                        .Finished());
    };
    auto words = [](std::initializer_list<uint32_t> AWords) {
        TFile file;
        for (uint32_t v : AWords)
            PutDWord(file, v);
        return file;
    };
    // version, linear gradient: flags, clamped, box, red to blue, reserved
    const QImage linear = filledWith(words({0xDBC01002u, 4, 0, 4, 0, 0, Bits(100), Bits(100), 0xFFFF0000, 0xFF0000FF, 0, 0}));
    EXPECT_TRUE(Near(linear.pixelColor(1, 50), Red));
    EXPECT_TRUE(Near(linear.pixelColor(98, 50), Blue));
    EXPECT_TRUE(Near(linear.pixelColor(50, 50), QColor(127, 0, 127)));
    // hatch: horizontal lines, black over green
    const QImage hatch = filledWith(words({0xDBC01002u, 1, 0, 0xFF000000, 0xFF00FF00}));
    int black = 0, green = 0;
    for (int y = 0; y < 16; ++y) {
        black += Near(hatch.pixelColor(50, y), Black);
        green += Near(hatch.pixelColor(50, y), Green);
    }
    EXPECT_EQ(black + green, 16);
    EXPECT_GT(black, 0);
    EXPECT_GT(green, 0);
    // texture: flags, tiled, then an image of a red and a green pixel
    const QImage texture
        = filledWith(words({0xDBC01002u, 2, 0, 0, 0xDBC01002u, 1, 2, 1, 8, 0x0026200A, 0, 0xFFFF0000, 0xFF00FF00}));
    EXPECT_TRUE(Near(texture.pixelColor(10, 10), Red));
    EXPECT_TRUE(Near(texture.pixelColor(11, 10), Green));
    // path gradient: flags, tiled, red at the centre (50, 50), blue around, the square's corners
    const QImage path = filledWith(words({0xDBC01002u, 3, 0, 0, 0xFFFF0000, Bits(50), Bits(50), 1, 0xFF0000FF, 4, 0, 0, Bits(100), 0,
        Bits(100), Bits(100), 0, Bits(100)}));
    EXPECT_TRUE(Near(path.pixelColor(50, 50), Red));
    EXPECT_TRUE(Near(path.pixelColor(1, 1), Blue));
}
