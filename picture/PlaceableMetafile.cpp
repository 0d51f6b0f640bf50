#include "picture/PlaceableMetafile.h"

#include "picture/CharacterSets.h"
#include "picture/MetafileCanvas.h"
#include "picture/MetafileSize.h"

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableHeaderSize = 22;
constexpr size_t MetaHeaderSize = 18;

bool PlaceableChecksumMatches(const unsigned char* AHeader)
{
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= Word(AHeader + 2 * i);
    return sum == Word(AHeader + 20);
}

} // namespace

TWmfRecords::TWmfRecords(const TBytes& AData)
    : FData(AData)
    , FAt(PlaceableHeaderSize + MetaHeaderSize)
{
}

bool TWmfRecords::Next()
{
    if (FEnded)
        return false;
    const size_t at = FAt + FSize;
    const size_t size = FData.size();
    if (at > size || size - at < 6)
        return false;
    const uint64_t recordSize = uint64_t(DWord(FData.data() + at)) * 2;
    if (recordSize < 6 || recordSize > size - at)
        return false;
    FAt = at;
    FSize = static_cast<size_t>(recordSize);
    FEnded = Function() == TWmfRecord::Eof;
    return true;
}

bool IsPlaceableMetafile(const unsigned char* AData, size_t ASize)
{
    return ASize >= PlaceableHeaderSize && DWord(AData) == PlaceableKey && PlaceableChecksumMatches(AData);
}

QSize CheckPlaceableMetafile(const TBytes& AData)
{
    const unsigned char* d = AData.data();
    if (AData.size() < PlaceableHeaderSize + MetaHeaderSize)
        throw InvalidMetafile();
    const int inch = Word(d + 14);
    const unsigned char* meta = d + PlaceableHeaderSize;
    if (inch == 0 || (Word(meta) != 1 && Word(meta) != 2) || Word(meta + 2) != MetaHeaderSize / 2)
        throw InvalidMetafile();
    TWmfRecords records(AData);
    while (records.Next()) {
    }
    if (!records.Ended())
        throw InvalidMetafile();
    // The bounding box, in units of which the header says how many make an inch.
    return QSize(ScreenPixels(int64_t(static_cast<int16_t>(Word(d + 10))) - static_cast<int16_t>(Word(d + 6)), inch),
        ScreenPixels(int64_t(static_cast<int16_t>(Word(d + 12))) - static_cast<int16_t>(Word(d + 8)), inch));
}

