#include "picture/metafile/MetafileCanvas.h"

#include <cmath>

#include "picture/JpegImage.h"
#include "picture/metafile/RasterOperations.h"
#include "picture/metafile/gdi/Palettes.h"

// The canvas's images: bitmaps of records decoded within the play's budget, stretched, blended,
// keyed and combined by raster operations, as far as they show.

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

QImage TMetafileCanvas::Bitmap(TDibSource ASource, bool APaletteIndices)
{
    if (APaletteIndices) {
        const TPalette* selected = FObjects.Find<TPalette>(FState.Palette);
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
