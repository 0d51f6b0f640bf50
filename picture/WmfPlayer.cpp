/*
 * Plays a placeable metafile onto a painter. The bounding box from the placeable header is mapped
 * anisotropically onto the target, and then the records after the standard header are walked one
 * by one. Each record's 16-bit parameters are read through TParameters and handed to a
 * TMetafileCanvas call. Record sizes are checked against the bytes that remain, and parameters
 * past a record's end read as zero, so no read leaves the data. Unrecognised records are skipped,
 * and the painter's state is saved before playing and restored after.
 */
#include "picture/WmfPlayer.h"

#include "picture/MetafileCanvas.h"

namespace {

// The two headers together take 40 bytes, so records begin at byte 40.
constexpr size_t PlaceableHeaderSize = 22;
constexpr size_t MetaHeaderSize = 18;

// One record's 16-bit parameters, after its size and function: reads past its end give zeros.
class TParameters {
public:
    TParameters(const unsigned char* AData, size_t ASize) : FData(AData), FSize(ASize) {}
    // An odd trailing byte is not a whole parameter, so 7 bytes give a count of 3.
    size_t Count() const { return FSize / 2; }
    size_t Bytes() const { return FSize; }
    const unsigned char* At(size_t AByte) const { return FData + AByte; }
    // An index past the record gives 0 instead of reading beyond it, so a truncated record plays
    // with zeros in its missing fields.
    int16_t I(size_t AIndex) const { return AIndex < Count() ? static_cast<int16_t>(Word(FData + 2 * AIndex)) : 0; }
    uint16_t U(size_t AIndex) const { return static_cast<uint16_t>(I(AIndex)); }
    // The low word comes first: words 0x1234 and 0x0056 give 0x00561234.
    uint32_t U32(size_t AIndex) const { return uint32_t(U(AIndex)) | uint32_t(U(AIndex + 1)) << 16; }
    // Red is the first word's low byte, green its high byte, and blue the second word's low byte;
    // the second word's high byte is ignored.
    QColor Colour(size_t AIndex) const { return QColor(U(AIndex) & 0xFF, U(AIndex) >> 8, U(AIndex + 1) & 0xFF); }
    // A point stored y first, as most records store them.
    QPointF YX(size_t AIndex) const { return QPointF(I(AIndex + 1), I(AIndex)); }
    // A box stored bottom, right, top, left.
    QRectF Box(size_t AIndex) const { return QRectF(QPointF(I(AIndex + 3), I(AIndex + 2)), QPointF(I(AIndex + 1), I(AIndex))); }
    QPolygonF Points(size_t AIndex, size_t ACount) const
    {
        QPolygonF points;
        // Points are stored x first. The loop stops at the last whole pair, so a count larger than
        // the record gives fewer points.
        for (size_t i = 0; i < ACount && AIndex + 2 * i + 1 < Count(); ++i)
            points << QPointF(I(AIndex + 2 * i), I(AIndex + 2 * i + 1));
        return points;
    }

private:
    const unsigned char* FData;
    size_t FSize;
};

QString Ansi(const unsigned char* AText, size_t ACount)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(AText), static_cast<qsizetype>(ACount));
}

TLogFont Font(const TParameters& AP)
{
    TLogFont font;
    font.Height = AP.I(0);
    font.Width = AP.I(1);
    font.Escapement = AP.I(2);
    font.Weight = AP.I(4);
    // Italic and underline share one word, low byte and high byte, and so do strike-out and the
    // next field.
    font.Italic = AP.U(5) & 0xFF;
    font.Underline = AP.U(5) >> 8;
    font.StrikeOut = AP.U(6) & 0xFF;
    // The face name starts at byte 18 and ends at its first zero byte, at the record's end or
    // after 32 characters, whichever comes first.
    if (AP.Bytes() > 18) {
        size_t length = 0;
        while (18 + length < AP.Bytes() && length < 32 && *AP.At(18 + length))
            ++length;
        font.Face = Ansi(AP.At(18), length);
    }
    return font;
}

