#pragma once
// The pen styles, brush styles and hatches GDI metafiles (and EMF+ hatch brushes) describe with
// the same numbers, and the colours one-bit pattern brushes are decoded in.
#include <QBrush>
#include <QColor>
#include <vector>

namespace gdi {

// The dash of a pen style (its low four bits; 5 is the null pen).
Qt::PenStyle PenStyle(unsigned AStyle);
// A brush of the style (0 solid, 1 null, 2 hatched, any other solid), colour and hatch.
QBrush Brush(unsigned AStyle, QColor AColour, unsigned AHatch);
// The hatch of the number (horizontal, vertical, forward and backward diagonal, cross, diagonal
// cross); AOther for any other.
Qt::BrushStyle Hatch(unsigned AHatch, Qt::BrushStyle AOther);
// Whether ABrush is one of those hatches.
bool IsHatch(const QBrush& ABrush);

// The colours a one-bit pattern is decoded in for a monochrome brush: its clear bits black, its
// set ones white, which painting turns into the text and background colours.
const std::vector<QRgb>& MonoBrushColours();

} // namespace gdi
