#include "picture/metafile/MetafileCanvas.h"

#include <cmath>

#include "picture/metafile/PathCutting.h"
#include "picture/metafile/gdi/PensAndBrushes.h"
#include "picture/metafile/gdi/StockObjects.h"

namespace {

// Saved states kept at most: real files nest a few.
constexpr size_t MaxSavedStates = 1024;
// Pens wider than this many output pixels are drawn this wide: wider is never seen and slow.
constexpr double MaxPenWidth = 4096;
QPointF Centre(const QRectF& ABox)
{
    return ABox.center();
}

// The angle, in degrees counter-clockwise as Qt counts, of the radial from the box's centre
// through APoint, on a y-down device.
double AngleOf(const QRectF& ABox, QPointF APoint)
{
    const QPointF c = Centre(ABox);
    const double rx = ABox.width() / 2, ry = ABox.height() / 2;
    if (rx == 0 || ry == 0)
        return 0;
    return std::atan2(-(APoint.y() - c.y()) / ry, (APoint.x() - c.x()) / rx) * 180 / M_PI;
}

} // namespace

TMetafileCanvas::TMetafileCanvas(QPainter& APainter, const QTransform& ADevice, QSizeF ADeviceDpi, const QRectF& ATarget)
    : FPainter(APainter)
    , FDevice(ADevice * APainter.transform())
    , FDeviceDpi(ADeviceDpi)
{
    // The canvas draws in the painter's output pixels from here on; what it may touch is the target
    // within the painter's device and any clip the painter came with.
    const QTransform outer = APainter.transform();
    const QRectF device(0, 0, APainter.device()->width(), APainter.device()->height());
    FLimit = QRegion(outer.mapToPolygon((ATarget & outer.inverted().mapRect(device)).toAlignedRect()));
    FLimit &= device.toRect();
    if (APainter.hasClipping())
        FLimit &= outer.map(APainter.clipRegion());
    const QRect limit = FLimit.boundingRect();
    FBudget = TPlayBudget(int64_t(limit.width()) * limit.height());
    FState.Pen.setCosmetic(true);
    FPainter.setRenderHint(QPainter::Antialiasing);
}

// ---- mapping

QSizeF TMetafileCanvas::MetricScale() const
{
    double perInch;
    switch (FState.MapMode) {
    case MmLoMetric: perInch = 254; break;
    case MmHiMetric: perInch = 2540; break;
    case MmLoEnglish: perInch = 100; break;
    case MmHiEnglish: perInch = 1000; break;
    default: perInch = 1440; break;
    }
    return QSizeF(FDeviceDpi.width() / perInch, -FDeviceDpi.height() / perInch);
}

QTransform TMetafileCanvas::LogicalToDevice() const
{
    return FState.World * PageToDevice();
}

QTransform TMetafileCanvas::PageToDevice() const
{
    const TState& s = FState;
    double sx = 1, sy = 1;
    switch (s.MapMode) {
    case MmText:
        break;
    case MmIsotropic:
    case MmAnisotropic:
        if (s.WindowExt.width() != 0 && s.WindowExt.height() != 0) {
            sx = s.ViewportExt.width() / s.WindowExt.width();
            sy = s.ViewportExt.height() / s.WindowExt.height();
            if (s.MapMode == MmIsotropic) { // the same scale both ways, the smaller one
                const double m = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(m, sx);
                sy = std::copysign(m, sy);
            }
        }
        break;
    default: {
        const QSizeF scale = MetricScale();
        sx = scale.width();
        sy = scale.height();
    }
    }
    return QTransform(sx, 0, 0, sy, s.ViewportOrg.x() - s.WindowOrg.x() * sx, s.ViewportOrg.y() - s.WindowOrg.y() * sy);
}

void TMetafileCanvas::SetWindowExt(QSizeF AExt)
{
    if (AExt.width() != 0 && AExt.height() != 0)
        FState.WindowExt = AExt;
}

void TMetafileCanvas::SetViewportExt(QSizeF AExt)
{
    if (AExt.width() != 0 && AExt.height() != 0)
        FState.ViewportExt = AExt;
}

