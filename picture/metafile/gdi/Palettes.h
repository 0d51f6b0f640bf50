#pragma once
// Palettes and the bitmaps in records that index them: how a record says its bitmap's colour
// table is to be read, and the colours of the stock palette.
#include <QRgb>
#include <cstddef>
#include <vector>

namespace gdi {

// A record's colour usage: the bitmap's colour table holds colours, indices into the selected
// palette, or nothing (a one-bit pattern painted in the text and background colours).
enum TColourUsage : unsigned {
    DibRgbColours = 0,
    DibPaletteColours = 1,
    DibPaletteIndices = 2,
};

// A logical palette holds at most this many colours: the count is a 16-bit number.
constexpr size_t MaxPaletteEntries = 65535;

// The twenty colours every display keeps, in the stock palette's order.
const std::vector<QRgb>& DefaultPaletteColours();

} // namespace gdi
