/*
 * Finds PNG layouts for a picture of four 16-bit channels per pixel and packs its rows for a
 * chosen one. FactsOf scans the pixels for depth, greyness, transparency and colours, then rescans
 * whether the key colour also appears opaque. ExactLayouts turns the facts into a paletted layout
 * where a palette holds the colours, and always one without a palette. PackedRows writes each
 * row's samples, without filter bytes, for a layout from the same picture.
 */
#include "shrink/PngColourType.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <unordered_map>

#include "shrink/PngChunks.h"

namespace {

constexpr uint16_t Opaque = 0xFFFF;
constexpr size_t MaxPaletteEntries = 256;
constexpr uint8_t GreyDepths[] = {1, 2, 4, 8};

struct TSample {
    uint16_t R, G, B, A;
};

// Four 16-bit channels per pixel, in the order red, green, blue, alpha.
TSample SampleAt(const QImage& APixels, int AX, int AY)
{
    const auto* row = reinterpret_cast<const uint16_t*>(APixels.constScanLine(AY));
    return {row[4 * AX], row[4 * AX + 1], row[4 * AX + 2], row[4 * AX + 3]};
}

uint64_t Key(TSample ASample)
{
    // Alpha is the lowest 16 bits, so Key & Opaque is the alpha.
    return uint64_t(ASample.R) << 48 | uint64_t(ASample.G) << 32 | uint64_t(ASample.B) << 16 | ASample.A;
}

bool EightBit(uint16_t AValue)
{
    // True where both bytes match, as in 0x8080; 0x8081 needs 16 bits.
    return (AValue >> 8) * 257 == AValue;
}

// What one pass over the pixels finds.
struct TPixelFacts {
    bool Deep = false, Opaque = true, Grey = true;
    // Whether every pixel not opaque is fully transparent and of one colour, the key, and whether
    // no opaque pixel has the key's colour.
    bool Keyable = true, KeyUnused = true;
    std::optional<TSample> KeyColour;
    std::bitset<256> OpaqueGreyLevels; // of 8-bit pictures
    // For each grey depth below 8, whether every level is one of its levels.
    bool GreyDepthFits[3] = {true, true, true};
    std::unordered_map<uint64_t, uint64_t> Colours; // each colour's count, up to one more than a palette holds
    bool FewColours = true;
};

void Take(TPixelFacts& AFacts, TSample ASample)
{
    AFacts.Deep = AFacts.Deep || !EightBit(ASample.R) || !EightBit(ASample.G) || !EightBit(ASample.B) || !EightBit(ASample.A);
    AFacts.Grey = AFacts.Grey && ASample.R == ASample.G && ASample.G == ASample.B;
    for (int i = 0; i < 3; ++i)
        AFacts.GreyDepthFits[i] = AFacts.GreyDepthFits[i] && (ASample.R >> 8) % (255 / ((1 << GreyDepths[i]) - 1)) == 0;
    if (ASample.A == Opaque) {
        // Only opaque levels are recorded, since those are the ones a grey key must avoid.
        AFacts.OpaqueGreyLevels[ASample.R >> 8] = true;
    } else {
        AFacts.Opaque = false;
        const bool sameKey = AFacts.KeyColour && Key(*AFacts.KeyColour) == Key(ASample);
        // The last transparent pixel becomes the key; keying holds only while each one is fully
        // transparent and equal to the one before.
        AFacts.Keyable = AFacts.Keyable && ASample.A == 0 && (!AFacts.KeyColour || sameKey);
        AFacts.KeyColour = ASample;
    }
    if (AFacts.FewColours) {
        ++AFacts.Colours[Key(ASample)];
        // Counting stops at the 257th colour, which no palette could hold.
        AFacts.FewColours = AFacts.Colours.size() <= MaxPaletteEntries;
    }
}

TPixelFacts FactsOf(const QImage& APixels)
{
    TPixelFacts facts;
    for (int y = 0; y < APixels.height(); ++y)
        for (int x = 0; x < APixels.width(); ++x)
            Take(facts, SampleAt(APixels, x, y));
    for (int y = 0; facts.KeyUnused && facts.KeyColour && y < APixels.height(); ++y)
        for (int x = 0; facts.KeyUnused && x < APixels.width(); ++x) {
            const TSample sample = SampleAt(APixels, x, y);
            // Only red, green and blue are compared, and only for pixels not fully transparent.
            facts.KeyUnused = sample.A == 0 || sample.R != facts.KeyColour->R || sample.G != facts.KeyColour->G || sample.B != facts.KeyColour->B;
        }
    return facts;
}

uint8_t GreyDepth(const TPixelFacts& AFacts)
{
    if (AFacts.Deep)
        return 16;
    for (int i = 0; i < 3; ++i)
        if (AFacts.GreyDepthFits[i])
            return GreyDepths[i];
    return 8;
}

void PutValue(std::string& AData, uint16_t AValue, uint8_t ADepth)
{
    AData.push_back(static_cast<char>(ADepth == 16 ? AValue >> 8 : 0));
    AData.push_back(static_cast<char>(ADepth == 16 ? AValue & 0xFF : AValue));
}

// A 16-bit sample at ADepth: grey levels below 8 bits are evenly spaced from 0 to 255.
uint16_t AtDepth(uint16_t ASample, uint8_t ADepth)
{
    if (ADepth == 16)
        return ASample;
    // At depth 2, 0xAAAA gives 0xAA / 85 = 2.
    return static_cast<uint16_t>((ASample >> 8) / (255 / ((1 << ADepth) - 1)));
}

// A grey key below 16 bits is read as transparent black, whatever its level: where the transparent
// pixels are black, the depth and the first level no opaque pixel has, from ADepth up.
std::optional<std::pair<uint8_t, uint16_t>> FreeGreyKey(const TPixelFacts& AFacts, uint8_t ADepth)
{
    // This applies only where every transparent pixel is all zero. The key is the first level no
    // opaque pixel uses, and a deeper depth is tried when all of a shallower one's levels are
    // taken: at depth 1 with black and white both opaque, depth 2 offers 85.
    if (!AFacts.Keyable || Key(*AFacts.KeyColour) != 0)
        return std::nullopt;
    for (uint8_t depth = ADepth; depth <= 8; depth = static_cast<uint8_t>(depth * 2)) {
        const unsigned levels = 1u << depth, step = 255 / (levels - 1);
        for (unsigned level = 0; level < levels; ++level)
            if (!AFacts.OpaqueGreyLevels[level * step])
                return std::pair {depth, static_cast<uint16_t>(level)};
    }
    return std::nullopt;
}

TPngLayout WithoutPalette(const TPixelFacts& AFacts, TColourFamily AFamily)
{
    // A Colour family makes a grey picture RGB, and a Grey family makes any picture grey.
    const bool grey = AFacts.Grey ? AFamily != TColourFamily::Colour : AFamily == TColourFamily::Grey;
    TPngLayout layout;
    if (grey && !AFacts.Deep && !AFacts.Opaque) {
        if (const auto key = FreeGreyKey(AFacts, GreyDepth(AFacts))) {
            layout = {PngGrey, key->first, {}, {}};
            PutValue(layout.Transparency, key->second, layout.Depth);
            return layout;
        }
    }
    // Keying by colour needs one fully transparent colour that no opaque pixel has. Shallow grey
    // was tried above; without a free key, it takes alpha.
    const bool keyed = !AFacts.Opaque && AFacts.Keyable && AFacts.KeyUnused && (!grey || AFacts.Deep), alpha = !AFacts.Opaque && !keyed;
    // Grey with alpha cannot go below 8 bits, so only unkeyed grey uses the smaller depths.
    layout.Depth = AFacts.Deep ? 16 : grey && !alpha ? GreyDepth(AFacts) : 8;
    layout.ColourType = grey ? (alpha ? PngGreyAlpha : PngGrey) : (alpha ? PngRgba : PngRgb);
    if (keyed) {
        const TSample key = *AFacts.KeyColour;
        const uint16_t values[] = {key.R, key.G, key.B};
        for (int c = 0; c < (grey ? 1 : 3); ++c)
            PutValue(layout.Transparency, AtDepth(values[c], layout.Depth), layout.Depth);
    }
    return layout;
}

// The colours in the order of the palette: those not opaque first, so that tRNS ends at the last
// of them, and the commonest first within each.
std::vector<uint64_t> PaletteOrder(const TPixelFacts& AFacts)
{
    std::vector<std::pair<uint64_t, uint64_t>> counted(AFacts.Colours.begin(), AFacts.Colours.end());
    std::sort(counted.begin(), counted.end(), [](const auto& A, const auto& B) {
        // Non-opaque colours come first, then by falling count, then by key, so ties always sort
        // the same way.
        const bool opaqueA = (A.first & Opaque) == Opaque, opaqueB = (B.first & Opaque) == Opaque;
        return opaqueA != opaqueB ? opaqueB : A.second != B.second ? A.second > B.second : A.first < B.first;
    });
    std::vector<uint64_t> order;
    for (const auto& [colour, count] : counted)
        order.push_back(colour);
    return order;
}

TPngLayout Paletted(const TPixelFacts& AFacts)
{
    const std::vector<uint64_t> order = PaletteOrder(AFacts);
    TPngLayout layout {PngPalette, 8, {}, {}};
    for (uint8_t depth : GreyDepths)
        if (order.size() <= size_t(1) << depth) {
            layout.Depth = depth;
            break;
        }
    for (uint64_t colour : order) {
        // The high byte of red, green and blue, which is exact because a palette is only built for
        // pictures that are not deep.
        for (int shift : {56, 40, 24})
            layout.Palette.push_back(static_cast<char>(colour >> shift & 0xFF));
        // Only non-opaque colours get a tRNS entry; being first, they take the lowest indices.
        if ((colour & Opaque) != Opaque)
            layout.Transparency.push_back(static_cast<char>(colour >> 8 & 0xFF));
    }
    return layout;
}

int Channels(uint8_t AColourType)
{
    switch (AColourType) {
    case PngGrey: case PngPalette: return 1;
    case PngGreyAlpha: return 2;
    case PngRgb: return 3;
    default: return 4;
    }
}

// Samples of fewer than 8 bits packed into bytes, the first in the highest bits.
class TBitPacker {
public:
    TBitPacker(std::string& AOut, uint8_t ADepth) : FOut(AOut), FDepth(ADepth) {}
    void Put(unsigned AValue)
    {
        // The first sample fills the highest bits: at depth 2, values 1, 2, 3, 0 give 0b01101100.
        FByte = static_cast<unsigned char>(FByte | AValue << (8 - FDepth - FUsed));
        FUsed += FDepth;
        if (FUsed == 8)
            Flush();
    }
    void Flush()
    {
        // A partly filled byte goes out with its low bits zero; an empty one is not written.
        if (FUsed > 0)
            FOut.push_back(static_cast<char>(FByte));
        FByte = 0;
        FUsed = 0;
    }

private:
    std::string& FOut;
    const uint8_t FDepth;
    unsigned char FByte = 0;
    int FUsed = 0;
};

} // namespace

