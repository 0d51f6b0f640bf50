/*
 * Drawing records read their fields at fixed offsets through TRecord and hand them to one canvas
 * call, so a short record plays with zeros in its missing fields. Handlers that serve several
 * record types branch on AType to choose 16-bit or 32-bit points, the form that continues from the
 * current position, or the canvas call. Poly-draw and gradient records return without drawing
 * unless all their counted arrays fit in the record; poly-poly records check only their table of
 * counts. Path handlers pass no fields at all.
 */
#include "picture/metafile/emf/EmfHandlers.h"

#include <array>
#include <vector>

#include "picture/metafile/emf/EmfFields.h"

namespace {

// The values of the gradient's mode field; any other mode reads the vertices and then draws
// nothing.
enum : uint32_t { GradientHorizontal = 0, GradientVertical = 1, GradientTriangle = 2 };

// The points of a poly record: their count at 24, then 32-bit points, or 16-bit ones (AShort).
QPolygonF Points(const TRecord& ARecord, bool AShort)
{
    // The points start at 28, and TRecord::Points stops at the record's end, so a count larger
    // than the data gives fewer points instead of a failure.
    return ARecord.Points(28, ARecord.U32(24), AShort);
}

} // namespace

namespace emf {

void PlayPolyBezier(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    const bool from = AType == TEmfRecord::PolyBezierTo || AType == TEmfRecord::PolyBezierTo16; // on from the current position
    ACanvas.PolyBezier(Points(ARecord, AType == TEmfRecord::PolyBezier16 || AType == TEmfRecord::PolyBezierTo16), from);
}

void PlayPolygon(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    ACanvas.Polygon(Points(ARecord, AType == TEmfRecord::Polygon16));
}

void PlayPolyline(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    ACanvas.Polyline(Points(ARecord, AType == TEmfRecord::Polyline16));
}

void PlayPolylineTo(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    ACanvas.PolylineTo(Points(ARecord, AType == TEmfRecord::PolylineTo16));
}

// Poly-polylines and poly-polygons.
void PlayPolyPoly(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    const bool isShort = AType == TEmfRecord::PolyPolyline16 || AType == TEmfRecord::PolyPolygon16;
    const uint32_t polygons = ARecord.U32(24);
    const size_t countsAt = 32;
    // The whole table of counts must lie in the record, else nothing is drawn; the points
    // themselves are checked only as they are read.
    if (!ARecord.Has(countsAt, size_t(polygons) * 4))
        return;
    // The points follow the counts: with two polygons of 3 and 4 points in 32-bit form, the counts
    // take 32 to 40, the first polygon 40 to 64 and the second 64 to 96.
    size_t pointAt = countsAt + size_t(polygons) * 4;
    std::vector<QPolygonF> shapes;
    for (uint32_t i = 0; i < polygons; ++i) {
        const uint32_t count = ARecord.U32(countsAt + 4 * size_t(i));
        shapes.push_back(ARecord.Points(pointAt, count, isShort));
        pointAt += size_t(count) * (isShort ? 4 : 8);
        // Once the running offset passes the end, later polygons are not read; the polygon just
        // read keeps whatever points fitted.
        if (pointAt > ARecord.Size())
            break;
    }
    // Poly-polygons go to the canvas in one call; poly-polylines go as separate Polyline calls,
    // one for each shape.
    if (AType == TEmfRecord::PolyPolygon || AType == TEmfRecord::PolyPolygon16)
        ACanvas.PolyPolygon(shapes);
    else
        for (const QPolygonF& line : shapes)
            ACanvas.Polyline(line);
}

// Points, then a type byte for each.
void PlayPolyDraw(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    const bool isShort = AType == TEmfRecord::PolyDraw16;
    const uint32_t count = ARecord.U32(24);
    // The type bytes follow the last point, one for each point: 5 points in 32-bit form put them
    // at 28 + 40 = 68.
    const size_t typesAt = 28 + size_t(count) * (isShort ? 4 : 8);
    // Checking the type bytes also proves that every point lies before them, so Points returns
    // exactly count points and both vectors match in length.
    if (!ARecord.Has(typesAt, count))
        return;
    ACanvas.PolyDraw(ARecord.Points(28, count, isShort), std::vector<unsigned char>(ARecord.At(typesAt), ARecord.At(typesAt) + count));
}

void PlaySetPixel(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetPixel(ARecord.Point(8), ColourRef(ARecord.U32(16)));
}

void PlayMoveTo(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.MoveTo(ARecord.Point(8));
}

void PlayLineTo(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.LineTo(ARecord.Point(8));
}

void PlayEllipse(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.Ellipse(ARecord.Box(8));
}

void PlayRectangle(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.Rectangle(ARecord.Box(8));
}

void PlayRoundRect(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.RoundRect(ARecord.Box(8), QSizeF(ARecord.I32(24), ARecord.I32(28)));
}

void PlayArc(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    // Any record type other than Chord, Pie or ArcTo is played as a plain Arc.
    const TMetafileCanvas::TArc kind = AType == TEmfRecord::Chord ? TMetafileCanvas::TArc::Chord
        : AType == TEmfRecord::Pie                                ? TMetafileCanvas::TArc::Pie
        : AType == TEmfRecord::ArcTo                              ? TMetafileCanvas::TArc::ArcTo
                                                                  : TMetafileCanvas::TArc::Arc;
    ACanvas.Arc(ARecord.Box(8), ARecord.Point(24), ARecord.Point(32), kind);
}

void PlayAngleArc(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    // A centre, an unsigned radius, then the start and sweep angles as floats; F32 turns a
    // non-finite value into 0.
    ACanvas.AngleArc(ARecord.Point(8), ARecord.U32(16), ARecord.F32(20), ARecord.F32(24));
}

void PlayBeginPath(TMetafileCanvas& ACanvas, const TRecord&, TEmfRecord)
{
    ACanvas.BeginPath();
}

void PlayEndPath(TMetafileCanvas& ACanvas, const TRecord&, TEmfRecord)
{
    ACanvas.EndPath();
}

void PlayCloseFigure(TMetafileCanvas& ACanvas, const TRecord&, TEmfRecord)
{
    ACanvas.CloseFigure();
}

void PlayFillPath(TMetafileCanvas& ACanvas, const TRecord&, TEmfRecord)
{
    ACanvas.FillPath();
}

void PlayStrokeAndFillPath(TMetafileCanvas& ACanvas, const TRecord&, TEmfRecord)
{
    ACanvas.StrokeAndFillPath();
}

void PlayStrokePath(TMetafileCanvas& ACanvas, const TRecord&, TEmfRecord)
{
    ACanvas.StrokePath();
}

void PlayAbortPath(TMetafileCanvas& ACanvas, const TRecord&, TEmfRecord)
{
    ACanvas.AbortPath();
}

// Bounds, region size, brush, region.
void PlayFillRgn(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    // Nothing is drawn when the region is missing or too small, or when ObjectBrush yields no
    // brush for the index at 28.
    if (const auto rects = Region(ARecord, 32, ARecord.U32(24)); rects)
        if (const std::optional<QBrush> brush = ACanvas.ObjectBrush(ARecord.U32(28)); brush)
            ACanvas.FillRegion(*rects, *brush);
}

// Bounds, region size, brush, frame width and height, region.
void PlayFrameRgn(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    // The frame's width and height sit between the brush index and the region, which pushes the
    // region to 40.
    if (const auto rects = Region(ARecord, 40, ARecord.U32(24)); rects)
        if (const std::optional<QBrush> brush = ACanvas.ObjectBrush(ARecord.U32(28)); brush)
            ACanvas.FrameRegion(*rects, *brush, QSizeF(ARecord.I32(32), ARecord.I32(36)));
}

// Bounds, region size, region.
void PlayInvertRgn(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    if (const auto rects = Region(ARecord, 28, ARecord.U32(24)); rects)
        ACanvas.InvertRegion(*rects);
}

void PlayPaintRgn(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    
    if (const auto rects = Region(ARecord, 28, ARecord.U32(24)); rects)
        ACanvas.FillRegion(*rects, ACanvas.CurrentBrush());
}

// Vertices, then rectangles or triangles by vertex numbers.
void PlayGradientFill(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    const uint32_t vertices = ARecord.U32(24), shapes = ARecord.U32(28), mode = ARecord.U32(32);
    // Each vertex takes 16 bytes, so with 3 vertices the shapes start at 36 + 48 = 84.
    const size_t shapesAt = 36 + size_t(vertices) * 16;
    // A triangle is three 32-bit vertex numbers and a rectangle is two.
    const size_t shapeSize = mode == GradientTriangle ? 12 : 8;
    // Both arrays must fit whole, else the record draws nothing.
    if (!ARecord.Has(36, size_t(vertices) * 16) || !ARecord.Has(shapesAt, size_t(shapes) * shapeSize))
        return;
    std::vector<TMetafileCanvas::TGradientVertex> corners;
    for (uint32_t i = 0; i < vertices; ++i) {
        const size_t at = 36 + size_t(i) * 16; // x, y, then 16-bit red, green, blue, alpha
        // Each 16-bit channel keeps only its high byte, so 0xFF00 and 0xFFFF both give 255; the
        // alpha at at + 14 is not read.
        corners.push_back({ARecord.Point(at), QColor(ARecord.U16(at + 8) >> 8, ARecord.U16(at + 10) >> 8, ARecord.U16(at + 12) >> 8)});
    }
    if (mode == GradientTriangle) {
        std::vector<std::array<uint32_t, 3>> triangles;
        for (uint32_t i = 0; i < shapes; ++i)
            triangles.push_back({ARecord.U32(shapesAt + 12 * size_t(i)), ARecord.U32(shapesAt + 12 * size_t(i) + 4), ARecord.U32(shapesAt + 12 * size_t(i) + 8)});
        ACanvas.GradientTriangles(corners, triangles);
    } else if (mode == GradientHorizontal || mode == GradientVertical) {
        std::vector<std::pair<uint32_t, uint32_t>> rects;
        for (uint32_t i = 0; i < shapes; ++i)
            rects.emplace_back(ARecord.U32(shapesAt + 8 * size_t(i)), ARecord.U32(shapesAt + 8 * size_t(i) + 4));
        ACanvas.GradientRects(corners, rects, mode == GradientVertical);
    }
}

} // namespace emf
