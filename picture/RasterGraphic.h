#pragma once
// A picture whose pixels are decoded as it loads and whose file is saved back exactly as loaded.
#include "picture/Bytes.h"
#include "picture/Graphic.h"

class TRasterGraphic : public TGraphic {
public:
    void SaveToStream(TStream& AStream) const override;
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }

protected:
    const QImage& Pixels() override { return FImage; }
    // Keeps what a load that succeeded read and decoded.
    void Loaded(TBytes AData, QImage AImage);

private:
    TBytes FData;
    QImage FImage;
};