void TMetafileCanvas::ScaleWindowExt(double AX, double AY)
{
    SetWindowExt(QSizeF(FState.WindowExt.width() * AX, FState.WindowExt.height() * AY));
}

void TMetafileCanvas::ScaleViewportExt(double AX, double AY)
{
    SetViewportExt(QSizeF(FState.ViewportExt.width() * AX, FState.ViewportExt.height() * AY));
}

void TMetafileCanvas::ModifyWorldTransform(const QTransform& ATransform, TWorldChange AChange)
{
    switch (AChange) {
    case TWorldChange::Identity: FState.World = QTransform(); break;
    case TWorldChange::Before: FState.World = ATransform * FState.World; break;
    case TWorldChange::After: FState.World = FState.World * ATransform; break;
    case TWorldChange::Set: FState.World = ATransform; break;
    default: break;
    }
}

bool TMetafileCanvas::SaveDC()
{
    if (FSaved.size() >= MaxSavedStates)
        return false;
    FSaved.push_back(FState);
    return true;
}

void TMetafileCanvas::RestoreDC(int ARelative)
{
    FClipApplied = false;
    // A negative number counts back from the latest save; a positive one names a save by number.
    const int64_t target = ARelative < 0 ? int64_t(FSaved.size()) + ARelative : ARelative - 1;
    if (target < 0 || target >= int64_t(FSaved.size()))
        return;
    FState = FSaved[static_cast<size_t>(target)];
    FSaved.resize(static_cast<size_t>(target));
}

// ---- objects

void TMetafileCanvas::SelectPen(const TGdiObject& APen)
{
    if (const auto* pen = std::get_if<QPen>(&APen)) {
        FState.Pen = *pen;
        FState.NullPen = false;
    } else if (std::holds_alternative<TNullPen>(APen)) {
        FState.NullPen = true;
    }
}

