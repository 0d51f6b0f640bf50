/*
 * Plays the EMF+ records that save and restore the canvas state and that change the world and page
 * transforms. Each handler reads its values from the record data and hands the canvas a QTransform
 * or a scale. The multiply, translate, scale and rotate records all go through Multiply, where
 * only the AfterFlag bit of the flags is tested.
 */
#include "picture/metafile/emfplus/EmfPlusHandlers.h"

namespace emfplus {

namespace {

// Multiplies the world transform by ATransform, after it or before it as the flags say.
void Multiply(TPlay& APlay, uint16_t AFlags, const QTransform& ATransform)
{
    APlay.Canvas.ModifyWorldTransform(ATransform, AFlags & AfterFlag ? TMetafileCanvas::TWorldChange::After : TMetafileCanvas::TWorldChange::Before);
}

} // namespace

// Saves the world and page transforms and the clip.
void PlaySave(TPlay& APlay, uint16_t, const TRecord&, TEmfPlusRecord)
{
    APlay.Canvas.SaveDC();
}

void PlayRestore(TPlay& APlay, uint16_t, const TRecord&, TEmfPlusRecord)
{
    // As in GDI, -1 names the latest save, so this undoes the most recent PlaySave.
    APlay.Canvas.RestoreDC(-1);
}

void PlaySetWorldTransform(TPlay& APlay, uint16_t, const TRecord& AData, TEmfPlusRecord)
{
    // The matrix at offset 0 replaces the world transform outright; the flags are not read.
    APlay.Canvas.SetWorldTransform(Matrix(AData, 0));
}

void PlayResetWorldTransform(TPlay& APlay, uint16_t, const TRecord&, TEmfPlusRecord)
{
    // The default QTransform is the identity, so the Identity change resets the world transform.
    APlay.Canvas.ModifyWorldTransform(QTransform(), TMetafileCanvas::TWorldChange::Identity);
}

void PlayMultiplyWorldTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    Multiply(APlay, AFlags, Matrix(AData, 0));
}

void PlayTranslateWorldTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    // dx and dy are the floats at offsets 0 and 4; 10 and 5 shift by 10 right and 5 down.
    Multiply(APlay, AFlags, QTransform::fromTranslate(AData.F32(0), AData.F32(4)));
}

void PlayScaleWorldTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    Multiply(APlay, AFlags, QTransform::fromScale(AData.F32(0), AData.F32(4)));
}

// Degrees, clockwise on the y-down page.
void PlayRotateWorldTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    QTransform turn;
    // QTransform::rotate takes degrees about the origin, so the angle at offset 0 is used as
    // stored.
    turn.rotate(AData.F32(0));
    Multiply(APlay, AFlags, turn);
}

void PlaySetPageTransform(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    // The low byte of the flags is the unit. The factor at offset 0 times that unit's pixels at
    // the player's dpi gives the page scale: with a unit of 3 pixels, a factor of 2 gives 6.
    APlay.SetPageScale(AData.F32(0) * PixelsPerUnit(AFlags & 0xFF, APlay.Dpi));
}

} // namespace emfplus
