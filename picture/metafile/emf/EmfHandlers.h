/*
 * Every handler declared here has the same signature as THandler, so any of them can sit in one
 * table of function pointers and be called with the canvas, the record and its type. The handlers
 * shown read their fields at fixed offsets through TRecord and end in one or a few canvas calls.
 * Handlers that serve one record ignore the type argument; those that serve several use it to pick
 * a variant, such as 16-bit points or the form that starts at the current position.
 */
#pragma once
// The handlers of enhanced metafile records, by family; each plays one record (of the type given,
// where one handler serves several) onto the canvas.
#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/Record.h"
#include "picture/metafile/emf/EmfRecords.h"

namespace emf {

using THandler = void (*)(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType);

// Drawing (DrawingRecords.cpp): lines, curves, shapes, paths, regions and gradients.
void PlayPolyBezier(TMetafileCanvas&, const TRecord&, TEmfRecord);
// Polygon16 selects 16-bit points and any other type reads 32-bit ones; PlayPolyline and
// PlayPolylineTo choose the same way, each with its own 16-bit type.
void PlayPolygon(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayPolyline(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayPolylineTo(TMetafileCanvas&, const TRecord&, TEmfRecord);
// Serves poly-polylines and poly-polygons in both point sizes; polygons are drawn in one canvas
// call and polylines one by one.
void PlayPolyPoly(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayPolyDraw(TMetafileCanvas&, const TRecord&, TEmfRecord);
// Reads a point at 8 and a COLORREF at 16.
void PlaySetPixel(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayMoveTo(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayLineTo(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayEllipse(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayRectangle(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayRoundRect(TMetafileCanvas&, const TRecord&, TEmfRecord);
// One handler for the four arc forms, chosen by AType.
void PlayArc(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayAngleArc(TMetafileCanvas&, const TRecord&, TEmfRecord);
// The path handlers pass no fields, so the path's state lives only in the canvas between these
// calls.
void PlayBeginPath(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayEndPath(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayCloseFigure(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayFillPath(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayStrokeAndFillPath(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayStrokePath(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayAbortPath(TMetafileCanvas&, const TRecord&, TEmfRecord);
// The four region handlers read the region size at 24 and draw nothing when the region cannot be
// read.
void PlayFillRgn(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayFrameRgn(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayInvertRgn(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayPaintRgn(TMetafileCanvas&, const TRecord&, TEmfRecord);
// Triangle mode and the two rectangle modes draw; any other mode draws nothing.
void PlayGradientFill(TMetafileCanvas&, const TRecord&, TEmfRecord);

// State and mapping (StateRecords.cpp): window and viewport, transforms, modes, colours, saving.
void PlaySetWindowExt(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetWindowOrg(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetViewportExt(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetViewportOrg(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayScaleViewportExt(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayScaleWindowExt(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetMapMode(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetWorldTransform(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayModifyWorldTransform(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySaveDC(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayRestoreDC(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetBkMode(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetPolyFillMode(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetRop2(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetStretchMode(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetTextAlign(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetTextColor(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetBkColor(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetArcDirection(TMetafileCanvas&, const TRecord&, TEmfRecord);

// Objects (ObjectRecords.cpp): pens, brushes, palettes and fonts made, selected and deleted.
void PlaySelectObject(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayDeleteObject(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayCreatePen(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayExtCreatePen(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayCreateBrushIndirect(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayPatternBrush(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayCreatePalette(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySelectPalette(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetPaletteEntries(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayResizePalette(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayExtCreateFontIndirectW(TMetafileCanvas&, const TRecord&, TEmfRecord);

// Clipping (ClipRecords.cpp).
void PlayOffsetClipRgn(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayExcludeClipRect(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayIntersectClipRect(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySelectClipPath(TMetafileCanvas&, const TRecord&, TEmfRecord);
// A region size of zero selects no region and passes only the mode.
void PlayExtSelectClipRgn(TMetafileCanvas&, const TRecord&, TEmfRecord);

// Bitmaps (BitmapRecords.cpp): blits of DIBs held in the records.
void PlayBitBlt(TMetafileCanvas&, const TRecord&, TEmfRecord);
// The low 24 bits of the four-part operation go to the canvas as the foreground operation, and its
// high byte as the background's index.
void PlayMaskBlt(TMetafileCanvas&, const TRecord&, TEmfRecord);
// Reads three corners and a mask; no raster operation is read.
void PlayPlgBlt(TMetafileCanvas&, const TRecord&, TEmfRecord);
// The source rectangle passes through TMetafileCanvas::FromBottom together with the decoded image
// before the blit; PlaySetDIBitsToDevice does the same but draws with no raster operation.
void PlayStretchDIBits(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySetDIBitsToDevice(TMetafileCanvas&, const TRecord&, TEmfRecord);
// Plays AlphaBlend with the record's constant alpha and its source-alpha flag, and any other type
// as a transparent blit keyed on a COLORREF; a DIB that does not fit in the record draws nothing.
void PlayAlphaBlend(TMetafileCanvas&, const TRecord&, TEmfRecord);

// Text (TextRecords.cpp).
void PlayExtTextOut(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlayPolyTextOut(TMetafileCanvas&, const TRecord&, TEmfRecord);
void PlaySmallTextOut(TMetafileCanvas&, const TRecord&, TEmfRecord);

} // namespace emf
