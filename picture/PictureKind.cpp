/*
 * Tells a block's picture kind from its leading bytes and reads its pixel size from the header
 * where the bytes hold it. Each entry of Kinds pairs a kind's names with a signature test and a
 * size reader. EntryOf takes the first entry whose test accepts, and PictureKindOf, MediaTypeOf
 * and PixelSizeOf all go through it, falling back to OtherData or to no size. The readers check
 * the lengths they need and answer nullopt when the header is cut short.
 */
#include "picture/PictureKind.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

using namespace std::string_view_literals;

bool StartsWith(std::string_view AData, std::string_view APrefix, size_t AAt = 0)
{
    // The size test comes first, so substr is never given a start past the end; data that ends
    // early gives false rather than an exception.
    return AData.size() >= AAt + APrefix.size() && AData.substr(AAt, APrefix.size()) == APrefix;
}

uint32_t Byte(std::string_view AData, size_t AAt)
{
    // The cast to unsigned char keeps bytes of 0x80 and above from sign-extending into the upper
    // bits where char is signed.
    return static_cast<unsigned char>(AData[AAt]);
}

uint32_t Little16(std::string_view AData, size_t AAt)
{
    return Byte(AData, AAt) | Byte(AData, AAt + 1) << 8;
}

uint32_t Little24(std::string_view AData, size_t AAt)
{
    return Little16(AData, AAt) | Byte(AData, AAt + 2) << 16;
}

uint32_t Little32(std::string_view AData, size_t AAt)
{
    return Little16(AData, AAt) | Little16(AData, AAt + 2) << 16;
}

uint32_t Big16(std::string_view AData, size_t AAt)
{
    return Byte(AData, AAt) << 8 | Byte(AData, AAt + 1);
}

uint32_t Big32(std::string_view AData, size_t AAt)
{
    return Big16(AData, AAt) << 16 | Big16(AData, AAt + 2);
}

using TSize = std::optional<TPixelSize>;

// Lengths of SVG documents beyond this are taken for none.
constexpr double MaxSvgLength = 1e9;

// Lengths of which AUnitsPerInch make an inch, at the screen's 96 dots per inch.
int64_t ScreenPixels(int64_t ALength, int64_t AUnitsPerInch)
{
    // The magnitude is taken, so a box with its corners reversed still has a positive size. For
    // example, 2540 hundredths of a millimetre at 2540 per inch give 96. AUnitsPerInch must not be
    // 0.
    return std::llround(std::abs(static_cast<double>(ALength)) * 96 / static_cast<double>(AUnitsPerInch));
}

bool IsPng(std::string_view A) { return StartsWith(A, "\x89PNG\r\n\x1A\n"sv); }
bool IsJpeg(std::string_view A) { return StartsWith(A, "\xFF\xD8\xFF"sv); }
bool IsGif(std::string_view A) { return StartsWith(A, "GIF87a"sv) || StartsWith(A, "GIF89a"sv); }
bool IsWebP(std::string_view A) { return StartsWith(A, "RIFF"sv) && StartsWith(A, "WEBP"sv, 8); }
bool IsAvif(std::string_view A) { return StartsWith(A, "ftypavif"sv, 4) || StartsWith(A, "ftypavis"sv, 4); }
bool IsTiff(std::string_view A) { return StartsWith(A, "II*\0"sv) || StartsWith(A, "MM\0*"sv); }
bool IsEmf(std::string_view A) { return StartsWith(A, "\x01\0\0\0"sv) && StartsWith(A, " EMF"sv, 40); }
bool IsWmf(std::string_view A)
{
    return StartsWith(A, "\xD7\xCD\xC6\x9A"sv) || StartsWith(A, "\x01\0\x09\0"sv) || StartsWith(A, "\x02\0\x09\0"sv);
}
bool IsIcon(std::string_view A) { return StartsWith(A, "\0\0\x01\0"sv); }
bool IsBmp(std::string_view A) { return StartsWith(A, "BM"sv); }

// SVG is text: a byte order mark, blanks, an XML declaration or comments may come first.
bool IsSvg(std::string_view A)
{
    // Only the first KindSignatureBytes are searched. The test passes when they hold "<svg" and
    // their first byte that is neither a blank nor a byte of the UTF-8 byte order mark is a '<'.
    // That '<' may open a declaration or a comment rather than the svg element.
    const std::string_view start = A.substr(0, KindSignatureBytes);
    return start.find("<svg") != std::string_view::npos && start.find_first_not_of(" \t\r\n\xEF\xBB\xBF") == start.find('<');
}

