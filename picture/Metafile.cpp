#include "picture/Metafile.h"

#include <cmath>
#include <cstdlib>

#include "picture/EmfPlayer.h"
#include "picture/WmfPlayer.h"

const TGraphicClass TMetafile::Class = {&TMetafile::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TMetafile); }};

namespace {

constexpr uint32_t EnhancedSignature = 0x464D4520; // " EMF"
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableHeaderSize = 22;
constexpr size_t EnhancedHeaderSize = 88;
constexpr size_t MetaHeaderSize = 18;
constexpr uint32_t EmrEof = 14;
constexpr int ScreenDpi = 96;
constexpr int HundredthMmPerInch = 2540;

bool PlaceableChecksumMatches(const unsigned char* AHeader)
{
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= Word(AHeader + 2 * i);
    return sum == Word(AHeader + 20);
}

EInvalidGraphic Invalid()
{
    return EInvalidGraphic(u"Metafile is not valid");
}

// |a * b / c|, rounded, as the screen's size conversions do; some producers give the frame or box
// from right to left. Beyond 65536 pixels a picture is taken for broken.
int Scale(int64_t A, int64_t B, int64_t C)
{
    const double size = std::abs(static_cast<double>(A) * static_cast<double>(B) / static_cast<double>(C));
    if (size > 65536)
        throw Invalid();
    return static_cast<int>(std::lround(size));
}

} // namespace

bool TMetafile::CanLoadFromStream(TStream& AStream)
{
    unsigned char header[44];
    if (AStream.Size() - AStream.Position() > 108 && PeekBytes(AStream, header, 44) && DWord(header) == 1
        && DWord(header + 40) == EnhancedSignature)
        return true;
    return PeekBytes(AStream, header, PlaceableHeaderSize) && DWord(header) == PlaceableKey && PlaceableChecksumMatches(header);
}

void TMetafile::LoadFromStream(TStream& AStream)
{
    TBytes data = ReadRest(AStream);
    const unsigned char* d = data.data();
    const size_t size = data.size();
    int width, height;
    bool enhanced;
    if (size >= EnhancedHeaderSize && DWord(d) == 1 && DWord(d + 40) == EnhancedSignature) {
        enhanced = true;
        // Records, each with its type and its size in bytes, up to the end-of-file record.
        size_t at = 0;
        bool ended = false;
        while (!ended && at + 8 <= size) {
            const uint32_t type = DWord(d + at);
            const uint32_t recordSize = DWord(d + at + 4);
            if (recordSize < 8 || recordSize % 4 != 0 || recordSize > size - at || (at == 0 && recordSize < EnhancedHeaderSize))
                throw Invalid();
            ended = type == EmrEof;
            at += recordSize;
        }
        if (!ended)
            throw Invalid();
        // The frame, in hundredths of a millimetre, shown at the screen's 96 dots per inch.
        width = Scale(int64_t(Long(d + 32)) - Long(d + 24), ScreenDpi, HundredthMmPerInch);
        height = Scale(int64_t(Long(d + 36)) - Long(d + 28), ScreenDpi, HundredthMmPerInch);
    } else if (size >= PlaceableHeaderSize + MetaHeaderSize && DWord(d) == PlaceableKey && PlaceableChecksumMatches(d)) {
        enhanced = false;
        const int inch = Word(d + 14);
        const unsigned char* meta = d + PlaceableHeaderSize;
        if (inch == 0 || (Word(meta) != 1 && Word(meta) != 2) || Word(meta + 2) != MetaHeaderSize / 2)
            throw Invalid();
        // Records, each with its size in 16-bit words and its function, up to the end record.
        size_t at = PlaceableHeaderSize + MetaHeaderSize;
        bool ended = false;
        while (!ended && at + 6 <= size) {
            const uint64_t recordSize = uint64_t(DWord(d + at)) * 2;
            if (recordSize < 6 || recordSize > size - at)
                throw Invalid();
            ended = Word(d + at + 4) == 0;
            at += recordSize;
        }
        if (!ended)
            throw Invalid();
        // The bounding box, in units of which the header says how many make an inch.
        width = Scale(int64_t(static_cast<int16_t>(Word(d + 10))) - static_cast<int16_t>(Word(d + 6)), ScreenDpi, inch);
        height = Scale(int64_t(static_cast<int16_t>(Word(d + 12))) - static_cast<int16_t>(Word(d + 8)), ScreenDpi, inch);
    } else {
        throw Invalid();
    }
    FData = std::move(data);
    FEnhanced = enhanced;
    FWidth = width;
    FHeight = height;
}

void TMetafile::SaveToStream(TStream& AStream) const
{
    AStream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

QString TMetafile::KindName() const
{
    return FEnhanced ? QStringLiteral("enhanced metafile") : QStringLiteral("metafile");
}

void TMetafile::Draw(QPainter& APainter, QPoint ATopLeft)
{
    if (FWidth == 0 || FHeight == 0)
        return;
    const QRectF target(ATopLeft, QSizeF(FWidth, FHeight));
    if (FEnhanced)
        PlayEnhancedMetafile(FData, APainter, target);
    else
        PlayPlaceableMetafile(FData, APainter, target);
}
