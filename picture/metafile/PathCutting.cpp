#include "picture/metafile/PathCutting.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Setting up an edge costs about as much as visiting this many cells; cutting a point of a figure
// into a tile, which makes the tile's figures anew, as much as four edges.
constexpr int64_t EdgeSetUp = 16;
constexpr int64_t TilePointCut = 4 * EdgeSetUp;
// Curves are flattened to within this many pixels where they can show.
constexpr double Flatness = 0.1;
// Halvings of one curve at most: pieces of the longest curves a mapping allows are then far
// below a pixel.
constexpr int MaxHalvings = 24;
// Shapes whose edges times rows stay below this are filled whole: beyond it, what filling a band
// of rows costs grows with all the shape's edges, and with how many of them each row crosses.
constexpr int64_t BandingEdgeRows = int64_t(1) << 20;
// Tiles of shapes filled in parts are halved until their edges times rows stay below this, or
// they are this many pixels square.
constexpr int64_t TileEdgeRows = int64_t(1) << 14;
constexpr int MinTileSide = 8;

using TFigures = std::vector<QPolygonF>;

// The closed polygon APolygon less what lies beyond one edge of a box: Inside says which side a
// point is on, Crossing where a side crosses the edge. What lay beyond runs along the edge, so
// that every point on the inner side is wound round as often as before.
template <typename TInside, typename TCrossing>
QPolygonF CutByEdge(const QPolygonF& APolygon, TInside Inside, TCrossing Crossing)
{
    QPolygonF cut;
    cut.reserve(APolygon.size() + 4);
    for (qsizetype i = 0; i < APolygon.size(); ++i) {
        const QPointF from = APolygon[i == 0 ? APolygon.size() - 1 : i - 1];
        const QPointF to = APolygon[i];
        if (Inside(to)) {
            if (!Inside(from))
                cut << Crossing(from, to);
            cut << to;
        } else if (Inside(from)) {
            cut << Crossing(from, to);
        }
    }
    return cut;
}

auto AtX(double AX)
{
    return [AX](QPointF A, QPointF B) { return QPointF(AX, A.y() + (B.y() - A.y()) * (AX - A.x()) / (B.x() - A.x())); };
}

auto AtY(double AY)
{
    return [AY](QPointF A, QPointF B) { return QPointF(A.x() + (B.x() - A.x()) * (AY - A.y()) / (B.y() - A.y()), AY); };
}

QPolygonF CutToRows(const QPolygonF& APolygon, double ATop, double ABottom)
{
    const QPolygonF below = CutByEdge(APolygon, [ATop](QPointF P) { return P.y() >= ATop; }, AtY(ATop));
    return CutByEdge(below, [ABottom](QPointF P) { return P.y() <= ABottom; }, AtY(ABottom));
}

QPolygonF CutPolygonToBox(const QPolygonF& APolygon, const QRectF& ABox)
{
    const double left = ABox.left(), right = ABox.right();
    const QPolygonF pastLeft = CutByEdge(APolygon, [left](QPointF P) { return P.x() >= left; }, AtX(left));
    const QPolygonF columns = CutByEdge(pastLeft, [right](QPointF P) { return P.x() <= right; }, AtX(right));
    return CutToRows(columns, ABox.top(), ABox.bottom());
}

// The cubic from AFrom through AC1 and AC2 to ATo, as lines appended to AFigure. Pieces whose
// control points lie all beyond the box become their chords: the area between a piece and its
// chord lies within those points' hull, so no point of the box is wound round differently.
void FlattenCurve(QPolygonF& AFigure, QPointF AFrom, QPointF AC1, QPointF AC2, QPointF ATo, const QRectF& ABox, int AHalvings = 0)
{
    const QRectF hull = QRectF(AFrom, ATo).normalized().united(QRectF(AC1, AC2).normalized());
    const QPointF u = 3 * AC1 - 2 * AFrom - ATo, v = 3 * AC2 - AFrom - 2 * ATo;
    const double bend = std::max(u.x() * u.x(), v.x() * v.x()) + std::max(u.y() * u.y(), v.y() * v.y());
    if (AHalvings == MaxHalvings || !hull.intersects(ABox) || bend <= 16 * Flatness * Flatness) {
        AFigure << ATo;
        return;
    }
    const QPointF a = (AFrom + AC1) / 2, b = (AC1 + AC2) / 2, c = (AC2 + ATo) / 2;
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2, middle = (ab + bc) / 2;
    FlattenCurve(AFigure, AFrom, a, ab, middle, ABox, AHalvings + 1);
    FlattenCurve(AFigure, middle, bc, c, ATo, ABox, AHalvings + 1);
}

// The path's figures as polygons, their curves flattened finely where they can show in the box.
TFigures Figures(const QPainterPath& APath, const QRectF& ABox)
{
    TFigures figures;
    for (int i = 0; i < APath.elementCount(); ++i) {
        const QPainterPath::Element e = APath.elementAt(i);
        if (e.isMoveTo() || figures.empty())
            figures.emplace_back();
        QPolygonF& figure = figures.back();
        if (e.isCurveTo() && !figure.isEmpty() && i + 2 < APath.elementCount()) {
            FlattenCurve(figure, figure.back(), e, APath.elementAt(i + 1), APath.elementAt(i + 2), ABox);
            i += 2;
        } else {
            figure << QPointF(e);
        }
    }
    return figures;
}

QPainterPath PathOf(const TFigures& AFigures, Qt::FillRule ARule)
{
    QPainterPath path;
    path.setFillRule(ARule);
    for (const QPolygonF& figure : AFigures) {
        if (figure.size() < 3)
            continue;
        path.addPolygon(figure);
        path.closeSubpath();
    }
    return path;
}