std::vector<TPngLayout> ExactLayouts(const QImage& APixels, TColourFamily AFamily)
{
    const TPixelFacts facts = FactsOf(APixels);
    std::vector<TPngLayout> layouts;
    // A palette is offered only for 8-bit-exact pictures of at most 256 colours, and never for the
    // Grey family.
    if (!facts.Deep && facts.FewColours && AFamily != TColourFamily::Grey)
        layouts.push_back(Paletted(facts));
    layouts.push_back(WithoutPalette(facts, AFamily));
    return layouts;
}

size_t RowBytes(uint32_t AWidth, const TPngLayout& ALayout)
{
    // A row's bytes without the filter byte: width 5 at 2-bit grey gives (10 + 7) / 8 = 2.
    return (size_t(AWidth) * size_t(Channels(ALayout.ColourType)) * ALayout.Depth + 7) / 8;
}

size_t PixelBytes(const TPngLayout& ALayout)
{
    // Bytes per whole pixel, at least 1 below 8 bits: 16-bit RGBA gives 8.
    return std::max<size_t>(1, size_t(Channels(ALayout.ColourType)) * ALayout.Depth / 8);
}

std::string PackedRows(const QImage& APixels, const TPngLayout& ALayout)
{
    std::unordered_map<uint64_t, unsigned> indices;
    // Each palette byte times 257 gives back the 16-bit value, so keys match the 8-bit-exact
    // samples; entries past tRNS are opaque.
    for (size_t i = 0; i < ALayout.Palette.size() / 3; ++i) {
        const auto at = [&](size_t AOffset) { return uint64_t(static_cast<unsigned char>(ALayout.Palette[3 * i + AOffset])) * 257; };
        const uint64_t alpha = i < ALayout.Transparency.size() ? uint64_t(static_cast<unsigned char>(ALayout.Transparency[i])) * 257 : Opaque;
        indices[at(0) << 48 | at(1) << 32 | at(2) << 16 | alpha] = static_cast<unsigned>(i);
    }
    const int channels = Channels(ALayout.ColourType);
    // Transparent pixels of a keyed grey picture take the key's level (read as transparent black).
    const bool greyKeyed = ALayout.ColourType == PngGrey && ALayout.Transparency.size() == 2;
    const uint16_t greyKey = greyKeyed ? static_cast<uint16_t>(uint8_t(ALayout.Transparency[0]) << 8 | uint8_t(ALayout.Transparency[1])) : 0;
    std::string rows;
    rows.reserve(RowBytes(static_cast<uint32_t>(APixels.width()), ALayout) * size_t(APixels.height()));
    for (int y = 0; y < APixels.height(); ++y) {
        // A new packer for each row, flushed at its end, so every row starts on a byte.
        TBitPacker packer(rows, ALayout.Depth);
        for (int x = 0; x < APixels.width(); ++x) {
            const TSample sample = SampleAt(APixels, x, y);
            const uint16_t grey = greyKeyed && sample.A == 0 ? greyKey : AtDepth(sample.R, ALayout.Depth);
            if (ALayout.Depth < 8) {
                // A colour missing from the palette raises std::out_of_range from at.
                packer.Put(ALayout.ColourType == PngPalette ? indices.at(Key(sample)) : grey);
                continue;
            }
            if (ALayout.ColourType == PngPalette) {
                rows.push_back(static_cast<char>(indices.at(Key(sample))));
                continue;
            }
            // At 8 bits the grey level is shifted up, so the high byte written below is the level
            // itself.
            const uint16_t greyAndAlpha[] = {ALayout.Depth == 16 ? grey : static_cast<uint16_t>(grey << 8), sample.A};
            const uint16_t colour[] = {sample.R, sample.G, sample.B, sample.A};
            const uint16_t* values = channels <= 2 ? greyAndAlpha : colour;
            for (int c = 0; c < channels; ++c) {
                // 16-bit samples are written big-endian; 8-bit ones as their high byte.
                if (ALayout.Depth == 16)
                    rows.push_back(static_cast<char>(values[c] >> 8));
                rows.push_back(static_cast<char>(ALayout.Depth == 16 ? values[c] & 0xFF : values[c] >> 8));
            }
        }
        packer.Flush();
    }
    return rows;
}