TSize PngSize(std::string_view A)
{
    // Width and height sit big-endian at 16 and 20 only when the chunk named at offset 12 is IHDR.
    return StartsWith(A, "IHDR"sv, 12) && A.size() >= 24 ? TSize(TPixelSize {Big32(A, 16), Big32(A, 20)}) : std::nullopt;
}

TSize GifSize(std::string_view A)
{
    return A.size() >= 10 ? TSize(TPixelSize {Little16(A, 6), Little16(A, 8)}) : std::nullopt;
}

// The first frame header's size; the markers before it are walked by their lengths.
TSize JpegSize(std::string_view A)
{
    // Starts past the two-byte start marker. Each step needs four bytes in view: the marker and
    // its two-byte length.
    size_t at = 2;
    while (at + 4 <= A.size()) {
        // Anything but FF where a marker should be means the walk has left the marker segments, so
        // no size is given.
        if (Byte(A, at) != 0xFF)
            return std::nullopt;
        const uint32_t marker = Byte(A, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // Markers C0 to CF, apart from C4, C8 and CC, open the frame header. Its height is at 5
        // and its width at 7 bytes past the FF, so nine bytes are needed.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return A.size() >= at + 9 ? TSize(TPixelSize {Big16(A, at + 7), Big16(A, at + 5)}) : std::nullopt;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // no length follows
            at += 2;
            continue;
        }
        // The length counts itself but not the marker, hence the extra 2. For example, a segment
        // at offset 2 with length 16 puts the next marker at 20.
        at += 2 + Big16(A, at + 2);
    }
    return std::nullopt;
}

TSize WebPSize(std::string_view A)
{
    if (StartsWith(A, "VP8X"sv, 12))
        return A.size() >= 30 ? TSize(TPixelSize {Little24(A, 24) + 1, Little24(A, 27) + 1}) : std::nullopt;
    if (StartsWith(A, "VP8L"sv, 12) && A.size() >= 25) {
        // Width minus one is in the low 14 bits of the word at 21 and height minus one in the next
        // 14. For example, bits 0x0003C0FF give 256 by 16.
        const uint32_t bits = Little32(A, 21);
        return TPixelSize {(bits & 0x3FFF) + 1, (bits >> 14 & 0x3FFF) + 1};
    }
    // The three bytes at 23 must match. Width and height are the low 14 bits of the words at 26
    // and 28.
    if (StartsWith(A, "VP8 "sv, 12) && StartsWith(A, "\x9D\x01\x2A"sv, 23))
        return A.size() >= 30 ? TSize(TPixelSize {Little16(A, 26) & 0x3FFF, Little16(A, 28) & 0x3FFF}) : std::nullopt;
    return std::nullopt;
}

TSize TiffSize(std::string_view A)
{
    // The byte order follows the first byte, which IsTiff has already required to be 'I' or 'M'.
    const bool little = A[0] == 'I';
    const auto u16 = [&](size_t AAt) { return little ? Little16(A, AAt) : Big16(A, AAt); };
    const auto u32 = [&](size_t AAt) { return little ? Little32(A, AAt) : Big32(A, AAt); };
    if (A.size() < 8)
        return std::nullopt;
    const size_t directory = u32(4);
    // A first directory offset past the data, or one with no room for its two-byte entry count,
    // gives no size.
    if (directory > A.size() || A.size() - directory < 2)
        return std::nullopt;
    // The declared entry count is cut to the whole 12-byte entries the data holds, so the loop
    // stays inside the data.
    const size_t entries = std::min<size_t>(u16(directory), (A.size() - directory - 2) / 12);
    int64_t size[2] = {-1, -1};
    for (size_t i = 0; i < entries; ++i) {
        const size_t entry = directory + 2 + i * 12;
        const uint32_t tag = u16(entry);
        const uint32_t type = u16(entry + 2);
        // Tags 256 and 257 give width and height, as a 16-bit or 32-bit value at the entry's
        // offset 8. Other value types are ignored, and a later entry with the same tag overrides
        // an earlier one.
        if ((tag == 256 || tag == 257) && (type == 3 || type == 4))
            size[tag - 256] = type == 3 ? u16(entry + 8) : u32(entry + 8);
    }
    // A dimension still at -1 was not found, and both must be found.
    return size[0] >= 0 && size[1] >= 0 ? TSize(TPixelSize {size[0], size[1]}) : std::nullopt;
}

