#pragma once
// The smallest exact colour type and depth of a picture's pixels: alpha only where a pixel is not
// opaque, grey where every pixel is, a palette of only the colours used, 8 bits a sample where
// every 16-bit sample is an 8-bit one widened (v = (v >> 8) × 257), fewer where grey levels allow.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

struct TPngLayout {
    uint8_t ColourType = 0, Depth = 0;
    std::string Palette; // PLTE's data: red, green, blue of each entry
    std::string Transparency; // tRNS's data, empty where none is needed
};

// What an embedded colour profile allows: a grey profile only grey types, another only colour ones.
enum class TColourFamily { Any, Grey, Colour };

// The exact layouts worth trying for APixels (RGBA64): where the colours are few enough the
// palette, mostly the smallest and so first, and the smallest without a palette.
std::vector<TPngLayout> ExactLayouts(const QImage& APixels, TColourFamily AFamily);

// The bytes of a row of pixels in ALayout, and of a pixel rounded up to a byte (the filters' step).
size_t RowBytes(uint32_t AWidth, const TPngLayout& ALayout);
size_t PixelBytes(const TPngLayout& ALayout);

// APixels' rows in ALayout, one after another, without filter bytes.
std::string PackedRows(const QImage& APixels, const TPngLayout& ALayout);
