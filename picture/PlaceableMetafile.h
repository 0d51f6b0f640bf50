#pragma once
// Windows metafiles with the placeable header that gives their size, after Microsoft's published
// description of the format ([MS-WMF]): the 22-byte placeable header, the 18-byte metafile
// header, then records of a size in 16-bit words and a function, up to the end record.
#include <QPainter>
#include <QSize>

#include "picture/Bytes.h"
#include "picture/PlayWork.h"

// The record functions this program knows, by their numbers in the format's description.
enum class TWmfRecord : uint16_t {
    Eof = 0x0000,
    SaveDC = 0x001E,
    SetPalEntries = 0x0037,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetRop2 = 0x0104,
    SetStretchBltMode = 0x0107,
    RestoreDC = 0x0127,
    SetPolyFillMode = 0x0106,
    InvertRegion = 0x012A,
    PaintRegion = 0x012B,
    SelectObject = 0x012D,
    ResizePalette = 0x0139,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    FillRegion = 0x0228,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    SelectPalette = 0x0234,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    FrameRegion = 0x0429,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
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

// Whether the bytes begin with a placeable header: its key and its checksum.
bool IsPlaceableMetafile(const unsigned char* AData, size_t ASize);
// The picture's size at the screen's resolution from the header's box, after checking the
// metafile header and every record; fails with "Metafile is not valid".
QSize CheckPlaceableMetafile(const TBytes& AData);
// Plays the records onto a painter, the bounding box filling ATarget; answers the work spent.
TPlayWork PlayPlaceableMetafile(const TBytes& AData, QPainter& APainter, const QRectF& ATarget);
