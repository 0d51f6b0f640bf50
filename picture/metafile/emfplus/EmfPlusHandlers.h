#pragma once
// The handlers of EMF+ records, by family; each plays one record (of the type given, where one
// handler serves several) with its flags and data.
#include "picture/metafile/Record.h"
#include "picture/metafile/emfplus/EmfPlusPlay.h"
#include "picture/metafile/emfplus/EmfPlusRecords.h"

namespace emfplus {

using THandler = void (*)(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord AType);

// Objects (ObjectRecords.cpp).
void PlayObject(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);

// Drawing: rectangles, ellipses, polygons, lines, paths, curves and pies (DrawingRecords.cpp).
void PlayFillRects(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayDrawRects(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayFillEllipse(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayDrawEllipse(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayFillPolygon(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayDrawLines(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayFillPath(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayDrawPath(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayDrawBeziers(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayDrawCurve(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayDrawClosedCurve(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayFillClosedCurve(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayFillPie(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayDrawPie(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);

// Text (TextRecords.cpp).
void PlayDrawString(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);

// Images (ImageRecords.cpp).
void PlayDrawImage(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayDrawImagePoints(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);

// Clipping (ClipRecords.cpp).
void PlayResetClip(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlaySetClipRect(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlaySetClipPath(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);

// State: saving and the world and page transforms (StateRecords.cpp).
void PlaySave(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayRestore(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlaySetWorldTransform(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayResetWorldTransform(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayMultiplyWorldTransform(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayTranslateWorldTransform(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayScaleWorldTransform(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlayRotateWorldTransform(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);
void PlaySetPageTransform(TPlay&, uint16_t, const TRecord&, TEmfPlusRecord);

} // namespace emfplus
