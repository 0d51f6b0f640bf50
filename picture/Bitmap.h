#pragma once
// Bitmap files: the 14-byte file header "BM", then a device-independent bitmap.
#include "picture/Bytes.h"
#include "picture/Graphic.h"

class TBitmap : public TGraphic {
public:
    static bool CanLoadFromStream(TStream& AStream);
    static const TGraphicClass Class;

    // An empty rest gives an empty bitmap, 0 x 0.
    void LoadFromStream(TStream& AStream) override;
    // The bitmap file as it was loaded; nothing for an empty bitmap.
    void SaveToStream(TStream& AStream) const override;
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    QString KindName() const override { return QStringLiteral("bitmap"); }

protected:
    const QImage& Pixels() override { return FImage; }

private:
    TBytes FData;
    QImage FImage;
};
