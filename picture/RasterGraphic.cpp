/*
 * Draws the decoded image with its top left at a point, or nothing while no load has succeeded,
 * and keeps a successful load's file bytes alongside its pixels.
 */
#include "picture/RasterGraphic.h"

#include <QPainter>

void TRasterGraphic::Draw(QPainter& APainter, QPoint ATopLeft)
{
    if (!FImage.isNull())
        APainter.drawImage(ATopLeft, FImage);
}

void TRasterGraphic::Loaded(TBytes AData, QImage AImage)
{
    KeepData(std::move(AData));
    FImage = std::move(AImage);
}
