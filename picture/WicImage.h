#pragma once
// Pictures read by the imaging codecs, registered for TIFF files. Their test never answers yes,
// so a stream is never taken for one; opened directly, they read what Qt's readers can.
#include "picture/Bytes.h"
#include "picture/Graphic.h"

class TWICImage : public TGraphic {
public:
    static bool CanLoadFromStream(TStream&) { return false; }
    static const TGraphicClass Class;

    void LoadFromStream(TStream& AStream) override;
    void SaveToStream(TStream& AStream) const override;
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    QString KindName() const override { return QStringLiteral("codec picture"); }

protected:
    const QImage& Pixels() override { return FImage; }

private:
    TBytes FData;
    QImage FImage;
};
