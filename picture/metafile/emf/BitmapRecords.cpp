#include "picture/metafile/emf/EmfHandlers.h"

#include <array>

#include "picture/metafile/emf/EmfFields.h"
#include "picture/metafile/gdi/Palettes.h"

namespace {

constexpr unsigned char SourceAlpha = 0x01; // a blend's source has an alpha of its own

} // namespace

namespace emf {

// Bit blocks: destination, operation, source and its DIB.
void PlayBitBlt(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    const QRectF dest(ARecord.Point(24), QSizeF(ARecord.I32(32), ARecord.I32(36)));
    const uint32_t rop = ARecord.U32(40);
    const QPointF sourceAt = ARecord.Point(44);
    const QImage image = RecordDib(ACanvas, ARecord, ARecord.U32(84), ARecord.U32(88), ARecord.U32(92), ARecord.U32(96), ARecord.U32(80));
    const QSizeF sourceSize = AType == TEmfRecord::StretchBlt ? QSizeF(ARecord.I32(100), ARecord.I32(104)) : dest.size();
    ACanvas.Blit(dest, image, QRectF(sourceAt, sourceSize), rop);
}

// A bit block and a mask: destination, four operations, source, DIB, mask and its DIB.
void PlayMaskBlt(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    const QRectF dest(ARecord.Point(24), QSizeF(ARecord.I32(32), ARecord.I32(36)));
    const uint32_t rop4 = ARecord.U32(40);
    const QImage image = RecordDib(ACanvas, ARecord, ARecord.U32(84), ARecord.U32(88), ARecord.U32(92), ARecord.U32(96), ARecord.U32(80));
    const QImage mask = RecordDib(ACanvas, ARecord, ARecord.U32(112), ARecord.U32(116), ARecord.U32(120), ARecord.U32(124), ARecord.U32(108));
    const QPoint maskAt(ARecord.I32(100), ARecord.I32(104));
    ACanvas.MaskBlit(dest, image, QRectF(ARecord.Point(44), dest.size()), mask, maskAt, rop4 & 0x00FFFFFF, rop4 >> 24); // the background's index
}

// A bit block onto a parallelogram: three corners, source, DIB, mask and its DIB.
void PlayPlgBlt(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    const std::array<QPointF, 3> corners {ARecord.Point(24), ARecord.Point(32), ARecord.Point(40)};
    const QRectF source(ARecord.Point(48), QSizeF(ARecord.I32(56), ARecord.I32(60)));
    const QImage image = RecordDib(ACanvas, ARecord, ARecord.U32(96), ARecord.U32(100), ARecord.U32(104), ARecord.U32(108), ARecord.U32(92));
    const QImage mask = RecordDib(ACanvas, ARecord, ARecord.U32(124), ARecord.U32(128), ARecord.U32(132), ARecord.U32(136), ARecord.U32(120));
    ACanvas.ParallelogramBlit(corners, image, source, mask, QPoint(ARecord.I32(112), ARecord.I32(116)));
}

// Stretched DIB: destination, source, operation and the DIB.
void PlayStretchDIBits(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    const QRectF dest(ARecord.Point(24), QSizeF(ARecord.I32(72), ARecord.I32(76)));
    const QRectF source(ARecord.Point(32), QSizeF(ARecord.I32(40), ARecord.I32(44)));
    const QImage image = RecordDib(ACanvas, ARecord, ARecord.U32(48), ARecord.U32(52), ARecord.U32(56), ARecord.U32(60), ARecord.U32(64));
    ACanvas.Blit(dest, image, TMetafileCanvas::FromBottom(source, image), ARecord.U32(68));
}

// DIB bits to the device, unscaled.
void PlaySetDIBitsToDevice(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    const QRectF dest(ARecord.Point(24), QSizeF(ARecord.I32(40), ARecord.I32(44)));
    const QImage image = RecordDib(ACanvas, ARecord, ARecord.U32(48), ARecord.U32(52), ARecord.U32(56), ARecord.U32(60), ARecord.U32(64));
    ACanvas.DrawImage(dest, image, TMetafileCanvas::FromBottom(QRectF(ARecord.Point(32), dest.size()), image));
}

// Laid out as a stretched block.
void PlayAlphaBlend(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    const QRectF dest(ARecord.Point(24), QSizeF(ARecord.I32(32), ARecord.I32(36)));
    const QRectF source(ARecord.Point(44), QSizeF(ARecord.I32(100), ARecord.I32(104)));
    std::optional<TDibSource> dib = RecordDibSource(ARecord, ARecord.U32(84), ARecord.U32(88), ARecord.U32(92), ARecord.U32(96));
    if (!dib)
        return;
    if (AType == TEmfRecord::AlphaBlend) { // the blend: operation, flags, constant alpha, alpha format
        const bool ownAlpha = ARecord.Has(43, 1) && (*ARecord.At(43) & SourceAlpha);
        dib->PremultipliedAlpha = ownAlpha;
        const QImage image = ACanvas.Bitmap(*dib, ARecord.U32(80) == gdi::DibPaletteColours);
        ACanvas.AlphaBlit(dest, image, source, ARecord.Has(42, 1) ? *ARecord.At(42) : 255, ownAlpha);
    } else {
        ACanvas.TransparentBlit(dest, ACanvas.Bitmap(*dib, ARecord.U32(80) == gdi::DibPaletteColours), source, ColourRef(ARecord.U32(40)));
    }
}

} // namespace emf
