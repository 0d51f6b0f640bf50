#pragma once
// Pictures read by the imaging codecs, registered for TIFF files. Their test never answers yes,
// so a stream is never taken for one; opened directly, they read TIFF, PNG, GIF and JPEG files.
#include "picture/RasterGraphic.h"

class TWICImage : public TRasterGraphic {
public:
    static bool CanLoadFromStream(TStream&) { return false; }
    static const TGraphicClass Class;

    void LoadFromStream(TStream& AStream) override;
    QString KindName() const override { return QStringLiteral("codec picture"); }
};