QBrush TMetafileCanvas::MonoBrush(const QImage& APattern)
{
    FBudget.SpendDrawing(int64_t(APattern.width()) * APattern.height(), TPlayBudget::RichPixel, 0);
    if (WorkExhausted())
        return QBrush(FState.TextColour);
    QImage painted = APattern.convertToFormat(QImage::Format_RGB32);
    const QRgb text = FState.TextColour.rgb(), background = FState.BkColour.rgb();
    for (int y = 0; y < painted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(painted.scanLine(y));
        for (int x = 0; x < painted.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? text : background;
    }
    return QBrush(painted);
}

void TMetafileCanvas::SetTextColor(QColor AColour)
{
    FState.TextColour = AColour;
    if (!FState.MonoPattern.isNull())
        FState.Brush = MonoBrush(FState.MonoPattern);
}

void TMetafileCanvas::SetBkColor(QColor AColour)
{
    FState.BkColour = AColour;
    if (!FState.MonoPattern.isNull())
        FState.Brush = MonoBrush(FState.MonoPattern);
}

void TMetafileCanvas::SelectObject(uint32_t AIndex)
{
    if (gdi::IsStock(AIndex)) {
        if (const std::optional<QBrush> brush = ObjectBrush(AIndex); brush) {
            FState.Brush = *brush;
            FState.MonoPattern = QImage();
            return;
        }
        const gdi::TStockObject stock = gdi::StockOf(AIndex);
        if (stock == gdi::TStockObject::WhitePen || stock == gdi::TStockObject::BlackPen) {
            FState.Pen = QPen(stock == gdi::TStockObject::WhitePen ? Qt::white : Qt::black, 0);
            FState.NullPen = false;
        } else if (stock == gdi::TStockObject::NullPen) {
            FState.NullPen = true;
        } else if (gdi::IsStockFont(stock)) {
            FState.Font = TLogFont {};
        }
        return;
    }
    const TGdiObject& object = FObjects.At(AIndex);
    if (const auto* brush = std::get_if<QBrush>(&object)) {
        FState.Brush = *brush;
        FState.MonoPattern = QImage();
    } else if (const auto* mono = std::get_if<TMonoBrush>(&object)) {
        FState.MonoPattern = mono->Pattern;
        FState.Brush = MonoBrush(mono->Pattern);
    } else if (const auto* font = std::get_if<TLogFont>(&object))
        FState.Font = *font;
    else
        SelectPen(object);
}

std::optional<QBrush> TMetafileCanvas::ObjectBrush(uint32_t AIndex)
{
    if (gdi::IsStock(AIndex))
        return gdi::StockBrush(gdi::StockOf(AIndex));
    if (const auto* brush = FObjects.Find<QBrush>(AIndex))
        return *brush;
    if (const auto* mono = FObjects.Find<TMonoBrush>(AIndex))
        return MonoBrush(mono->Pattern);
    return std::nullopt;
}

// ---- drawing

std::optional<QTransform> TMetafileCanvas::LogicalToOutput() const
{
    const QTransform m = LogicalToDevice() * FDevice;
    const double entries[] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
    for (const double e : entries)
        if (!std::isfinite(e) || std::abs(e) > 1e9)
            return std::nullopt;
    if (m.determinant() == 0 || !std::isfinite(m.determinant()))
        return std::nullopt;
    return m;
}

int64_t TMetafileCanvas::PixelsWithinClip(const QRectF& AOutputBounds) const
{
    const QRectF box = ClipBox();
    const QRectF shown = AOutputBounds.normalized() & box;
    const double area = shown.width() * shown.height();
    // Not a number, for bounds that are not, is no pixel.
    return area > 0 ? static_cast<int64_t>(std::ceil(std::min(area, box.width() * box.height()))) : 0;
}

int64_t TMetafileCanvas::PixelCost(const QBrush& ABrush) const
{
    if (ABrush.style() != Qt::SolidPattern)
        return TPlayBudget::RichPixel;
    const bool plain = ABrush.color().alpha() == 255 && FPainter.compositionMode() == QPainter::CompositionMode_SourceOver;
    return plain ? TPlayBudget::PlainPixel : TPlayBudget::BlendedPixel;
}

int64_t TMetafileCanvas::BrushSetUp(const QBrush& ABrush)
{
    return ABrush.gradient() ? TPlayBudget::StopSetUp * ABrush.gradient()->stops().size() : 0;
}

bool TMetafileCanvas::HatchGapsFilled(const QBrush& ABrush) const
{
    return FState.Opaque && gdi::IsHatch(ABrush);
}

QRectF TMetafileCanvas::VisiblePart(const QRectF& ABox, const QTransform& AToOutput) const
{
    return ABox.normalized() & AToOutput.inverted().mapRect(ClipBox());
}

void TMetafileCanvas::FillVisible(const QRectF& ABox, const QBrush& ABrush)
{
    const QTransform toOutput = FPainter.transform();
    if (HatchGapsFilled(ABrush))
        FillVisible(ABox, FState.BkColour);
    // Turned or sheared on the output, a box is no rectangle there: it is filled as a shape, its
    // edges walked in every band of rows, so it is cut to the clip and counted as one.
    if (toOutput.type() > QTransform::TxScale) {
        QPainterPath box;
        box.addRect(ABox.normalized());
        return FillWithinClip(box, ABrush, toOutput);
    }
    const QRectF shown = VisiblePart(ABox, toOutput);
    if (FBudget.SpendDrawing(PixelsWithinClip(toOutput.mapRect(shown)), PixelCost(ABrush), TPlayBudget::ShapeSetUp + BrushSetUp(ABrush)))
        FPainter.fillRect(shown, ABrush);
}

bool TMetafileCanvas::Apply(std::optional<QRectF> AAlsoWithin)
{
    const std::optional<QTransform> m = LogicalToOutput();
    if (!m || WorkExhausted())
        return false;
    if (AAlsoWithin) { // for one drawing only: the painter's clip is the state's again after it
        const QRegion clip = ClipRegion() & RegionOfRect(AAlsoWithin->normalized(), *m);
        FBudget.SpendClip(clip.rectCount());
        FPainter.resetTransform();
        FPainter.setClipRegion(clip);
        FClipApplied = false;
    } else if (!FClipApplied) { // the clip changes far less often than drawing happens: set it only when it did
        FBudget.SpendClip(ClipRegion().rectCount());
        FPainter.resetTransform();
        FPainter.setClipRegion(ClipRegion());
        FClipApplied = true;
    }
    FPainter.setTransform(*m);
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, FState.StretchMode == HalftoneStretch);
    return true;
}

