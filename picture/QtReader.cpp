#include "picture/QtReader.h"

#include <QBuffer>
#include <QImageReader>
#include <zlib.h>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cstring>

#include "picture/Bytes.h"
#include "picture/PictureKind.h"
#include "picture/PixelBudget.h"

namespace {

// Reading takes the reader's pixels, 4 bytes each up to 8 bits a sample and 8 beyond, and their
// conversion to 4-byte pixels.
constexpr int64_t EightBitBytes = 4, SixteenBitBytes = 8, ConvertedBytes = 4;
// A GIF reader keeps the logical screen twice: the frame and what it is drawn over.
constexpr int64_t GifBytesPerPixel = 2 * EightBitBytes + ConvertedBytes;

// What reading takes in time, from Qt 6.4's readers on this machine (8 shared cores), the fastest
// of three reads of 16-megapixel files of the costliest content (Paeth-filtered PNG rows, noise in
// GIF codes), the conversion to ARGB32 included. In nanoseconds a pixel: PNG 8-bit grey 7, grey
// and alpha 17, RGB 20, RGBA 25.5, 16-bit grey 15, grey and alpha 42, RGBA 57 (interlacing no
// dearer), with our own inflating of the rows 1 more a byte; TIFF 8-bit grey 5.6, RGB 11, 16-bit
// grey 10, RGBA 35, 16-bit float RGBA 32, 32-bit float RGBA 68; a GIF screen 9 whatever its
// frame, and 6 to 14 more for each pixel its codes decode to, on the screen or not; WebP lossy 11
// to 14, lossy with alpha 19, lossless 14.
struct TReadRate {
    int64_t PerPixel, PerSampleByte;
};
constexpr TReadRate PngEightBitRate {9, 6}, PngSixteenBitRate {27, 5}, TiffRate {8, 5};
constexpr int64_t GifScreenRate = 9, GifDecodedRate = 14, WebPRate = 20;
// A preview is read within about a second at these rates, so that on a busy machine (where reads
// took up to twice as long) it stays within the 3 s every picture has; a 24-megapixel 8-bit RGBA
// PNG is priced at 0.8 s.
constexpr int64_t MaxReadNanoseconds = 1'000'000'000;
// Strips or tiles a TIFF picture may name: more than pictures of the largest size allowed need.
constexpr uint64_t MaxTiffStrips = uint64_t(1) << 20;

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// What is known of a picture before its reader is asked: its size, the bytes a pixel takes while
// it is read, the time reading takes, and the data the reader is given.
struct TWalked {
    QSize Size;
    int64_t BytesPerPixel = 0;
    int64_t Nanoseconds = 0;
    QByteArray Data;
};

// APixels at ARate nanoseconds each, beyond any budget where the product would overflow.
int64_t Priced(uint64_t APixels, int64_t ARate)
{
    return APixels > uint64_t(INT64_MAX / 2 / ARate) ? INT64_MAX / 2 : static_cast<int64_t>(APixels) * ARate;
}

int64_t Priced(uint64_t APixels, TReadRate ARate, uint64_t ASampleBytes)
{
    return Priced(APixels, ARate.PerPixel + ARate.PerSampleByte * static_cast<int64_t>(std::min<uint64_t>(ASampleBytes, INT_MAX)));
}

// Whether reading the picture stays within the pixel budget and the time budget.
bool WithinBudgets(const TWalked& AWalked)
{
    return FitsPixelBudget(AWalked.Size.width(), AWalked.Size.height(), AWalked.BytesPerPixel) && AWalked.Nanoseconds <= MaxReadNanoseconds;
}

uint32_t BigEndian32(const unsigned char* AAt)
{
    return uint32_t(AAt[0]) << 24 | uint32_t(AAt[1]) << 16 | uint32_t(AAt[2]) << 8 | uint32_t(AAt[3]);
}

std::optional<QSize> Dimensions(uint64_t AWidth, uint64_t AHeight)
{
    if (AWidth == 0 || AHeight == 0 || AWidth > INT_MAX || AHeight > INT_MAX)
        return std::nullopt;
    return QSize(static_cast<int>(AWidth), static_cast<int>(AHeight));
}

// The bytes a PNG picture's rows inflate to: each row a filter byte and its pixels' bits, rounded
// up to whole bytes; an interlaced picture's in each of its seven passes.
uint64_t PngRowBytes(uint64_t AWidth, uint64_t AHeight, uint64_t ABitsPerPixel, bool AInterlaced)
{
    auto rows = [&](uint64_t AColumns, uint64_t ALines) { return AColumns == 0 ? 0 : ALines * (1 + (AColumns * ABitsPerPixel + 7) / 8); };
    if (!AInterlaced)
        return rows(AWidth, AHeight);
    struct TPass { uint64_t X, Y, Dx, Dy; };
    constexpr TPass Passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const TPass& pass : Passes)
        total += rows((AWidth + pass.Dx - 1 - pass.X) / pass.Dx, (AHeight + pass.Dy - 1 - pass.Y) / pass.Dy);
    return total;
}

