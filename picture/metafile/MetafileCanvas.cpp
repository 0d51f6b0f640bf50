#include "picture/metafile/MetafileCanvas.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineF>
#include <QRawFont>
#include <cmath>
#include <numbers>

#include "picture/metafile/CharacterSets.h"
#include "picture/metafile/PlayBudget.h"
#include "picture/metafile/RasterOperations.h"
#include "picture/metafile/gdi/Palettes.h"
#include "picture/metafile/gdi/PensAndBrushes.h"
#include "picture/metafile/gdi/StockObjects.h"
#include "picture/metafile/gdi/Text.h"
#include "picture/JpegImage.h"
#include "picture/metafile/PathCutting.h"
#include "picture/PixelBudget.h"

namespace {

// Saved states kept at most: real files nest a few.
constexpr size_t MaxSavedStates = 1024;
// Colours palettes may gain by being resized, all together in one play.
constexpr size_t MaxPaletteGrowth = size_t(1) << 20;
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

void TMetafileCanvas::SetObject(size_t AIndex, TGdiObject AObject)
{
    if (AIndex > 65535)
        return;
    for (size_t i = FObjects.size(); i < AIndex; ++i)
        FFree.insert(FFree.end(), i);
    if (AIndex >= FObjects.size())
        FObjects.resize(AIndex + 1);
    FFree.erase(AIndex);
    FObjects[AIndex] = std::move(AObject);
}

size_t TMetafileCanvas::FreeIndex() const
{
    return FFree.empty() ? FObjects.size() : *FFree.begin();
}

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
    FBudget.SpendDrawing(int64_t(APattern.width()) * APattern.height(), TPlayBudget::PlainPixel, 0);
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
    if (AIndex >= FObjects.size())
        return;
    const TGdiObject& object = FObjects[AIndex];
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

void TMetafileCanvas::DeleteObject(uint32_t AIndex)
{
    if (AIndex < FObjects.size()) {
        FObjects[AIndex] = std::monostate {};
        FFree.insert(AIndex);
    }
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
    const QRectF shown = VisiblePart(ABox, toOutput);
    if (HatchGapsFilled(ABrush))
        FillVisible(ABox, FState.BkColour);
    if (FBudget.SpendDrawing(PixelsWithinClip(toOutput.mapRect(shown)), PixelCost(ABrush), TPlayBudget::ShapeSetUp + BrushSetUp(ABrush)))
        FPainter.fillRect(shown, ABrush);
}

namespace {

// A part of an image stretched onto a destination: negative sizes mirror.
struct TStretch {
    QRectF Dest, Source;

