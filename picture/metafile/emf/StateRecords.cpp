/*
 * Turns the records that set drawing state into canvas calls: window and viewport origins and
 * extents, map mode, world transform, saved states, modes, text alignment, colours and arc
 * direction. Each handler reads fixed offsets after the record's type and size, bytes 0 to 7. None
 * keeps state of its own, so ordering and effect belong to the canvas.
 */
#include "picture/metafile/emf/EmfHandlers.h"

#include <QTransform>

#include "picture/metafile/emf/EmfFields.h"

namespace emf {

void PlaySetWindowExt(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    // Horizontal extent at 8, vertical at 12, both signed.
    ACanvas.SetWindowExt(QSizeF(ARecord.I32(8), ARecord.I32(12)));
}

void PlaySetWindowOrg(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetWindowOrg(ARecord.Point(8));
}

void PlaySetViewportExt(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetViewportExt(QSizeF(ARecord.I32(8), ARecord.I32(12)));
}

void PlaySetViewportOrg(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetViewportOrg(ARecord.Point(8));
}

void PlayScaleViewportExt(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    // Fields at 8 to 20 are x numerator, x denominator, y numerator and y denominator; a zero
    // denominator drops the record, and 2/1 with 3/4 scales by 2 and 0.75.
    if (ARecord.I32(12) && ARecord.I32(20))
        ACanvas.ScaleViewportExt(double(ARecord.I32(8)) / ARecord.I32(12), double(ARecord.I32(16)) / ARecord.I32(20));
}

void PlayScaleWindowExt(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    if (ARecord.I32(12) && ARecord.I32(20))
        ACanvas.ScaleWindowExt(double(ARecord.I32(8)) / ARecord.I32(12), double(ARecord.I32(16)) / ARecord.I32(20));
}

void PlaySetMapMode(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetMapMode(ARecord.I32(8));
}

void PlaySetWorldTransform(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    
    // Six floats at 8 to 28, in QTransform's m11, m12, m21, m22, dx, dy order.
    ACanvas.SetWorldTransform(QTransform(ARecord.F32(8), ARecord.F32(12), ARecord.F32(16), ARecord.F32(20), ARecord.F32(24), ARecord.F32(28)));
}

void PlayModifyWorldTransform(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    
    // The mode number at 32 becomes a TWorldChange by value.
    ACanvas.ModifyWorldTransform(QTransform(ARecord.F32(8), ARecord.F32(12), ARecord.F32(16), ARecord.F32(20), ARecord.F32(24), ARecord.F32(28)),
        static_cast<TMetafileCanvas::TWorldChange>(ARecord.I32(32)));
}

void PlaySaveDC(TMetafileCanvas& ACanvas, const TRecord&, TEmfRecord)
{
    ACanvas.SaveDC();
}

void PlayRestoreDC(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    // The saved state to return to is read signed.
    ACanvas.RestoreDC(ARecord.I32(8));
}

void PlaySetBkMode(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetBkMode(ARecord.I32(8));
}

void PlaySetPolyFillMode(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetPolyFillMode(ARecord.I32(8));
}

void PlaySetRop2(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetRop2(ARecord.I32(8));
}

void PlaySetStretchMode(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetStretchMode(ARecord.I32(8));
}

void PlaySetTextAlign(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetTextAlign(ARecord.U32(8));
}

void PlaySetTextColor(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetTextColor(ColourRef(ARecord.U32(8)));
}

void PlaySetBkColor(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetBkColor(ColourRef(ARecord.U32(8)));
}

void PlaySetArcDirection(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    // Only 2 means clockwise; any other value gives counterclockwise.
    ACanvas.SetArcClockwise(ARecord.U32(8) == 2);
}

} // namespace emf
