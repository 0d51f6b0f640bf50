#include "inspect/Truncation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "inspect/ByteFields.h"
#include "inspect/DataKind.h"

namespace {

using namespace std::string_view_literals;

using TResult = std::optional<TTruncation>;

// Every size below is a sum of a few 32-bit fields, or a product checked against overflow, so it
// fits the signed count a truncation gives.
TResult Cut(std::string_view A, std::optional<uint64_t> ANeeds = std::nullopt)
{
    return TTruncation {static_cast<int64_t>(A.size()), ANeeds ? std::optional(static_cast<int64_t>(*ANeeds)) : std::nullopt};
}

// Cut short where the structure needs more bytes than there are.
TResult Needing(std::string_view A, uint64_t ANeeds)
{
    return ANeeds > A.size() ? Cut(A, ANeeds) : std::nullopt;
}

constexpr size_t PngSignature = 8;
constexpr size_t PngChunkFrame = 12; // length, type and check sum

// The chunks are walked by their lengths to the end chunk.
TResult PngTruncation(std::string_view A)
{
    size_t at = PngSignature;
    while (at < A.size()) {
        if (A.size() - at < 4)
            return Cut(A, at + PngChunkFrame);
        const uint64_t end = at + PngChunkFrame + uint64_t {Big32(A, at)};
        if (end > A.size())
            return Cut(A, end);
        if (StartsWith(A, "IEND"sv, at + 4))
            return std::nullopt;
        at = end;
    }
    return Cut(A);
}

bool IsRestart(uint32_t AMarker)
{
    return AMarker >= 0xD0 && AMarker <= 0xD7;
}

// Where the entropy-coded data from AAt ends: at the next marker, past stuffed zeros, restart
// markers and fill bytes; none where the data ends first.
std::optional<size_t> ScanEnd(std::string_view A, size_t AAt)
{
    while (AAt < A.size()) {
        const void* found = std::memchr(A.data() + AAt, 0xFF, A.size() - AAt);
        if (!found)
            return std::nullopt;
        const size_t mark = static_cast<size_t>(static_cast<const char*>(found) - A.data());
        if (mark + 1 == A.size())
            return std::nullopt;
        const uint32_t next = Byte(A, mark + 1);
        if (next == 0xFF)
            AAt = mark + 1;
        else if (next == 0 || IsRestart(next))
            AAt = mark + 2;
        else
            return mark;
    }
    return std::nullopt;
}

constexpr uint32_t JpegEnd = 0xD9;
constexpr uint32_t JpegScan = 0xDA;

// The markers are walked by their segments' lengths, and each scan's data to the marker after
// it, up to the end marker.
TResult JpegTruncation(std::string_view A)
{
    size_t at = 2;
    while (at < A.size()) {
        if (Byte(A, at) != 0xFF)
            return std::nullopt;
        if (at + 1 == A.size())
            return Cut(A);
        const uint32_t marker = Byte(A, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == JpegEnd)
            return std::nullopt;
        if (marker == 0x01 || IsRestart(marker)) { // no length follows
            at += 2;
            continue;
        }
        if (A.size() - at < 4)
            return Cut(A, at + 4);
        const uint32_t length = Big16(A, at + 2);
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
        if (at > A.size())
            return Cut(A, at);
        if (marker == JpegScan) {
            const std::optional<size_t> end = ScanEnd(A, at);
            if (!end)
                return Cut(A);
            at = *end;
        }
    }
    return Cut(A);
}

constexpr size_t GifScreenEnd = 13; // signature and logical screen descriptor
constexpr size_t GifImageDescriptor = 10;
constexpr uint32_t GifExtension = 0x21;
constexpr uint32_t GifImage = 0x2C;
constexpr uint32_t GifTrailer = 0x3B;
constexpr uint32_t GifHasColourTable = 0x80;

size_t ColourTableBytes(uint32_t AFlags)
{
    return AFlags & GifHasColourTable ? size_t {3} << ((AFlags & 7) + 1) : 0;
}

// The blocks are walked, each image and extension to its empty sub-block, up to the trailer.
TResult GifTruncation(std::string_view A)
{
    if (A.size() < GifScreenEnd)
        return Cut(A, GifScreenEnd);
    size_t at = GifScreenEnd + ColourTableBytes(Byte(A, 10));
    while (at < A.size()) {
        const uint32_t block = Byte(A, at);
        if (block == GifTrailer)
            return std::nullopt;
        if (block == GifExtension) {
            at += 2;
        } else if (block == GifImage) {
            at += GifImageDescriptor;
            if (at > A.size())
                return Cut(A, at);
            at += ColourTableBytes(Byte(A, at - 1)) + 1; // and the code size
        } else {
            return std::nullopt;
        }
        for (uint32_t length = 1; length != 0; at += length) {
            if (at >= A.size())
                return Cut(A, at + 1);
            length = Byte(A, at);
            ++at;
        }
    }
    return Cut(A, at + 1);
}

// Writers that stream without knowing the length ahead give this.
constexpr uint32_t UnknownRiffSize = 0xFFFFFFFF;

// WebP and WAV: the RIFF header gives the size of what follows it.
TResult RiffTruncation(std::string_view A)
{
    const uint32_t size = Little32(A, 4);
    return size == UnknownRiffSize ? std::nullopt : Needing(A, 8 + uint64_t {size});
}

constexpr size_t BmpFileHeader = 14;
constexpr uint32_t BmpCoreHeader = 12;
constexpr uint32_t BmpSmallestHeader = 16; // after the core one: an OS/2 header cut to its fields in use
constexpr uint32_t BmpLargestHeader = 124;
constexpr uint32_t BmpOs2Header = 64;
constexpr uint32_t BmpUncompressed = 0;
constexpr uint32_t BmpBitFields = 3;
constexpr uint32_t BmpAlphaBitFields = 6;
constexpr uint32_t BmpPixelBits[] = {1, 2, 4, 8, 16, 24, 32, 64};

// The bytes of the pixels the header describes: rows of whole 32-bit words when uncompressed
// (bit fields are uncompressed only in a Windows header; an OS/2 one means Huffman by 3), else
// the size the header gives. None where the bits per pixel are no bitmap's, or the rows could not
// be held by any data.
std::optional<uint64_t> BmpPixelBytes(std::string_view A, uint32_t AHeader)
{
    const bool core = AHeader == BmpCoreHeader;
    const uint64_t width = core ? Little16(A, 18) : std::abs(int64_t {static_cast<int32_t>(Little32(A, 18))});
    const uint64_t height = core ? Little16(A, 20) : std::abs(int64_t {static_cast<int32_t>(Little32(A, 22))});
    const uint32_t bits = Little16(A, core ? 24 : 28);
    const uint32_t compression = AHeader >= 20 ? Little32(A, 30) : BmpUncompressed;
    const bool bitFields = (compression == BmpBitFields || compression == BmpAlphaBitFields) && AHeader != BmpOs2Header;
    if (compression != BmpUncompressed && !bitFields)
        return AHeader >= 24 ? Little32(A, 34) : 0;
    if (std::find(std::begin(BmpPixelBits), std::end(BmpPixelBits), bits) == std::end(BmpPixelBits))
        return std::nullopt;
    const uint64_t rowBytes = (width * bits + 31) / 32 * 4;
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(rowBytes, height, &bytes) || bytes > uint64_t {INT64_MAX} / 2)
        return std::nullopt;
    return bytes;
}