    // The part of this stretch from the fractions AX of its width and AY of its height.
    TStretch Part(std::pair<double, double> AX, std::pair<double, double> AY) const
    {
        auto part = [&](const QRectF& ARect) {
            return QRectF(ARect.left() + AX.first * ARect.width(), ARect.top() + AY.first * ARect.height(), (AX.second - AX.first) * ARect.width(),
                (AY.second - AY.first) * ARect.height());
        };
        return {part(Dest), part(Source)};
    }
};

// Where AFrom to ATo lies along the span from AStart of ASize, as fractions of it within it.
std::pair<double, double> Fractions(double AFrom, double ATo, double AStart, double ASize)
{
    const double a = (AFrom - AStart) / ASize, b = (ATo - AStart) / ASize;
    return {std::clamp(std::min(a, b), 0.0, 1.0), std::clamp(std::max(a, b), 0.0, 1.0)};
}

// Of a destination span stretched from a source span, the fractions of both that hold the part
// from AShownFrom to AShownTo of the destination, widened to whole source pixels and one more.
std::pair<double, double> StretchedSpan(double AShownFrom, double AShownTo, double ADestFrom, double ADestSize, double ASourceFrom,
    double ASourceSize)
{
    const double a = ASourceFrom + (AShownFrom - ADestFrom) / ADestSize * ASourceSize;
    const double b = ASourceFrom + (AShownTo - ADestFrom) / ADestSize * ASourceSize;
    return Fractions(std::floor(std::min(a, b)) - 1, std::ceil(std::max(a, b)) + 1, ASourceFrom, ASourceSize);
}

// The stretch of the image's own pixels (within AImage) of AWhole; none when nothing of it is.
std::optional<TStretch> OwnPixels(const TStretch& AWhole, const QRectF& AImage)
{
    const QRectF source = AWhole.Source & AImage;
    if (AWhole.Dest.width() == 0 || AWhole.Dest.height() == 0 || AWhole.Source.width() == 0 || AWhole.Source.height() == 0 || source.isEmpty()
        || !std::isfinite(AWhole.Dest.width() * AWhole.Dest.height() * AWhole.Source.width() * AWhole.Source.height()))
        return std::nullopt;
    return AWhole.Part(Fractions(source.left(), source.right(), AWhole.Source.left(), AWhole.Source.width()),
        Fractions(source.top(), source.bottom(), AWhole.Source.top(), AWhole.Source.height()));
}

// The part of AOwn whose destination covers AVisible, in whole source pixels.
TStretch Covering(const TStretch& AOwn, const QRectF& AVisible)
{
    return AOwn.Part(StretchedSpan(AVisible.left(), AVisible.right(), AOwn.Dest.left(), AOwn.Dest.width(), AOwn.Source.left(), AOwn.Source.width()),
        StretchedSpan(AVisible.top(), AVisible.bottom(), AOwn.Dest.top(), AOwn.Dest.height(), AOwn.Source.top(), AOwn.Source.height()));
}

} // namespace

void TMetafileCanvas::DrawVisibleImage(const QRectF& ADest, const QImage& AImage, const QRectF& ASource)
{
    const QTransform toOutput = FPainter.transform();
    const std::optional<TStretch> own = OwnPixels({ADest, ASource}, QRectF(AImage.rect()));
    const QRectF visible = own ? VisiblePart(own->Dest, toOutput) : QRectF();
    if (visible.isEmpty())
        return void(FBudget.SpendDrawing(0, 0, TPlayBudget::ShapeSetUp));
    const TStretch part = Covering(*own, visible);
    const bool costly = FPainter.testRenderHint(QPainter::SmoothPixmapTransform) || FPainter.compositionMode() != QPainter::CompositionMode_SourceOver
        || FPainter.opacity() < 1;
    if (!FBudget.SpendDrawing(PixelsWithinClip(toOutput.mapRect(part.Dest)), costly ? TPlayBudget::CostlyPixel : TPlayBudget::RichPixel, TPlayBudget::ShapeSetUp))
        return;
    const QRectF box = ClipBox();
    if (box.adjusted(-box.width(), -box.height(), box.width(), box.height()).contains(toOutput.mapRect(part.Dest))) {
        // A destination of negative width or height mirrors the image: drawn onto its mirror image
        // under a reflection.
        const QRectF& dest = part.Dest;
        const QPointF sign(dest.width() < 0 ? -1 : 1, dest.height() < 0 ? -1 : 1);
        FPainter.setTransform(QTransform::fromTranslate(-dest.left(), -dest.top()) * QTransform::fromScale(sign.x(), sign.y())
            * QTransform::fromTranslate(dest.left(), dest.top()) * toOutput);
        FPainter.drawImage(QRectF(dest.topLeft(), QSizeF(std::abs(dest.width()), std::abs(dest.height()))), AImage, part.Source);
        FPainter.setTransform(toOutput);
        return;
    }
    // Source pixels larger than the clip: the part that shows is filled with the image as a
    // pattern laid where drawing it would put it, so that nothing is rasterised beyond the clip.
    QBrush pattern(AImage);
    pattern.setTransform(QTransform::fromTranslate(-own->Source.left(), -own->Source.top())
        * QTransform::fromScale(own->Dest.width() / own->Source.width(), own->Dest.height() / own->Source.height())
        * QTransform::fromTranslate(own->Dest.left(), own->Dest.top()));
    FPainter.fillRect(visible, pattern);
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

void TMetafileCanvas::DrawImage(QRectF ADest, const QImage& AImage, QRectF ASource)
{
    if (!AImage.isNull() && Apply())
        DrawVisibleImage(ADest, AImage, ASource);
}

void TMetafileCanvas::Blit(QRectF ADest, const QImage& AImage, QRectF ASource, uint32_t ARop)
{
    const unsigned index = RopIndex(ARop);
    if (index == rop::Destination)
        return;
    if (!RopUsesSource(index)) {
        if (index == rop::Pattern)
            return FillRect(ADest, FState.Brush); // the brush's own pattern
        // Of a solid pattern: a pixel of any source stretched over the destination.
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(Qt::black);
        return DrawCombined(ADest, CombineByRop(pixel, index, index, FState.Brush.color().rgb()), QRectF(0, 0, 1, 1));
    }
    if (AImage.isNull())
        return;
    const QPainter::CompositionMode direct = index == rop::SourceAnd ? QPainter::RasterOp_SourceAndDestination
        : index == rop::SourceOr                                     ? QPainter::RasterOp_SourceOrDestination
        : index == rop::SourceXor                                    ? QPainter::RasterOp_SourceXorDestination
                                                                     : QPainter::CompositionMode_SourceOver;
    if (index != rop::Source && direct == QPainter::CompositionMode_SourceOver)
        return CombinedBlit(ADest, AImage, ASource, index, index, QImage(), QPoint());
    FPainter.setCompositionMode(direct);
    DrawImage(ADest, AImage, ASource);
    FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TMetafileCanvas::DrawCombined(const QRectF& ADest, const TRopImages& AImages, const QRectF& ASource)
{
    if (AImages.Give.isNull())
        return;
    if (AImages.KeepsNothing)
        return DrawImage(ADest, AImages.Give, ASource);
    if (!AImages.KeepsAll) {
        FPainter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        DrawImage(ADest, AImages.Keep, ASource);
    }
    if (!AImages.GivesNothing) {
        FPainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        DrawImage(ADest, AImages.Give, ASource);
    }
    FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QImage TMetafileCanvas::PlacedMask(const QRect& APart, QRectF ASource, const QImage& AMask, QPoint AMaskAt)
{
    QImage placed(APart.size(), QImage::Format_Grayscale8);
    if (placed.isNull())
        return {};
    const QImage mask = AMask.convertToFormat(QImage::Format_Grayscale8);
    // The mask's pixel under the part's corner: record fields, summed where they cannot overflow.
    const int64_t maskLeft = int64_t(AMaskAt.x()) + APart.left() - static_cast<int64_t>(ASource.left());
    const int64_t maskTop = int64_t(AMaskAt.y()) + APart.top() - static_cast<int64_t>(ASource.top());
    for (int y = 0; y < placed.height(); ++y) {
        uchar* line = placed.scanLine(y);
        const int64_t maskY = maskTop + y;
        const uchar* maskLine = maskY >= 0 && maskY < mask.height() ? mask.constScanLine(static_cast<int>(maskY)) : nullptr;
        for (int x = 0; x < placed.width(); ++x) {
            const int64_t maskX = maskLeft + x;
            line[x] = maskLine && maskX >= 0 && maskX < mask.width() ? maskLine[maskX] : 0;
        }
    }
    return placed;
}

void TMetafileCanvas::CombinedBlit(QRectF ADest, const QImage& AImage, QRectF ASource, unsigned AForeground, unsigned ABackground,
    const QImage& AMask, QPoint AMaskAt)
{
    const QRect part = ASource.toAlignedRect() & AImage.rect();
    if (part.isEmpty() || ASource.width() == 0 || ASource.height() == 0 || !Apply())
        return;
    // Every pixel of the part is combined before any is drawn.
    if (!FBudget.SpendDrawing(int64_t(part.width()) * part.height(), TPlayBudget::RichPixel, TPlayBudget::ShapeSetUp))
        return;
    const QImage mask = AMask.isNull() ? QImage() : PlacedMask(part, ASource, AMask, AMaskAt);
    // Where the whole pixels of the source land within the destination.
    const QRectF dest(ADest.left() + (part.left() - ASource.left()) * ADest.width() / ASource.width(),
        ADest.top() + (part.top() - ASource.top()) * ADest.height() / ASource.height(), part.width() * ADest.width() / ASource.width(),
        part.height() * ADest.height() / ASource.height());
    DrawCombined(dest, CombineByRop(AImage.copy(part), AForeground, ABackground, FState.Brush.color().rgb(), mask), QRectF(0, 0, part.width(), part.height()));
}

void TMetafileCanvas::MaskBlit(QRectF ADest, const QImage& AImage, QRectF ASource, const QImage& AMask, QPoint AMaskAt, uint32_t AForeground,
    unsigned ABackground)
{
    if (AMask.isNull())
        return Blit(ADest, AImage, ASource, AForeground);
    if (!AImage.isNull())
        CombinedBlit(ADest, AImage, ASource, RopIndex(AForeground), ABackground, AMask, AMaskAt);
}

void TMetafileCanvas::ParallelogramBlit(const std::array<QPointF, 3>& ACorners, const QImage& AImage, QRectF ASource, const QImage& AMask,
    QPoint AMaskAt)
{
    const QRect shown = ASource.toAlignedRect() & AImage.rect();
    if (shown.isEmpty() || ASource.width() == 0 || ASource.height() == 0 || !Apply())
        return;
    QImage part = AImage.copy(shown).convertToFormat(QImage::Format_ARGB32);
    if (!AMask.isNull()) { // where the mask is clear the destination stays
        const QImage mask = PlacedMask(shown, ASource, AMask, AMaskAt);
        for (int y = 0; y < part.height() && !mask.isNull(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            const uchar* maskLine = mask.constScanLine(y);
            for (int x = 0; x < part.width(); ++x)
                if (maskLine[x] <= 127)
                    line[x] = 0;
        }
    }
    // Source pixels, counted from the source's corner, onto the parallelogram in logical units.
    const QPointF across = (ACorners[1] - ACorners[0]) / ASource.width(), down = (ACorners[2] - ACorners[0]) / ASource.height();
    const QTransform onto(across.x(), across.y(), down.x(), down.y(), ACorners[0].x(), ACorners[0].y());
    const QTransform toOutput = onto * FPainter.transform();
    if (!std::isfinite(toOutput.determinant()) || toOutput.determinant() == 0)
        return;
    FPainter.setTransform(toOutput);
    DrawVisibleImage(QRectF(QPointF(shown.topLeft()) - ASource.topLeft(), QSizeF(part.size())), part, QRectF(part.rect()));
}

void TMetafileCanvas::AlphaBlit(QRectF ADest, QImage AImage, QRectF ASource, int AConstantAlpha, bool AOwnAlpha)
{
    if (AImage.isNull() || !Apply())
        return;
    if (!AOwnAlpha)
        AImage = AImage.convertToFormat(QImage::Format_RGB32); // its fourth byte means nothing
    FPainter.setOpacity(std::clamp(AConstantAlpha, 0, 255) / 255.0);
    DrawVisibleImage(ADest, AImage, ASource);
    FPainter.setOpacity(1);
}

void TMetafileCanvas::TransparentBlit(QRectF ADest, const QImage& AImage, QRectF ASource, QColor ATransparent)
{
    if (AImage.isNull() || !Apply())
        return;
    QImage keyed = AImage.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ATransparent.rgb() & RGB_MASK;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    DrawVisibleImage(ADest, keyed, ASource);
}

std::optional<QBrush> TMetafileCanvas::ObjectBrush(uint32_t AIndex)
{
    if (gdi::IsStock(AIndex))
        return gdi::StockBrush(gdi::StockOf(AIndex));
    if (AIndex >= FObjects.size())
        return std::nullopt;
    if (const auto* brush = std::get_if<QBrush>(&FObjects[AIndex]))
        return *brush;
    if (const auto* mono = std::get_if<TMonoBrush>(&FObjects[AIndex]))
        return MonoBrush(mono->Pattern);
    return std::nullopt;
}

void TMetafileCanvas::SetPaletteEntries(uint32_t AIndex, size_t AStart, const std::vector<QRgb>& AColours)
{
    if (AIndex >= FObjects.size())
        return;
    if (auto* palette = std::get_if<TPalette>(&FObjects[AIndex]))
        for (size_t i = 0; i < AColours.size() && AStart + i < palette->Colours.size(); ++i)
            palette->Colours[AStart + i] = AColours[i];
}

void TMetafileCanvas::ResizePalette(uint32_t AIndex, size_t ACount)
{
    if (AIndex >= FObjects.size())
        return;
    auto* palette = std::get_if<TPalette>(&FObjects[AIndex]);
    if (!palette)
        return;
    const size_t count = std::min<size_t>(ACount, gdi::MaxPaletteEntries);
    if (count > palette->Colours.size()) { // colours no record holds: a bound on them all
        FPaletteGrowth += count - palette->Colours.size();
        if (FPaletteGrowth > MaxPaletteGrowth)
            return;
    }
    palette->Colours.resize(count, qRgb(0, 0, 0));
}

const std::vector<QRectF>* TMetafileCanvas::ObjectRegion(uint32_t AIndex) const
{
    if (AIndex >= FObjects.size())
        return nullptr;
    const auto* region = std::get_if<TRegionObject>(&FObjects[AIndex]);
    return region ? &region->Rects : nullptr;
}

QImage TMetafileCanvas::Bitmap(TDibSource ASource, bool APaletteIndices)
{
    if (APaletteIndices) {
        const auto* selected = FState.Palette < FObjects.size() ? std::get_if<TPalette>(&FObjects[FState.Palette]) : nullptr;
        ASource.PaletteColours = selected ? &selected->Colours : &gdi::DefaultPaletteColours();
    }
    const std::optional<TDibHeader> header = ReadDibHeader(ASource);
    if (!header)
        return {};
    if (!TakeBitmapPixels(header->Width, header->Height))
        return {};
    return DecodeDib(ASource);
}

QImage TMetafileCanvas::Jpeg(const unsigned char* AData, size_t ASize)
{
    const int64_t given = FBudget.JpegBlocksLeft();
    int64_t left = given;
    QImage image = DecodeJpeg(AData, ASize, [&](QSize ASize) { return TakeBitmapPixels(ASize.width(), ASize.height()); }, &left);
    FBudget.SpendJpegBlocks(given - left);
    return image;
}

QFont TMetafileCanvas::TextFont(double AScaleX, double AScaleY) const
{
    const TLogFont& logFont = FState.Font;
    QFont font(logFont.Face.isEmpty() ? gdi::DefaultFace() : logFont.Face);
    // A negative height is the em's, a positive one the cell's, of which the em is about 85 %.
    const double emHeight = logFont.Height < 0 ? -double(logFont.Height) : logFont.Height * 0.85;
    const double pixels = std::clamp(emHeight * AScaleY, 1.0, 4000.0);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    const int weight = logFont.Weight == 0 ? gdi::RegularWeight : logFont.Weight;
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight / 10 * 10, 100, 900)));
    font.setItalic(logFont.Italic);
    font.setUnderline(logFont.Underline);
    font.setStrikeOut(logFont.StrikeOut);
    if (logFont.Width > 0) { // condensed or widened as the width asks
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0)
            font.setStretch(static_cast<int>(std::clamp(100.0 * logFont.Width * AScaleX / average, 1.0, 4000.0)));
    }
    return font;
}

namespace {

// Characters as they are drawn, each in the selected face or in one of Unicode characters; a
// character of the text may become two units (a pictograph beyond the first plane), each unit
// knowing the unit of the text it came from.
struct TShownText {
    QString Characters;
    std::vector<bool> InFallback;
    std::vector<qsizetype> From;
};

// AText as drawn in AFont of ALogFont. A symbol-encoded face draws each character by its own code
// where it has a glyph for it; any other character, and every character in any other face, is
// drawn as what it stands for, in a face that has it.
TShownText Shown(const QString& AText, const TLogFont& ALogFont, const QFont& AFont)
{
    const bool symbolSet = ALogFont.CharSet == SymbolCharSet;
    const bool faceCodes = QFontDatabase::writingSystems(QFontInfo(AFont).family()).contains(QFontDatabase::Symbol);
    const QRawFont raw = faceCodes ? QRawFont::fromFont(AFont) : QRawFont();
    TShownText shown;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        const char16_t code = faceCodes ? SymbolCode(c) : 0;
        const bool inFace = !faceCodes || (code != 0 && raw.supportsCharacter(QChar(code)));
        const char32_t drawn = faceCodes && inFace ? code : ShownCharacter(c, ALogFont.Face, symbolSet);
        const qsizetype before = shown.Characters.size();
        shown.Characters.append(QChar::requiresSurrogates(drawn) ? QString::fromUcs4(&drawn, 1) : QString(QChar(char16_t(drawn))));
        for (qsizetype k = before; k < shown.Characters.size(); ++k) {
            shown.InFallback.push_back(!inFace);
            shown.From.push_back(i);
        }
    }
    return shown;
}

// The text as it stands: glyph numbers.
TShownText Unchanged(const QString& AText)
{
    TShownText shown {AText, std::vector<bool>(size_t(AText.size()), false), {}};
    for (qsizetype i = 0; i < AText.size(); ++i)
        shown.From.push_back(i);
    return shown;
}

// The units of the character at AAt: two for a surrogate pair, else one.
qsizetype UnitsOf(const QString& AText, qsizetype AAt)
{
    return AText[AAt].isHighSurrogate() && AAt + 1 < AText.size() && AText[AAt + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

QTransform TMetafileCanvas::TextFrame(const QTransform& AToOutput, QPointF AReference, QSizeF& AScale) const
{
    // The escapement, in tenths of a degree, turns from the logical x axis towards the negative y
    // axis: counter-clockwise on the screen where y points down, clockwise where it points up.
    const double angle = FState.Font.Escapement / 10.0 * std::numbers::pi / 180;
    const QPointF along(std::cos(angle), -std::sin(angle)), down(std::sin(angle), std::cos(angle));
    QTransform linear(AToOutput.m11(), AToOutput.m12(), AToOutput.m21(), AToOutput.m22(), 0, 0);
    // A page that neither turns nor shears never makes text run backwards; one that does turns
    // and shears the text with it.
    if (linear.m12() == 0 && linear.m21() == 0)
        linear = QTransform(std::abs(linear.m11()), 0, 0, linear.m22(), 0, 0);
    const QPointF x = linear.map(along), mappedDown = linear.map(down);
    // Glyphs are never mirrored: their downward axis lies clockwise of the baseline on the screen.
    const QPointF y = x.x() * mappedDown.y() - x.y() * mappedDown.x() < 0 ? -mappedDown : mappedDown;
    AScale = QSizeF(std::hypot(x.x(), x.y()), std::hypot(y.x(), y.y()));
    const QPointF origin = AToOutput.map(AReference);
    return QTransform(x.x() / AScale.width(), x.y() / AScale.width(), y.x() / AScale.height(), y.y() / AScale.height(), origin.x(), origin.y());
}

QPointF TMetafileCanvas::TextStart(double AWidth, const QFontMetricsF& AMetrics) const
{
    double x = 0, y = 0;
    switch (FState.TextAlign & gdi::AlignHorizontal) {
    case gdi::AlignRight: x = -AWidth; break;
    case gdi::AlignCentre: x = -AWidth / 2; break;
    default: break;
    }
    switch (FState.TextAlign & gdi::AlignVertical) {
    case gdi::AlignBottom: y = -AMetrics.descent(); break;
    case gdi::AlignBaseline: break;
    default: y = AMetrics.ascent(); break; // top
    }
    return QPointF(x, y);
}

QString TMetafileCanvas::AnsiText(QByteArrayView ABytes, std::vector<double>& ADx) const
{
    return DecodeCharacterSet(ABytes, FState.Font.CharSet, ADx);
}

void TMetafileCanvas::TextOut(QPointF AReference, const QString& AText, const std::vector<double>& ADx, std::optional<QRectF> AClipBox,
    std::optional<QRectF> AOpaqueBox, bool AGlyphIndices)
{
    const QTransform toOutput = LogicalToDevice() * FDevice;
    if (!Apply(AClipBox))
        return;
    if (AOpaqueBox)
        FillVisible(*AOpaqueBox, FState.BkColour);
    if (AText.isEmpty())
        return;
    const bool updateCurrent = FState.TextAlign & gdi::AlignUpdateCurrent;
    if (updateCurrent)
        AReference = FState.Current;

    QSizeF scale;
    const QTransform frame = TextFrame(toOutput, AReference, scale);
    const double sx = scale.width();
    const QFont font = TextFont(sx, scale.height());
    const QFontMetricsF metrics(font);
    const TShownText shown = AGlyphIndices ? Unchanged(AText) : Shown(AText, FState.Font, font);
    const QString& text = shown.Characters;
    QFont fallback = font;
    fallback.setFamily(gdi::DefaultFace());
    const QFontMetricsF fallbackMetrics(fallback);
    const QRawFont glyphFont = AGlyphIndices ? QRawFont::fromFont(font) : QRawFont();
    std::vector<double> advances;
    double width = 0, least = 0, most = 0; // the run's advance, and how far its glyphs start either way
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A unit's advance is that of the text's unit it came from, once; a pair measured whole.
        const qsizetype from = shown.From[size_t(i)];
        const bool again = i > 0 && shown.From[size_t(i - 1)] == from;
        double advance;
        if (again)
            advance = 0;
        else if (from < qsizetype(ADx.size()))
            advance = ADx[static_cast<size_t>(from)] * sx;
        else if (AGlyphIndices)
            advance = glyphFont.isValid() ? glyphFont.advancesForGlyphIndexes(QList<quint32> {text[i].unicode()}).value(0).x() : 0;
        else
            advance = (shown.InFallback[size_t(i)] ? fallbackMetrics : metrics).horizontalAdvance(text.mid(i, UnitsOf(text, i)));
        advances.push_back(advance);
        width += advance;
        least = std::min(least, width);
        most = std::max(most, width);
    }
    QPointF at = TextStart(width, metrics);
    FPainter.setTransform(frame);
    FPainter.setFont(font);
    if (FState.Opaque && !AOpaqueBox)
        FillVisible(QRectF(at.x(), at.y() - metrics.ascent(), width, metrics.height()), FState.BkColour);
    // Each glyph covers about its em square; the run's glyphs lie between its extremes and a glyph
    // beyond them. Nothing of a run outside the clip is drawn.
    const double em = font.pixelSize();
    const QRectF run(at.x() + least - em, at.y() - metrics.ascent() - em, most - least + 2 * em, metrics.height() + 2 * em);
    const int64_t glyphPixels = std::min<int64_t>(PixelsWithinClip(frame.mapRect(run)), static_cast<int64_t>(std::ceil(em * em)));
    if (!FBudget.SpendDrawing(glyphPixels * text.size(), TPlayBudget::RichPixel, TPlayBudget::GlyphSetUp * text.size()))
        return;
    FPainter.setPen(FState.TextColour);
    if (AGlyphIndices) {
        // The font's own glyphs, each at its advance: no layout, no substitution of characters.
        if (glyphFont.isValid()) {
            QGlyphRun run;
            run.setRawFont(glyphFont);
            QList<quint32> glyphs;
            QList<QPointF> positions;
            for (qsizetype i = 0; i < text.size(); ++i) {
                glyphs.append(text[i].unicode());
                positions.append(at);
                at.rx() += advances[static_cast<size_t>(i)];
            }
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            run.setUnderline(font.underline());
            run.setStrikeOut(font.strikeOut());
            FPainter.drawGlyphRun(QPointF(0, 0), run);
        }
    } else {
        // Runs of characters of one face, or each character at its own advance where they are given.
        for (qsizetype i = 0; i < text.size();) {
            const bool inFallback = shown.InFallback[size_t(i)];
            qsizetype end = i + UnitsOf(text, i);
            while (ADx.empty() && end < text.size() && shown.InFallback[size_t(end)] == inFallback)
                end += UnitsOf(text, end);
            FPainter.setFont(inFallback ? fallback : font);
            FPainter.drawText(at, text.mid(i, end - i));
            for (; i < end; ++i)
                at.rx() += advances[static_cast<size_t>(i)];
        }
    }
    if (updateCurrent)
        FState.Current = toOutput.inverted().map(frame.map(QPointF(at.x(), 0)));
}

// ---- paths and clipping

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
    if (AFill)
        path.closeSubpath();
    DrawShape(path, AStroke, AFill);
}

QRegion TMetafileCanvas::RegionOf(const QPainterPath& AOutputArea)
{
    const QRect bounds = (AOutputArea.controlPointRect() & QRectF(FLimit.boundingRect())).toAlignedRect() & FLimit.boundingRect();
    if (bounds.isEmpty())
        return {};
    if (!FBudget.SpendDrawing(int64_t(bounds.width()) * bounds.height(), TPlayBudget::RichPixel, TPlayBudget::ShapeSetUp))
        return {};
    const QRectF box = QRectF(bounds).adjusted(-1, -1, 1, 1);
    const QPainterPath area = CutToBox(AOutputArea, box);
    if (!FBudget.SpendEdges(EdgeWork(area, QTransform(), box)))
        return {};
    QImage mask(bounds.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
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
    if (AToOutput.type() > QTransform::TxScale) {
        QPainterPath area;
        area.addRect(ABox.normalized());
        return RegionOf(AToOutput.map(area));
    }
    const QRectF box = AToOutput.mapRect(ABox.normalized()) & QRectF(FLimit.boundingRect());
    const QPoint topLeft(static_cast<int>(std::lround(box.left())), static_cast<int>(std::lround(box.top())));
    const QPoint end(static_cast<int>(std::lround(box.right())), static_cast<int>(std::lround(box.bottom())));
    return QRegion(QRect(topLeft, end - QPoint(1, 1))) & FLimit;
}

void TMetafileCanvas::Combine(const QRegion& AArea, TClipCombine AMode)
{
    const QRegion current = ClipRegion();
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
    const QPointF shift = m->map(AOffset) - m->map(QPointF(0, 0));
    if (std::abs(shift.x()) > 1e6 || std::abs(shift.y()) > 1e6)
        return;
    FState.Clip = FState.Clip->translated(static_cast<int>(std::lround(shift.x())), static_cast<int>(std::lround(shift.y()))) & FLimit;
    FClipApplied = false;
}
