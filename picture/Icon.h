#pragma once
// Icon files: a directory of pictures of several sizes, each a device-independent bitmap with a
// transparency mask, or PNG data. The largest, deepest one is drawn.
#include "picture/Bytes.h"
#include "picture/Graphic.h"

class TIcon : public TGraphic {
public:
    static bool CanLoadFromStream(TStream& AStream);
    static const TGraphicClass Class;

    void LoadFromStream(TStream& AStream) override;
    // The icon file as it was loaded.
    void SaveToStream(TStream& AStream) const override;
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    QString KindName() const override { return QStringLiteral("icon"); }

protected:
    const QImage& Pixels() override { return FImage; }

private:
    TBytes FData;
    QImage FImage;
};