namespace {

// One record's 16-bit parameters, after its size and function: reads past its end give zeros.
class TParameters {
public:
    TParameters(const unsigned char* AData, size_t ASize) : FData(AData), FSize(ASize) {}
    size_t Count() const { return FSize / 2; }
    size_t Bytes() const { return FSize; }
    const unsigned char* At(size_t AByte) const { return FData + AByte; }
    int16_t I(size_t AIndex) const { return AIndex < Count() ? static_cast<int16_t>(Word(FData + 2 * AIndex)) : 0; }
    uint16_t U(size_t AIndex) const { return static_cast<uint16_t>(I(AIndex)); }
    uint32_t U32(size_t AIndex) const { return uint32_t(U(AIndex)) | uint32_t(U(AIndex + 1)) << 16; }
    QColor Colour(size_t AIndex) const { return QColor(U(AIndex) & 0xFF, U(AIndex) >> 8, U(AIndex + 1) & 0xFF); }
    // A point stored y first, as most records store them.
    QPointF YX(size_t AIndex) const { return QPointF(I(AIndex + 1), I(AIndex)); }
    // A box stored bottom, right, top, left.
    QRectF Box(size_t AIndex) const { return QRectF(QPointF(I(AIndex + 3), I(AIndex + 2)), QPointF(I(AIndex + 1), I(AIndex))); }
    QPolygonF Points(size_t AIndex, size_t ACount) const
    {
        QPolygonF points;
        for (size_t i = 0; i < ACount && AIndex + 2 * i + 1 < Count(); ++i)
            points << QPointF(I(AIndex + 2 * i), I(AIndex + 2 * i + 1));
        return points;
    }

private:
    const unsigned char* FData;
    size_t FSize;
};

QByteArrayView Bytes(const unsigned char* AText, size_t ACount)
{
    return QByteArrayView(reinterpret_cast<const char*>(AText), static_cast<qsizetype>(ACount));
}

// The options of text records: the box filled with the background first, the text clipped to it.
enum : unsigned {
    TextOpaque = 0x0002,
    TextClipped = 0x0004,
};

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
// DibPaletteColours its colour table indexes the selected palette.
QImage RecordDib(TMetafileCanvas& ACanvas, const TParameters& AP, size_t AIndex, unsigned AUsage = 0)
{
    if (2 * AIndex >= AP.Bytes())
        return {};
    return ACanvas.Bitmap({AP.At(2 * AIndex), AP.Bytes() - 2 * AIndex, std::nullopt}, AUsage == DibPaletteColours);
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
void DibBlock(TMetafileCanvas& ACanvas, const TParameters& AP, QRectF ADest, QRectF ASource, size_t ADibAt, unsigned AUsage = 0)
{
    const QImage image = RecordDib(ACanvas, AP, ADibAt, AUsage);
    ACanvas.Blit(ADest, image, TMetafileCanvas::FromBottom(ASource, image), AP.U32(0));
}

} // namespace

TPlayWork PlayPlaceableMetafile(const TBytes& AData, QPainter& APainter, const QRectF& ATarget)
{
    if (AData.size() < PlaceableHeaderSize + MetaHeaderSize)
        return {};
    const unsigned char* d = AData.data();
    const QRectF box(QPointF(static_cast<int16_t>(Word(d + 6)), static_cast<int16_t>(Word(d + 8))),
        QPointF(static_cast<int16_t>(Word(d + 10)), static_cast<int16_t>(Word(d + 12))));
    if (box.width() == 0 || box.height() == 0)
        return {};
    APainter.save();
    // The player owns the viewport: the box, in logical units, fills the target. The metafile's
    // own window records move and scale what it draws within that.
    TMetafileCanvas canvas(APainter, QTransform(), QSizeF(96, 96), ATarget);
    canvas.SetMapMode(TMetafileCanvas::MmAnisotropic);
    canvas.SetWindowOrg(box.topLeft());
    canvas.SetWindowExt(box.size());
    canvas.SetViewportOrg(ATarget.topLeft());
    canvas.SetViewportExt(ATarget.size());

    TWmfRecords records(AData);
    while (records.Next() && !records.Ended()) {
        const TParameters p(records.Parameters(), records.ParameterBytes());
        switch (records.Function()) {
        case TWmfRecord::SetBkMode: canvas.SetBkMode(p.I(0)); break;
        case TWmfRecord::SetRop2: canvas.SetRop2(p.I(0)); break;
        case TWmfRecord::SetStretchBltMode: canvas.SetStretchMode(p.I(0)); break;
        case TWmfRecord::SetPolyFillMode: canvas.SetPolyFillMode(p.I(0)); break;
        case TWmfRecord::SetTextAlign: canvas.SetTextAlign(p.U(0)); break;
        case TWmfRecord::SetTextColor: canvas.SetTextColor(p.Colour(0)); break;
        case TWmfRecord::SetBkColor: canvas.SetBkColor(p.Colour(0)); break;
        case TWmfRecord::SetWindowOrg: canvas.SetWindowOrg(p.YX(0)); break;
        case TWmfRecord::SetWindowExt: canvas.SetWindowExt(QSizeF(p.I(1), p.I(0))); break;
        case TWmfRecord::ScaleWindowExt:
            if (p.I(0) && p.I(2))
                canvas.ScaleWindowExt(double(p.I(3)) / p.I(2), double(p.I(1)) / p.I(0));
            break;
        case TWmfRecord::MoveTo: canvas.MoveTo(p.YX(0)); break;
        case TWmfRecord::LineTo: canvas.LineTo(p.YX(0)); break;
        case TWmfRecord::Polygon: canvas.Polygon(p.Points(1, p.U(0))); break;
        case TWmfRecord::Polyline: canvas.Polyline(p.Points(1, p.U(0))); break;
        case TWmfRecord::PolyPolygon: { // poly-polygon: the count of polygons, their point counts, the points
            const size_t polygons = p.U(0);
            size_t point = 1 + polygons;
            std::vector<QPolygonF> shapes;
            for (size_t i = 0; i < polygons && point < p.Count(); ++i) {
                shapes.push_back(p.Points(point, p.U(1 + i)));
                point += 2 * size_t(p.U(1 + i));
            }
            canvas.PolyPolygon(shapes);
            break;
        }
        case TWmfRecord::Rectangle: canvas.Rectangle(p.Box(0)); break;
        case TWmfRecord::Ellipse: canvas.Ellipse(p.Box(0)); break;
        case TWmfRecord::RoundRect: canvas.RoundRect(p.Box(2), QSizeF(p.I(1), p.I(0))); break;
        case TWmfRecord::Arc: canvas.Arc(p.Box(4), p.YX(2), p.YX(0), TMetafileCanvas::TArc::Arc); break;
        case TWmfRecord::Pie: canvas.Arc(p.Box(4), p.YX(2), p.YX(0), TMetafileCanvas::TArc::Pie); break;
        case TWmfRecord::Chord: canvas.Arc(p.Box(4), p.YX(2), p.YX(0), TMetafileCanvas::TArc::Chord); break;
        case TWmfRecord::SetPixel: canvas.SetPixel(p.YX(2), p.Colour(0)); break;
        case TWmfRecord::SaveDC: canvas.SaveDC(); break;
        case TWmfRecord::RestoreDC: canvas.RestoreDC(p.I(0)); break;
        case TWmfRecord::IntersectClipRect: canvas.IntersectClipRect(p.Box(0)); break;
        case TWmfRecord::ExcludeClipRect: canvas.ExcludeClipRect(p.Box(0)); break;
        case TWmfRecord::CreatePenIndirect: { // pen: style, width, colour
            const unsigned style = p.U(0);
            const int width = std::max<int>(0, p.I(1));
            QPen pen(p.Colour(3), width == 0 ? 1 : width); // logical units, but 0 is one pixel
            pen.setCosmetic(width == 0);
            pen.setStyle(GdiPenStyle(style));
            canvas.SetObject(canvas.FreeIndex(), GdiPenStyle(style) == Qt::NoPen ? TGdiObject(TNullPen {}) : TGdiObject(pen));
            break;
        }
        case TWmfRecord::CreateBrushIndirect: canvas.SetObject(canvas.FreeIndex(), GdiBrush(p.U(0), p.Colour(1), p.U(3))); break;
        case TWmfRecord::CreateFontIndirect: canvas.SetObject(canvas.FreeIndex(), Font(p)); break;
        case TWmfRecord::DibCreatePatternBrush: { // a pattern brush from a DIB
            const QImage pattern = RecordDib(canvas, p, 2, p.U(1));
            canvas.SetObject(canvas.FreeIndex(), pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern));
            break;
        }
        case TWmfRecord::CreatePalette: // version, count, colours
            canvas.SetObject(canvas.FreeIndex(), TPalette {PaletteColours(p, 2, p.U(1))});
            break;
        case TWmfRecord::SelectPalette: canvas.SelectPalette(p.U(0)); break;
        case TWmfRecord::SetPalEntries: // the first entry, the count, the colours; of the selected palette
            canvas.SetPaletteEntries(canvas.SelectedPalette(), p.U(0), PaletteColours(p, 2, p.U(1)));
            break;
        case TWmfRecord::ResizePalette: canvas.ResizePalette(canvas.SelectedPalette(), p.U(0)); break;
        case TWmfRecord::CreateRegion: canvas.SetObject(canvas.FreeIndex(), TRegionObject {RegionRects(p)}); break;
        case TWmfRecord::FillRegion: // the region, the brush
            if (const auto* rects = canvas.ObjectRegion(p.U(0)))
                if (const std::optional<QBrush> brush = canvas.ObjectBrush(p.U(1)); brush)
                    canvas.FillRegion(*rects, *brush);
            break;
        case TWmfRecord::FrameRegion: // the region, the brush, the frame's height and width
            if (const auto* rects = canvas.ObjectRegion(p.U(0)))
                if (const std::optional<QBrush> brush = canvas.ObjectBrush(p.U(1)); brush)
                    canvas.FrameRegion(*rects, *brush, QSizeF(p.I(3), p.I(2)));
            break;
        case TWmfRecord::InvertRegion:
            if (const auto* rects = canvas.ObjectRegion(p.U(0)))
                canvas.InvertRegion(*rects);
            break;
        case TWmfRecord::PaintRegion:
            if (const auto* rects = canvas.ObjectRegion(p.U(0)))
                canvas.FillRegion(*rects, canvas.CurrentBrush());
            break;
        case TWmfRecord::CreatePatternBrush: // a bitmap pattern brush
            canvas.SetObject(canvas.FreeIndex(), TOtherObject {});
            break;
        case TWmfRecord::SelectObject: canvas.SelectObject(p.U(0)); break;
        case TWmfRecord::DeleteObject: canvas.DeleteObject(p.U(0)); break;
        case TWmfRecord::TextOut: { // text: count, the bytes padded to a word, then y, x
            const size_t count = p.U(0);
            const size_t words = (count + 1) / 2;
            if (2 + 2 * words > p.Bytes() && count > 0)
                break;
            std::vector<double> noAdvances;
            canvas.TextOut(p.YX(1 + words), canvas.AnsiText(Bytes(p.At(2), count), noAdvances), {}, std::nullopt, std::nullopt);
            break;
        }
        case TWmfRecord::ExtTextOut: { // extended text: y, x, count, options, [box], text, [advances]
            const QPointF reference = p.YX(0);
            const size_t count = p.U(2);
            const unsigned options = p.U(3);
            size_t index = 4;
            std::optional<QRectF> box;
            if (options & (TextOpaque | TextClipped)) {
                box = QRectF(QPointF(p.I(4), p.I(5)), QPointF(p.I(6), p.I(7)));
                index = 8;
            }
            if (2 * index + count > p.Bytes())
                break;
            std::vector<double> dx;
            const size_t dxIndex = index + (count + 1) / 2;
            for (size_t i = 0; i < count && dxIndex + i < p.Count(); ++i)
                dx.push_back(p.I(dxIndex + i));
            if (dx.size() != count)
                dx.clear();
            const QString text = canvas.AnsiText(Bytes(p.At(2 * index), count), dx);
            canvas.TextOut(reference, text, dx, options & TextClipped ? box : std::nullopt, options & TextOpaque ? box : std::nullopt);
            break;
        }
        // DIB blocks: the operation, the source box, the destination box (stored last first), the DIB
        case TWmfRecord::DibStretchBlt: DibBlock(canvas, p, Box(p, 9, 8, 7, 6), Box(p, 5, 4, 3, 2), 10); break;
        case TWmfRecord::StretchDib: DibBlock(canvas, p, Box(p, 10, 9, 8, 7), Box(p, 6, 5, 4, 3), 11, p.U(2)); break; // with its colour usage
        case TWmfRecord::DibBitBlt: DibBlock(canvas, p, Box(p, 7, 6, 5, 4), Box(p, 3, 2, 5, 4), 8); break;    // at its own size
        default: // records we do not draw: escapes, palettes, mapper flags, ...
            break;
        }
    }
    APainter.restore();
    return canvas.Work();
}
