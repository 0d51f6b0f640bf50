#include <gtest/gtest.h>

#include "HostileMetafiles.h"
#include "picture/metafile/Metafile.h"
#include "picture/metafile/MetafileCanvas.h"

// What a play counts of its drawing work, and that counting ends it: crafted records of every
// kind of drawing, each counted by the pixels it covers, cut to what can show.
namespace {

const QSize View(529, 149); // the image view's size
const QRgb White = qRgb(255, 255, 255);

struct TPlayed {
    QImage Image;
    TPlayWork Work;
};

// The file loaded and drawn centred into a view on white, as the view draws it.
TPlayed Played(const TFile& AFile)
{
    TPicture picture;
    EXPECT_EQ(LoadInto(picture, AFile), u"");
    TPlayed played {QImage(View, QImage::Format_ARGB32_Premultiplied), {}};
    played.Image.fill(White);
    auto* metafile = dynamic_cast<TMetafile*>(picture.Graphic());
    if (!metafile)
        return played;
    QPainter painter(&played.Image);
    metafile->Draw(painter, QPoint((View.width() - metafile->Width()) / 2, (View.height() - metafile->Height()) / 2));
    played.Work = metafile->LastPlayWork();
    return played;
}

int64_t ChangedPixels(const QImage& AImage)
{
    int64_t changed = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            changed += AImage.pixel(x, y) != White;
    return changed;
}

} // namespace

// Each record is counted at least by the pixels it changes, and however far beyond the view it
// reaches, by what it covers there.
TEST(PlayWorkTest, EveryDrawingIsCountedByThePixelsItCovers)
{
    for (const hostile::TKind& kind : hostile::Kinds()) {
        SCOPED_TRACE(kind.Name);
        const TPlayed none = Played(kind.Make(0)), one = Played(kind.Make(1)), two = Played(kind.Make(2));
        const int64_t first = one.Work.Draw - none.Work.Draw, second = two.Work.Draw - one.Work.Draw;
        EXPECT_GT(first, 0);
        EXPECT_GE(first, ChangedPixels(one.Image));
        if (!one.Work.Spent) {
            EXPECT_EQ(second, first) << "the second record costs as much as the first";
        }
        EXPECT_LE(first, two.Work.DrawBound / 4) << "a record of a few kilobytes takes a fraction of the budget";
        EXPECT_LT(two.Work.Draw, two.Work.DrawBound);
    }
}

// Once the work is spent the play draws nothing more: a last rectangle is drawn after a few wide
// fills, and not after thousands.
TEST(PlayWorkTest, APlaySpentDrawsNothingMore)
{
    for (const int fills : {10, 3000}) {
        SCOPED_TRACE(fills);
        TFile file = hostile::Blits(fills, hostile::PatCopy, 30, 6000000);
        file.resize(file.size() - 20); // without the end record
        TEmfWriter rest;
        // the world transform reset, then a red rectangle over the picture
        const TFile tail = rest.Record(36, {0, 0, 0, 0, 0, 0, 1}).SolidBrush(2, QColor(255, 0, 0)).Record(43, {0, 0, HostileWidth, HostileHeight}).Finished();
        file.insert(file.end(), tail.begin() + 108, tail.end());
        const TPlayed played = Played(file);
        const bool spent = played.Work.Spent;
        EXPECT_EQ(spent, fills == 3000);
        EXPECT_EQ(spent, played.Work.Draw > played.Work.DrawBound);
        EXPECT_EQ(played.Image.pixel(View.width() / 2, View.height() / 2) == qRgb(255, 0, 0), !spent);
    }
}

