#include "picture/metafile/emf/EmfFields.h"

#include <algorithm>
#include <limits>

#include "picture/Dib.h"
#include "picture/metafile/gdi/Palettes.h"
#include "picture/metafile/gdi/PensAndBrushes.h"

namespace emf {

QColor ColourRef(uint32_t AValue)
{
    return QColor(AValue & 0xFF, (AValue >> 8) & 0xFF, (AValue >> 16) & 0xFF);
}

// A pen of AWidth logical units, mapped as the rest of the drawing is, except a width of 0 and the
// extended cosmetic pens (AExtended and not geometric), which are one device pixel wide.
QPen MakePen(uint32_t AStyle, double AWidth, QColor AColour, bool AExtended)
{
    QPen pen(AColour);
    pen.setStyle(gdi::PenStyle(AStyle));
    const bool geometric = AStyle & 0x00010000;
    AWidth = std::clamp(AWidth, 0.0, double(std::numeric_limits<int>::max())); // the widths a pen can take
    const bool hairline = AWidth == 0 || (AExtended && !geometric);
    pen.setCosmetic(hairline);
    pen.setWidthF(hairline ? 1 : AWidth);
    switch (AStyle & 0x0F00) {
    case 0x0100: pen.setCapStyle(Qt::SquareCap); break;
    case 0x0200: pen.setCapStyle(Qt::FlatCap); break;
    default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (AStyle & 0xF000) {
    case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
    default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
}

// A DIB held in a record: its header at AHeaderOffset, its pixels at ABitsOffset.
std::optional<TDibSource> RecordDibSource(const TRecord& ARecord, uint32_t AHeaderOffset, uint32_t AHeaderSize, uint32_t ABitsOffset, uint32_t ABitsSize)
{
    if (AHeaderSize == 0 || !ARecord.Has(AHeaderOffset, AHeaderSize) || !ARecord.Has(ABitsOffset, ABitsSize))
        return std::nullopt;
    // The DIB decoder wants header and pixels in one block: the record holds them in order.
    if (ABitsOffset < AHeaderOffset)
        return std::nullopt;
    const size_t size = std::max<size_t>(AHeaderSize, size_t(ABitsOffset - AHeaderOffset) + ABitsSize);
    if (!ARecord.Has(AHeaderOffset, size))
        return std::nullopt;
    return TDibSource {ARecord.At(AHeaderOffset), size, size_t(ABitsOffset - AHeaderOffset)};
}

QImage RecordDib(TMetafileCanvas& ACanvas, const TRecord& ARecord, uint32_t AHeaderOffset, uint32_t AHeaderSize, uint32_t ABitsOffset,
    uint32_t ABitsSize, uint32_t AUsage)
{
    const std::optional<TDibSource> source = RecordDibSource(ARecord, AHeaderOffset, AHeaderSize, ABitsOffset, ABitsSize);
    return source ? ACanvas.Bitmap(*source, AUsage == gdi::DibPaletteColours) : QImage();
}

// Up to ACount palette colours from AOffset on, as far as the record holds them.
std::vector<QRgb> PaletteColours(const TRecord& ARecord, size_t AOffset, uint32_t ACount)
{
    std::vector<QRgb> colours;
    for (uint32_t i = 0; i < ACount && ARecord.Has(AOffset + 4 * size_t(i), 4); ++i) {
        const unsigned char* entry = ARecord.At(AOffset + 4 * size_t(i));
        colours.push_back(qRgb(entry[0], entry[1], entry[2]));
    }
    return colours;
}

QByteArray AnsiBytes(const TRecord& ARecord, size_t AOffset, uint32_t ACount)
{
    QByteArray bytes;
    for (uint32_t i = 0; i < ACount && ARecord.Has(AOffset + i, 1); ++i)
        bytes.append(static_cast<char>(*ARecord.At(AOffset + i)));
    return bytes;
}

TLogFont LogFont(const TRecord& ARecord, size_t AOffset)
{
    TLogFont font;
    font.Height = ARecord.I32(AOffset);
    font.Width = ARecord.I32(AOffset + 4);
    font.Escapement = ARecord.I32(AOffset + 8);
    font.Weight = ARecord.I32(AOffset + 16);
    font.Italic = ARecord.Has(AOffset + 20, 1) && *ARecord.At(AOffset + 20);
    font.Underline = ARecord.Has(AOffset + 21, 1) && *ARecord.At(AOffset + 21);
    font.StrikeOut = ARecord.Has(AOffset + 22, 1) && *ARecord.At(AOffset + 22);
    font.CharSet = ARecord.Has(AOffset + 23, 1) ? *ARecord.At(AOffset + 23) : 1;
    QString face = ARecord.Utf16(AOffset + 28, 32);
    font.Face = face.left(face.indexOf(QChar(0)) < 0 ? face.size() : face.indexOf(QChar(0)));
    return font;
}

// A region's rectangles, in device units.
std::optional<std::vector<QRectF>> Region(const TRecord& ARecord, size_t AOffset, uint32_t ASize)
{
    if (ASize < 32 || !ARecord.Has(AOffset, 32))
        return std::nullopt;
    const uint32_t count = ARecord.U32(AOffset + 8);
    std::vector<QRectF> rects;
    for (uint32_t i = 0; i < count && ARecord.Has(AOffset + 32 + 16 * size_t(i), 16); ++i)
        rects.push_back(ARecord.Box(AOffset + 32 + 16 * size_t(i)));
    return rects;
}

} // namespace emf
