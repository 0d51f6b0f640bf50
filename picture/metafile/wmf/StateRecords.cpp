/*
 * Plays the WMF records that set the canvas's drawing modes, colours, window and viewport, and
 * those that save and restore its state. Most handlers pass their parameters straight to the
 * canvas. The two scaling records first turn their numerator and denominator pairs into factors.
 */
#include "picture/metafile/wmf/WmfHandlers.h"

namespace wmf {

void PlaySetBkMode(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetBkMode(AP.I(0));
}

void PlaySetRop2(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetRop2(AP.I(0));
}

void PlaySetStretchBltMode(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetStretchMode(AP.I(0));
}

void PlaySetPolyFillMode(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetPolyFillMode(AP.I(0));
}

void PlaySetTextAlign(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetTextAlign(AP.U(0));
}

void PlaySetTextColor(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetTextColor(AP.Colour(0));
}

void PlaySetBkColor(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetBkColor(AP.Colour(0));
}

void PlaySetWindowOrg(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetWindowOrg(AP.YX(0));
}

void PlaySetWindowExt(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    // Stored height first, so the width is parameter 1.
    ACanvas.SetWindowExt(QSizeF(AP.I(1), AP.I(0)));
}

void PlayScaleWindowExt(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    // A record with either denominator zero is ignored. For x 3/2 and y 1/4, parameters 3, 2, 1
    // and 0 hold 3, 2, 1 and 4 and give factors 1.5 and 0.25.
    if (AP.I(0) && AP.I(2))
        ACanvas.ScaleWindowExt(double(AP.I(3)) / AP.I(2), double(AP.I(1)) / AP.I(0));
}

void PlayOffsetWindowOrg(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.OffsetWindowOrg(AP.YX(0));
}

// In device units: pixels of the picture at its own size.
void PlayOffsetViewportOrg(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.OffsetViewportOrg(AP.YX(0));
}

// y denominator, y numerator, x denominator, x numerator, as the window's.
void PlayScaleViewportExt(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    // The same layout and zero guard as the window's scaling.
    if (AP.I(0) && AP.I(2))
        ACanvas.ScaleViewportExt(double(AP.I(3)) / AP.I(2), double(AP.I(1)) / AP.I(0));
}

void PlaySaveDC(TMetafileCanvas& ACanvas, const TParameters&)
{
    ACanvas.SaveDC();
}

void PlayRestoreDC(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    // Read signed, since a negative count refers back from the latest save, as in GDI.
    ACanvas.RestoreDC(AP.I(0));
}

} // namespace wmf