// The frame, in hundredths of a millimetre.
TSize EmfSize(std::string_view A)
{
    // The frame's sides are signed 32-bit values at 24, 28, 32 and 36. Widening before subtracting
    // makes -100 to 100 a width of 200 rather than a wrapped value.
    const auto at = [&](size_t AOffset) { return static_cast<int64_t>(static_cast<int32_t>(Little32(A, AOffset))); };
    return A.size() >= 44 ? TSize(TPixelSize {ScreenPixels(at(32) - at(24), 2540), ScreenPixels(at(36) - at(28), 2540)}) : std::nullopt;
}

// Only a placeable metafile's header says its size: its box in units of which it gives an inch.
TSize WmfSize(std::string_view A)
{
    // Metafiles without the placeable header give nothing, and a units-per-inch of 0 at offset 14
    // is refused before ScreenPixels could divide by it.
    if (!StartsWith(A, "\xD7\xCD\xC6\x9A"sv) || A.size() < 16 || Little16(A, 14) == 0)
        return std::nullopt;
    // The box's corners are signed 16-bit values at 6, 8, 10 and 12. For example, 0 to 1440 at
    // 1440 per inch gives 96 pixels.
    const auto at = [&](size_t AOffset) { return static_cast<int64_t>(static_cast<int16_t>(Little16(A, AOffset))); };
    const int64_t inch = Little16(A, 14);
    return TPixelSize {ScreenPixels(at(10) - at(6), inch), ScreenPixels(at(12) - at(8), inch)};
}

// The largest of the icon's pictures; 0 in the directory stands for 256.
TSize IconSize(std::string_view A)
{
    if (A.size() < 6)
        return std::nullopt;
    // The directory count is cut to the 16-byte entries held after the 6-byte header.
    const size_t count = std::min<size_t>(Little16(A, 4), (A.size() - 6) / 16);
    TSize largest;
    for (size_t i = 0; i < count; ++i) {
        const int64_t width = Byte(A, 6 + i * 16) ? Byte(A, 6 + i * 16) : 256;
        const int64_t height = Byte(A, 7 + i * 16) ? Byte(A, 7 + i * 16) : 256;
        // Pictures are compared by area, and the first of equal areas stays. For example, entries
        // of 32 by 32 and 0 by 0 give 256 by 256.
        if (!largest || width * height > largest->Width * largest->Height)
            largest = TPixelSize {width, height};
    }
    return largest;
}

TSize BmpSize(std::string_view A)
{
    // A header size of 12 means 16-bit width and height at 18 and 20. Any other header is read as
    // signed 32-bit values at 18 and 22.
    if (A.size() >= 22 && Little32(A, 14) == 12)
        return TPixelSize {Little16(A, 18), Little16(A, 20)};
    if (A.size() < 26)
        return std::nullopt;
    // A negative value gives its magnitude. Widening to 64 bits before std::abs keeps the lowest
    // 32-bit value from overflowing.
    return TPixelSize {std::abs(static_cast<int64_t>(static_cast<int32_t>(Little32(A, 18)))),
        std::abs(static_cast<int64_t>(static_cast<int32_t>(Little32(A, 22))))};
}

// The number an attribute of the root element gives in pixels (no unit or "px").
std::optional<double> SvgLength(std::string_view ATag, std::string_view AName)
{
    // Each occurrence of AName is tried until one stands as a whole attribute: preceded by a blank
    // and followed directly by '=' and a quote. So "stroke-width=" and "width =" are passed over.
    for (size_t at = ATag.find(AName); at != std::string_view::npos; at = ATag.find(AName, at + 1)) {
        const size_t value = at + AName.size();
        const bool whole = at > 0 && (ATag[at - 1] == ' ' || ATag[at - 1] == '\t' || ATag[at - 1] == '\r' || ATag[at - 1] == '\n');
        if (!whole || value + 2 > ATag.size() || ATag[value] != '=' || (ATag[value + 1] != '"' && ATag[value + 1] != '\''))
            continue;
        // The value ends at the same quote it opened with. An unclosed value ends the search with
        // no length.
        const size_t end = ATag.find(ATag[value + 1], value + 2);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view text = ATag.substr(value + 2, end - value - 2);
        double length = 0;
        // Only the first whole occurrence counts. A unit other than px, such as % or mm, a value
        // of 0 or less, or one of MaxSvgLength or more gives no length, and the attribute is not
        // looked for again.
        const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), length);
        const std::string_view unit(rest, static_cast<size_t>(text.data() + text.size() - rest));
        const bool plain = error == std::errc() && (unit.empty() || unit == "px");
        return plain && length > 0 && length < MaxSvgLength ? std::optional(length) : std::nullopt;
    }
    return std::nullopt;
}

