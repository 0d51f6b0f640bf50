#pragma once
// Bitmap files: the 14-byte file header "BM", then a device-independent bitmap. Saved as the
// bitmap file that was loaded; an empty bitmap saves nothing.
#include "picture/RasterGraphic.h"

class TBitmap : public TRasterGraphic {
public:
    static bool CanLoadFromStream(TStream& AStream);
    static const TGraphicClass Class;

    // An empty rest gives an empty bitmap, 0 x 0.
    void LoadFromStream(TStream& AStream) override;
    QString KindName() const override { return QStringLiteral("bitmap"); }
};