// Points of APolygon inside runs along the line at AValue (of x when AAcross, else of y) left
// out: the run's ends joined straight run the same line, so no area changes, and a tile keeps
// two points for each time a figure passes it rather than one for each edge beyond it.
QPolygonF WithoutRuns(const QPolygonF& APolygon, bool AAcross, double AValue)
{
    auto onLine = [&](qsizetype AIndex) {
        const QPointF p = APolygon[(AIndex + APolygon.size()) % APolygon.size()];
        return (AAcross ? p.x() : p.y()) == AValue;
    };
    QPolygonF kept;
    kept.reserve(APolygon.size());
    for (qsizetype i = 0; i < APolygon.size(); ++i)
        if (!(onLine(i - 1) && onLine(i) && onLine(i + 1)))
            kept << APolygon[i];
    return kept;
}

// The figures' part within columns AFrom to ATo (AAcross) or rows AFrom to ATo.
TFigures CutToRange(const TFigures& AFigures, bool AAcross, double AFrom, double ATo)
{
    TFigures part;
    for (const QPolygonF& figure : AFigures) {
        QPolygonF cut;
        if (AAcross) {
            cut = CutByEdge(figure, [AFrom](QPointF P) { return P.x() >= AFrom; }, AtX(AFrom));
            cut = CutByEdge(WithoutRuns(cut, true, AFrom), [ATo](QPointF P) { return P.x() <= ATo; }, AtX(ATo));
        } else {
            cut = CutByEdge(figure, [AFrom](QPointF P) { return P.y() >= AFrom; }, AtY(AFrom));
            cut = CutByEdge(WithoutRuns(cut, false, AFrom), [ATo](QPointF P) { return P.y() <= ATo; }, AtY(ATo));
        }
        cut = WithoutRuns(cut, AAcross, ATo);
        if (cut.size() >= 3)
            part.push_back(std::move(cut));
    }
    return part;
}

// The figures within the tile of whole pixels, halved across its longer side until each part
// has few edges for its rows. (Every pixel lies in one part, and is covered there as in the whole.)
void FillTile(QPainter& APainter, const TFigures& AFigures, Qt::FillRule ARule, const QBrush& ABrush, const QRect& ATile, int64_t& AWork)
{
    int64_t edges = 0;
    for (const QPolygonF& figure : AFigures)
        edges += figure.size();
    AWork -= edges * TilePointCut;
    if (edges == 0 || AWork < 0)
        return;
    if (edges * ATile.height() <= TileEdgeRows || (ATile.width() <= MinTileSide && ATile.height() <= MinTileSide)) {
        APainter.fillPath(PathOf(AFigures, ARule), ABrush);
        return;
    }
    const bool across = ATile.width() > ATile.height();
    const int from = across ? ATile.left() : ATile.top();
    const int to = from + (across ? ATile.width() : ATile.height());
    const int middle = from + (to - from) / 2;
    for (const auto& [start, end] : {std::pair(from, middle), std::pair(middle, to)}) {
        const QRect part = across ? QRect(start, ATile.top(), end - start, ATile.height()) : QRect(ATile.left(), start, ATile.width(), end - start);
        FillTile(APainter, CutToRange(AFigures, across, start, end), ARule, ABrush, part, AWork);
    }
}

// How far, across and down in pixels, the part of the segment from AFrom to ATo within ABox
// reaches (Liang and Barsky's clipping).
double ReachWithin(QPointF AFrom, QPointF ATo, const QRectF& ABox)
{
    const QPointF d = ATo - AFrom;
    double enter = 0, leave = 1;
    const double sides[4][2] = {{-d.x(), AFrom.x() - ABox.left()}, {d.x(), ABox.right() - AFrom.x()}, {-d.y(), AFrom.y() - ABox.top()},
        {d.y(), ABox.bottom() - AFrom.y()}};
    for (const auto& [towards, room] : sides) {
        if (towards == 0) {
            if (room < 0)
                return 0;
        } else if (const double t = room / towards; towards < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    return leave > enter ? (leave - enter) * (std::abs(d.x()) + std::abs(d.y())) : 0;
}

} // namespace

QPainterPath CutToBox(const QPainterPath& APath, const QRectF& ABox)
{
    TFigures cut;
    for (const QPolygonF& figure : Figures(APath, ABox))
        cut.push_back(CutPolygonToBox(figure, ABox));
    return PathOf(cut, APath.fillRule());
}

bool FillsInBands(int64_t AEdges, double ARows)
{
    return AEdges * ARows > double(BandingEdgeRows);
}

void FillInBands(QPainter& APainter, const QPainterPath& ACut, const QBrush& ABrush, int64_t& AWork)
{
    TFigures figures;
    for (int i = 0; i < ACut.elementCount(); ++i) {
        const QPainterPath::Element e = ACut.elementAt(i);
        if (e.isMoveTo() || figures.empty())
            figures.emplace_back();
        figures.back() << QPointF(e);
    }
    const QRect tile = ACut.controlPointRect().toAlignedRect();
    if (FillsInBands(ACut.elementCount(), tile.height()))
        FillTile(APainter, figures, ACut.fillRule(), ABrush, tile, AWork);
    else
        APainter.fillPath(ACut, ABrush);
}

int64_t EdgeWork(const QPainterPath& APath, const QTransform& AToOutput, const QRectF& ABox)
{
    int64_t work = 0;
    QPointF last;
    for (int i = 0; i < APath.elementCount(); ++i) {
        const QPointF point = AToOutput.map(QPointF(APath.elementAt(i)));
        if (!APath.elementAt(i).isMoveTo()) // curves by their control points, which bound them
            work += EdgeSetUp + static_cast<int64_t>(ReachWithin(last, point, ABox));
        last = point;
    }
    return work;
}
