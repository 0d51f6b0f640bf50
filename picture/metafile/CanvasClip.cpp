/*
 * Keeps the canvas's current path and its clip. Path records gather figures into FPath while
 * FInPath is set, and DrawPath and SelectClipPath take FPath, reset it and end the path. Clips are
 * worked out in output pixels: RegionOf rasterises paths and rotated rectangles into a mask, while
 * RegionOfRect rounds axis-aligned rectangles directly. Combine merges the result into
 * FState.Clip, charging FBudget by rectangle count and limiting each new clip to FLimit. Every
 * change clears FClipApplied so that the clip is set on the painter again.
 */
#include "picture/metafile/MetafileCanvas.h"

#include "picture/metafile/PathCutting.h"

// The canvas's paths and clip: figures gathered between the path records, and the clip as a region
// of whole output pixels within the target, every change of it counted as clip work.

void TMetafileCanvas::BeginPath()
{
    FPath = QPainterPath();
    FInPath = true;
}

void TMetafileCanvas::AbortPath()
{
    FPath = QPainterPath();
    FInPath = false;
}

void TMetafileCanvas::CloseFigure()
{
    if (FInPath)
        FPath.closeSubpath();
}

void TMetafileCanvas::DrawPath(bool AStroke, bool AFill)
{
    FInPath = false;
    QPainterPath path = FPath;
    FPath = QPainterPath();
    // A fill closes the last figure so its outline joins up; a path that is only stroked stays
    // open.
    if (AFill)
        path.closeSubpath();
    DrawShape(path, AStroke, AFill);
}

