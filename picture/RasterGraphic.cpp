#include "picture/RasterGraphic.h"

void TRasterGraphic::SaveToStream(TStream& AStream) const
{
    AStream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TRasterGraphic::Loaded(TBytes AData, QImage AImage)
{
    FData = std::move(AData);
    FImage = std::move(AImage);
}
