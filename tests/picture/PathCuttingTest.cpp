#include <gtest/gtest.h>

#include <limits>

#include <QImage>
#include <QPainter>
#include <random>

#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/PathCutting.h"

// Figures reaching far beyond the box they are seen in, drawn whole and cut to the box: inside the
// box both must cover the same pixels.
namespace {

constexpr QSize Seen(64, 48);

// Self-crossing figures of lines, most to points far outside the box, some inside. (Curves are
// measured on their own below: Qt's flattening of the whole figures is coarser than the cut's.)
QPainterPath WildFigures(unsigned ASeed, Qt::FillRule ARule)
{
    std::mt19937 random(ASeed);
    std::uniform_real_distribution<double> far(-2000, 2000), nearX(0, Seen.width()), nearY(0, Seen.height());
    auto point = [&] { return random() % 3 ? QPointF(far(random), far(random)) : QPointF(nearX(random), nearY(random)); };
    QPainterPath path;
    path.setFillRule(ARule);
    for (int figure = 0; figure < 3; ++figure) {
        path.moveTo(point());
        for (int i = 0; i < 12; ++i)
            path.lineTo(point());
        path.closeSubpath();
    }
    return path;
}

QImage Filled(const QPainterPath& APath, const QTransform& AMapping = QTransform())
{
    QImage image(Seen, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(AMapping);
    painter.fillPath(APath, Qt::black);
    return image;
}

// Pixels differing by more than the rounding of smoothed edges.
int Differing(const QImage& A, const QImage& B, int ALevels = 8)
{
    int differing = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            differing += std::abs(qGray(A.pixel(x, y)) - qGray(B.pixel(x, y))) > ALevels;
    return differing;
}

} // namespace

TEST(PathCuttingTest, CutFiguresCoverWhatTheWholeFiguresCoverInsideTheBox)
{
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(Seen)).adjusted(-1, -1, 1, 1);
    for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill})
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "rule " << rule << ", seed " << seed);
            const QPainterPath whole = WildFigures(seed, rule);
            const QPainterPath cut = CutToBox(whole, box);
            EXPECT_TRUE(box.contains(cut.controlPointRect()));
            EXPECT_EQ(cut.fillRule(), rule);
            EXPECT_EQ(Differing(Filled(whole), Filled(cut)), 0);
        }
}

// A shape of more edges than is filled at once is filled tile by tile: every pixel as the whole
// shape covers it.
TEST(PathCuttingTest, ShapesOfManyEdgesFilledInTilesCoverWhatTheWholeCovers)
{
    constexpr QSize Side(128, 128);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0, Side.width()), step(-6, 6), across(-40, 170);
    for (const Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        SCOPED_TRACE(testing::Message() << "rule " << rule);
        QPainterPath shape; // many small triangles and a few large ones, overlapping
        shape.setFillRule(rule);
        for (int i = 0; i < 10000; ++i) {
            const QPointF a = i % 500 ? QPointF(at(random), at(random)) : QPointF(across(random), across(random));
            const double scale = i % 500 ? 1 : 20;
            shape.moveTo(a);
            shape.lineTo(a + scale * QPointF(step(random), step(random)));
            shape.lineTo(a + scale * QPointF(step(random), step(random)));
            shape.closeSubpath();
        }
        const QRectF box = QRectF(QPointF(0, 0), QSizeF(Side)).adjusted(-1, -1, 1, 1);
        ASSERT_TRUE(FillsInBands(shape.elementCount(), box.height()));
        QImage whole(Side, QImage::Format_ARGB32), tiled(Side, QImage::Format_ARGB32);
        whole.fill(Qt::white);
        tiled.fill(Qt::white);
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(shape, Qt::black);
        }
        {
            QPainter painter(&tiled);
            painter.setRenderHint(QPainter::Antialiasing);
            int64_t work = std::numeric_limits<int64_t>::max();
            FillInBands(painter, CutToBox(shape, box), QBrush(Qt::black), work);
        }
        // Qt rounds the coverage of a pixel crossed by many edges a few levels differently when some
        // of them end at a tile's side.
        EXPECT_EQ(Differing(whole, tiled, 16), 0);
    }
}

