#include "picture/metafile/emfplus/EmfPlusHandlers.h"

namespace emfplus {

void PlayResetClip(TPlay& APlay, uint16_t, const TRecord&, TEmfPlusRecord)
{
    APlay.Canvas.SelectClipRegion(std::nullopt, TMetafileCanvas::TClipCombine::Copy);
}

// The way to combine in the flags; the rectangle.
void PlaySetClipRect(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    QPainterPath area;
    area.addRect(QRectF(AData.F32(0), AData.F32(4), AData.F32(8), AData.F32(12)));
    APlay.Canvas.ClipToPath(area, ClipMode(AFlags));
}

// The way to combine and the path's number in the flags.
void PlaySetClipPath(TPlay& APlay, uint16_t AFlags, const TRecord&, TEmfPlusRecord)
{
    if (const auto* shape = ObjectOf<QPainterPath>(APlay.Objects, AFlags))
        APlay.Canvas.ClipToPath(*shape, ClipMode(AFlags));
}

} // namespace emfplus
