#include "picture/metafile/emfplus/EmfPlusObjects.h"

// Path objects, and the curves EMF+ draws as paths: cardinal splines, arcs and pies.
namespace emfplus {

namespace {

// A path's point flags: the types run-length coded, the points 16-bit, or each relative to the last.
constexpr uint32_t PathRunLengths = 0x1000, PathShortPoints = 0x4000, PathRelativePoints = 0x0800;
// A path point's type (its low bits) and the flag that closes its figure.
enum : unsigned char { PointStart = 0, PointLine = 1, PointBezier = 3, PointCloses = 0x80 };

// One coordinate of a relative point at AOffset, moving AOffset past it: seven bits signed in one
// byte, or fifteen in two when the first byte's top bit is set.
double RelativeCoordinate(const TRecord& AData, size_t& AOffset)
{
    if (!AData.Has(AOffset, 1))
        return 0;
    const unsigned char first = *AData.At(AOffset++);
    if (!(first & 0x80))
        return first & 0x40 ? int(first) - 0x80 : first;
    if (!AData.Has(AOffset, 1))
        return 0;
    const int value = (first & 0x7F) << 8 | *AData.At(AOffset++);
    return value & 0x4000 ? value - 0x8000 : value;
}

} // namespace

// A path object's figures: version, count, flags, the points, then their types.
QPainterPath PathObject(const TRecord& AData)
{
    const uint32_t count = AData.U32(4), flags = AData.U32(8);
    size_t at = 12;
    QPolygonF points;
    if (flags & PathRelativePoints) {
        QPointF last;
        for (uint32_t i = 0; i < count && AData.Has(at, 2); ++i) {
            const double x = RelativeCoordinate(AData, at);
            last += QPointF(x, RelativeCoordinate(AData, at));
            points << last;
        }
    } else {
        points = Points(AData, at, count, flags & PathShortPoints);
        at += size_t(points.size()) * (flags & PathShortPoints ? 4 : 8);
    }
    std::vector<unsigned char> types;
    while (types.size() < size_t(points.size()) && AData.Has(at, 1)) {
        if (flags & PathRunLengths) { // a run: its length in the low six bits, then the type
            if (!AData.Has(at, 2))
                break;
            const size_t run = std::min<size_t>(*AData.At(at) & 0x3F, size_t(points.size()) - types.size());
            types.insert(types.end(), run, *AData.At(at + 1));
            at += 2;
        } else {
            types.push_back(*AData.At(at++));
        }
    }
    QPainterPath path;
    for (size_t i = 0; i < types.size(); ++i) {
        const QPointF point = points[qsizetype(i)];
        switch (types[i] & 0x07) {
        case PointStart: path.moveTo(point); break;
        case PointBezier:
            if (i + 2 < types.size()) {
                path.cubicTo(point, points[qsizetype(i + 1)], points[qsizetype(i + 2)]);
                i += 2;
                break;
            }
            [[fallthrough]];
        default: path.lineTo(point); break;
        }
        if (types[i] & PointCloses)
            path.closeSubpath();
    }
    return path;
}

// The cardinal spline through APoints, as Bézier curves: each point's tangent is ATension times a
// third of the step from the point before it to the one after it (0 gives straight lines, 0.5 the
// usual curve). Closed, the curve runs on back to the first point; open, it draws ASegments from
// point AFirst on.
QPainterPath CardinalSpline(const QPolygonF& APoints, double ATension, bool AClosed, size_t AFirst, size_t ASegments)
{
    const size_t n = size_t(APoints.size());
    QPainterPath curve;
    if (n < 2 || AFirst >= n - 1)
        return curve;
    auto point = [&](size_t AIndex, int AStep) { // a neighbour, wrapping round a closed curve, held at the ends of an open one
        if (AClosed)
            return APoints[qsizetype((AIndex + n + size_t(AStep)) % n)];
        return APoints[qsizetype(AStep < 0 ? (AIndex == 0 ? 0 : AIndex - 1) : std::min(AIndex + 1, n - 1))];
    };
    auto tangent = [&](size_t AIndex) { return (point(AIndex, 1) - point(AIndex, -1)) * (ATension / 3); };
    const size_t segments = std::min(ASegments, AClosed ? n : n - 1 - AFirst);
    curve.moveTo(APoints[qsizetype(AFirst)]);
    for (size_t k = 0; k < segments; ++k) {
        const size_t i = (AFirst + k) % n, next = (i + 1) % n;
        curve.cubicTo(APoints[qsizetype(i)] + tangent(i), APoints[qsizetype(next)] - tangent(next), APoints[qsizetype(next)]);
    }
    if (AClosed)
        curve.closeSubpath();
    return curve;
}

// The arc of the ellipse in ABox from AStart through ASweep degrees, clockwise on the page as the
// format counts them; a pie joins its ends to the centre.
QPainterPath Arc(const QRectF& ABox, double AStart, double ASweep, bool APie)
{
    QPainterPath arc;
    if (APie)
        arc.moveTo(ABox.center());
    else
        arc.arcMoveTo(ABox, -AStart);
    arc.arcTo(ABox, -AStart, -ASweep);
    if (APie)
        arc.closeSubpath();
    return arc;
}

} // namespace emfplus