// The root element's width and height, or its view box's.
TSize SvgSize(std::string_view A)
{
    // Only the first "<svg" up to the next '>' is taken as the root tag.
    const size_t start = A.find("<svg");
    const size_t end = A.find('>', start);
    if (start == std::string_view::npos || end == std::string_view::npos)
        return std::nullopt;
    const std::string_view tag = A.substr(start, end - start);
    const std::optional<double> width = SvgLength(tag, "width");
    const std::optional<double> height = SvgLength(tag, "height");
    // Width and height win when both are plain pixel lengths, rounded to the nearest pixel.
    // Otherwise the view box's third and fourth numbers give the size.
    if (width && height)
        return TPixelSize {std::llround(*width), std::llround(*height)};
    // Only a viewBox written with double quotes is found.
    const size_t box = tag.find("viewBox=\"");
    if (box == std::string_view::npos)
        return std::nullopt;
    std::string_view values = tag.substr(box + 9);
    values = values.substr(0, values.find('"'));
    double numbers[4];
    for (double& number : numbers) {
        // Blanks and commas before each number are skipped. For example, "0 0 300,150" gives 300
        // by 150. Fewer than four numbers, or text that is not a number, gives nothing.
        values.remove_prefix(std::min(values.find_first_not_of(" ,\t\r\n"), values.size()));
        const auto [rest, error] = std::from_chars(values.data(), values.data() + values.size(), number);
        if (error != std::errc())
            return std::nullopt;
        values.remove_prefix(static_cast<size_t>(rest - values.data()));
    }
    const bool sound = numbers[2] > 0 && numbers[3] > 0 && numbers[2] < MaxSvgLength && numbers[3] < MaxSvgLength;
    return sound ? TSize(TPixelSize {std::llround(numbers[2]), std::llround(numbers[3])}) : std::nullopt;
}

TSize NoSize(std::string_view)
{
    return std::nullopt;
}

// One row of the kind table. Its size reader is called only on data that its test accepted.
struct TKindEntry {
    TPictureKind Kind;
    bool (*Is)(std::string_view);
    TSize (*Size)(std::string_view);
};

// In the order of the tests: every signature below is unique, apart from SVG's text.
const TKindEntry Kinds[] = {
    {{"PNG", "image/png", ".png"}, IsPng, PngSize},
    {{"JPEG", "image/jpeg", ".jpg"}, IsJpeg, JpegSize},
    {{"GIF", "image/gif", ".gif"}, IsGif, GifSize},
    {{"WebP", "image/webp", ".webp"}, IsWebP, WebPSize},
    {{"AVIF", "image/avif", ".avif"}, IsAvif, NoSize},
    {{"TIFF", "image/tiff", ".tif"}, IsTiff, TiffSize},
    {{"EMF", "image/emf", ".emf"}, IsEmf, EmfSize},
    {{"WMF", "image/wmf", ".wmf"}, IsWmf, WmfSize},
    {{"ICO", "image/x-icon", ".ico"}, IsIcon, IconSize},
    {{"BMP", "image/bmp", ".bmp"}, IsBmp, BmpSize},
    {{"SVG", "image/svg+xml", ".svg"}, IsSvg, SvgSize},
};

const TKindEntry* EntryOf(std::string_view AStart)
{
    // Table order decides where tests overlap. The result is nullptr when no test accepts, as for
    // empty data.
    const auto entry = std::find_if(std::begin(Kinds), std::end(Kinds), [&](const TKindEntry& AEntry) { return AEntry.Is(AStart); });
    return entry == std::end(Kinds) ? nullptr : entry;
}

// Translated where it is shown, with the data kinds' names.
const TPictureKind OtherData = {QT_TRANSLATE_NOOP("DataKind", "数据"), "application/octet-stream", ".bin"};

} // namespace

const TPictureKind& PictureKindOf(std::string_view AStart)
{
    const TKindEntry* entry = EntryOf(AStart);
    // Falls back to OtherData, so callers get a kind with its name, media type and extension set
    // either way.
    return entry ? entry->Kind : OtherData;
}

const char* MediaTypeOf(std::string_view AStart)
{
    return PictureKindOf(AStart).MediaType;
}

std::optional<TPixelSize> PixelSizeOf(std::string_view AStart)
{
    const TKindEntry* entry = EntryOf(AStart);
    // The size comes only from the reader of the entry whose test accepted AStart. AVIF, data of
    // no known kind and headers cut short give none.
    return entry ? entry->Size(AStart) : std::nullopt;
}
