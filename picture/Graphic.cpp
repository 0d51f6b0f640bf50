#include "picture/Graphic.h"

#include <QPainter>

void TGraphic::Draw(QPainter& APainter, QPoint ATopLeft)
{
    const QImage& pixels = Pixels();
    if (!pixels.isNull())
        APainter.drawImage(ATopLeft, pixels);
}
