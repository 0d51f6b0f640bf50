/*
 * Plays WMF drawing records: each handler reads its 16-bit parameters through TParameters and
 * calls the matching canvas primitive in logical coordinates. Points are mostly stored y first and
 * read by YX; boxes are stored bottom, right, top, left and read by Box. The region records look
 * up their region and brush objects by index and draw nothing when one is absent.
 */
#include "picture/metafile/wmf/WmfHandlers.h"

namespace wmf {

void PlayMoveTo(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.MoveTo(AP.YX(0));
}

void PlayLineTo(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.LineTo(AP.YX(0));
}

void PlayPolygon(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    // The count comes first and the points, x then y, follow from parameter 1; Points stops at the
    // record's end, so a short record gives fewer points.
    ACanvas.Polygon(AP.Points(1, AP.U(0)));
}

void PlayPolyline(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.Polyline(AP.Points(1, AP.U(0)));
}

// Poly-polygon: the count of polygons, their point counts, the points.
void PlayPolyPolygon(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    const size_t polygons = AP.U(0);
    // Points start after the polygon count and the point counts: with 2 polygons, at parameter 3.
    size_t point = 1 + polygons;
    std::vector<QPolygonF> shapes;
    // The loop also stops once the next polygon would start past the last parameter, leaving later
    // polygons out.
    for (size_t i = 0; i < polygons && point < AP.Count(); ++i) {
        shapes.push_back(AP.Points(point, AP.U(1 + i)));
        // Each point takes two parameters, so a polygon of 4 points moves the start on by 8.
        point += 2 * size_t(AP.U(1 + i));
    }
    ACanvas.PolyPolygon(shapes);
}

void PlayRectangle(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.Rectangle(AP.Box(0));
}

void PlayEllipse(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.Ellipse(AP.Box(0));
}

void PlayRoundRect(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    // The corner size comes before the box, height at 0 and width at 1, so the QSizeF swaps them.
    ACanvas.RoundRect(AP.Box(2), QSizeF(AP.I(1), AP.I(0)));
}

void PlayArc(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    // The box is at parameters 4 to 7 and the two radial points at 2 and 0, each y first; Pie and
    // Chord read the same layout.
    ACanvas.Arc(AP.Box(4), AP.YX(2), AP.YX(0), TMetafileCanvas::TArc::Arc);
}

void PlayPie(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.Arc(AP.Box(4), AP.YX(2), AP.YX(0), TMetafileCanvas::TArc::Pie);
}

void PlayChord(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.Arc(AP.Box(4), AP.YX(2), AP.YX(0), TMetafileCanvas::TArc::Chord);
}

void PlaySetPixel(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    // The colour takes parameters 0 and 1, so the point follows at 2.
    ACanvas.SetPixel(AP.YX(2), AP.Colour(0));
}

// The region, the brush.
void PlayFillRegion(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    if (const auto* rects = ACanvas.ObjectRegion(AP.U(0)))
        if (const std::optional<QBrush> brush = ACanvas.ObjectBrush(AP.U(1)); brush)
            ACanvas.FillRegion(*rects, *brush);
}

// The region, the brush, the frame's height and width.
void PlayFrameRegion(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    if (const auto* rects = ACanvas.ObjectRegion(AP.U(0)))
        if (const std::optional<QBrush> brush = ACanvas.ObjectBrush(AP.U(1)); brush)
            ACanvas.FrameRegion(*rects, *brush, QSizeF(AP.I(3), AP.I(2)));
}

void PlayInvertRegion(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    if (const auto* rects = ACanvas.ObjectRegion(AP.U(0)))
        ACanvas.InvertRegion(*rects);
}

void PlayPaintRegion(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    // Paints with the currently selected brush; the record names none.
    if (const auto* rects = ACanvas.ObjectRegion(AP.U(0)))
        ACanvas.FillRegion(*rects, ACanvas.CurrentBrush());
}

} // namespace wmf
