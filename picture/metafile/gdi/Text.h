#pragma once
// Text rules both GDI metafile kinds share: the alignment flags, the options of text records, the
// face and weight fonts that name none get.
#include <QString>

namespace gdi {

// Text alignment: the current position updated and used as the reference; the reference at the
// run's right or centre (else its left); at its bottom or baseline (else its top).
enum TTextAlign : unsigned {
    AlignUpdateCurrent = 0x01,
    AlignHorizontal = 0x06,
    AlignRight = 0x02,
    AlignCentre = 0x06,
    AlignVertical = 0x18,
    AlignBottom = 0x08,
    AlignBaseline = 0x18,
};

// The options of text records: the box filled with the background first, the text clipped to the
// box, glyph numbers of the font instead of characters.
enum TTextOption : unsigned {
    TextOpaque = 0x0002,
    TextClipped = 0x0004,
    TextGlyphIndices = 0x0010,
};

// The face of fonts that name none, and of characters the named face lacks.
inline QString DefaultFace()
{
    return QStringLiteral("Sans Serif");
}

// Weight 0 leaves the weight to the font: its regular one.
constexpr int RegularWeight = 400;

} // namespace gdi