// The picture data of a PNG file inflated as it is walked, to a scratch buffer: a reader inflates
// all of it, so data that inflates to more than the rows need is refused.
class TPngDataCheck {
public:
    explicit TPngDataCheck(uint64_t ARowBytes) : FLeft(ARowBytes) { FSound = inflateInit(&FStream) == Z_OK; }
    ~TPngDataCheck() { inflateEnd(&FStream); }
    TPngDataCheck(const TPngDataCheck&) = delete;
    TPngDataCheck& operator=(const TPngDataCheck&) = delete;

    // Whether the data so far inflates within the rows.
    bool Feed(const unsigned char* AData, size_t ASize)
    {
        FStream.next_in = const_cast<unsigned char*>(AData);
        FStream.avail_in = static_cast<uInt>(ASize);
        while (FSound && !FEnded && FStream.avail_in > 0) {
            unsigned char scratch[1 << 14];
            FStream.next_out = scratch;
            FStream.avail_out = sizeof scratch;
            const int result = inflate(&FStream, Z_NO_FLUSH);
            const uint64_t produced = sizeof scratch - FStream.avail_out;
            FEnded = result == Z_STREAM_END;
            FSound = (result == Z_OK || FEnded) && produced <= FLeft;
            FLeft -= std::min(produced, FLeft);
        }
        return FSound;
    }

private:
    z_stream FStream {};
    uint64_t FLeft;
    bool FSound = false, FEnded = false;
};

// PNG, after the published description of the format (W3C, ISO/IEC 15948): the signature, then
// chunks of a big-endian length, a type, the data and a check, the header first and the end last.
// Text chunks, whose compressed text a reader inflates whole, are left out.
std::optional<TWalked> WalkPng(const unsigned char* AData, size_t ASize)
{
    constexpr size_t ChunkOverhead = 12, HeaderLength = 13;
    constexpr unsigned char SixteenBits = 16, MaxColourType = 6;
    constexpr uint64_t Channels[MaxColourType + 1] = {1, 0, 3, 1, 2, 0, 4}; // by colour type: grey, RGB, palette, grey and alpha, RGBA
    if (ASize - sizeof PngSignature < ChunkOverhead + HeaderLength || std::memcmp(AData + sizeof PngSignature + 4, "IHDR", 4) != 0)
        return std::nullopt;
    const unsigned char* header = AData + sizeof PngSignature + 8;
    const std::optional<QSize> size = Dimensions(BigEndian32(header), BigEndian32(header + 4));
    const unsigned char depth = header[8], colourType = header[9];
    if (!size || depth == 0 || depth > SixteenBits || colourType > MaxColourType || Channels[colourType] == 0)
        return std::nullopt;
    const uint64_t pixels = uint64_t(size->width()) * uint64_t(size->height()), channels = Channels[colourType];
    TWalked walked {*size, (depth == SixteenBits ? SixteenBitBytes : EightBitBytes) + ConvertedBytes,
        Priced(pixels, depth == SixteenBits ? PngSixteenBitRate : PngEightBitRate, channels * std::max<uint64_t>(depth / 8, 1)), {}};
    if (!WithinBudgets(walked)) // before its data is inflated
        return std::nullopt;
    TPngDataCheck dataCheck(PngRowBytes(uint64_t(size->width()), uint64_t(size->height()), channels * depth, header[12] != 0));
    walked.Data.reserve(static_cast<qsizetype>(ASize));
    walked.Data.append(reinterpret_cast<const char*>(AData), sizeof PngSignature);
    for (size_t at = sizeof PngSignature;;) {
        if (ASize - at < ChunkOverhead)
            return std::nullopt;
        const size_t length = BigEndian32(AData + at);
        if (length > ASize - at - ChunkOverhead)
            return std::nullopt;
        const unsigned char* type = AData + at + 4;
        auto is = [&](const char* AType) { return std::memcmp(type, AType, 4) == 0; };
        if (is("IDAT") && !dataCheck.Feed(type + 4, length))
            return std::nullopt;
        if (!is("tEXt") && !is("zTXt") && !is("iTXt"))
            walked.Data.append(reinterpret_cast<const char*>(AData + at), static_cast<qsizetype>(ChunkOverhead + length));
        if (is("IEND"))
            return walked;
        at += ChunkOverhead + length;
    }
}