QPen TMetafileCanvas::EffectivePen() const
{
    if (FState.NullPen)
        return QPen(Qt::NoPen);
    QPen pen = FState.Pen;
    const QTransform m = LogicalToDevice() * FDevice;
    const double scale = std::sqrt(std::abs(m.determinant())); // Apply has made sure it is finite
    if (!pen.isCosmetic() && pen.widthF() * scale > MaxPenWidth)
        pen.setWidthF(MaxPenWidth / std::max(scale, 1e-9));
    // A pen mapped to less than a pixel is drawn a pixel wide, as the screen draws it, not as a
    // faint smear.
    if (!pen.isCosmetic() && pen.widthF() * scale < 1) {
        pen.setCosmetic(true);
        pen.setWidthF(1);
    }
    return pen;
}

bool TMetafileCanvas::ApplyRop2(QBrush* ABrush, QPen* APen)
{
    auto paint = [&](QColor AColour) {
        if (ABrush->style() != Qt::NoBrush)
            *ABrush = QBrush(AColour);
        APen->setColor(AColour);
    };
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (FState.Rop2) {
    case TRop2::Black: paint(Qt::black); break;
    case TRop2::White: paint(Qt::white); break;
    case TRop2::Not: mode = QPainter::RasterOp_NotDestination; break;
    case TRop2::XorPen: mode = QPainter::RasterOp_SourceXorDestination; break;
    case TRop2::MaskPen: mode = QPainter::RasterOp_SourceAndDestination; break;
    case TRop2::MergePen: mode = QPainter::RasterOp_SourceOrDestination; break;
    case TRop2::Nop: return false;
    default: break;
    }
    FPainter.setCompositionMode(mode);
    return true;
}

