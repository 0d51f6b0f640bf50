#pragma once
// Device-independent bitmaps: the info header, colour table and pixels that bitmap files and
// icons hold. Core, info, V4 and V5 headers (and the OS/2 ones); 1, 2, 4, 8, 16, 24 and 32 bits
// per pixel; uncompressed, RLE4, RLE8 and bit fields; bottom-up and top-down.
#include <QImage>
#include <cstddef>
#include <optional>
#include <vector>

struct TDibHeader {
    int Width = 0;
    int Height = 0; // the rows of the picture; for an icon, half of what the header says
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = 0;
    bool HasAlpha = false;
};

struct TDibSource {
    const unsigned char* Data; // the info header first
    size_t Size;
    // Where the pixels start, counted from Data; none means right after the colour table.
    std::optional<size_t> PixelOffset;
    // An icon's DIB: twice the height, the colour pixels followed by a 1-bit transparency mask.
    bool Icon = false;
    // When given, the colour table holds 16-bit indices into these colours (the logical palette
    // a metafile's bitmap may be drawn with) rather than colours; indices past them are black.
    const std::vector<QRgb>* PaletteColours = nullptr;
    // When given, the colours of the pixel values 0, 1, ... in place of the colour table; where the
    // data holds no table, PixelOffset says where the pixels start.
    const std::vector<QRgb>* ColourTable = nullptr;
    // The fourth byte of 32-bit pixels without bit fields is alpha, the colours multiplied by it,
    // as the sources of alpha blends hold it.
    bool PremultipliedAlpha = false;
};

// Decoded pixels are 32-bit.
constexpr int64_t DecodedBytesPerPixel = 4;

// Reads the header alone, so that the size is known; nullopt when it is not one we can read.
std::optional<TDibHeader> ReadDibHeader(const TDibSource& ASource);

// Decodes the whole DIB; a null image when it is malformed or its pixels are cut short. Nothing
// larger than the data could fill is allocated.
QImage DecodeDib(const TDibSource& ASource);