// The pixels a GIF picture's codes decode to (variable-length LZW, least significant bit first),
// counted without decoding: each code stands for its table entry's string, one longer than the
// one before it; a code beyond the table is counted as the longest string. A reader decodes every
// code up to the end code, however many pixels its frame has.
class TGifCodeCount {
public:
    explicit TGifCodeCount(unsigned AMinCodeSize) : FClear(1u << AMinCodeSize), FMinCodeSize(AMinCodeSize) { Restart(); }

    void Feed(unsigned char AByte)
    {
        if (FEnded)
            return;
        FBits |= uint32_t(AByte) << FBitCount;
        FBitCount += 8;
        while (FBitCount >= FCodeSize && !FEnded) {
            const unsigned size = FCodeSize; // the code taken may widen the next
            FBitCount -= size;
            const uint32_t code = FBits & ((1u << size) - 1);
            FBits >>= size;
            Take(code);
        }
    }

    uint64_t Pixels() const { return FPixels; }

private:
    static constexpr unsigned MaxCodes = 4096, MaxCodeSize = 12;

    void Restart()
    {
        FNext = FClear + 2;
        FCodeSize = FMinCodeSize + 1;
        FPreviousLength = 0;
    }

    void Take(uint32_t ACode)
    {
        if (ACode == FClear)
            return Restart();
        FEnded = ACode == FClear + 1;
        if (FEnded)
            return;
        const uint32_t length = ACode < FClear ? 1 : ACode < FNext ? FLengths[ACode] : ACode == FNext && FPreviousLength > 0 ? FPreviousLength + 1 : MaxCodes;
        FPixels += length;
        if (FPreviousLength > 0 && FNext < MaxCodes) {
            FLengths[FNext++] = std::min(FPreviousLength + 1, MaxCodes);
            if (FNext == 1u << FCodeSize && FCodeSize < MaxCodeSize)
                ++FCodeSize;
        }
        FPreviousLength = std::min(length, MaxCodes);
    }

    const uint32_t FClear;
    const unsigned FMinCodeSize;
    uint32_t FLengths[MaxCodes] = {};
    uint32_t FNext = 0, FPreviousLength = 0, FBits = 0;
    unsigned FCodeSize = 0, FBitCount = 0;
    uint64_t FPixels = 0;
    bool FEnded = false;
};