void TMetafileCanvas::DrawShape(const QPainterPath& APath, bool AStroke, bool AFill)
{
    if (FInPath) {
        FPath.addPath(APath);
        return;
    }
    if (!Apply())
        return;
    const QTransform toOutput = *LogicalToOutput(); // Apply has made sure there is one
    QPainterPath path = APath;
    path.setFillRule(FState.FillRule);
    QBrush brush = FState.Brush;
    QPen pen = EffectivePen();
    if (!ApplyRop2(&brush, &pen))
        return;
    if (AFill && brush.style() != Qt::NoBrush) {
        if (HatchGapsFilled(brush))
            FillWithinClip(path, FState.BkColour, toOutput);
        FillWithinClip(path, brush, toOutput);
    }
    if (AStroke && pen.style() != Qt::NoPen) {
        const double scale = std::sqrt(std::abs(toOutput.determinant()));
        const double width = pen.isCosmetic() ? 1 : pen.widthF() * scale;
        const QRectF clipBox = ClipBox();
        // Both sides of each segment, and its width at every join.
        const double joins = std::min(width, clipBox.width() + clipBox.height()) * path.elementCount();
        const int64_t edges = EdgeWork(path, toOutput, clipBox);
        // The pixels a line covers: its bounds within the clip, or its length as wide as it is.
        const double reach = width * std::max(1.0, pen.miterLimit()) + 1;
        const int64_t covered = std::min(PixelsWithinClip(toOutput.mapRect(path.controlPointRect()).adjusted(-reach, -reach, reach, reach)),
            edges * static_cast<int64_t>(std::ceil(std::min(width, clipBox.width() + clipBox.height()))));
        if (!FBudget.SpendEdges(2 * edges + static_cast<int64_t>(joins)) || !FBudget.SpendDrawing(covered, PixelCost(pen.brush()), TPlayBudget::ShapeSetUp))
            return FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QRectF box = clipBox.adjusted(reach, reach, -reach, -reach);
        if (!pen.isCosmetic() && pen.style() == Qt::SolidLine && !box.contains(toOutput.mapRect(path.controlPointRect()))) {
            // A wide line reaching beyond the clip is filled as its outline, which is cut to the
            // clip like any area. (Qt's own stroke of it costs as far as the line reaches; thin
            // and dashed lines Qt cuts to the device itself.)
            QPainterPathStroker stroker(pen);
            stroker.setCurveThreshold(0.25 / scale);
            FillWithinClip(stroker.createStroke(path), pen.brush(), toOutput);
        } else {
            // One-pixel lines are drawn whole pixels at full colour, as the screen draws them.
            FPainter.setRenderHint(QPainter::Antialiasing, !pen.isCosmetic());
            FPainter.strokePath(path, pen);
            FPainter.setRenderHint(QPainter::Antialiasing);
        }
    }
    FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QRectF TMetafileCanvas::ClipBox() const
{
    return QRectF(ClipRegion().boundingRect()).adjusted(-1, -1, 1, 1); // a pixel more for smoothed edges
}

void TMetafileCanvas::FillWithinClip(const QPainterPath& APath, const QBrush& ABrush, const QTransform& AToOutput)
{
    const QRectF box = ClipBox();
    const QRectF reach = AToOutput.mapRect(APath.controlPointRect());
    if (!FBudget.SpendDrawing(PixelsWithinClip(reach), PixelCost(ABrush), TPlayBudget::ShapeSetUp + BrushSetUp(ABrush)))
        return;
    if (box.contains(reach) && !FillsInBands(APath.elementCount(), reach.height())) {
        if (FBudget.SpendEdges(EdgeWork(APath, AToOutput, box)))
            FPainter.fillPath(APath, ABrush);
        return;
    }
    // Cut in output pixels, where the box is a rectangle: the brush follows the mapping there.
    const QPainterPath cut = CutToBox(AToOutput.map(APath), box);
    if (!FBudget.SpendEdges(EdgeWork(cut, QTransform(), box)))
        return;
    QBrush brush = ABrush;
    brush.setTransform(ABrush.transform() * AToOutput);
    FPainter.resetTransform();
    FillInTiles(FPainter, cut, brush);
    FPainter.setTransform(AToOutput);
}

void TMetafileCanvas::FillInTiles(QPainter& APainter, const QPainterPath& ACut, const QBrush& ABrush)
{
    int64_t left = FBudget.EdgesLeft();
    FillInBands(APainter, ACut, ABrush, left);
    FBudget.SetEdgesLeft(left);
}

void TMetafileCanvas::MoveTo(QPointF APoint)
{
    FState.Current = APoint;
    if (FInPath)
        FPath.moveTo(APoint);
}

void TMetafileCanvas::LineTo(QPointF APoint)
{
    if (FInPath) {
        if (FPath.elementCount() == 0)
            FPath.moveTo(FState.Current);
        FPath.lineTo(APoint);
    } else {
        QPainterPath line(FState.Current);
        line.lineTo(APoint);
        DrawShape(line, true, false);
    }
    FState.Current = APoint;
}

void TMetafileCanvas::Polyline(const QPolygonF& APoints)
{
    if (APoints.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(APoints);
    DrawShape(path, true, false);
}

void TMetafileCanvas::PolylineTo(const QPolygonF& APoints)
{
    for (const QPointF& p : APoints)
        LineTo(p);
}

void TMetafileCanvas::Polygon(const QPolygonF& APoints)
{
    PolyPolygon({APoints});
}

void TMetafileCanvas::PolyPolygon(const std::vector<QPolygonF>& APolygons)
{
    QPainterPath path;
    for (const QPolygonF& polygon : APolygons) {
        if (polygon.size() < 2)
            continue;
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    DrawShape(path, true, true);
}

void TMetafileCanvas::PolyBezier(const QPolygonF& APoints, bool AFromCurrent)
{
    if (!AFromCurrent && APoints.isEmpty())
        return;
    const QPointF start = AFromCurrent ? FState.Current : APoints[0];
    QPainterPath local;
    // In a path, a curve from the current position goes on with the figure under way.
    QPainterPath& target = FInPath ? FPath : local;
    if (!FInPath || !AFromCurrent || FPath.elementCount() == 0)
        target.moveTo(start);
    for (qsizetype i = AFromCurrent ? 0 : 1; i + 2 < APoints.size(); i += 3)
        target.cubicTo(APoints[i], APoints[i + 1], APoints[i + 2]);
    if (AFromCurrent)
        FState.Current = target.currentPosition();
    if (!FInPath)
        DrawShape(local, true, false);
}

void TMetafileCanvas::Rectangle(QRectF ABox)
{
    QPainterPath path;
    path.addRect(ABox.normalized());
    DrawShape(path, true, true);
}

void TMetafileCanvas::RoundRect(QRectF ABox, QSizeF ACorner)
{
    QPainterPath path;
    path.addRoundedRect(ABox.normalized(), std::abs(ACorner.width()) / 2, std::abs(ACorner.height()) / 2);
    DrawShape(path, true, true);
}

void TMetafileCanvas::Ellipse(QRectF ABox)
{
    QPainterPath path;
    path.addEllipse(ABox.normalized());
    DrawShape(path, true, true);
}

void TMetafileCanvas::Arc(QRectF ABox, QPointF AStart, QPointF AEnd, TArc AKind)
{
    const QRectF box = ABox.normalized();
    if (box.isEmpty())
        return;
    const double start = AngleOf(box, AStart);
    double sweep = AngleOf(box, AEnd) - start;
    // Arcs run counter-clockwise unless the arc direction says otherwise; a logical y axis that
    // points up turns the direction round on the device.
    const bool flipped = LogicalToDevice().determinant() < 0;
    const bool clockwise = FState.ArcClockwise != flipped;
    if (clockwise) {
        if (sweep >= 0)
            sweep -= 360;
    } else if (sweep <= 0) {
        sweep += 360;
    }
    // arcTo joins the point it starts from to the arc's start with a line: the centre for a pie,
    // the current position for an arc drawn on from it.
    QPainterPath path;
    if (AKind == TArc::Pie)
        path.moveTo(Centre(box));
    else if (AKind == TArc::ArcTo && !FInPath)
        path.moveTo(FState.Current);
    else
        path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    if (AKind == TArc::Chord || AKind == TArc::Pie)
        path.closeSubpath();
    if (AKind == TArc::ArcTo)
        FState.Current = path.currentPosition();
    DrawShape(path, true, AKind == TArc::Chord || AKind == TArc::Pie);
}

void TMetafileCanvas::AngleArc(QPointF ACentre, double ARadius, double AStart, double ASweep)
{
    const QRectF box(ACentre.x() - ARadius, ACentre.y() - ARadius, 2 * ARadius, 2 * ARadius);
    // Counter-clockwise on the screen: a logical y axis that points up turns the angles round.
    const double turn = LogicalToDevice().determinant() < 0 ? -1 : 1;
    QPainterPath local;
    QPainterPath& target = FInPath ? FPath : local;
    if (!FInPath || FPath.elementCount() == 0)
        target.moveTo(FState.Current);
    QPainterPath arc;
    arc.arcMoveTo(box, turn * AStart);
    target.lineTo(arc.currentPosition());
    target.arcTo(box, turn * AStart, turn * ASweep);
    FState.Current = target.currentPosition();
    if (!FInPath)
        DrawShape(local, true, false);
}

void TMetafileCanvas::PolyDraw(const QPolygonF& APoints, const std::vector<unsigned char>& ATypes)
{
    enum : unsigned char { Close = 1, Line = 2, Curve = 4, Move = 6 };
    QPainterPath local;
    QPainterPath& target = FInPath ? FPath : local;
    if (!FInPath || FPath.elementCount() == 0)
        target.moveTo(FState.Current);
    QPointF figureStart = FState.Current;
    const size_t count = std::min<size_t>(static_cast<size_t>(APoints.size()), ATypes.size());
    for (size_t i = 0; i < count; ++i) {
        const QPointF point = APoints[static_cast<qsizetype>(i)];
        switch (ATypes[i] & ~Close) {
        case Move:
            target.moveTo(point);
            figureStart = point;
            break;
        case Line: target.lineTo(point); break;
        case Curve:
            if (i + 2 >= count)
                return DrawShape(local, true, false); // a curve without its points ends the figures
            target.cubicTo(point, APoints[static_cast<qsizetype>(i + 1)], APoints[static_cast<qsizetype>(i + 2)]);
            i += 2;
            break;
        default: break;
        }
        if (ATypes[i] & Close) {
            target.closeSubpath();
            target.moveTo(figureStart);
        }
    }
    FState.Current = target.currentPosition();
    if (!FInPath)
        DrawShape(local, true, false);
}

void TMetafileCanvas::FillArea(const QPainterPath& AArea, const QBrush& ABrush, TRop2 ARop2)
{
    // Drawn now even within a path bracket: regions and gradients are no part of paths.
    TState state = FState;
    state.Brush = ABrush;
    state.NullPen = true;
    state.FillRule = Qt::WindingFill;
    state.Rop2 = ARop2;
    DrawAside(AArea, state, false, true);
}

void TMetafileCanvas::DrawAside(const QPainterPath& AShape, const TState& AState, bool AStroke, bool AFill)
{
    const TState kept = FState;
    const bool inPath = FInPath;
    FState = AState;
    FInPath = false;
    DrawShape(AShape, AStroke, AFill);
    FInPath = inPath;
    FState = kept;
}

namespace {

// The rectangles' area, filled by winding: a region's rectangles do not overlap, so every point
// of it is wound round once. With AInset, less the area of the rectangles as far inside them, whose
// figures wind the other way.
QPainterPath Area(const std::vector<QRectF>& ARects, std::optional<QSizeF> AInset = std::nullopt)
{
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    for (const QRectF& rect : ARects) {
        const QRectF box = rect.normalized();
        area.addRect(box);
        if (!AInset)
            continue;
        const QRectF inner = box.adjusted(AInset->width(), AInset->height(), -AInset->width(), -AInset->height());
        if (inner.isValid())
            area.addPolygon(QPolygonF({inner.topLeft(), inner.bottomLeft(), inner.bottomRight(), inner.topRight(), inner.topLeft()}));
    }
    return area;
}

} // namespace

void TMetafileCanvas::Stroke(const QPainterPath& AShape, const QPen& APen)
{
    TState state = FState;
    state.Pen = APen;
    state.NullPen = false;
    DrawAside(AShape, state, true, false);
}

void TMetafileCanvas::FillRegion(const std::vector<QRectF>& ARects, const QBrush& ABrush)
{
    if (FBudget.SpendRectangles(int64_t(ARects.size())))
        FillArea(Area(ARects), ABrush, FState.Rop2);
}

void TMetafileCanvas::FrameRegion(const std::vector<QRectF>& ARects, const QBrush& ABrush, QSizeF AFrame)
{
    // The region's edge, as wide and high inward as the frame asks: the region less itself shrunk.
    if (FBudget.SpendRectangles(int64_t(2 * ARects.size())))
        FillArea(Area(ARects, AFrame), ABrush, FState.Rop2);
}

void TMetafileCanvas::InvertRegion(const std::vector<QRectF>& ARects)
{
    if (FBudget.SpendRectangles(int64_t(ARects.size())))
        FillArea(Area(ARects), QBrush(Qt::white), TRop2::XorPen); // white exclusive-or what is there
}

void TMetafileCanvas::GradientRects(const std::vector<TGradientVertex>& AVertices, const std::vector<std::pair<uint32_t, uint32_t>>& ARects, bool AVertical)
{
    const std::optional<QTransform> toOutput = LogicalToOutput();
    if (!toOutput)
        return;
    for (const auto& [first, second] : ARects) {
        if (!FBudget.SpendRectangles(int64_t(1)))
            return;
        if (first >= AVertices.size() || second >= AVertices.size())
            continue;
        const TGradientVertex& a = AVertices[first];
        const TGradientVertex& b = AVertices[second];
        const QRectF box = QRectF(a.Point, b.Point).normalized();
        if (PixelsWithinClip(toOutput->mapRect(box)) == 0)
            continue;
        QLinearGradient gradient(a.Point, AVertical ? QPointF(a.Point.x(), b.Point.y()) : QPointF(b.Point.x(), a.Point.y()));
        gradient.setColorAt(0, a.Colour);
        gradient.setColorAt(1, b.Colour);
        QPainterPath path;
        path.addRect(box);
        FillArea(path, QBrush(gradient), FState.Rop2);
    }
}

void TMetafileCanvas::GradientTriangles(const std::vector<TGradientVertex>& AVertices, const std::vector<std::array<uint32_t, 3>>& ATriangles)
{
    const std::optional<QTransform> toOutput = LogicalToOutput();
    if (!toOutput)
        return;
    for (const auto& triangle : ATriangles) {
        if (triangle[0] >= AVertices.size() || triangle[1] >= AVertices.size() || triangle[2] >= AVertices.size())
            continue;
        const TGradientVertex* corners[] = {&AVertices[triangle[0]], &AVertices[triangle[1]], &AVertices[triangle[2]]};
        const QPointF a = toOutput->map(corners[0]->Point), b = toOutput->map(corners[1]->Point), c = toOutput->map(corners[2]->Point);
        const double area = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
        const QRect box = (QPolygonF({a, b, c}).boundingRect() & ClipBox()).toAlignedRect();
        if (area == 0 || !FBudget.SpendDrawing(box.isEmpty() ? 0 : int64_t(box.width()) * box.height(), TPlayBudget::CostlyPixel, TPlayBudget::RectangleSetUp))
            continue;
        // Each pixel's colour mixes the corners' by its centre's barycentric weights.
        QImage shade(box.size(), QImage::Format_RGB32);
        for (int y = 0; y < box.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shade.scanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                const QPointF p(box.left() + x + 0.5, box.top() + y + 0.5);
                double weights[3] = {((b.x() - p.x()) * (c.y() - p.y()) - (c.x() - p.x()) * (b.y() - p.y())) / area,
                    ((c.x() - p.x()) * (a.y() - p.y()) - (a.x() - p.x()) * (c.y() - p.y())) / area, 0};
                weights[0] = std::clamp(weights[0], 0.0, 1.0);
                weights[1] = std::clamp(weights[1], 0.0, 1.0 - weights[0]);
                weights[2] = 1 - weights[0] - weights[1];
                double rgb[3] = {0, 0, 0};
                for (int k = 0; k < 3; ++k) {
                    rgb[0] += weights[k] * corners[k]->Colour.red();
                    rgb[1] += weights[k] * corners[k]->Colour.green();
                    rgb[2] += weights[k] * corners[k]->Colour.blue();
                }
                line[x] = qRgb(static_cast<int>(std::lround(rgb[0])), static_cast<int>(std::lround(rgb[1])), static_cast<int>(std::lround(rgb[2])));
            }
        }
        QPainterPath path;
        path.addPolygon(QPolygonF({corners[0]->Point, corners[1]->Point, corners[2]->Point}));
        path.closeSubpath();
        // The shade lies in output pixels; the brush is given in logical units.
        QBrush brush(shade);
        brush.setTransform(QTransform::fromTranslate(box.left(), box.top()) * toOutput->inverted());
        FillArea(path, brush, FState.Rop2);
    }
}

void TMetafileCanvas::SetPixel(QPointF APoint, QColor AColour)
{
    if (Apply())
        FillVisible(QRectF(APoint, QSizeF(1, 1)), AColour);
}

void TMetafileCanvas::FillRect(QRectF ABox, const QBrush& ABrush)
{
    if (Apply())
        FillVisible(ABox, ABrush);
}
