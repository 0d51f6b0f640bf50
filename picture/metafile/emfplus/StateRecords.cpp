#include "picture/metafile/emfplus/EmfPlusHandlers.h"

namespace emfplus {

// Saves the world transform and the clip.
void PlaySave(TPlay& APlay, uint16_t, const TRecord&, TEmfPlusRecord)
{
    if (APlay.Canvas.SaveDC())
        APlay.Saved.push_back(APlay.World);
}

void PlayRestore(TPlay& APlay, uint16_t, const TRecord&, TEmfPlusRecord)
{
    if (!APlay.Saved.empty()) {
        APlay.World = APlay.Saved.back();
        APlay.Saved.pop_back();
        APlay.Canvas.RestoreDC(-1);
        APlay.Apply();
    }
}

void PlaySetWorldTransform(TPlay& APlay, uint16_t, const TRecord& AData, TEmfPlusRecord)
{
    APlay.World = Matrix(AData, 0);
    APlay.Apply();
}

void PlayResetWorldTransform(TPlay& APlay, uint16_t, const TRecord&, TEmfPlusRecord)
{
    APlay.World = QTransform();
    APlay.Apply();
}

void PlayMultiplyWorldTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    APlay.World = AFlags & AfterFlag ? APlay.World * Matrix(AData, 0) : Matrix(AData, 0) * APlay.World;
    APlay.Apply();
}

void PlayTranslateWorldTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const QTransform move = QTransform::fromTranslate(AData.F32(0), AData.F32(4));
    APlay.World = AFlags & AfterFlag ? APlay.World * move : move * APlay.World;
    APlay.Apply();
}

void PlayScaleWorldTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const QTransform scale = QTransform::fromScale(AData.F32(0), AData.F32(4));
    APlay.World = AFlags & AfterFlag ? APlay.World * scale : scale * APlay.World;
    APlay.Apply();
}

// Degrees, clockwise on the y-down page.
void PlayRotateWorldTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    QTransform turn;
    turn.rotate(AData.F32(0));
    APlay.World = AFlags & AfterFlag ? APlay.World * turn : turn * APlay.World;
    APlay.Apply();
}

void PlaySetPageTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    APlay.PageScale = AData.F32(0) * PixelsPerUnit(AFlags & 0xFF, APlay.Dpi);
    APlay.Page = QTransform::fromScale(APlay.PageScale, APlay.PageScale);
    APlay.Apply();
}

} // namespace emfplus