// GIF, after the published description of GIF89a: the signature, the logical screen and its
// colour table, then extensions and pictures, each of data sub-blocks of a length and its bytes up
// to an empty one. The reader is given the file up to its first picture's end; the work priced is
// the screen, or the frame where it reaches beyond it, and every pixel the picture's codes decode to.
std::optional<TWalked> WalkGif(const unsigned char* AData, size_t ASize)
{
    constexpr size_t ScreenEnd = 13, DescriptorSize = 10;
    constexpr unsigned char Extension = 0x21, ImageSeparator = 0x2C, Trailer = 0x3B, ColourTableFlag = 0x80, MaxMinCodeSize = 11;
    if (ASize < ScreenEnd)
        return std::nullopt;
    const std::optional<QSize> size = Dimensions(Word(AData + 6), Word(AData + 8));
    if (!size)
        return std::nullopt;
    auto colourTable = [](unsigned char AFlags) { return AFlags & ColourTableFlag ? 3 * (size_t(2) << (AFlags & 7)) : 0; };
    size_t at = ScreenEnd + colourTable(AData[10]);
    auto skipSubBlocks = [&](TGifCodeCount* ACodes) {
        for (; at < ASize && AData[at] != 0; at += 1 + size_t(AData[at]))
            for (size_t i = at + 1; ACodes && i <= at + AData[at] && i < ASize; ++i)
                ACodes->Feed(AData[i]);
        return ++at <= ASize;
    };
    while (at < ASize) {
        if (AData[at] == Extension) { // its label, then its sub-blocks
            at += 2;
            if (!skipSubBlocks(nullptr))
                return std::nullopt;
        } else if (AData[at] == ImageSeparator && ASize - at > DescriptorSize) { // the descriptor, its colour table, the code size, the sub-blocks
            const unsigned char* descriptor = AData + at + 1;
            const uint64_t right = std::max<uint64_t>(size->width(), uint64_t(Word(descriptor)) + Word(descriptor + 4));
            const uint64_t bottom = std::max<uint64_t>(size->height(), uint64_t(Word(descriptor + 2)) + Word(descriptor + 6));
            at += DescriptorSize + colourTable(AData[at + 9]);
            if (at >= ASize || AData[at] > MaxMinCodeSize)
                return std::nullopt;
            TGifCodeCount codes(AData[at++]);
            if (!skipSubBlocks(&codes))
                return std::nullopt;
            TWalked walked {*size, GifBytesPerPixel, Priced(right * bottom, GifScreenRate) + Priced(codes.Pixels(), GifDecodedRate),
                QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(at))};
            walked.Data.append(static_cast<char>(Trailer));
            return walked;
        } else {
            return std::nullopt; // the end before any picture, or no block at all
        }
    }
    return std::nullopt;
}

// TIFF, after the published description of TIFF 6.0: the byte order, 42, the first directory's
// offset; the directory's count of entries, each a tag, a type, a count and a value or its offset.
// A tag given twice is refused: which of its values a reader takes is not ours to guess. Tags out of
// their ascending order are not: readers find each where it is, and older writers leave them so.
std::optional<TWalked> WalkTiff(const unsigned char* AData, size_t ASize)
{
    constexpr size_t HeaderSize = 8, EntrySize = 12;
    enum : uint16_t { ImageWidth = 256, ImageLength = 257, BitsPerSample = 258, StripOffsets = 273, SamplesPerPixel = 277, TileOffsets = 324 };
    constexpr uint16_t Short = 3;
    if (ASize < HeaderSize)
        return std::nullopt;
    const bool bigEndian = AData[0] == 'M';
    auto u16 = [&](size_t AAt) { return bigEndian ? static_cast<uint16_t>(AData[AAt] << 8 | AData[AAt + 1]) : Word(AData + AAt); };
    auto u32 = [&](size_t AAt) { return bigEndian ? BigEndian32(AData + AAt) : DWord(AData + AAt); };
    const size_t directory = u32(4);
    if (directory > ASize - 2)
        return std::nullopt;
    const size_t entries = u16(directory);
    if (entries * EntrySize > ASize - directory - 2)
        return std::nullopt;
    uint64_t width = 0, height = 0, strips = 0, samples = 1;
    uint32_t bits = 1;
    std::bitset<UINT16_MAX + 1> seen;
    for (size_t i = 0; i < entries; ++i) {
        const size_t entry = directory + 2 + i * EntrySize;
        const uint16_t tag = u16(entry);
        if (seen[tag])
            return std::nullopt;
        seen[tag] = true;
        const uint32_t count = u32(entry + 4);
        // The first value, where the entry holds it: one or two 16-bit values, or one 32-bit one.
        const uint32_t value = u16(entry + 2) == Short ? u16(entry + 8) : u32(entry + 8);
        switch (tag) {
        case ImageWidth: width = value; break;
        case ImageLength: height = value; break;
        case BitsPerSample:
            if (count <= 2 || value <= ASize - 2) // the first of more is at the offset
                bits = count <= 2 ? value : u16(value);
            break;
        case SamplesPerPixel: samples = value; break;
        case StripOffsets: case TileOffsets: strips += count; break;
        default: break;
        }
    }
    const std::optional<QSize> size = Dimensions(width, height);
    if (!size || strips == 0 || strips > MaxTiffStrips || bits == 0 || samples == 0)
        return std::nullopt;
    // The reader keeps four samples a pixel of the file's depth: 32-bit ones as floating point.
    const uint64_t sampleBytes = (uint64_t(bits) + 7) / 8;
    return TWalked {*size, 4 * static_cast<int64_t>(std::max<uint64_t>(sampleBytes, 1)) + ConvertedBytes,
        Priced(width * height, TiffRate, samples * sampleBytes), QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize))};
}