// Figures that each span the whole shape go to every tile: the tiles' work counts them in each,
// and once the work given is spent nothing more is filled.
TEST(PathCuttingTest, TilesCountTheFiguresTheyHold)
{
    constexpr QSize Side(128, 128);
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    constexpr int Figures = 2000;
    for (int i = 0; i < Figures; ++i)
        shape.addRect(QRectF(-0.5 - i * 0.001, -0.5, 129, 129));
    const QPainterPath cut = CutToBox(shape, QRectF(QPointF(0, 0), QSizeF(Side)).adjusted(-1, -1, 1, 1));
    for (const int64_t given : {int64_t(1) << 40, int64_t(100000)}) {
        SCOPED_TRACE(given);
        QImage image(Side, QImage::Format_ARGB32);
        image.fill(Qt::white);
        int64_t work = given;
        {
            QPainter painter(&image);
            FillInBands(painter, cut, QBrush(Qt::black), work);
        }
        const bool enough = given > 100000;
        // Halved until each tile's edges times rows are few, down to tiles 8 pixels square: a few
        // hundred tiles hold all the figures' edges.
        EXPECT_EQ(work < 0, !enough);
        if (enough) {
            EXPECT_GT(given - work, int64_t(256) * Figures * 4) << "each of a few hundred tiles counts every figure";
        }
        EXPECT_EQ(qGray(image.pixel(127, 127)) < 128, enough) << "the last tile is filled only with work enough";
    }
}

// A circle of radius 3000 whose edge crosses the box: cut, its curves still lie within a fraction
// of a pixel of the true circle where they show.
TEST(PathCuttingTest, CurvesCrossingTheBoxKeepTheirShapeThere)
{
    const QPointF centre(-2960, 24);
    constexpr double Radius = 3000;
    QPainterPath circle;
    circle.addEllipse(centre, Radius, Radius);
    const QImage drawn = Filled(CutToBox(circle, QRectF(-1, -1, 66, 50)));
    int wrong = 0;
    for (int y = 0; y < Seen.height(); ++y)
        for (int x = 0; x < Seen.width(); ++x) {
            const double distance = QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() - Radius;
            if (std::abs(distance) > 0.75) // pixels wholly inside or outside
                wrong += (qGray(drawn.pixel(x, y)) < 128) != (distance < 0);
        }
    EXPECT_EQ(wrong, 0);
}

TEST(PathCuttingTest, FiguresWhollyOutsideLeaveNothingThatFills)
{
    QPainterPath around; // a ring round the box: its hole holds the whole box
    around.addRect(-500, -500, 1000, 1000);
    around.addRect(-100, -100, 300, 300);
    QPainterPath beside;
    beside.addEllipse(200, 10, 300, 30);
    for (const QPainterPath& path : {around, beside})
        EXPECT_EQ(Differing(Filled(CutToBox(path, QRectF(-1, -1, 66, 50))), Filled(QPainterPath())), 0);
}

// Through the canvas, under a turned and scaled mapping: fills and wide lines that reach far beyond
// the picture draw what Qt draws of the whole shapes, and a clip path reaching as far lets drawing
// through where it covers.
TEST(PathCuttingTest, CanvasShapesReachingFarBeyondDrawAsTheWholeShapes)
{
    const QTransform turned = QTransform().translate(20, 10).rotate(17).scale(1.5, 0.75);
    const QPainterPath figures = WildFigures(5, Qt::WindingFill);
    QPolygonF line;
    for (const QPointF p : {QPointF(-3000, -1000), QPointF(30, 20), QPointF(3000, 900), QPointF(-40, 2500)})
        line << p;
    const QPen wide(Qt::blue, 5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QBrush hatched(Qt::red, Qt::DiagCrossPattern);
    const QRectF target(QPointF(0, 0), QSizeF(Seen));

    QImage drawn(Seen, QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        TMetafileCanvas canvas(painter, QTransform(), QSizeF(96, 96), target);
        canvas.SetWorldTransform(turned);
        canvas.Fill(figures, hatched);
        canvas.SelectPen(wide);
        canvas.Polyline(line);
    }
    QImage expected(Seen, QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(turned);
        painter.fillPath(figures, hatched);
        QPainterPath path;
        path.addPolygon(line);
        painter.strokePath(path, wide);
    }
    EXPECT_EQ(Differing(drawn, expected), 0);

    const QPolygonF triangle({QPointF(-5000, -3000), QPointF(40, 30), QPointF(-4000, 6000)});
    QImage clipped(Seen, QImage::Format_ARGB32);
    clipped.fill(Qt::white);
    {
        QPainter painter(&clipped);
        TMetafileCanvas canvas(painter, QTransform(), QSizeF(96, 96), target);
        canvas.SetWorldTransform(turned);
        canvas.BeginPath();
        canvas.Polygon(triangle);
        canvas.EndPath();
        canvas.SelectClipPath(TMetafileCanvas::TClipCombine::Copy);
        canvas.SetWorldTransform(QTransform());
        canvas.FillRect(target, QBrush(Qt::red));
    }
    QPainterPath area;
    area.addPolygon(turned.map(triangle));
    int wrong = 0;
    for (int y = 0; y < Seen.height(); ++y)
        for (int x = 0; x < Seen.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            const QRectF around(centre - QPointF(1, 1), QSizeF(2, 2));
            const bool red = clipped.pixelColor(x, y) == QColor(Qt::red);
            if (area.contains(around))
                wrong += !red;
            else if (!area.intersects(around))
                wrong += red;
        }
    EXPECT_EQ(wrong, 0);
}
