#pragma once
// The records of a Windows metafile ([MS-WMF]), after the 22-byte placeable header that gives its
// size and the 18-byte metafile header: records of a size in 16-bit words and a function, up to
// the end record. Every player of the format walks them through this.
#include <cstddef>
#include <cstdint>

#include "picture/Bytes.h"

constexpr size_t PlaceableHeaderSize = 22;
constexpr size_t MetaHeaderSize = 18;

// Every record function this program knows: its name, its number in the format's description,
// and its handler (none for the end record). A new record is one line here and one handler.
#define TESSALY_WMF_RECORDS(X) \
    X(Eof, 0x0000, nullptr) \
    X(SaveDC, 0x001E, PlaySaveDC) \
    X(SetPalEntries, 0x0037, PlaySetPalEntries) \
    X(CreatePalette, 0x00F7, PlayCreatePalette) \
    X(SetBkMode, 0x0102, PlaySetBkMode) \
    X(SetRop2, 0x0104, PlaySetRop2) \
    X(SetPolyFillMode, 0x0106, PlaySetPolyFillMode) \
    X(SetStretchBltMode, 0x0107, PlaySetStretchBltMode) \
    X(RestoreDC, 0x0127, PlayRestoreDC) \
    X(InvertRegion, 0x012A, PlayInvertRegion) \
    X(PaintRegion, 0x012B, PlayPaintRegion) \
    X(SelectClipRegion, 0x012C, PlaySelectClipRegion) \
    X(SelectObject, 0x012D, PlaySelectObject) \
    X(SetTextAlign, 0x012E, PlaySetTextAlign) \
    X(ResizePalette, 0x0139, PlayResizePalette) \
    X(DibCreatePatternBrush, 0x0142, PlayDibCreatePatternBrush) \
    X(DeleteObject, 0x01F0, PlayDeleteObject) \
    X(CreatePatternBrush, 0x01F9, PlayCreatePatternBrush) \
    X(SetBkColor, 0x0201, PlaySetBkColor) \
    X(SetTextColor, 0x0209, PlaySetTextColor) \
    X(SetWindowOrg, 0x020B, PlaySetWindowOrg) \
    X(SetWindowExt, 0x020C, PlaySetWindowExt) \
    X(OffsetWindowOrg, 0x020F, PlayOffsetWindowOrg) \
    X(OffsetViewportOrg, 0x0211, PlayOffsetViewportOrg) \
    X(LineTo, 0x0213, PlayLineTo) \
    X(MoveTo, 0x0214, PlayMoveTo) \
    X(FillRegion, 0x0228, PlayFillRegion) \
    X(SelectPalette, 0x0234, PlaySelectPalette) \
    X(CreatePenIndirect, 0x02FA, PlayCreatePenIndirect) \
    X(CreateFontIndirect, 0x02FB, PlayCreateFontIndirect) \
    X(CreateBrushIndirect, 0x02FC, PlayCreateBrushIndirect) \
    X(Polygon, 0x0324, PlayPolygon) \
    X(Polyline, 0x0325, PlayPolyline) \
    X(ScaleWindowExt, 0x0410, PlayScaleWindowExt) \
    X(ScaleViewportExt, 0x0412, PlayScaleViewportExt) \
    X(ExcludeClipRect, 0x0415, PlayExcludeClipRect) \
    X(IntersectClipRect, 0x0416, PlayIntersectClipRect) \
    X(Ellipse, 0x0418, PlayEllipse) \
    X(Rectangle, 0x041B, PlayRectangle) \
    X(SetPixel, 0x041F, PlaySetPixel) \
    X(FrameRegion, 0x0429, PlayFrameRegion) \
    X(TextOut, 0x0521, PlayTextOut) \
    X(PolyPolygon, 0x0538, PlayPolyPolygon) \
    X(RoundRect, 0x061C, PlayRoundRect) \
    X(PatBlt, 0x061D, PlayPatBlt) \
    X(CreateRegion, 0x06FF, PlayCreateRegion) \
    X(Arc, 0x0817, PlayArc) \
    X(Pie, 0x081A, PlayPie) \
    X(Chord, 0x0830, PlayChord) \
    X(DibBitBlt, 0x0940, PlayDibBitBlt) \
    X(ExtTextOut, 0x0A32, PlayExtTextOut) \
    X(DibStretchBlt, 0x0B41, PlayDibStretchBlt) \
    X(StretchDib, 0x0F43, PlayStretchDib)

enum class TWmfRecord : uint16_t {
#define TESSALY_WMF_NUMBER(Name, Number, Handler) Name = Number,
    TESSALY_WMF_RECORDS(TESSALY_WMF_NUMBER)
#undef TESSALY_WMF_NUMBER
};

// The records after the headers in order, each checked for its size as it is reached: at least
// its size and function, within the data. The walk stops at the end record, at the data's end or
// at the first record out of shape.
class TWmfRecords {
public:
    explicit TWmfRecords(const TBytes& AData);
    // Moves to the next record; false when there is none.
    bool Next();
    TWmfRecord Function() const { return static_cast<TWmfRecord>(Word(FData.data() + FAt + 4)); }
    // The record's parameters, after its size and function.
    const unsigned char* Parameters() const { return FData.data() + FAt + 6; }
    size_t ParameterBytes() const { return FSize - 6; }
    // Whether the walk reached the end record, every record before it in shape.
    bool Ended() const { return FEnded; }

private:
    const TBytes& FData;
    size_t FAt = 0;
    size_t FSize = 0;
    bool FEnded = false;
};