// The file header's size, the information header and the pixels where the file header says
// they start must all lie within the data.
TResult BmpTruncation(std::string_view A)
{
    const uint64_t fileSize = A.size() >= 6 ? Little32(A, 2) : 0;
    if (A.size() < BmpFileHeader + 4 || fileSize > A.size())
        return Cut(A, std::max<uint64_t>(fileSize, BmpFileHeader + 4));
    const uint32_t header = Little32(A, BmpFileHeader);
    if (header != BmpCoreHeader && (header < BmpSmallestHeader || header > BmpLargestHeader))
        return std::nullopt;
    const uint64_t headersEnd = BmpFileHeader + header;
    if (A.size() < headersEnd)
        return Cut(A, headersEnd);
    const std::optional<uint64_t> pixels = BmpPixelBytes(A, header);
    return pixels ? Needing(A, std::max(headersEnd, Little32(A, 10) + *pixels)) : std::nullopt;
}

constexpr size_t DirectoryEntry = 16;

// The end of a directory of ACount entries from AFirst, and of the furthest part its entries
// point at, each entry giving a part's offset and length by ARead.
template <typename TRead>
uint64_t DirectoryEnd(std::string_view A, size_t AFirst, size_t ACount, size_t AOffsetAt, size_t ALengthAt, TRead ARead)
{
    uint64_t end = AFirst + ACount * DirectoryEntry;
    const size_t present = std::min(ACount, (A.size() - std::min(A.size(), AFirst)) / DirectoryEntry);
    for (size_t i = 0; i < present; ++i) {
        const size_t entry = AFirst + i * DirectoryEntry;
        end = std::max(end, uint64_t {ARead(A, entry + AOffsetAt)} + ARead(A, entry + ALengthAt));
    }
    return end;
}

