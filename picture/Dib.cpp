/*
 * Reads and decodes device-independent bitmaps. ReadLayout checks the header and works out the
 * layout: size, bit depth, compression, channel masks, and where the palette lies and how many
 * entries it has. TDecoder builds the palette and turns the pixels into a QImage, either from
 * uncompressed rows or from RLE8/RLE4 runs, then applies an icon's mask. ReadDibHeader and
 * DecodeDib both start from ReadLayout, so they refuse the same headers, and a caller can check
 * the size before decoding. The source may bring its own colour table, 2-byte palette indices into
 * a list of colours, a pixel offset, and flags for icons and premultiplied alpha.
 */
#include "picture/Dib.h"

#include <algorithm>
#include <array>
#include <bit>

#include "picture/Bytes.h"
#include "picture/PixelBudget.h"

namespace {

// The header's compression values that the decoder handles.
enum : uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitFields = 3, BiAlphaBitFields = 6 };

// Run-length pictures may not have more pixels than this many per byte of data.
constexpr int64_t MaxRlePixelsPerByte = 256;

// PaletteOffset is counted from the start of the header. Masks are used only for 16- and 32-bit
// pixels.
struct TLayout {
    TDibHeader Header;
    size_t HeaderSize = 0;
    size_t PaletteEntrySize = 4;
    size_t PaletteCount = 0;
    size_t PaletteOffset = 0;
    std::array<uint32_t, 4> Masks {}; // red, green, blue, alpha
};

