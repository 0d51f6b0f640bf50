/*
 * Loads icon files. It checks the directory header, picks the largest entry (the deepest on equal
 * area), and decodes it as PNG through Qt or as a device-independent bitmap, both within the pixel
 * budget. The file's bytes are kept with the decoded image through Loaded.
 */
#include "picture/Icon.h"

#include "picture/Dib.h"
#include "picture/PixelBudget.h"
#include "picture/QtReader.h"

const TGraphicClass TIcon::Class = {&TIcon::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TIcon); }};

namespace {

constexpr size_t DirectorySize = 6;
constexpr size_t EntrySize = 16;

// A PNG entry, read within a pixel budget the entry's bytes could fill, its pixels within the cap
// beside AKept bytes.
QImage DecodePng(const unsigned char* AData, size_t ASize, int64_t AKept)
{
    // An entry may claim far more pixels than its bytes could fill, so 1024 pixels are allowed per
    // byte, with at least 65536; a 100-byte entry allows 102400 pixels.
    const int64_t maxPixels = std::max<int64_t>(1 << 16, int64_t(ASize) * 1024);
    return ReadWithQt(AData, ASize, TQtFormat::Png, [&](QSize ASize, int64_t ABytesPerPixel) {
        return int64_t(ASize.width()) * ASize.height() <= maxPixels && FitsPixelBudget(ASize.width(), ASize.height(), ABytesPerPixel, AKept);
    });
}

struct TEntry {
    int Width;
    int Height;
    int BitCount;
    size_t Offset;
    size_t Size;
};

} // namespace

bool TIcon::CanLoadFromStream(TStream& AStream)
{
    unsigned char header[DirectorySize];
    // The peek lets type 0 through as well; LoadFromStream accepts only type 1.
    return PeekBytes(AStream, header, DirectorySize) && Word(header) == 0 && Word(header + 2) <= 1;
}

void TIcon::LoadFromStream(TStream& AStream)
{
    TStreamBytes data(AStream);
    const unsigned char* bytes = data.Data();
    const size_t size = data.Size();
    auto invalid = [] { return EInvalidGraphic(u"Icon image is not valid"); };
    if (size < DirectorySize || Word(bytes) != 0 || Word(bytes + 2) != 1)
        throw invalid();
    const size_t count = Word(bytes + 4);
    // count is at most 65535, so count * EntrySize cannot overflow; the whole entry table must lie
    // within the data.
    if (count == 0 || DirectorySize + count * EntrySize > size)
        throw invalid();

    // The largest picture, and of those the deepest.
    std::optional<TEntry> best;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* e = bytes + DirectorySize + i * EntrySize;
        // Width and height bytes of 0 stand for 256; each entry has its bit count at 6, its size
        // at 8 and its offset at 12.
        const TEntry entry {e[0] ? e[0] : 256, e[1] ? e[1] : 256, Word(e + 6), DWord(e + 12), DWord(e + 8)};
        // Comparing Size with size - Offset keeps the sum from overflowing; an empty entry is
        // refused.
        if (entry.Offset > size || entry.Size > size - entry.Offset || entry.Size == 0)
            throw invalid();
        const auto area = int64_t(entry.Width) * entry.Height;
        if (!best || area > int64_t(best->Width) * best->Height
            || (area == int64_t(best->Width) * best->Height && entry.BitCount > best->BitCount))
            best = entry;
    }
    // best is set here, because count is at least 1 and the first entry always becomes best.
    const unsigned char* at = bytes + best->Offset;
    const bool png = QtFormatOf(at, best->Size) == TQtFormat::Png;
    // The file's data is kept beside the pixels: both together stay within the cap.
    const TDibSource dib {at, best->Size, std::nullopt, true};
    const std::optional<TDibHeader> header = png ? std::nullopt : ReadDibHeader(dib);
    // The bitmap's dimensions are checked before any pixel is decoded, counting the whole file's
    // bytes kept beside them.
    if (header && !FitsPixelBudget(header->Width, header->Height, DecodedBytesPerPixel, int64_t(size)))
        throw invalid();
    QImage image = png ? DecodePng(at, best->Size, int64_t(size)) : DecodeDib(dib);
    if (image.isNull())
        throw invalid();
    Loaded(data.Kept(), std::move(image));
}