// WebP: the canvas size from the first chunk (lossy, lossless or extended), the RIFF length
// within the data. Qt's plugin decodes with libwebp into a buffer of its own before converting.
std::optional<TWalked> WalkWebP(const unsigned char* AData, size_t ASize)
{
    constexpr size_t RiffHeader = 8;
    const std::string_view data(reinterpret_cast<const char*>(AData), ASize);
    const std::optional<TPixelSize> size = PixelSizeOf(data);
    if (!size || ASize < RiffHeader || DWord(AData + 4) > ASize - RiffHeader)
        return std::nullopt;
    const std::optional<QSize> dimensions = Dimensions(static_cast<uint64_t>(size->Width), static_cast<uint64_t>(size->Height));
    if (!dimensions)
        return std::nullopt;
    return TWalked {*dimensions, EightBitBytes + ConvertedBytes, Priced(uint64_t(dimensions->width()) * uint64_t(dimensions->height()), WebPRate), QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize))};
}

std::optional<TQtFormat> SignatureFormat(const unsigned char* AData, size_t ASize)
{
    auto startsWith = [&](const void* ASignature, size_t ALength) { return ASize >= ALength && std::memcmp(AData, ASignature, ALength) == 0; };
    if (startsWith(PngSignature, sizeof PngSignature))
        return TQtFormat::Png;
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6))
        return TQtFormat::Gif;
    if (startsWith("II*\0", 4) || startsWith("MM\0*", 4))
        return TQtFormat::Tiff;
    if (ASize >= 12 && std::memcmp(AData, "RIFF", 4) == 0 && std::memcmp(AData + 8, "WEBP", 4) == 0)
        return TQtFormat::WebP;
    return std::nullopt;
}

} // namespace

std::optional<TQtFormat> QtFormatOf(const unsigned char* AData, size_t ASize)
{
    const std::optional<TQtFormat> format = SignatureFormat(AData, ASize);
    return format == TQtFormat::WebP ? std::nullopt : format;
}

QImage ReadWithQt(const unsigned char* AData, size_t ASize, TQtFormat AFormat, const TReadAllowance& AAllowed, bool AKeepSixteenBits)
{
    if (SignatureFormat(AData, ASize) != AFormat)
        return {};
    static std::optional<TWalked> (*const Walks[])(const unsigned char*, size_t) = {WalkPng, WalkGif, WalkTiff, WalkWebP};
    std::optional<TWalked> walked = Walks[static_cast<int>(AFormat)](AData, ASize);
    if (!walked || !WithinBudgets(*walked) || !AAllowed(walked->Size, walked->BytesPerPixel))
        return {};
    static const char* const Names[] = {"png", "gif", "tiff", "webp"};
    QBuffer buffer(&walked->Data);
    QImageReader reader(&buffer, Names[static_cast<int>(AFormat)]);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(static_cast<int>(MaxPixelBytes >> 20)); // in megabytes
    QImage image = reader.read();
    if (image.width() > walked->Size.width() || image.height() > walked->Size.height())
        return {};
    const bool deep = image.depth() == 64 || image.format() == QImage::Format_Grayscale16;
    image.convertTo(AKeepSixteenBits && deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32); // in place where it can be
    return image;
}
