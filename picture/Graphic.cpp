/*
 * Writes back, unchanged, the bytes kept from the last load that succeeded.
 */
#include "picture/Graphic.h"

void TGraphic::SaveToStream(TStream& AStream) const
{
    AStream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}