QRegion TMetafileCanvas::RegionOf(const QPainterPath& AOutputArea)
{
    // The bounds are the path's control points within FLimit, widened to whole pixels and then cut
    // to FLimit again, so the rounding up cannot reach outside it.
    const QRect bounds = (AOutputArea.controlPointRect() & QRectF(FLimit.boundingRect())).toAlignedRect() & FLimit.boundingRect();
    if (bounds.isEmpty())
        return {};
    // The mask's pixels are paid for before the mask is made. When the budget refuses, the area is
    // empty.
    if (!FBudget.SpendDrawing(int64_t(bounds.width()) * bounds.height(), TPlayBudget::RichPixel, TPlayBudget::ShapeSetUp))
        return {};
    // The path is cut to a box one pixel wider than the bounds, so its edge work is priced only on
    // what can reach the mask.
    const QRectF box = QRectF(bounds).adjusted(-1, -1, 1, 1);
    const QPainterPath area = CutToBox(AOutputArea, box);
    if (!FBudget.SpendEdges(EdgeWork(area, QTransform(), box)))
        return {};
    QImage mask(bounds.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The painter is translated so that the corner of the bounds sits at the mask's origin. It
        // is scoped so that painting ends before the scan.
        QPainter painter(&mask);
        painter.translate(-bounds.topLeft());
        FillInTiles(painter, area, QBrush(Qt::black));
    }
    // Row by row, the runs of covered pixels; rows like the one above widen its band.
    std::vector<QRect> rects;
    std::vector<QRect> row;
    size_t bandStart = 0;
    for (int y = 0; y < mask.height(); ++y) {
        row.clear();
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < mask.width();) {
            if (!line[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < mask.width() && line[x])
                ++x;
            row.emplace_back(bounds.left() + start, bounds.top() + y, x - start, 1);
        }
        // A row extends the band above it only if it has the same number of runs with the same
        // left and right edges, and the band ended on the row just above. Example: runs at x 2 to
        // 4 and 8 to 9 on rows 5 and 6 make two rectangles of height 2, not four.
        const bool sameAsAbove = y > 0 && rects.size() - bandStart == row.size() && !row.empty()
            && rects[bandStart].bottom() == bounds.top() + y - 1
            && std::equal(row.begin(), row.end(), rects.begin() + static_cast<std::ptrdiff_t>(bandStart),
                [](const QRect& A, const QRect& B) { return A.left() == B.left() && A.right() == B.right(); });
        if (sameAsAbove) {
            for (size_t i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(rects[i].bottom() + 1);
        } else if (!row.empty()) {
            bandStart = rects.size();
            rects.insert(rects.end(), row.begin(), row.end());
        }
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// A rectangle that stays one under the mapping is taken as it is; any other goes through its area.
QRegion TMetafileCanvas::RegionOfRect(const QRectF& ABox, const QTransform& AToOutput)
{
    // Anything beyond scale and translation, such as rotation or shear, turns the rectangle into a
    // path and rasterises it.
    if (AToOutput.type() > QTransform::TxScale) {
        QPainterPath area;
        area.addRect(ABox.normalized());
        return RegionOf(AToOutput.map(area));
    }
    const QRectF box = AToOutput.mapRect(ABox.normalized()) & QRectF(FLimit.boundingRect());
    // Edges round to the nearest pixel. Example: a box from 0.4 to 10.6 gives ends 0 and 11, and
    // subtracting one keeps the far edge exclusive, so it covers pixels 0 to 10.
    const QPoint topLeft(static_cast<int>(std::lround(box.left())), static_cast<int>(std::lround(box.top())));
    const QPoint end(static_cast<int>(std::lround(box.right())), static_cast<int>(std::lround(box.bottom())));
    return QRegion(QRect(topLeft, end - QPoint(1, 1))) & FLimit;
}

void TMetafileCanvas::Combine(const QRegion& AArea, TClipCombine AMode)
{
    const QRegion current = ClipRegion();
    // The charge is the rectangle count of both operands, made before combining. Once the work is
    // exhausted the clip stays unchanged.
    FBudget.SpendClip(current.rectCount() + AArea.rectCount());
    if (WorkExhausted())
        return;
    switch (AMode) {
    case TClipCombine::And: FState.Clip = current.intersected(AArea); break;
    case TClipCombine::Or: FState.Clip = current.united(AArea); break;
    case TClipCombine::Xor: FState.Clip = current.xored(AArea); break;
    case TClipCombine::Diff: FState.Clip = current.subtracted(AArea); break;
    default: FState.Clip = AArea; break;
    }
    *FState.Clip &= FLimit;
    FClipApplied = false;
}

void TMetafileCanvas::SelectClipPath(TClipCombine AMode)
{
    FInPath = false;
    const QPainterPath path = FPath;
    FPath = QPainterPath();
    ClipToPath(path, AMode);
}

void TMetafileCanvas::ClipToPath(QPainterPath APath, TClipCombine AMode)
{
    APath.closeSubpath();
    APath.setFillRule(FState.FillRule);
    // With no mapping from LogicalToOutput, the clip stays as it was.
    if (const auto m = LogicalToOutput())
        Combine(RegionOf(m->map(APath)), AMode);
}

void TMetafileCanvas::IntersectClipRect(QRectF ABox)
{
    if (const auto m = LogicalToOutput())
        Combine(RegionOfRect(ABox, *m), TClipCombine::And);
}

void TMetafileCanvas::ExcludeClipRect(QRectF ABox)
{
    if (const auto m = LogicalToOutput())
        Combine(RegionOfRect(ABox, *m), TClipCombine::Diff);
}

void TMetafileCanvas::SelectClipRegion(std::optional<std::vector<QRectF>> ADeviceRects, TClipCombine AMode)
{
    // With no rectangles, only a copy clears the clip to none; every other mode leaves it.
    if (!ADeviceRects) {
        if (AMode == TClipCombine::Copy) {
            FState.Clip.reset();
            FClipApplied = false;
        }
        return;
    }
    if (FDevice.type() > QTransform::TxScale) {
        QPainterPath area;
        area.setFillRule(Qt::WindingFill);
        for (const QRectF& rect : *ADeviceRects)
            area.addRect(rect.normalized());
        Combine(RegionOf(FDevice.map(area)), AMode);
        return;
    }
    // United pairwise, so that many rectangles cost what sorting them would.
    std::vector<QRegion> parts;
    parts.reserve(ADeviceRects->size());
    for (const QRectF& rect : *ADeviceRects)
        parts.push_back(RegionOfRect(rect, FDevice));
    // Example: with 5 parts, step 1 joins 0 with 1 and 2 with 3, step 2 joins 0 with 2, and step 4
    // joins 0 with 4, so part 0 ends up holding all of them.
    for (size_t step = 1; step < parts.size(); step *= 2)
        for (size_t i = 0; i + step < parts.size(); i += 2 * step)
            parts[i] = parts[i].united(parts[i + step]);
    Combine(parts.empty() ? QRegion() : parts[0], AMode);
}

void TMetafileCanvas::OffsetClipRegion(QPointF AOffset)
{
    const auto m = LogicalToOutput();
    if (!FState.Clip || !m)
        return;
    // The logical offset becomes a pixel shift as the difference of two mapped points, so the
    // mapping's own translation drops out.
    const QPointF shift = m->map(AOffset) - m->map(QPointF(0, 0));
    // Shifts beyond a million pixels are ignored, which keeps the rounded values within int.
    if (std::abs(shift.x()) > 1e6 || std::abs(shift.y()) > 1e6)
        return;
    FState.Clip = FState.Clip->translated(static_cast<int>(std::lround(shift.x())), static_cast<int>(std::lround(shift.y()))) & FLimit;
    FClipApplied = false;
}