// A DIB that fills the rest of a record from parameter AIndex on.
QImage RecordDib(TMetafileCanvas& ACanvas, const TParameters& AP, size_t AIndex)
{
    // A DIB index at or past the record's end gives a null image.
    if (2 * AIndex >= AP.Bytes())
        return {};
    return ACanvas.Bitmap({AP.At(2 * AIndex), AP.Bytes() - 2 * AIndex, std::nullopt});
}

void Blit(TMetafileCanvas& ACanvas, QRectF ADest, const QImage& AImage, QRectF ASource, uint32_t ARop)
{
    // Four operation codes that need no source become fills of black, of white or of the current
    // brush, or nothing at all. Any other code draws the image as a plain copy.
    switch (ARop) {
    case 0x00000042: ACanvas.FillRect(ADest, QBrush(Qt::black)); return;
    case 0x00FF0062: ACanvas.FillRect(ADest, QBrush(Qt::white)); return;
    case 0x00F00021: ACanvas.FillRect(ADest, ACanvas.CurrentBrush()); return;
    case 0x00AA0029: return;
    default: break;
    }
    // The source rectangle of a bottom-up DIB counts rows from its bottom.
    ACanvas.DrawImage(ADest, AImage, QRectF(ASource.left(), AImage.height() - ASource.top() - ASource.height(), ASource.width(), ASource.height()));
}

} // namespace

