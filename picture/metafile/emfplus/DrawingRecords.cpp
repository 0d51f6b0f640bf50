/*
 * Plays the EMF+ drawing records. Each handler reads its record's data at fixed byte offsets and
 * looks up a pen or brush. It builds a QPainterPath and hands it to the canvas to fill or stroke.
 * The ShortFlag bit chooses whether Rects and Points read 16-bit integers or floats. A pen, brush
 * or path that cannot be found makes the record draw nothing.
 */
#include "picture/metafile/emfplus/EmfPlusHandlers.h"

namespace {

// The rectangles as one shape, of rectangles or of the ellipses in them.
QPainterPath Shape(const std::vector<QRectF>& ARects, bool AEllipse)
{
    QPainterPath shape;
    for (const QRectF& rect : ARects)
        AEllipse ? shape.addEllipse(rect) : shape.addRect(rect);
    return shape;
}

} // namespace

namespace emfplus {

void PlayFillRects(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    // The first word is the brush's number, or its ARGB colour when the flags say so. The count is
    // at 4 and the rectangles start at 8: with short coordinates and a count of 2 they take bytes
    // 8 to 24, and Rects stops early if the data is shorter.
    const bool isShort = AFlags & ShortFlag;
    if (const auto brush = BrushOf(APlay.Objects, AFlags, AData.U32(0), AData, 0); brush)
        APlay.Canvas.Fill(Shape(Rects(AData, 8, AData.U32(4), isShort), false), *brush);
}

void PlayDrawRects(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    // The pen's number comes from the flags, so the count sits at 0 and the rectangles start at 4.
    if (const auto pen = PenOf(APlay.Objects, AFlags); pen)
        APlay.Canvas.Stroke(Shape(Rects(AData, 4, AData.U32(0), isShort), false), *pen);
}

void PlayFillEllipse(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto brush = BrushOf(APlay.Objects, AFlags, AData.U32(0), AData, 0); brush)
        APlay.Canvas.Fill(Shape(Rects(AData, 4, 1, isShort), true), *brush);
}

void PlayDrawEllipse(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto pen = PenOf(APlay.Objects, AFlags); pen)
        APlay.Canvas.Stroke(Shape(Rects(AData, 0, 1, isShort), true), *pen);
}

void PlayFillPolygon(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto brush = BrushOf(APlay.Objects, AFlags, AData.U32(0), AData, 0); brush) {
        QPainterPath shape;
        shape.addPolygon(Points(AData, 8, AData.U32(4), isShort));
        // Closing joins the last point back to the first.
        shape.closeSubpath();
        APlay.Canvas.Fill(shape, *brush);
    }
}

void PlayDrawLines(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto pen = PenOf(APlay.Objects, AFlags); pen) {
        QPainterPath shape;
        // Left open, so the stroke is a polyline with no edge back to the start.
        shape.addPolygon(Points(AData, 4, AData.U32(0), isShort));
        APlay.Canvas.Stroke(shape, *pen);
    }
}

// The path's number in the flags; the brush.
void PlayFillPath(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    if (const auto* shape = ObjectOf<QPainterPath>(APlay.Objects, AFlags))
        if (const auto brush = BrushOf(APlay.Objects, AFlags, AData.U32(0), AData, 0); brush)
            APlay.Canvas.Fill(*shape, *brush);
}

// The path's number in the flags; the pen.
void PlayDrawPath(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    if (const auto* shape = ObjectOf<QPainterPath>(APlay.Objects, AFlags))
        if (const auto pen = PenOf(APlay.Objects, AData.U32(0)); pen)
            APlay.Canvas.Stroke(*shape, *pen);
}

// The pen's number in the flags; count, then a start and three points for each curve.
void PlayDrawBeziers(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto pen = PenOf(APlay.Objects, AFlags); pen) {
        const QPolygonF points = Points(AData, 4, AData.U32(0), isShort);
        if (points.isEmpty())
            return;
        QPainterPath shape(points[0]);
        // The first point starts the path, and every following three points make one curve. With 7
        // points, i = 1 and i = 4 draw two curves. With 5 points, only one curve is drawn and
        // point 4 is dropped.
        for (qsizetype i = 1; i + 2 < points.size(); i += 3)
            shape.cubicTo(points[i], points[i + 1], points[i + 2]);
        APlay.Canvas.Stroke(shape, *pen);
    }
}

// The pen's number in the flags; tension, first point, segments, count, points.
void PlayDrawCurve(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto pen = PenOf(APlay.Objects, AFlags); pen)
        APlay.Canvas.Stroke(CardinalSpline(Points(AData, 16, AData.U32(12), isShort), AData.F32(0), false, AData.U32(4), AData.U32(8)), *pen);
}

// The pen's number in the flags; tension, count, points.
void PlayDrawClosedCurve(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto pen = PenOf(APlay.Objects, AFlags); pen)
        APlay.Canvas.Stroke(CardinalSpline(Points(AData, 8, AData.U32(4), isShort), AData.F32(0), true), *pen);
}

// The brush; tension, count, points; flag 0x2000 fills by winding.
void PlayFillClosedCurve(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto brush = BrushOf(APlay.Objects, AFlags, AData.U32(0), AData, 0); brush) {
        // Tension sits at 4 and the count at 8, after the brush word, and the points start at 12.
        QPainterPath shape = CardinalSpline(Points(AData, 12, AData.U32(8), isShort), AData.F32(4), true);
        shape.setFillRule(AFlags & WindingFlag ? Qt::WindingFill : Qt::OddEvenFill);
        APlay.Canvas.Fill(shape, *brush);
    }
}

// The brush, start and sweep angles, the ellipse's box.
void PlayFillPie(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto brush = BrushOf(APlay.Objects, AFlags, AData.U32(0), AData, 0); brush)
        if (const std::vector<QRectF> box = Rects(AData, 12, 1, isShort); !box.empty())
            APlay.Canvas.Fill(Arc(box[0], AData.F32(4), AData.F32(8), true), *brush);
}

// The pen's number in the flags; start and sweep angles, the box.
void PlayDrawPie(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord AType)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto pen = PenOf(APlay.Objects, AFlags); pen)
        if (const std::vector<QRectF> box = Rects(AData, 8, 1, isShort); !box.empty())
            APlay.Canvas.Stroke(Arc(box[0], AData.F32(0), AData.F32(4), AType == TEmfPlusRecord::DrawPie), *pen);
}

} // namespace emfplus
