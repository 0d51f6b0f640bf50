#pragma once
// Icon files: a directory of pictures of several sizes, each a device-independent bitmap with a
// transparency mask, or PNG data. The largest, deepest one is drawn.
#include "picture/RasterGraphic.h"

class TIcon : public TRasterGraphic {
public:
    static bool CanLoadFromStream(TStream& AStream);
    static const TGraphicClass Class;

    void LoadFromStream(TStream& AStream) override;
    QString KindName() const override { return QStringLiteral("icon"); }
};