std::optional<TLayout> ReadLayout(const TDibSource& ASource)
{
    const unsigned char* d = ASource.Data;
    if (ASource.Size < 12)
        return std::nullopt;
    TLayout layout;
    TDibHeader& h = layout.Header;
    // The header's own size tells its format. Size 12 is the core header, with 16-bit sizes and
    // 3-byte palette entries. Sizes from 16 on carry 32-bit sizes. Sizes 13 to 15 are refused.
    layout.HeaderSize = DWord(d);
    const size_t hs = layout.HeaderSize;
    if (hs > ASource.Size || hs < 12)
        return std::nullopt;
    int64_t width, height;
    uint32_t colorsUsed = 0;
    if (hs == 12) {
        width = Word(d + 4);
        // Only the height is signed, so a negative height means the rows are stored top-down.
        height = static_cast<int16_t>(Word(d + 6));
        h.BitCount = Word(d + 10);
        layout.PaletteEntrySize = 3;
    } else if (hs >= 16) {
        width = Long(d + 4);
        height = Long(d + 8);
        h.BitCount = Word(d + 14);
        h.Compression = hs >= 20 ? DWord(d + 16) : BiRgb;
        colorsUsed = hs >= 36 ? DWord(d + 32) : 0;
        // The OS/2 headers' compression 3 and 4 are Huffman and RLE24, which no one reads.
        const bool os2 = hs < 40 || hs == 64;
        if (os2 && h.Compression != BiRgb && h.Compression != BiRle8 && h.Compression != BiRle4)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // An icon's height counts the colour rows and the mask rows together; the mask is read after
    // the colour rows.
    if (ASource.Icon)
        height /= 2;
    h.TopDown = height < 0;
    height = height < 0 ? -height : height;
    // Both sides are kept within 1 to 2^24, and the area within the pixel budget, before anything
    // is allocated.
    if (width <= 0 || height <= 0 || width > (1 << 24) || height > (1 << 24)
        || !FitsPixelBudget(width, height, DecodedBytesPerPixel))
        return std::nullopt;
    h.Width = static_cast<int>(width);
    h.Height = static_cast<int>(height);

    switch (h.BitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
        // Indexed pixels take the count the header gives, or the full table when it gives 0 or
        // more than 256. A 4-bit picture with 0 gets 16 entries.
        layout.PaletteCount = colorsUsed == 0 || colorsUsed > 256 ? size_t(1) << h.BitCount : colorsUsed;
        break;
    case 16:
    case 24:
    case 32:
        // Deeper pixels need no palette; its entries are only counted, so that the pixels are
        // found after them.
        layout.PaletteCount = std::min<uint32_t>(colorsUsed, 1 << 16); // kept for old displays; skipped
        break;
    default:
        return std::nullopt;
    }
    const bool rle = h.Compression == BiRle8 || h.Compression == BiRle4;
    // RLE8 needs 8 bits and RLE4 needs 4. Run-length data is never top-down.
    if ((h.Compression == BiRle8 && h.BitCount != 8) || (h.Compression == BiRle4 && h.BitCount != 4) || (rle && h.TopDown))
        return std::nullopt;

    size_t maskBytes = 0;
    if (h.Compression == BiBitFields || h.Compression == BiAlphaBitFields) {
        if (h.BitCount != 16 && h.BitCount != 32)
            return std::nullopt;
        const size_t masks = h.Compression == BiAlphaBitFields ? 4 : 3;
        const unsigned char* at;
        // The masks lie inside a header large enough to hold them. A 40-byte header instead has
        // them after it, and maskBytes then moves the palette: with 3 masks, the palette starts at
        // 52.
        if (hs >= 40 + 4 * masks) {
            at = d + 40;
        } else if (hs == 40 && ASource.Size >= 40 + 4 * masks) {
            at = d + 40; // the masks follow the header
            maskBytes = 4 * masks;
        } else {
            return std::nullopt;
        }
        for (size_t i = 0; i < masks; ++i)
            layout.Masks[i] = DWord(at + 4 * i);
        // Headers of 56 bytes or more carry an alpha mask at 52 even when the compression names
        // three masks.
        if (masks == 3 && hs >= 56)
            layout.Masks[3] = DWord(d + 52);
    } else if (h.Compression == BiRgb && h.BitCount == 16) {
        // Uncompressed 16-bit pixels are 5 bits each of red, green and blue.
        layout.Masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (h.Compression == BiRgb && h.BitCount == 32) {
        // The fourth byte is alpha in icons, and padding in bitmap files.
        layout.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, ASource.Icon || ASource.PremultipliedAlpha ? 0xFF000000u : 0};
    } else if (h.Compression != BiRgb && !rle) {
        return std::nullopt; // embedded JPEG or PNG, or unknown
    }
    h.HasAlpha = layout.Masks[3] != 0;
    // With a list of colours, each palette entry is a 2-byte index into it.
    if (ASource.PaletteColours)
        layout.PaletteEntrySize = 2;
    layout.PaletteOffset = hs + maskBytes;
    // When the palette runs past the data, a palette that deeper pixels never use is dropped, but
    // an indexed picture is refused. A colour table brought by the source skips this check.
    if (layout.PaletteOffset + layout.PaletteCount * layout.PaletteEntrySize > ASource.Size && !ASource.ColourTable) {
        if (h.BitCount > 8)
            layout.PaletteCount = 0;
        else
            return std::nullopt;
    }
    return layout;
}

// A mask's bits of a pixel value, scaled to 0..255.
struct TChannel {
    // Of keeps the top 8 bits of a wide channel. A narrower one is scaled with rounding: 5 bits of
    // 31 give 255, and 16 give (4080 + 15) / 31 = 132.
    int Shift = 0;
    int Bits = 0;
    uint32_t Mask = 0;

    explicit TChannel(uint32_t AMask)
        : Shift(AMask ? std::countr_zero(AMask) : 0)
        , Bits(std::popcount(AMask))
        , Mask(AMask)
    {
    }
    unsigned Of(uint32_t AValue) const
    {
        if (Bits == 0)
            return 0;
        const uint32_t v = (AValue & Mask) >> Shift;
        if (Bits >= 8)
            return v >> (Bits - 8);
        const uint32_t max = (1u << Bits) - 1;
        return (v * 255 + max / 2) / max;
    }
};

class TDecoder {
public:
    TDecoder(const TDibSource& ASource, const TLayout& ALayout)
        : FSource(ASource)
        , FLayout(ALayout)
        , FHeader(ALayout.Header)
    {
        // Indices past the colour table are black.
        FPalette.fill(qRgb(0, 0, 0));
        const unsigned char* p = ASource.Data + ALayout.PaletteOffset;
        // A colour table brought by the source takes the place of the one in the data; the loop
        // below then reads nothing.
        if (ASource.ColourTable)
            std::copy_n(ASource.ColourTable->begin(), std::min<size_t>(ASource.ColourTable->size(), FPalette.size()), FPalette.begin());
        for (size_t i = 0; i < ALayout.PaletteCount && i < 256 && !ASource.ColourTable; ++i, p += ALayout.PaletteEntrySize) {
            if (const std::vector<QRgb>* colours = ASource.PaletteColours) {
                // The index is little-endian. An index past the list gives black.
                const size_t index = size_t(p[0]) | size_t(p[1]) << 8;
                FPalette[i] = index < colours->size() ? (*colours)[index] : qRgb(0, 0, 0);
            } else {
                // Palette entries are stored blue, green, red.
                FPalette[i] = qRgb(p[2], p[1], p[0]);
            }
        }
    }

    QImage Decode()
    {
        // Without an offset the pixels follow the palette. A 40-byte header with 256 entries of 4
        // bytes gives 40 + 1024 = 1064.
        const size_t pixelOffset = FSource.PixelOffset.value_or(FLayout.PaletteOffset + FLayout.PaletteCount * FLayout.PaletteEntrySize);
        if (pixelOffset > FSource.Size)
            return {};
        const unsigned char* pixels = FSource.Data + pixelOffset;
        const size_t available = FSource.Size - pixelOffset;
        const int64_t count = int64_t(FHeader.Width) * FHeader.Height;
        const bool rle = FHeader.Compression == BiRle8 || FHeader.Compression == BiRle4;
        const size_t stride = (size_t(FHeader.Width) * FHeader.BitCount + 31) / 32 * 4;
        // Run-length data may give at most 256 pixels per byte, and always at least 65536 pixels.
        // Uncompressed data needs only the used bytes of its last row: width 3 at 24 bits has a
        // stride of 12, so 2 rows need 12 + 9 = 21 bytes.
        if (rle ? count > std::max<int64_t>(65536, int64_t(available) * MaxRlePixelsPerByte)
                : stride * (FHeader.Height - 1) + (size_t(FHeader.Width) * FHeader.BitCount + 7) / 8 > available)
            return {};

        // Icons are always ARGB32, so that their mask can make pixels transparent.
        const QImage::Format format = FSource.PremultipliedAlpha && FHeader.HasAlpha ? QImage::Format_ARGB32_Premultiplied
            : FHeader.HasAlpha || FSource.Icon                                        ? QImage::Format_ARGB32
                                                                                      : QImage::Format_RGB32;
        QImage image(FHeader.Width, FHeader.Height, format);
        if (image.isNull())
            return {};
        if (rle) {
            // Pixels that line ends and deltas skip keep palette entry 0.
            image.fill(FPalette[0]);
            if (!DecodeRle(pixels, available, image))
                return {};
        } else {
            for (int row = 0; row < FHeader.Height; ++row)
                DecodeRow(pixels + stride * row, Line(image, row));
        }
        // The mask follows the colour rows and gets whatever bytes remain after them.
        if (FSource.Icon && !ApplyMask(pixels + stride * FHeader.Height, available - std::min(available, stride * FHeader.Height), image))
            return {};
        return image;
    }

private:
    // The image line that stored row ARow lands on.
    QRgb* Line(QImage& AImage, int ARow) const
    {
        // Bottom-up data stores its bottom line first.
        return reinterpret_cast<QRgb*>(AImage.scanLine(FHeader.TopDown ? ARow : FHeader.Height - 1 - ARow));
    }

    void DecodeRow(const unsigned char* ARow, QRgb* AOut) const
    {
        const int width = FHeader.Width;
        switch (FHeader.BitCount) {
        case 1:
        case 2:
        case 4:
        case 8: { // the pixels of each byte from its top bits down
            const int bits = FHeader.BitCount;
            const int perByte = 8 / bits;
            for (int x = 0; x < width; ++ARow) {
                unsigned byte = *ARow;
                for (int k = 0; k < perByte && x < width; ++k, ++x, byte <<= bits)
                    AOut[x] = FPalette[(byte & 0xFF) >> (8 - bits)];
            }
            break;
        }
        case 24:
            for (int x = 0; x < width; ++x, ARow += 3)
                AOut[x] = qRgb(ARow[2], ARow[1], ARow[0]);
            break;
        default: {
            const TChannel red(FLayout.Masks[0]), green(FLayout.Masks[1]), blue(FLayout.Masks[2]), alpha(FLayout.Masks[3]);
            const bool wide = FHeader.BitCount == 32;
            for (int x = 0; x < width; ++x) {
                const uint32_t v = wide ? DWord(ARow + 4 * x) : Word(ARow + 2 * x);
                const unsigned a = FHeader.HasAlpha ? alpha.Of(v) : 255;
                // Premultiplied colours never exceed their alpha, whatever the data says.
                const unsigned most = FSource.PremultipliedAlpha ? a : 255;
                AOut[x] = qRgba(std::min(red.Of(v), most), std::min(green.Of(v), most), std::min(blue.Of(v), most), a);
            }
        }
        }
    }

    // Runs and escapes; false when the data ends before the end-of-bitmap mark. The position never
    // leaves the bitmap: runs and deltas that reach past its right edge or its top are cut there.
    bool DecodeRle(const unsigned char* AData, size_t ASize, QImage& AImage) const
    {
        const bool four = FHeader.Compression == BiRle4;
        const int width = FHeader.Width, height = FHeader.Height;
        int x = 0, y = 0;
        size_t i = 0;
        // ACount pixels from x on, pixel k of them being AIndex(k); those past the edge are dropped.
        auto put = [&](unsigned ACount, auto AIndex) {
            // Runs are cut at the right edge. x therefore never passes the width, and width - x
            // never goes negative.
            const unsigned shown = std::min<unsigned>(ACount, static_cast<unsigned>(width - x));
            QRgb* line = Line(AImage, y) + x;
            for (unsigned k = 0; k < shown; ++k)
                line[k] = FPalette[AIndex(k)];
            x += static_cast<int>(shown);
        };
        while (y < height) {
            if (i + 2 > ASize)
                return false;
            const unsigned first = AData[i], second = AData[i + 1];
            i += 2;
            if (first > 0) { // a run of one colour, or two alternating in RLE4
                // In RLE4 a run alternates the byte's two nibbles: count 5 of 0x12 gives 1, 2, 1,
                // 2, 1.
                put(first, [&](unsigned k) { return four ? (k % 2 ? second & 0x0F : second >> 4) : second; });
            } else if (second == 0) { // end of line
                x = 0;
                ++y;
            } else if (second == 1) { // end of bitmap
                return true;
            } else if (second == 2) { // delta
                if (i + 2 > ASize)
                    return false;
                // Deltas are cut at the edges. A y that reaches the height ends the loop.
                x = std::min(width, x + AData[i]);
                y = std::min(height, y + AData[i + 1]);
                i += 2;
            } else { // literal pixels, padded to a word
                // RLE4 literals take two pixels per byte. The bytes are padded to an even count: 5
                // pixels use 3 bytes plus 1 of padding.
                const size_t bytes = four ? (second + 1) / 2 : second;
                if (i + bytes > ASize)
                    return false;
                const unsigned char* literal = AData + i;
                put(second, [&](unsigned k) { return four ? (k % 2 ? literal[k / 2] & 0x0F : literal[k / 2] >> 4) : literal[k]; });
                i += bytes + bytes % 2;
            }
        }
        // Data whose runs fill the last row counts as complete even without an end-of-bitmap mark.
        return true;
    }

    // An icon's 1-bit mask: set bits are transparent. Pictures with alpha of their own need none.
    bool ApplyMask(const unsigned char* AMask, size_t ASize, QImage& AImage) const
    {
        // Mask rows are 1 bit per pixel, padded to 32 bits: a width of 20 gives 4 bytes per row.
        const size_t stride = (size_t(FHeader.Width) + 31) / 32 * 4;
        if (stride * FHeader.Height > ASize)
            return FHeader.BitCount == 32;
        // A 32-bit picture whose alpha is zero everywhere is taken to have none, and the mask
        // decides its alpha instead.
        const bool ownAlpha = FHeader.BitCount == 32 && HasAnyAlpha(AImage);
        for (int row = 0; row < FHeader.Height; ++row) {
            QRgb* line = Line(AImage, row);
            const unsigned char* bits = AMask + stride * row;
            for (int x = 0; x < FHeader.Width; ++x) {
                const bool transparent = (bits[x / 8] >> (7 - x % 8)) & 1;
                if (!ownAlpha)
                    line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
            }
        }
        return true;
    }

    static bool HasAnyAlpha(const QImage& AImage)
    {
        for (int y = 0; y < AImage.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(AImage.constScanLine(y));
            for (int x = 0; x < AImage.width(); ++x)
                if (qAlpha(line[x]) != 0)
                    return true;
        }
        return false;
    }

    // These are references: the decoder must not outlive the source or layout it was made with.
    const TDibSource& FSource;
    const TLayout& FLayout;
    const TDibHeader& FHeader;
    std::array<QRgb, 256> FPalette;
};

} // namespace

// Checks the header without decoding, so a caller can weigh the picture's size first.
std::optional<TDibHeader> ReadDibHeader(const TDibSource& ASource)
{
    const auto layout = ReadLayout(ASource);
    if (!layout)
        return std::nullopt;
    return layout->Header;
}

// A null image means the header or the data was refused.
QImage DecodeDib(const TDibSource& ASource)
{
    const auto layout = ReadLayout(ASource);
    if (!layout)
        return {};
    return TDecoder(ASource, *layout).Decode();
}