namespace {

// A picture of the view's size under AWorld whose box ABox is filled blue once: as the opaque box
// of a text of no characters, or as a rectangle without outline.
TFile BlueBox(const QTransform& AWorld, const QRect& ABox, bool AAsText)
{
    TEmfWriter writer(HostileWidth, HostileHeight);
    writer.Record(35, {Bits(float(AWorld.m11())), Bits(float(AWorld.m12())), Bits(float(AWorld.m21())), Bits(float(AWorld.m22())), 0, 0});
    const int64_t left = ABox.left(), top = ABox.top(), right = left + ABox.width(), bottom = top + ABox.height();
    if (AAsText) // the background colour; bounds, graphics mode, scales, reference, no characters, offset, opaque, box
        writer.Record(25, {ColourRef(Qt::blue)}).Record(84, {0, 0, HostileWidth, HostileHeight, 1, 0, 0, 10, 20, 0, 76, 0x02, left, top, right, bottom, 0});
    else
        writer.SolidBrush(1, Qt::blue).NoPen().Record(43, {left, top, right, bottom});
    return writer.Finished();
}

} // namespace

// A box turned or sheared on the output is no rectangle there: filled as the opaque box of a text
// it costs what the same box filled as a shape costs, its edges counted beside its pixels, and
// shows the same pixels.
TEST(PlayWorkTest, TurnedAndShearedBoxesAreCountedAsShapes)
{
    struct TCase {
        const char* Name;
        QTransform World;
        QRect Box;
    };
    const TCase cases[] = {
        {"turned, over all of the view", QTransform().rotate(30), QRect(-3000000, -3000000, 6000000, 6000000)},
        {"turned, a band across the view", QTransform().rotate(30), QRect(0, 0, 6000000, 100)},
        {"sheared, a box within the view", QTransform().shear(0.5, 0), QRect(50, 20, 200, 100)},
        {"turned a little, a box within the view", QTransform().rotate(1), QRect(50, 20, 400, 150)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPlayed text = Played(BlueBox(c.World, c.Box, true)), shape = Played(BlueBox(c.World, c.Box, false));
        EXPECT_GT(ChangedPixels(text.Image), 0);
        EXPECT_EQ(text.Image, shape.Image);
        EXPECT_GT(text.Work.Edge, 0);
        EXPECT_EQ(text.Work.Edge, shape.Work.Edge);
        EXPECT_EQ(text.Work.Draw, shape.Work.Draw);
    }
}

namespace {

// A 16 x 16 picture of distinct colours.
QImage Checks()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, qRgb(x * 16, y * 16, (x + y) % 2 * 255));
    return image;
}

// The pixels whose channels differ by more than a quarter of the scale.
int Differing(const QImage& A, const QImage& B)
{
    int differing = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
            differing += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 64;
        }
    return differing;
}

} // namespace

// An image stretched far beyond the view and turned is cut to what shows before it is drawn, and
// shows what drawing it whole shows: with pixels smaller than the view and larger, sharp and smooth.
TEST(PlayWorkTest, ImagesCutToTheViewDrawAsTheWhole)
{
    struct TCase {
        const char* Name;
        QRectF Dest;
        bool Smooth;
    };
    const TCase cases[] = {
        {"pixels of a few dozen", QRectF(-300, -500, 800, 900), false},
        {"pixels of a few dozen, smoothed", QRectF(-300, -500, 800, 900), true},
        {"pixels larger than the view", QRectF(-30000, -20000, 50000, 40000), false},
        {"mirrored", QRectF(500, -500, -800, 900), false},
        {"mirrored, pixels larger than the view", QRectF(20000, -20000, -50000, 40000), false},
    };
    const QImage image = Checks();
    QTransform turn;
    turn.translate(200, 40);
    turn.rotate(30);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage cut(View, QImage::Format_ARGB32_Premultiplied), whole = cut;
        cut.fill(White);
        whole.fill(White);
        {
            QPainter painter(&cut);
            TMetafileCanvas canvas(painter, QTransform(), QSizeF(96, 96), QRectF(QPointF(0, 0), View));
            canvas.SetWorldTransform(turn);
            canvas.SetStretchMode(c.Smooth ? TMetafileCanvas::HalftoneStretch : 1);
            canvas.DrawImage(c.Dest, image, QRectF(image.rect()));
            EXPECT_LE(canvas.Work().Draw, 4 * int64_t(View.width()) * View.height() * 64);
        }
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, c.Smooth);
            painter.setTransform(turn);
            painter.drawImage(c.Dest.normalized(), image.mirrored(c.Dest.width() < 0, false), QRectF(image.rect()));
        }
        EXPECT_GT(ChangedPixels(cut), View.width() * View.height() / 4);
        EXPECT_LE(Differing(cut, whole), View.width() + View.height()) << "at most a line of pixels along the edges";
    }
}