constexpr size_t IconDirectory = 6;

// Every picture the icon's directory lists lies within the data.
TResult IconTruncation(std::string_view A)
{
    if (A.size() < IconDirectory)
        return Cut(A, IconDirectory);
    return Needing(A, DirectoryEnd(A, IconDirectory, Little16(A, 4), 12, 8, Little32));
}

constexpr size_t SfntDirectory = 12;

// Every table the font's directory lists lies within the data.
TResult SfntTruncation(std::string_view A)
{
    if (A.size() < SfntDirectory)
        return Cut(A, SfntDirectory);
    return Needing(A, DirectoryEnd(A, SfntDirectory, Big16(A, 4), 8, 12, Big32));
}

constexpr size_t WoffHeader = 44;
constexpr size_t Woff2Header = 48;

// The header gives the whole file's length after its signature and flavour.
TResult DeclaredLengthTruncation(std::string_view A, size_t AHeader)
{
    return Needing(A, A.size() < 12 ? AHeader : std::max(uint64_t {AHeader}, uint64_t {Big32(A, 8)}));
}

TResult WoffTruncation(std::string_view A) { return DeclaredLengthTruncation(A, WoffHeader); }
TResult Woff2Truncation(std::string_view A) { return DeclaredLengthTruncation(A, Woff2Header); }

// Readers look for the end-of-file marker this far before the end: lines and bytes after it
// are common.
constexpr size_t PdfEndWindow = 1024;

TResult PdfTruncation(std::string_view A)
{
    const std::string_view tail = A.substr(A.size() - std::min(A.size(), PdfEndWindow));
    return tail.find("%%EOF"sv) == std::string_view::npos ? Cut(A) : std::nullopt;
}

constexpr size_t ZipEndRecord = 22;
constexpr size_t MaxZipComment = 0xFFFF;

// The end-of-central-directory record closes the archive, followed by its comment alone; it is
// looked for where it can lie.
TResult ZipTruncation(std::string_view A)
{
    if (A.size() < ZipEndRecord)
        return Cut(A);
    const size_t from = A.size() - std::min(A.size(), ZipEndRecord + MaxZipComment);
    const size_t last = A.size() - ZipEndRecord;
    const size_t at = A.substr(from, last - from + 4).rfind("PK\5\6"sv);
    if (at == std::string_view::npos)
        return Cut(A);
    return Needing(A, from + at + ZipEndRecord + Little16(A, from + at + 20));
}

struct TRule {
    std::string_view MediaType;
    TResult (*Truncation)(std::string_view);
};

const TRule Rules[] = {
    {"image/png"sv, PngTruncation},
    {"image/jpeg"sv, JpegTruncation},
    {"image/gif"sv, GifTruncation},
    {"image/webp"sv, RiffTruncation},
    {"audio/wav"sv, RiffTruncation},
    {"image/bmp"sv, BmpTruncation},
    {"image/x-icon"sv, IconTruncation},
    {"font/woff"sv, WoffTruncation},
    {"font/woff2"sv, Woff2Truncation},
    {"font/ttf"sv, SfntTruncation},
    {"font/otf"sv, SfntTruncation},
    {"application/pdf"sv, PdfTruncation},
    {"application/zip"sv, ZipTruncation},
};

} // namespace

std::optional<TTruncation> TruncationOf(std::string_view AData)
{
    const std::string_view type = DataKindOf(AData).MediaType;
    const auto rule = std::find_if(std::begin(Rules), std::end(Rules), [&](const TRule& ARule) { return ARule.MediaType == type; });
    return rule == std::end(Rules) ? std::nullopt : rule->Truncation(AData);
}
