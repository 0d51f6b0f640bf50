#pragma once
// What a play of EMF+ records keeps from record to record: its objects and the parts of objects
// continued in later records. The world transform, the page transform and the saved states are
// the canvas's: its world transform, its mapping (world units to reference device pixels) and its
// saved states.
#include <cstdint>
#include <map>
#include <vector>

#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/emfplus/EmfPlusObjects.h"

namespace emfplus {

struct TPlay {
    TPlay(TMetafileCanvas& ACanvas, double ADpi) : Canvas(ACanvas), Dpi(ADpi) {}

    TMetafileCanvas& Canvas;
    double Dpi; // of the reference device, whose pixels are the canvas's device units
    std::map<uint8_t, TObject> Objects;
    std::map<uint8_t, std::vector<unsigned char>> Parts;

    // The page transform: reference device pixels a world unit makes.
    void SetPageScale(double AScale)
    {
        Canvas.SetMapMode(TMetafileCanvas::MmAnisotropic);
        Canvas.SetWindowExt(QSizeF(1, 1));
        Canvas.SetViewportExt(QSizeF(AScale, AScale));
    }
    double PageScale() const { return Canvas.PageToDevice().m11(); }
};

} // namespace emfplus
