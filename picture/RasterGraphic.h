#pragma once
// A picture whose pixels are decoded as it loads and whose file is saved back exactly as loaded.
#include "picture/Graphic.h"

class TRasterGraphic : public TGraphic {
public:
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    void Draw(QPainter& APainter, QPoint ATopLeft) override;

protected:
    // Keeps what a load that succeeded read and decoded.
    void Loaded(TBytes AData, QImage AImage);

private:
    QImage FImage;
};
