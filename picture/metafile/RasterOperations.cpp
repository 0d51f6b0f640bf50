/*
 * Turns a ternary operation with a solid pattern colour into lookup tables for each channel, then
 * runs each pixel of a source image through them to build the Give and Keep images. A grey mask
 * picks, pixel by pixel, between a foreground and a background operation, and flags gathered in
 * the same pass say when either image is empty or full.
 */
#include "picture/metafile/RasterOperations.h"

#include <array>

namespace {

// One channel of an operation with a fixed pattern value: for each source value, the result
// where the destination is clear and the bits that follow the destination.
struct TChannelTable {
    std::array<unsigned char, 256> Give {}, Keep {};
};

TChannelTable ChannelTable(unsigned AIndex, unsigned APattern)
{
    TChannelTable table;
    for (unsigned source = 0; source < 256; ++source) {
        unsigned give = 0, keep = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            // at is the truth table's bit for this pattern bit and source bit with d clear; at | 1
            // is the same with d set.
            const unsigned at = (APattern >> bit & 1) << 2 | (source >> bit & 1) << 1;
            const unsigned clear = AIndex >> at & 1, set = AIndex >> (at | 1) & 1;
            give |= clear << bit;
            // Keep is set where d changes the result. For SourceXor 0x66 with p=0 and s=1, at is
            // 2, bits 2 and 3 are 1 and 0, so Give is 1, Keep is 1 and the bit ends as the inverse
            // of d.
            keep |= (clear ^ set) << bit;
        }
        table.Give[source] = static_cast<unsigned char>(give);
        table.Keep[source] = static_cast<unsigned char>(keep);
    }
    return table;
}

using TPixelTables = std::array<TChannelTable, 3>; // red, green, blue

TPixelTables PixelTables(unsigned AIndex, QRgb APattern)
{
    return {ChannelTable(AIndex, qRed(APattern)), ChannelTable(AIndex, qGreen(APattern)), ChannelTable(AIndex, qBlue(APattern))};
}

} // namespace

// Example: Pattern 0xF0 gives 0x30 both ways, so false; Source 0xCC gives 0x00 against 0x33, so
// true.
bool RopUsesSource(unsigned AIndex)
{
    // The table with the source's bit clear against the one with it set: bits 0, 1, 4, 5 and 2, 3, 6, 7.
    return (AIndex & 0x33) != (AIndex >> 2 & 0x33);
}

TRopImages CombineByRop(const QImage& ASource, unsigned AForeground, unsigned ABackground, QRgb APattern, const QImage& AMask)
{
    const QImage source = ASource.convertToFormat(QImage::Format_RGB32);
    const TPixelTables fore = PixelTables(AForeground, APattern);
    const TPixelTables back = AForeground == ABackground ? fore : PixelTables(ABackground, APattern);
    TRopImages images {QImage(source.size(), QImage::Format_RGB32), QImage(source.size(), QImage::Format_RGB32)};
    // If either image cannot be allocated, the result has null images and all three flags at their
    // default of true.
    if (images.Give.isNull() || images.Keep.isNull())
        return {};
    uint32_t anyKeep = 0, allKeep = RGB_MASK, anyGive = 0;
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        const uchar* mask = AMask.isNull() ? nullptr : AMask.constScanLine(y);
        auto* give = reinterpret_cast<QRgb*>(images.Give.scanLine(y));
        auto* keep = reinterpret_cast<QRgb*>(images.Keep.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const TPixelTables& t = !mask || mask[x] > 127 ? fore : back;
            const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            give[x] = qRgb(t[0].Give[r], t[1].Give[g], t[2].Give[b]);
            keep[x] = qRgb(t[0].Keep[r], t[1].Keep[g], t[2].Keep[b]);
            anyKeep |= keep[x] & RGB_MASK;
            allKeep &= keep[x];
            anyGive |= give[x] & RGB_MASK;
        }
    }
    images.KeepsNothing = anyKeep == 0;
    images.KeepsAll = (allKeep & RGB_MASK) == RGB_MASK;
    images.GivesNothing = anyGive == 0;
    return images;
}