void PlayPlaceableMetafile(const TBytes& AData, QPainter& APainter, const QRectF& ATarget)
{
    // A file too short to hold both headers draws nothing.
    if (AData.size() < PlaceableHeaderSize + MetaHeaderSize)
        return;
    const unsigned char* d = AData.data();
    // The box's corners are signed 16-bit values at bytes 6 to 12 of the placeable header, stored
    // left, top, right, bottom.
    const QRectF box(QPointF(static_cast<int16_t>(Word(d + 6)), static_cast<int16_t>(Word(d + 8))),
        QPointF(static_cast<int16_t>(Word(d + 10)), static_cast<int16_t>(Word(d + 12))));
    // A zero window extent could not be scaled onto the target.
    if (box.width() == 0 || box.height() == 0)
        return;
    APainter.save();
    // The player owns the viewport: the box, in logical units, fills the target. The metafile's
    // own window records move and scale what it draws within that.
    TMetafileCanvas canvas(APainter, QTransform(), QSizeF(96, 96), ATarget);
    canvas.SetMapMode(TMetafileCanvas::MmAnisotropic);
    canvas.SetWindowOrg(box.topLeft());
    canvas.SetWindowExt(box.size());
    canvas.SetViewportOrg(ATarget.topLeft());
    canvas.SetViewportExt(ATarget.size());

    size_t at = PlaceableHeaderSize + MetaHeaderSize;
    while (at + 6 <= AData.size()) {
        // The record size is counted in 16-bit words and doubled to bytes. It is held in 64 bits,
        // so a size near 2^32 words cannot wrap.
        const uint64_t size = uint64_t(DWord(d + at)) * 2;
        const uint16_t function = Word(d + at + 4);
        // Playing ends at a size below the 6-byte record header, at one running past the data, or
        // at function 0. The check is against what remains, so at + size never exceeds the data.
        if (size < 6 || size > AData.size() - at || function == 0)
            break;
        const TParameters p(d + at + 6, static_cast<size_t>(size - 6));
        // The position advances before the record plays, so a case that breaks early still moves
        // on to the next record.
        at += static_cast<size_t>(size);
        switch (function) {
        case 0x0102: canvas.SetBkMode(p.I(0)); break;
        case 0x0106: canvas.SetPolyFillMode(p.I(0)); break;
        case 0x012E: canvas.SetTextAlign(p.U(0)); break;
        case 0x0209: canvas.SetTextColor(p.Colour(0)); break;
        case 0x0201: canvas.SetBkColor(p.Colour(0)); break;
        case 0x020B: canvas.SetWindowOrg(p.YX(0)); break;
        case 0x020C: canvas.SetWindowExt(QSizeF(p.I(1), p.I(0))); break;
        case 0x0410:
            // The extent is scaled by two ratios, x by parameter 3 over 2 and y by 1 over 0. A
            // zero divisor skips the record.
            if (p.I(0) && p.I(2))
                canvas.ScaleWindowExt(double(p.I(3)) / p.I(2), double(p.I(1)) / p.I(0));
            break;
        case 0x0214: canvas.MoveTo(p.YX(0)); break;
        case 0x0213: canvas.LineTo(p.YX(0)); break;
        // The count comes first, then the x, y pairs.
        case 0x0324: canvas.Polygon(p.Points(1, p.U(0))); break;
        case 0x0325: canvas.Polyline(p.Points(1, p.U(0))); break;
        case 0x0538: { // poly-polygon: the count of polygons, their point counts, the points
            // All point counts come before the points, so the points begin at 1 + polygons.
            // Example: two polygons of 3 and 4 points have their counts at 1 and 2, then points at
            // 3 to 8 and at 9 to 16. The loop stops once the record runs out.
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
        case 0x041B: canvas.Rectangle(p.Box(0)); break;
        case 0x0418: canvas.Ellipse(p.Box(0)); break;
        // The box is in parameters 2 to 5; the corner height is at 0 and the corner width at 1.
        case 0x061C: canvas.RoundRect(p.Box(2), QSizeF(p.I(1), p.I(0))); break;
        case 0x0817: canvas.Arc(p.Box(4), p.YX(2), p.YX(0), TMetafileCanvas::TArc::Arc); break;
        case 0x081A: canvas.Arc(p.Box(4), p.YX(2), p.YX(0), TMetafileCanvas::TArc::Pie); break;
        case 0x0830: canvas.Arc(p.Box(4), p.YX(2), p.YX(0), TMetafileCanvas::TArc::Chord); break;
        case 0x041F: canvas.SetPixel(p.YX(2), p.Colour(0)); break;
        case 0x001E: canvas.SaveDC(); break;
        case 0x0127: canvas.RestoreDC(p.I(0)); break;
        case 0x0416: canvas.IntersectClipRect(p.Box(0)); break;
        case 0x0415: canvas.ExcludeClipRect(p.Box(0)); break;
        case 0x02FA: { // pen: style, width, colour
            const unsigned style = p.U(0);
            // A negative width counts as 0. Width 0 becomes a cosmetic one-pixel pen; any other
            // width is in logical units and scales with the mapping.
            const int width = std::max<int>(0, p.I(1));
            QPen pen(p.Colour(3), width == 0 ? 1 : width); // logical units, but 0 is one pixel
            pen.setCosmetic(width == 0);
            pen.setStyle(GdiPenStyle(style));
            // Each created object takes the slot FreeIndex gives, and later select and delete
            // records name objects by that slot. A style that maps to NoPen is stored as TNullPen.
            canvas.SetObject(canvas.FreeIndex(), GdiPenStyle(style) == Qt::NoPen ? TGdiObject(TNullPen {}) : TGdiObject(pen));
            break;
        }
        case 0x02FC: canvas.SetObject(canvas.FreeIndex(), GdiBrush(p.U(0), p.Colour(1), p.U(3))); break;
        case 0x02FB: canvas.SetObject(canvas.FreeIndex(), Font(p)); break;
        case 0x0142: { // a pattern brush from a DIB
            const QImage pattern = RecordDib(canvas, p, 2);
            // A DIB that fails to decode still fills a slot, as a gray brush, so that later
            // objects keep the indices the file expects.
            canvas.SetObject(canvas.FreeIndex(), pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern));
            break;
        }
        case 0x00F7: case 0x01F9: case 0x06FF: // palette, bitmap pattern brush, region
            // Objects that are not drawn still take a slot, for the same reason.
            canvas.SetObject(canvas.FreeIndex(), TOtherObject {});
            break;
        case 0x012D: canvas.SelectObject(p.U(0)); break;
        case 0x01F0: canvas.DeleteObject(p.U(0)); break;
        case 0x0521: { // text: count, the bytes padded to a word, then y, x
            const size_t count = p.U(0);
            // The text is padded to whole words, so the position follows at 1 + words. Example: 5
            // bytes take 3 words, which puts y at 4 and x at 5.
            const size_t words = (count + 1) / 2;
            // A record too short for its text is skipped, but an empty text still plays.
            if (2 + 2 * words > p.Bytes() && count > 0)
                break;
            canvas.TextOut(p.YX(1 + words), Ansi(p.At(2), count), {}, std::nullopt, std::nullopt);
            break;
        }
        case 0x0A32: { // extended text: y, x, count, options, [box], text, [advances]
            const QPointF reference = p.YX(0);
            const size_t count = p.U(2);
            const unsigned options = p.U(3);
            size_t index = 4;
            std::optional<QRectF> box;
            // Bits 0x2 and 0x4 each bring a four-parameter box, stored left, top, right, bottom,
            // and they move the text from parameter 4 to 8. Bit 0x4 passes the box as TextOut's
            // first box argument and 0x2 as its second.
            if (options & 0x6) {
                box = QRectF(QPointF(p.I(4), p.I(5)), QPointF(p.I(6), p.I(7)));
                index = 8;
            }
            if (2 * index + count > p.Bytes())
                break;
            const QString text = Ansi(p.At(2 * index), count);
            std::vector<double> dx;
            // The advances follow the word-padded text. Example: 3 characters at index 4 put the
            // advances at 6. Only a full set of count advances is used; otherwise none are passed.
            const size_t dxIndex = index + (count + 1) / 2;
            for (size_t i = 0; i < count && dxIndex + i < p.Count(); ++i)
                dx.push_back(p.I(dxIndex + i));
            canvas.TextOut(reference, text, dx.size() == count ? dx : std::vector<double> {}, options & 0x4 ? box : std::nullopt,
                options & 0x2 ? box : std::nullopt);
            break;
        }
        case 0x0B41: { // stretched DIB: operation, source box, destination box, DIB
            // The operation is a 32-bit value in parameters 0 and 1. Each rectangle is stored
            // height, width, top, left, and the DIB fills the rest of the record.
            const QRectF source(p.I(5), p.I(4), p.I(3), p.I(2));
            const QRectF dest(p.I(9), p.I(8), p.I(7), p.I(6));
            Blit(canvas, dest, RecordDib(canvas, p, 10), source, p.U32(0));
            break;
        }
        case 0x0F43: { // stretched DIB with its colour usage
            // One more parameter, at index 2, shifts every field by one and starts the DIB at 11.
            const QRectF source(p.I(6), p.I(5), p.I(4), p.I(3));
            const QRectF dest(p.I(10), p.I(9), p.I(8), p.I(7));
            Blit(canvas, dest, RecordDib(canvas, p, 11), source, p.U32(0));
            break;
        }
        case 0x0940: { // DIB block at its own size
            const QRectF dest(p.I(7), p.I(6), p.I(5), p.I(4));
            // This record has no source size of its own: the destination's width and height serve
            // for both, so the image is copied unscaled.
            const QRectF source(p.I(3), p.I(2), p.I(5), p.I(4));
            Blit(canvas, dest, RecordDib(canvas, p, 8), source, p.U32(0));
            break;
        }
        default: // records we do not draw: escapes, palettes, mapper flags, ...
            break;
        }
    }
    // Whatever the records changed on the painter is undone here, whether the loop ended normally
    // or at a bad record.
    APainter.restore();
}
