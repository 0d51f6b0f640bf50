#pragma once
// The records of an enhanced metafile ([MS-EMF]): a header record, then records of a type and a
// size in bytes, up to the end-of-file record. Every player of the format walks them through this.
#include <cstddef>
#include <cstdint>

#include "picture/Bytes.h"

// Every record type this program knows: its name, its number in the format's description, and
// its handler (none for the records only the walk and EMF+ read). A new record is one line here
// and one handler.
#define TESSALY_EMF_RECORDS(X) \
    X(Header, 1, nullptr) \
    X(PolyBezier, 2, PlayPolyBezier) \
    X(Polygon, 3, PlayPolygon) \
    X(Polyline, 4, PlayPolyline) \
    X(PolyBezierTo, 5, PlayPolyBezier) \
    X(PolylineTo, 6, PlayPolylineTo) \
    X(PolyPolyline, 7, PlayPolyPoly) \
    X(PolyPolygon, 8, PlayPolyPoly) \
    X(SetWindowExtEx, 9, PlaySetWindowExt) \
    X(SetWindowOrgEx, 10, PlaySetWindowOrg) \
    X(SetViewportExtEx, 11, PlaySetViewportExt) \
    X(SetViewportOrgEx, 12, PlaySetViewportOrg) \
    X(Eof, 14, nullptr) \
    X(SetPixelV, 15, PlaySetPixel) \
    X(SetMapMode, 17, PlaySetMapMode) \
    X(SetBkMode, 18, PlaySetBkMode) \
    X(SetPolyFillMode, 19, PlaySetPolyFillMode) \
    X(SetRop2, 20, PlaySetRop2) \
    X(SetStretchBltMode, 21, PlaySetStretchMode) \
    X(SetTextAlign, 22, PlaySetTextAlign) \
    X(SetTextColor, 24, PlaySetTextColor) \
    X(SetBkColor, 25, PlaySetBkColor) \
    X(OffsetClipRgn, 26, PlayOffsetClipRgn) \
    X(MoveToEx, 27, PlayMoveTo) \
    X(ExcludeClipRect, 29, PlayExcludeClipRect) \
    X(IntersectClipRect, 30, PlayIntersectClipRect) \
    X(ScaleViewportExtEx, 31, PlayScaleViewportExt) \
    X(ScaleWindowExtEx, 32, PlayScaleWindowExt) \
    X(SaveDC, 33, PlaySaveDC) \
    X(RestoreDC, 34, PlayRestoreDC) \
    X(SetWorldTransform, 35, PlaySetWorldTransform) \
    X(ModifyWorldTransform, 36, PlayModifyWorldTransform) \
    X(SelectObject, 37, PlaySelectObject) \
    X(CreatePen, 38, PlayCreatePen) \
    X(CreateBrushIndirect, 39, PlayCreateBrushIndirect) \
    X(DeleteObject, 40, PlayDeleteObject) \
    X(AngleArc, 41, PlayAngleArc) \
    X(Ellipse, 42, PlayEllipse) \
    X(Rectangle, 43, PlayRectangle) \
    X(RoundRect, 44, PlayRoundRect) \
    X(Arc, 45, PlayArc) \
    X(Chord, 46, PlayArc) \
    X(Pie, 47, PlayArc) \
    X(SelectPalette, 48, PlaySelectPalette) \
    X(CreatePalette, 49, PlayCreatePalette) \
    X(SetPaletteEntries, 50, PlaySetPaletteEntries) \
    X(ResizePalette, 51, PlayResizePalette) \
    X(LineTo, 54, PlayLineTo) \
    X(ArcTo, 55, PlayArc) \
    X(PolyDraw, 56, PlayPolyDraw) \
    X(SetArcDirection, 57, PlaySetArcDirection) \
    X(BeginPath, 59, PlayBeginPath) \
    X(EndPath, 60, PlayEndPath) \
    X(CloseFigure, 61, PlayCloseFigure) \
    X(FillPath, 62, PlayFillPath) \
    X(StrokeAndFillPath, 63, PlayStrokeAndFillPath) \
    X(StrokePath, 64, PlayStrokePath) \
    X(SelectClipPath, 67, PlaySelectClipPath) \
    X(AbortPath, 68, PlayAbortPath) \
    X(GdiComment, 70, nullptr) \
    X(FillRgn, 71, PlayFillRgn) \
    X(FrameRgn, 72, PlayFrameRgn) \
    X(InvertRgn, 73, PlayInvertRgn) \
    X(PaintRgn, 74, PlayPaintRgn) \
    X(ExtSelectClipRgn, 75, PlayExtSelectClipRgn) \
    X(BitBlt, 76, PlayBitBlt) \
    X(StretchBlt, 77, PlayBitBlt) \
    X(MaskBlt, 78, PlayMaskBlt) \
    X(PlgBlt, 79, PlayPlgBlt) \
    X(SetDIBitsToDevice, 80, PlaySetDIBitsToDevice) \
    X(StretchDIBits, 81, PlayStretchDIBits) \
    X(ExtCreateFontIndirectW, 82, PlayExtCreateFontIndirectW) \
    X(ExtTextOutA, 83, PlayExtTextOut) \
    X(ExtTextOutW, 84, PlayExtTextOut) \
    X(PolyBezier16, 85, PlayPolyBezier) \
    X(Polygon16, 86, PlayPolygon) \
    X(Polyline16, 87, PlayPolyline) \
    X(PolyBezierTo16, 88, PlayPolyBezier) \
    X(PolylineTo16, 89, PlayPolylineTo) \
    X(PolyPolyline16, 90, PlayPolyPoly) \
    X(PolyPolygon16, 91, PlayPolyPoly) \
    X(PolyDraw16, 92, PlayPolyDraw) \
    X(CreateMonoBrush, 93, PlayPatternBrush) \
    X(CreateDIBPatternBrushPt, 94, PlayPatternBrush) \
    X(ExtCreatePen, 95, PlayExtCreatePen) \
    X(PolyTextOutA, 96, PlayPolyTextOut) \
    X(PolyTextOutW, 97, PlayPolyTextOut) \
    X(SmallTextOut, 108, PlaySmallTextOut) \
    X(AlphaBlend, 114, PlayAlphaBlend) \
    X(TransparentBlt, 116, PlayAlphaBlend) \
    X(GradientFill, 118, PlayGradientFill)

enum class TEmfRecord : uint32_t {
#define TESSALY_EMF_NUMBER(Name, Number, Handler) Name = Number,
    TESSALY_EMF_RECORDS(TESSALY_EMF_NUMBER)
#undef TESSALY_EMF_NUMBER
};

// The records in order, each checked for its size as it is reached: at least its type and size,
// a multiple of 4, within the data, the first at least a header. The walk stops at the end-of-file
// record, at the data's end or at the first record out of shape.
class TEmfRecords {
public:
    explicit TEmfRecords(const TBytes& AData) : FData(AData) {}
    // Moves to the next record; false when there is none.
    bool Next();
    TEmfRecord Type() const { return static_cast<TEmfRecord>(DWord(FData.data() + FAt)); }
    const unsigned char* Data() const { return FData.data() + FAt; }
    size_t Size() const { return FSize; }
    // Whether the walk reached the end-of-file record, every record before it in shape.
    bool Ended() const { return FEnded; }

private:
    const TBytes& FData;
    size_t FAt = 0;
    size_t FSize = 0;
    bool FStarted = false;
    bool FEnded = false;
};
