#pragma once
// EMF+ records, after Microsoft's published description of the format ([MS-EMFPLUS]): they travel
// in the comment records of an enhanced metafile. A file that carries only EMF+ is drawn from
// them; one that also carries EMF drawing records is drawn from those.
#include <QTransform>

#include "picture/Bytes.h"

class TMetafileCanvas;

enum class TEmfPlusRecord : uint16_t {
    Header = 0x4001,
    EndOfFile = 0x4002,
    Object = 0x4008,
    FillRects = 0x400A,
    DrawRects = 0x400B,
    FillPolygon = 0x400C,
    DrawLines = 0x400D,
    FillEllipse = 0x400E,
    DrawEllipse = 0x400F,
    FillPie = 0x4010,
    DrawPie = 0x4011,
    DrawArc = 0x4012,
    FillPath = 0x4014,
    DrawPath = 0x4015,
    FillClosedCurve = 0x4016,
    DrawClosedCurve = 0x4017,
    DrawCurve = 0x4018,
    DrawBeziers = 0x4019,
    DrawImage = 0x401A,
    DrawImagePoints = 0x401B,
    DrawString = 0x401C,
    Save = 0x4025,
    Restore = 0x4026,
    SetWorldTransform = 0x402A,
    ResetWorldTransform = 0x402B,
    MultiplyWorldTransform = 0x402C,
    TranslateWorldTransform = 0x402D,
    ScaleWorldTransform = 0x402E,
    RotateWorldTransform = 0x402F,
    SetPageTransform = 0x4030,
    ResetClip = 0x4031,
    SetClipRect = 0x4032,
    SetClipPath = 0x4033,
};

// Whether the enhanced metafile's first EMF+ record is a header and it has no EMF records but its
// header, comments and end.
bool IsEmfPlusOnly(const TBytes& AData);
// Plays the EMF+ records of the comments onto the canvas, whose logical units are the reference
// device's pixels, at ADpi dots per inch.
void PlayEmfPlus(const TBytes& AData, TMetafileCanvas& ACanvas, double ADpi);
