#include "picture/metafile/wmf/WmfFields.h"

#include "picture/metafile/CharacterSets.h"
#include "picture/Dib.h"
#include "picture/metafile/gdi/Palettes.h"

namespace wmf {

QByteArrayView Bytes(const unsigned char* AText, size_t ACount)
{
    return QByteArrayView(reinterpret_cast<const char*>(AText), static_cast<qsizetype>(ACount));
}

TLogFont Font(const TParameters& AP)
{
    TLogFont font;
    font.Height = AP.I(0);
    font.Width = AP.I(1);
    font.Escapement = AP.I(2);
    font.Weight = AP.I(4);
    font.Italic = AP.U(5) & 0xFF;
    font.Underline = AP.U(5) >> 8;
    font.StrikeOut = AP.U(6) & 0xFF;
    font.CharSet = AP.U(6) >> 8;
    if (AP.Bytes() > 18) {
        size_t length = 0;
        while (18 + length < AP.Bytes() && length < 32 && *AP.At(18 + length))
            ++length;
        std::vector<double> noAdvances;
        font.Face = DecodeCharacterSet(Bytes(AP.At(18), length), font.CharSet, noAdvances); // "宋体" is in the set's code page too
    }
    return font;
}

// A DIB that fills the rest of a record from parameter AIndex on; with the colour usage
// gdi::DibPaletteColours its colour table indexes the selected palette.
QImage RecordDib(TMetafileCanvas& ACanvas, const TParameters& AP, size_t AIndex, unsigned AUsage)
{
    if (2 * AIndex >= AP.Bytes())
        return {};
    return ACanvas.Bitmap({AP.At(2 * AIndex), AP.Bytes() - 2 * AIndex, std::nullopt}, AUsage == gdi::DibPaletteColours);
}

// Up to ACount palette colours (red, green, blue, flags) from parameter AIndex on, as far as the
// record holds them.
std::vector<QRgb> PaletteColours(const TParameters& AP, size_t AIndex, size_t ACount)
{
    std::vector<QRgb> colours;
    for (size_t i = 0; i < ACount && 2 * AIndex + 4 * (i + 1) <= AP.Bytes(); ++i) {
        const unsigned char* entry = AP.At(2 * AIndex + 4 * i);
        colours.push_back(qRgb(entry[0], entry[1], entry[2]));
    }
    return colours;
}

// A region object's rectangles: after its header (chain, type, object count, size, scan count,
// widest scan, bounds) its scans, each a count of sides, top, bottom, that many sides in pairs
// of left and right, and the count again.
std::vector<QRectF> RegionRects(const TParameters& AP)
{
    constexpr size_t ScansAt = 11;
    std::vector<QRectF> rects;
    size_t at = ScansAt;
    for (unsigned scan = 0; scan < AP.U(5) && at + 3 <= AP.Count(); ++scan) {
        const unsigned sides = AP.U(at);
        const int top = AP.I(at + 1), bottom = AP.I(at + 2);
        for (unsigned i = 0; i + 1 < sides && at + 5 + i <= AP.Count(); i += 2)
            rects.emplace_back(QPointF(AP.I(at + 3 + i), top), QPointF(AP.I(at + 4 + i), bottom));
        at += 3 + sides + 1;
    }
    return rects;
}

// The box of the parameters at the indices of its left, top, width and height.
QRectF Box(const TParameters& AP, size_t ALeft, size_t ATop, size_t AWidth, size_t AHeight)
{
    return QRectF(AP.I(ALeft), AP.I(ATop), AP.I(AWidth), AP.I(AHeight));
}

// A block transfer of the DIB from parameter ADibAt on, by the raster operation of the first two.
void DibBlock(TMetafileCanvas& ACanvas, const TParameters& AP, QRectF ADest, QRectF ASource, size_t ADibAt, unsigned AUsage)
{
    const QImage image = RecordDib(ACanvas, AP, ADibAt, AUsage);
    ACanvas.Blit(ADest, image, TMetafileCanvas::FromBottom(ASource, image), AP.U32(0));
}

} // namespace wmf
