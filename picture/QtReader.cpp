#include "picture/QtReader.h"

#include <QBuffer>
#include <QImageReader>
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
// Strips or tiles a TIFF picture may name: more than pictures of the largest size allowed need.
constexpr uint64_t MaxTiffStrips = uint64_t(1) << 20;

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// What is known of a picture before its reader is asked: its size, the bytes a pixel takes while
// it is read, and the data the reader is given.
struct TWalked {
    QSize Size;
    int64_t BytesPerPixel = 0;
    QByteArray Data;
};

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

// PNG, after the published description of the format (W3C, ISO/IEC 15948): the signature, then
// chunks of a big-endian length, a type, the data and a check, the header first and the end last.
// Text chunks, whose compressed text a reader inflates whole, are left out.
std::optional<TWalked> WalkPng(const unsigned char* AData, size_t ASize)
{
    constexpr size_t ChunkOverhead = 12, HeaderLength = 13, SixteenBits = 16;
    TWalked walked;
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
        if (at == sizeof PngSignature) {
            const std::optional<QSize> size = is("IHDR") && length >= HeaderLength ? Dimensions(BigEndian32(type + 4), BigEndian32(type + 8)) : std::nullopt;
            if (!size)
                return std::nullopt;
            walked.Size = *size;
            walked.BytesPerPixel = (type[12] == SixteenBits ? SixteenBitBytes : EightBitBytes) + ConvertedBytes;
        }
        if (!is("tEXt") && !is("zTXt") && !is("iTXt"))
            walked.Data.append(reinterpret_cast<const char*>(AData + at), static_cast<qsizetype>(ChunkOverhead + length));
        if (is("IEND"))
            return walked;
        at += ChunkOverhead + length;
    }
}

// GIF, after the published description of GIF89a: the signature, the logical screen and its
// colour table, then extensions and pictures, each of data sub-blocks of a length and its bytes up
// to an empty one. The reader is given the file up to its first picture's end.
std::optional<TWalked> WalkGif(const unsigned char* AData, size_t ASize)
{
    constexpr size_t ScreenEnd = 13, DescriptorSize = 10;
    constexpr unsigned char Extension = 0x21, ImageSeparator = 0x2C, Trailer = 0x3B, ColourTableFlag = 0x80;
    if (ASize < ScreenEnd)
        return std::nullopt;
    const std::optional<QSize> size = Dimensions(Word(AData + 6), Word(AData + 8));
    if (!size)
        return std::nullopt;
    auto colourTable = [](unsigned char AFlags) { return AFlags & ColourTableFlag ? 3 * (size_t(2) << (AFlags & 7)) : 0; };
    size_t at = ScreenEnd + colourTable(AData[10]);
    auto skipSubBlocks = [&] {
        while (at < ASize && AData[at] != 0)
            at += 1 + size_t(AData[at]);
        return ++at <= ASize;
    };
    while (at < ASize) {
        if (AData[at] == Extension) { // its label, then its sub-blocks
            at += 2;
            if (!skipSubBlocks())
                return std::nullopt;
        } else if (AData[at] == ImageSeparator && ASize - at > DescriptorSize) { // the descriptor, its colour table, the code size, the sub-blocks
            at += DescriptorSize + colourTable(AData[at + 9]) + 1;
            if (at > ASize || !skipSubBlocks())
                return std::nullopt;
            TWalked walked {*size, GifBytesPerPixel, QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(at))};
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
std::optional<TWalked> WalkTiff(const unsigned char* AData, size_t ASize)
{
    constexpr size_t HeaderSize = 8, EntrySize = 12;
    enum : uint16_t { ImageWidth = 256, ImageLength = 257, BitsPerSample = 258, StripOffsets = 273, TileOffsets = 324 };
    constexpr uint16_t Short = 3;
    constexpr uint32_t EightBits = 8;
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
    uint64_t width = 0, height = 0, strips = 0;
    uint32_t bits = EightBits;
    for (size_t i = 0; i < entries; ++i) {
        const size_t entry = directory + 2 + i * EntrySize;
        const uint16_t tag = u16(entry);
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
        case StripOffsets: case TileOffsets: strips += count; break;
        default: break;
        }
    }
    const std::optional<QSize> size = Dimensions(width, height);
    if (!size || strips == 0 || strips > MaxTiffStrips)
        return std::nullopt;
    return TWalked {*size, (bits > EightBits ? SixteenBitBytes : EightBitBytes) + ConvertedBytes,
        QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize))};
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
    return TWalked {*dimensions, EightBitBytes + ConvertedBytes, QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize))};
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

QImage ReadWithQt(const unsigned char* AData, size_t ASize, TQtFormat AFormat, const TReadAllowance& AAllowed)
{
    if (SignatureFormat(AData, ASize) != AFormat)
        return {};
    static std::optional<TWalked> (*const Walks[])(const unsigned char*, size_t) = {WalkPng, WalkGif, WalkTiff, WalkWebP};
    std::optional<TWalked> walked = Walks[static_cast<int>(AFormat)](AData, ASize);
    if (!walked || !FitsPixelBudget(walked->Size.width(), walked->Size.height(), walked->BytesPerPixel)
        || !AAllowed(walked->Size, walked->BytesPerPixel))
        return {};
    static const char* const Names[] = {"png", "gif", "tiff", "webp"};
    QBuffer buffer(&walked->Data);
    QImageReader reader(&buffer, Names[static_cast<int>(AFormat)]);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(static_cast<int>(MaxPixelBytes >> 20)); // in megabytes
    QImage image = reader.read();
    if (image.width() > walked->Size.width() || image.height() > walked->Size.height())
        return {};
    image.convertTo(QImage::Format_ARGB32); // in place where it can be
    return image;
}