// Colour stops given out of order are sorted, and of two at one position the later is kept.
TEST(PlayWorkTest, GradientStopsAreSortedAndTheLastAtAPlaceKept)
{
    TFile brush;
    // version, a linear gradient with preset colours, not wrapped, over the picture's width,
    // red to blue, then four stops: blue at the end, red then green half-way, white at the start
    for (uint32_t v : {0xDBC01002u, 4u, 0x04u, 0u, 0u, 0u, Bits(HostileWidth), Bits(HostileHeight), 0xFFFF0000u, 0xFF0000FFu, 0u, 0u, 4u, Bits(1),
             Bits(0.5f), Bits(0.5f), Bits(0), 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFFFFu})
        PutDWord(brush, v);
    TEmfPlusWriter records;
    records.Raw(0x4008, 0x0100, brush).Record(0x400A, 0, {0, 1, 0, 0, Bits(HostileWidth), Bits(HostileHeight)});
    const QImage drawn = Played(hostile::EmfPlusPicture(records)).Image;
    const int left = (View.width() - HostileWidth) / 2;
    const QColor middle = drawn.pixelColor(left + HostileWidth / 2, View.height() / 2);
    EXPECT_GT(middle.green(), 200);
    EXPECT_LT(middle.red(), 60);
    EXPECT_GT(drawn.pixelColor(left + HostileWidth / 4, View.height() / 2).lightness(), 130) << "white to green";
}

// Words are wrapped to the layout box's width, each line as many as fit.
TEST(PlayWorkTest, StringsAreWrappedToTheirBox)
{
    TFile font;
    for (uint32_t v : {0xDBC01002u, Bits(10), 2u, 0u, 0u, 11u})
        PutDWord(font, v);
    for (char16_t c : std::u16string_view(u"DejaVu Sans"))
        PutWord(font, c);
    const std::u16string_view words = u"ab ab ab ab ab ab";
    TFile text;
    for (uint32_t v : {0xFF000000u, 0xFFFFFFFFu, uint32_t(words.size()), Bits(40), Bits(40), Bits(30), Bits(100)})
        PutDWord(text, v);
    for (char16_t c : words)
        PutWord(text, c);
    TEmfPlusWriter records;
    records.Raw(0x4008, 0x0600, font).Raw(0x401C, 0x8000, text);
    const QImage drawn = Played(hostile::EmfPlusPicture(records)).Image;
    const QPoint box((View.width() - HostileWidth) / 2 + 40, (View.height() - HostileHeight) / 2 + 40);
    auto inkIn = [&](int ATop, int ABottom, int ALeft, int ARight) {
        return ChangedPixels(drawn.copy(QRect(QPoint(box.x() + ALeft, box.y() + ATop), QPoint(box.x() + ARight, box.y() + ABottom))));
    };
    int lines = 0; // the rows with ink below one without
    for (int y = 0; y < 100; ++y)
        lines += inkIn(y, y, 0, 30) > 0 && (y == 0 || inkIn(y - 1, y - 1, 0, 30) == 0);
    EXPECT_GE(lines, 3) << "two words or fewer to a line";
    EXPECT_LE(lines, 6);
    EXPECT_EQ(inkIn(0, 100, 32, 200), 0) << "nothing beyond the box";
}

// Mask origins at the end of the 32-bit range are summed where they cannot overflow: the mask has
// no bit there, and nothing is drawn.
TEST(PlayWorkTest, MaskOriginsAtTheEndOfTheRangeDrawNothing)
{
    const TPlayed played = Played(hostile::MaskBlocksAt(1, 2147483647, -8));
    EXPECT_EQ(ChangedPixels(played.Image), 0);
}
