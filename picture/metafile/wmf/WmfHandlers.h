/*
 * Declares one function per Windows metafile record, each with the THandler signature, so that the
 * table in WmfRecords.h can store its address as an entry's Play. A handler is reached only
 * through that table. Each function declared here appears there beside its record number, and only
 * the end record has none. Adding a record takes a declaration here and a line in the table;
 * nothing else routes records to handlers.
 */
#pragma once
// The handlers of Windows metafile records, by family; each plays one record, its parameters
// given, onto the canvas.
#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/wmf/WmfFields.h"

namespace wmf {

using THandler = void (*)(TMetafileCanvas& ACanvas, const TParameters& AP);

// Drawing: lines, shapes and regions (DrawingRecords.cpp).
void PlayMoveTo(TMetafileCanvas&, const TParameters&);
// LineTo is table number 0x0213 and MoveTo 0x0214. The only argument the two share is the canvas,
// so any current position that MoveTo sets must reach LineTo through it.
void PlayLineTo(TMetafileCanvas&, const TParameters&);
void PlayPolygon(TMetafileCanvas&, const TParameters&);
void PlayPolyline(TMetafileCanvas&, const TParameters&);
// PolyPolygon is 0x0538, apart from Polygon (0x0324) and Polyline (0x0325).
void PlayPolyPolygon(TMetafileCanvas&, const TParameters&);
void PlayRectangle(TMetafileCanvas&, const TParameters&);
void PlayEllipse(TMetafileCanvas&, const TParameters&);
void PlayRoundRect(TMetafileCanvas&, const TParameters&);
void PlayArc(TMetafileCanvas&, const TParameters&);
void PlayPie(TMetafileCanvas&, const TParameters&);
void PlayChord(TMetafileCanvas&, const TParameters&);
void PlaySetPixel(TMetafileCanvas&, const TParameters&);
void PlayFillRegion(TMetafileCanvas&, const TParameters&);
void PlayFrameRegion(TMetafileCanvas&, const TParameters&);
void PlayInvertRegion(TMetafileCanvas&, const TParameters&);
void PlayPaintRegion(TMetafileCanvas&, const TParameters&);

// State and mapping: modes, colours, the window and viewport, saving (StateRecords.cpp).
void PlaySetBkMode(TMetafileCanvas&, const TParameters&);
void PlaySetRop2(TMetafileCanvas&, const TParameters&);
void PlaySetStretchBltMode(TMetafileCanvas&, const TParameters&);
void PlaySetPolyFillMode(TMetafileCanvas&, const TParameters&);
void PlaySetTextAlign(TMetafileCanvas&, const TParameters&);
void PlaySetTextColor(TMetafileCanvas&, const TParameters&);
void PlaySetBkColor(TMetafileCanvas&, const TParameters&);
// SetWindowOrg is 0x020B and SetWindowExt 0x020C. The Offset and Scale records below are separate
// entries with their own handlers.
void PlaySetWindowOrg(TMetafileCanvas&, const TParameters&);
void PlaySetWindowExt(TMetafileCanvas&, const TParameters&);
void PlayScaleWindowExt(TMetafileCanvas&, const TParameters&);
void PlayOffsetWindowOrg(TMetafileCanvas&, const TParameters&);
void PlayOffsetViewportOrg(TMetafileCanvas&, const TParameters&);
void PlayScaleViewportExt(TMetafileCanvas&, const TParameters&);
// SaveDC (0x001E) and RestoreDC (0x0127) are played as separate calls, so what one saves can only
// reach the other through the canvas both are given.
void PlaySaveDC(TMetafileCanvas&, const TParameters&);
void PlayRestoreDC(TMetafileCanvas&, const TParameters&);

// Objects: pens, brushes, fonts, palettes and regions made, selected and deleted (ObjectRecords.cpp).
void PlayCreatePenIndirect(TMetafileCanvas&, const TParameters&);
void PlayCreateBrushIndirect(TMetafileCanvas&, const TParameters&);
void PlayCreateFontIndirect(TMetafileCanvas&, const TParameters&);
void PlayDibCreatePatternBrush(TMetafileCanvas&, const TParameters&);
void PlayCreatePalette(TMetafileCanvas&, const TParameters&);
void PlaySelectPalette(TMetafileCanvas&, const TParameters&);
void PlaySetPalEntries(TMetafileCanvas&, const TParameters&);
void PlayResizePalette(TMetafileCanvas&, const TParameters&);
void PlayCreateRegion(TMetafileCanvas&, const TParameters&);
void PlayCreatePatternBrush(TMetafileCanvas&, const TParameters&);
// A Create record and a later SelectObject or DeleteObject share only the canvas, so the object a
// later record refers to must be found through it.
void PlaySelectObject(TMetafileCanvas&, const TParameters&);
void PlayDeleteObject(TMetafileCanvas&, const TParameters&);

// Clipping (ClipRecords.cpp).
void PlayIntersectClipRect(TMetafileCanvas&, const TParameters&);
void PlayExcludeClipRect(TMetafileCanvas&, const TParameters&);
void PlaySelectClipRegion(TMetafileCanvas&, const TParameters&);

// Bitmaps: blocks of the DIBs held in the records, and of the brush (BitmapRecords.cpp).
void PlayDibStretchBlt(TMetafileCanvas&, const TParameters&);
void PlayStretchDib(TMetafileCanvas&, const TParameters&);
void PlayDibBitBlt(TMetafileCanvas&, const TParameters&);
void PlayPatBlt(TMetafileCanvas&, const TParameters&);

// Text (TextRecords.cpp).
void PlayTextOut(TMetafileCanvas&, const TParameters&);
// ExtTextOut (0x0A32) and TextOut (0x0521) are distinct entries with their own handlers.
void PlayExtTextOut(TMetafileCanvas&, const TParameters&);

} // namespace wmf
