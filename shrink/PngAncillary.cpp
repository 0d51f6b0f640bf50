/*
 * Sorts a parsed PNG's chunks for rewriting. Chunks the rewrite writes afresh are passed over.
 * Colour chunks that say more than plain sRGB, and Exif that turns the picture, are kept. Every
 * other chunk is dropped and its name listed once. Animation or an unknown critical chunk refuses
 * the whole file, with a reason in AWhyNot. PlainSrgb is judged once for the whole file, since
 * whether any colour chunk may go depends on all of them.
 */
#include "shrink/PngAncillary.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "translations/Translated.h"

namespace {

// Chunks the rewrite writes itself from the pixels and the chosen layout.
constexpr std::string_view Rewritten[] = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
constexpr std::string_view ColourChunks[] = {"iCCP", "sRGB", "gAMA", "cHRM", "cICP", "mDCV", "cLLI"};
// gAMA's 1/2.2 and cHRM's white point and primaries of sRGB, in hundred-thousandths.
constexpr uint32_t SrgbGamma = 45455, GammaTolerance = 2, ChromaticityTolerance = 10;
// These follow cHRM's order: the white point's x and y, then red, green and blue; 31270 stands for
// 0.3127.
constexpr uint32_t SrgbChromaticities[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
constexpr uint16_t NormalOrientation = 1;

template <size_t N>
bool OneOf(std::string_view AType, const std::string_view (&ATypes)[N])
{
    return std::find(std::begin(ATypes), std::end(ATypes), AType) != std::end(ATypes);
}

bool Near(uint32_t AValue, uint32_t ATarget, uint32_t ATolerance)
{
    // The absolute difference, taken without going below zero in unsigned arithmetic.
    return (AValue > ATarget ? AValue - ATarget : ATarget - AValue) <= ATolerance;
}

const TPngChunk* Find(const TPngChunks& AChunks, std::string_view AType)
{
    const auto found = std::find_if(AChunks.Chunks.begin(), AChunks.Chunks.end(), [&](const TPngChunk& AChunk) { return AChunk.Type == AType; });
    return found == AChunks.Chunks.end() ? nullptr : &*found;
}

// Whether the colour chunks say no more than sRGB: an sRGB chunk (gAMA and cHRM beside it are
// only its stand-ins), or sRGB's gamma and, if given, its chromaticities; never a profile.
bool PlainSrgb(const TPngChunks& AChunks)
{
    // Any of these says more than sRGB, so every colour chunk must then stay.
    if (Find(AChunks, "iCCP") || Find(AChunks, "cICP") || Find(AChunks, "mDCV") || Find(AChunks, "cLLI"))
        return false;
    if (Find(AChunks, "sRGB"))
        return true;
    const TPngChunk *gamma = Find(AChunks, "gAMA"), *chromaticities = Find(AChunks, "cHRM");
    // gAMA must be one big-endian 32-bit value; any other size counts as not sRGB.
    if (!gamma || gamma->Data.size() != 4 || !Near(PngBigEndian32(gamma->Data), SrgbGamma, GammaTolerance))
        return false;
    if (!chromaticities)
        return true;
    // cHRM must be exactly eight 32-bit values.
    if (chromaticities->Data.size() != sizeof SrgbChromaticities)
        return false;
    for (size_t i = 0; i < std::size(SrgbChromaticities); ++i)
        if (!Near(PngBigEndian32(chromaticities->Data.substr(4 * i)), SrgbChromaticities[i], ChromaticityTolerance))
            return false;
    return true;
}

// Whether Exif data (TIFF's layout: the byte order, 42, the first directory) names an orientation
// other than the normal one, which viewers that read it turn the picture by.
bool TurnsPicture(std::string_view AExif)
{
    constexpr size_t HeaderSize = 8, EntrySize = 12;
    constexpr uint16_t OrientationTag = 0x0112;
    // Only the first directory is read; its offset at byte 4 counts from the start of the data.
    if (AExif.size() < HeaderSize || (AExif.substr(0, 4) != std::string_view("II*\0", 4) && AExif.substr(0, 4) != std::string_view("MM\0*", 4)))
        return false;
    const bool bigEndian = AExif[0] == 'M';
    const auto byte = [&](size_t AAt) { return uint32_t(static_cast<unsigned char>(AExif[AAt])); };
    const auto u16 = [&](size_t AAt) { return bigEndian ? byte(AAt) << 8 | byte(AAt + 1) : byte(AAt + 1) << 8 | byte(AAt); };
    const auto u32 = [&](size_t AAt) { return bigEndian ? u16(AAt) << 16 | u16(AAt + 2) : u16(AAt + 2) << 16 | u16(AAt); };
    const size_t directory = u32(4);
    if (directory > AExif.size() - 2)
        return false;
    // Entries are capped by what fits after the two-byte count, so an inflated count cannot read
    // past the data.
    const size_t entries = std::min<size_t>(u16(directory), (AExif.size() - directory - 2) / EntrySize);
    for (size_t i = 0; i < entries; ++i) {
        const size_t entry = directory + 2 + i * EntrySize;
        if (u16(entry) == OrientationTag)
            return u16(entry + 8) != NormalOrientation;
    }
    return false;
}

String NameOf(std::string_view AType)
{
    if (AType == "tEXt" || AType == "zTXt" || AType == "iTXt")
        return Translated("Shrink", "文字信息");
    if (AType == "tIME")
        return Translated("Shrink", "修改时间");
    if (AType == "eXIf")
        return Translated("Shrink", "Exif 信息");
    if (AType == "pHYs")
        return Translated("Shrink", "像素密度");
    if (AType == "bKGD")
        return Translated("Shrink", "背景色");
    if (AType == "sBIT")
        return Translated("Shrink", "有效位数");
    if (AType == "hIST" || AType == "sPLT" || AType == "PLTE")
        return Translated("Shrink", "调色板建议");
    if (OneOf(AType, ColourChunks))
        return Translated("Shrink", "sRGB 色彩说明");
    return Translated("Shrink", "其他附加数据");
}

bool Critical(std::string_view AType)
{
    // PNG marks a critical chunk by an upper-case first letter.
    return AType[0] >= 'A' && AType[0] <= 'Z';
}

} // namespace

std::optional<TAncillary> SortAncillary(const TPngChunks& AChunks, std::optional<String>& AWhyNot)
{
    const bool plainSrgb = PlainSrgb(AChunks);
    TAncillary sorted;
    for (const TPngChunk& chunk : AChunks.Chunks) {
        if (chunk.Type == "acTL") {
            AWhyNot = Translated("Shrink", "动画 PNG 保持原样");
            return std::nullopt;
        }
        // A PLTE in a picture that is not paletted is only a suggestion, so it is dropped and
        // named rather than rewritten.
        const bool suggestedPalette = chunk.Type == "PLTE" && AChunks.Header.ColourType != PngPalette;
        if (OneOf(chunk.Type, Rewritten) && !suggestedPalette)
            continue;
        if (Critical(chunk.Type) && !suggestedPalette) {
            AWhyNot = Translated("Shrink", "含有未知的关键数据块");
            return std::nullopt;
        }
        // Colour chunks stay or go together, by the one PlainSrgb answer; a kept chunk stays a
        // view into the file's bytes.
        if ((OneOf(chunk.Type, ColourChunks) && !plainSrgb) || (chunk.Type == "eXIf" && TurnsPicture(chunk.Data))) {
            sorted.Kept.push_back(chunk);
            sorted.KeepsProfile = sorted.KeepsProfile || chunk.Type == "iCCP";
            continue;
        }
        const String name = NameOf(chunk.Type);
        // Types sharing a name, such as tEXt and iTXt, add it only once.
        if (std::find(sorted.Removed.begin(), sorted.Removed.end(), name) == sorted.Removed.end())
            sorted.Removed.push_back(name);
    }
    return sorted;
}
