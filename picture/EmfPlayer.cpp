/*
 * Walks an enhanced metafile's records one after another and turns each into a call on a
 * TMetafileCanvas, which carries the drawing state (mapping, objects, paths, clip) from one record
 * to the next. The header's frame and reference device give a transform from device units onto
 * ATarget, and the painter's state is saved before the walk and restored after it. Each record is
 * wrapped in a TRecord sized to that record, so a field read past a short record yields zero
 * instead of the next record's bytes. The walk ends at the end-of-file record or at the first
 * record whose size is below 8 or runs past the data.
 */
#include "picture/EmfPlayer.h"

#include <limits>

#include "picture/MetafileCanvas.h"

namespace {

// One record's bytes: reads past its end give zeros, so a short record cannot read beyond itself.
class TRecord {
public:
    TRecord(const unsigned char* AData, size_t ASize) : FData(AData), FSize(ASize) {}
    size_t Size() const { return FSize; }
    const unsigned char* At(size_t AOffset) const { return FData + AOffset; }
    // The offset is checked first so that FSize - AOffset cannot wrap; for a size of 20, offset 18
    // and count 4, the test is 4 <= 2, which fails.
    bool Has(size_t AOffset, size_t ACount) const { return AOffset <= FSize && ACount <= FSize - AOffset; }
    // Gives 0 when fewer than four bytes remain from AOffset.
    uint32_t U32(size_t AOffset) const { return Has(AOffset, 4) ? DWord(FData + AOffset) : 0; }
    int32_t I32(size_t AOffset) const { return static_cast<int32_t>(U32(AOffset)); }
    int16_t I16(size_t AOffset) const { return Has(AOffset, 2) ? static_cast<int16_t>(Word(FData + AOffset)) : 0; }
    uint16_t U16(size_t AOffset) const { return Has(AOffset, 2) ? Word(FData + AOffset) : 0; }
    float F32(size_t AOffset) const
    {
        const uint32_t bits = U32(AOffset);
        float value;
        std::memcpy(&value, &bits, 4);
        // NaN and infinities become 0 so they never reach a transform or a coordinate.
        return std::isfinite(value) ? value : 0.0f;
    }
    QPointF Point(size_t AOffset) const { return QPointF(I32(AOffset), I32(AOffset + 4)); }
    QPointF Point16(size_t AOffset) const { return QPointF(I16(AOffset), I16(AOffset + 2)); }
    QRectF Box(size_t AOffset) const { return QRectF(Point(AOffset), Point(AOffset + 8)); }
    QColor Colour(size_t AOffset) const { return QColor(FData[AOffset], FData[AOffset + 1], FData[AOffset + 2]); }

    // ACount points of 8 or 4 bytes from AOffset, as many as the record holds.
    QPolygonF Points(size_t AOffset, uint64_t ACount, bool AShort) const
    {
        const size_t each = AShort ? 4 : 8;
        // The whole points that fit after AOffset; with a size of 40, offset 28 and 8-byte points,
        // fit is 1, so a claimed count of 5 yields one point and the reserve never exceeds what
        // the data holds.
        const uint64_t fit = AOffset <= FSize ? (FSize - AOffset) / each : 0;
        QPolygonF points;
        points.reserve(static_cast<qsizetype>(std::min(ACount, fit)));
        for (uint64_t i = 0; i < ACount && i < fit; ++i)
            points << (AShort ? Point16(AOffset + i * each) : Point(AOffset + i * each));
        return points;
    }

private:
    const unsigned char* FData;
    size_t FSize;
};

QColor ColourRef(uint32_t AValue)
{
    // The low byte is red, then green, then blue, and the top byte is ignored; 0x00FF8000 gives
    // red 0, green 0x80 and blue 0xFF.
    return QColor(AValue & 0xFF, (AValue >> 8) & 0xFF, (AValue >> 16) & 0xFF);
}

// A pen of AWidth logical units, mapped as the rest of the drawing is, except a width of 0 and the
// extended cosmetic pens (AExtended and not geometric), which are one device pixel wide.
QPen MakePen(uint32_t AStyle, double AWidth, QColor AColour, bool AExtended)
{
    QPen pen(AColour);
    pen.setStyle(GdiPenStyle(AStyle));
    // Bit 0x00010000 of the style marks a geometric pen; without it an extended pen is cosmetic.
    const bool geometric = AStyle & 0x00010000;
    // Negative widths clamp to 0 and so draw as hairlines.
    AWidth = std::clamp(AWidth, 0.0, double(std::numeric_limits<int>::max())); // the widths a pen can take
    const bool hairline = AWidth == 0 || (AExtended && !geometric);
    pen.setCosmetic(hairline);
    pen.setWidthF(hairline ? 1 : AWidth);
    // The end-cap bits: 0x100 is square, 0x200 is flat, and anything else is round; the join bits
    // below follow the same pattern.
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
QImage RecordDib(TMetafileCanvas& ACanvas, const TRecord& ARecord, uint32_t AHeaderOffset, uint32_t AHeaderSize, uint32_t ABitsOffset,
    uint32_t ABitsSize)
{
    // An empty header, or a header or pixel span that runs past the record, gives a null image.
    if (AHeaderSize == 0 || !ARecord.Has(AHeaderOffset, AHeaderSize) || !ARecord.Has(ABitsOffset, ABitsSize))
        return {};
    // The DIB decoder wants header and pixels in one block: the record holds them in order.
    if (ABitsOffset < AHeaderOffset)
        return {};
    // The block runs from the header's start to the end of the pixels and is never smaller than
    // the header; a header at 80 of size 40 with pixels at 120 of size 64 gives max(40, 40 + 64) =
    // 104, with the pixels at 40 within it.
    const size_t size = std::max<size_t>(AHeaderSize, size_t(ABitsOffset - AHeaderOffset) + ABitsSize);
    if (!ARecord.Has(AHeaderOffset, size))
        return {};
    return ACanvas.Bitmap({ARecord.At(AHeaderOffset), size, size_t(ABitsOffset - AHeaderOffset)});
}

QString Utf16Text(const TRecord& ARecord, size_t AOffset, uint32_t ACount)
{
    QString text;
    // Stops at ACount or at the record's end; each UTF-16 unit becomes one QChar, so a surrogate
    // pair stays as two units.
    for (uint32_t i = 0; i < ACount && ARecord.Has(AOffset + 2 * i, 2); ++i)
        text.append(QChar(ARecord.U16(AOffset + 2 * i)));
    return text;
}

QString AnsiText(const TRecord& ARecord, size_t AOffset, uint32_t ACount)
{
    QByteArray bytes;
    for (uint32_t i = 0; i < ACount && ARecord.Has(AOffset + i, 1); ++i)
        bytes.append(static_cast<char>(*ARecord.At(AOffset + i)));
    // Each byte becomes the code point of the same value; no code page is applied.
    return QString::fromLatin1(bytes);
}

// Reads height, width and escapement at 0, 4 and 8, weight at 16, the italic, underline and
// strike-out bytes at 20 to 22, and a face of 32 UTF-16 units at 28, all relative to AOffset.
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
    QString face = Utf16Text(ARecord, AOffset + 28, 32);
    // The face ends at the first NUL; when there is none, all 32 units are kept.
    font.Face = face.left(face.indexOf(QChar(0)) < 0 ? face.size() : face.indexOf(QChar(0)));
    return font;
}

// A region's rectangles, in device units.
std::optional<std::vector<QRectF>> Region(const TRecord& ARecord, size_t AOffset, uint32_t ASize)
{
    // The region data starts with a 32-byte header whose count sits at 8; the 16-byte rectangles
    // after it are read as left, top, right and bottom until the count or the record runs out.
    if (ASize < 32 || !ARecord.Has(AOffset, 32))
        return std::nullopt;
    const uint32_t count = ARecord.U32(AOffset + 8);
    std::vector<QRectF> rects;
    for (uint32_t i = 0; i < count && ARecord.Has(AOffset + 32 + 16 * size_t(i), 16); ++i)
        rects.push_back(ARecord.Box(AOffset + 32 + 16 * size_t(i)));
    return rects;
}

// Stretches or copies a bitmap from a record; ADest and the raster operation come from the caller.
void Blit(TMetafileCanvas& ACanvas, QPainter& APainter, QRectF ADest, const QImage& AImage, QRectF ASource, uint32_t ARop, QBrush APattern)
{
    // These four operations never read the source, so they act before the image is checked and
    // still work on a record without a bitmap.
    switch (ARop) {
    case 0x00000042: ACanvas.FillRect(ADest, QBrush(Qt::black)); return; // blackness
    case 0x00FF0062: ACanvas.FillRect(ADest, QBrush(Qt::white)); return; // whiteness
    case 0x00F00021: ACanvas.FillRect(ADest, APattern); return;          // the brush alone
    case 0x00AA0029: return;                                            // leaves the destination
    default: break;
    }
    if (AImage.isNull())
        return;
    // The mode is restored after the draw so that the raster operation applies to this image
    // alone.
    const auto mode = APainter.compositionMode();
    // AND, OR and XOR map to Qt's raster ops; any other code draws as a plain copy.
    switch (ARop) {
    case 0x008800C6: APainter.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case 0x00EE0086: APainter.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case 0x00660046: APainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    default: break;
    }
    ACanvas.DrawImage(ADest, AImage, ASource);
    APainter.setCompositionMode(mode);
}

} // namespace

void PlayEnhancedMetafile(const TBytes& AData, QPainter& APainter, const QRectF& ATarget)
{
    // Below 88 bytes the header cannot hold the device sizes read at 72 to 84, so nothing is
    // drawn.
    if (AData.size() < 88)
        return;
    // The header record is sized by its own size field, capped at the data, so the reads below
    // stay within it.
    const TRecord header(AData.data(), std::min<size_t>(DWord(AData.data() + 4), AData.size()));
    // The frame, in hundredths of a millimetre, on the reference device whose size in pixels and
    // millimetres the header gives.
    const QRectF frame = header.Box(24);
    QSizeF devicePixels(header.I32(72), header.I32(76));
    QSizeF deviceMm(header.I32(80), header.I32(84));
    // A non-positive size in either pair falls back to 96 pixels per 25.4 mm, that is, 96 dpi.
    if (devicePixels.width() <= 0 || devicePixels.height() <= 0 || deviceMm.width() <= 0 || deviceMm.height() <= 0) {
        devicePixels = QSizeF(96, 96);
        deviceMm = QSizeF(25.4, 25.4);
    }
    const QSizeF pixelsPerMm(devicePixels.width() / deviceMm.width(), devicePixels.height() / deviceMm.height());
    // Hundredths of a millimetre to device pixels; at 96 px per 25.4 mm (about 3.78 px/mm), a
    // frame 2540 wide becomes 96 px.
    const QRectF frameDevice(frame.left() / 100 * pixelsPerMm.width(), frame.top() / 100 * pixelsPerMm.height(),
        frame.width() / 100 * pixelsPerMm.width(), frame.height() / 100 * pixelsPerMm.height());
    // A zero-sized frame would divide by zero in the scale below.
    if (frameDevice.width() == 0 || frameDevice.height() == 0)
        return;
    // Applied last to first: shifts the frame's top-left in device units to the origin, scales the
    // frame to the target's size, then moves it to the target's corner.
    QTransform device;
    device.translate(ATarget.left(), ATarget.top());
    device.scale(ATarget.width() / frameDevice.width(), ATarget.height() / frameDevice.height());
    device.translate(-frameDevice.left(), -frameDevice.top());

    APainter.save();
    // The canvas is given dots per inch; pixelsPerMm multiplied by 25.4 turns 3.78 px/mm back into
    // 96.
    TMetafileCanvas canvas(APainter, device, QSizeF(pixelsPerMm.width() * 25.4, pixelsPerMm.height() * 25.4), ATarget);

    size_t at = 0;
    // Eight bytes are needed for each record's type and size fields.
    while (at + 8 <= AData.size()) {
        const uint32_t type = DWord(AData.data() + at);
        const uint32_t size = DWord(AData.data() + at + 4);
        // Written as a subtraction so that a huge size cannot overflow; a bad size ends the walk,
        // since the next record's position would be unknown.
        if (size < 8 || size > AData.size() - at)
            break;
        const TRecord r(AData.data() + at, size);
        // The position is advanced before dispatch, so every case can simply break.
        at += size;
        switch (type) {
        case 14: // end of file
            // Moving to the end of the data stops the loop.
            at = AData.size();
            break;
        // Point records hold their count at 24 and their points from 28; types 85 to 89 carry the
        // same shapes with 16-bit points.
        case 2: canvas.PolyBezier(r.Points(28, r.U32(24), false), false); break;
        case 3: canvas.Polygon(r.Points(28, r.U32(24), false)); break;
        case 4: canvas.Polyline(r.Points(28, r.U32(24), false)); break;
        case 5: canvas.PolyBezier(r.Points(28, r.U32(24), false), true); break;
        case 6: canvas.PolylineTo(r.Points(28, r.U32(24), false)); break;
        case 85: canvas.PolyBezier(r.Points(28, r.U32(24), true), false); break;
        case 86: canvas.Polygon(r.Points(28, r.U32(24), true)); break;
        case 87: canvas.Polyline(r.Points(28, r.U32(24), true)); break;
        case 88: canvas.PolyBezier(r.Points(28, r.U32(24), true), true); break;
        case 89: canvas.PolylineTo(r.Points(28, r.U32(24), true)); break;
        case 7: case 8: case 90: case 91: { // poly-polylines and poly-polygons
            const bool isShort = type >= 90;
            const uint32_t polygons = r.U32(24);
            // The polygon count sits at 24, and the array of per-polygon point counts starts at
            // 32, with the points packed after it.
            const size_t countsAt = 32;
            // A counts array that does not fit means the record is skipped entirely.
            if (!r.Has(countsAt, size_t(polygons) * 4))
                break;
            size_t pointAt = countsAt + size_t(polygons) * 4;
            std::vector<QPolygonF> shapes;
            for (uint32_t i = 0; i < polygons; ++i) {
                const uint32_t count = r.U32(countsAt + 4 * size_t(i));
                shapes.push_back(r.Points(pointAt, count, isShort));
                // Once pointAt passes the record's end, no later polygon is read; Points has
                // already cut the current one short.
                pointAt += size_t(count) * (isShort ? 4 : 8);
                if (pointAt > r.Size())
                    break;
            }
            // Types 8 and 91 are polygons, passed together so the fill mode applies across all of
            // them; 7 and 90 are separate polylines.
            if (type == 8 || type == 91)
                canvas.PolyPolygon(shapes);
            else
                for (const QPolygonF& line : shapes)
                    canvas.Polyline(line);
            break;
        }
        case 9: canvas.SetWindowExt(QSizeF(r.I32(8), r.I32(12))); break;
        case 10: canvas.SetWindowOrg(r.Point(8)); break;
        case 11: canvas.SetViewportExt(QSizeF(r.I32(8), r.I32(12))); break;
        case 12: canvas.SetViewportOrg(r.Point(8)); break;
        case 15: canvas.SetPixel(r.Point(8), ColourRef(r.U32(16))); break;
        case 17: canvas.SetMapMode(r.I32(8)); break;
        case 18: canvas.SetBkMode(r.I32(8)); break;
        case 19: canvas.SetPolyFillMode(r.I32(8)); break;
        case 22: canvas.SetTextAlign(r.U32(8)); break;
        case 24: canvas.SetTextColor(ColourRef(r.U32(8))); break;
        case 25: canvas.SetBkColor(ColourRef(r.U32(8))); break;
        case 26: canvas.OffsetClipRegion(r.Point(8)); break;
        case 27: canvas.MoveTo(r.Point(8)); break;
        case 29: canvas.ExcludeClipRect(r.Box(8)); break;
        case 30: canvas.IntersectClipRect(r.Box(8)); break;
        // Each axis uses a numerator and denominator pair; 2/1 and 3/2 give scales of 2 and 1.5,
        // and a zero denominator skips the record.
        case 31: if (r.I32(12) && r.I32(20)) canvas.ScaleViewportExt(double(r.I32(8)) / r.I32(12), double(r.I32(16)) / r.I32(20)); break;
        case 32: if (r.I32(12) && r.I32(20)) canvas.ScaleWindowExt(double(r.I32(8)) / r.I32(12), double(r.I32(16)) / r.I32(20)); break;
        case 33: canvas.SaveDC(); break;
        case 34: canvas.RestoreDC(r.I32(8)); break;
        case 35:
            // Six floats: m11, m12, m21, m22, dx and dy; record 36 adds its mode at 32.
            canvas.SetWorldTransform(QTransform(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)));
            break;
        case 36:
            canvas.ModifyWorldTransform(QTransform(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)), r.I32(32));
            break;
        case 37: canvas.SelectObject(r.U32(8)); break;
        case 38: { // pen: style, width (a point), colour
            const uint32_t style = r.U32(12);
            // A style that maps to Qt::NoPen stores a null pen; the width is the x of the point at
            // 16.
            canvas.SetObject(r.U32(8), GdiPenStyle(style) == Qt::NoPen ? TGdiObject(TNullPen {}) : TGdiObject(MakePen(style, r.I32(16), ColourRef(r.U32(24)), false)));
            break;
        }
        case 95: { // extended pen: its LOGBRUSH-like colour and width
            const uint32_t style = r.U32(28);
            // A brush style of 1 at offset 36 also stores a null pen; the width is at 32 and the
            // colour at 40.
            canvas.SetObject(r.U32(8), GdiPenStyle(style) == Qt::NoPen || r.U32(36) == 1 ? TGdiObject(TNullPen {})
                                                                                          : TGdiObject(MakePen(style, r.U32(32), ColourRef(r.U32(40)), true)));
            break;
        }
        case 39: canvas.SetObject(r.U32(8), GdiBrush(r.U32(12), ColourRef(r.U32(16)), r.U32(20))); break;
        case 93: case 94: { // pattern brushes: the pattern's bitmap tiles the area
            // The DIB header offset and size sit at 16 and 20 and the pixels at 24 and 28; a DIB
            // that does not decode becomes a gray brush.
            const QImage pattern = RecordDib(canvas, r, r.U32(16), r.U32(20), r.U32(24), r.U32(28));
            canvas.SetObject(r.U32(8), pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern));
            break;
        }
        case 40: canvas.DeleteObject(r.U32(8)); break;
        case 82: canvas.SetObject(r.U32(8), LogFont(r, 12)); break;
        case 42: canvas.Ellipse(r.Box(8)); break;
        case 43: canvas.Rectangle(r.Box(8)); break;
        case 44: canvas.RoundRect(r.Box(8), QSizeF(r.I32(24), r.I32(28))); break;
        case 45: canvas.Arc(r.Box(8), r.Point(24), r.Point(32), TMetafileCanvas::TArc::Arc); break;
        case 46: canvas.Arc(r.Box(8), r.Point(24), r.Point(32), TMetafileCanvas::TArc::Chord); break;
        case 47: canvas.Arc(r.Box(8), r.Point(24), r.Point(32), TMetafileCanvas::TArc::Pie); break;
        case 55: canvas.Arc(r.Box(8), r.Point(24), r.Point(32), TMetafileCanvas::TArc::ArcTo); break;
        case 54: canvas.LineTo(r.Point(8)); break;
        case 57: canvas.SetArcClockwise(r.U32(8) == 2); break;
        case 59: canvas.BeginPath(); break;
        case 60: canvas.EndPath(); break;
        case 61: canvas.CloseFigure(); break;
        case 62: canvas.FillPath(); break;
        case 63: canvas.StrokeAndFillPath(); break;
        case 64: canvas.StrokePath(); break;
        case 67: canvas.SelectClipPath(r.I32(8)); break;
        case 68: canvas.AbortPath(); break;
        case 75: { // region clip: size of the region data, mode, data
            const uint32_t regionSize = r.U32(8);
            // A zero data size passes no region; the mode at 12 is passed to the canvas unchanged.
            canvas.SelectClipRegion(regionSize ? Region(r, 16, regionSize) : std::nullopt, r.I32(12));
            break;
        }
        case 76: case 77: { // bit blocks: destination, operation, source and its DIB
            // The destination origin is at 24 with its size at 32 and 36, the raster operation at
            // 40, the source origin at 44 and the DIB fields at 84 to 96.
            const QRectF dest(r.Point(24), QSizeF(r.I32(32), r.I32(36)));
            const uint32_t rop = r.U32(40);
            const QPointF sourceAt = r.Point(44);
            const QImage image = RecordDib(canvas, r, r.U32(84), r.U32(88), r.U32(92), r.U32(96));
            // Type 77 stretches from its own source size at 100 and 104; type 76 copies the
            // destination's size unscaled.
            const QSizeF sourceSize = type == 77 ? QSizeF(r.I32(100), r.I32(104)) : dest.size();
            // The current brush is passed for the raster operation that fills with the brush
            // alone.
            Blit(canvas, APainter, dest, image, QRectF(sourceAt, sourceSize), rop, canvas.CurrentBrush());
            break;
        }
        case 81: { // stretched DIB: destination, source, operation and the DIB
            const QRectF dest(r.Point(24), QSizeF(r.I32(72), r.I32(76)));
            const QRectF source(r.Point(32), QSizeF(r.I32(40), r.I32(44)));
            const QImage image = RecordDib(canvas, r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
            // The source rectangle counts rows from the bottom of a bottom-up DIB.
            const QRectF flipped(source.left(), image.height() - source.top() - source.height(), source.width(), source.height());
            // With a null image, Blit only fills or returns, so the unflipped rectangle is never
            // used for pixels.
            Blit(canvas, APainter, dest, image, image.isNull() ? source : flipped, r.U32(68), canvas.CurrentBrush());
            break;
        }
        case 80: { // DIB bits to the device, unscaled
            const QRectF dest(r.Point(24), QSizeF(r.I32(40), r.I32(44)));
            const QImage image = RecordDib(canvas, r, r.U32(48), r.U32(52), r.U32(56), r.U32(60));
            // The source x is at 32 and the y at 36, flipped in the same way as above using the
            // destination height at 44.
            canvas.DrawImage(dest, image, QRectF(QPointF(r.I32(32), double(image.height()) - r.I32(36) - r.I32(44)), dest.size()));
            break;
        }
        case 83: case 84: { // text: reference, count, offset, options, clip box, advances
            // The text fields start at 36, and the string and advance offsets are counted from the
            // record's start.
            const size_t emrText = 36;
            const QPointF reference = r.Point(emrText);
            const uint32_t count = r.U32(emrText + 8);
            const uint32_t offset = r.U32(emrText + 12);
            const uint32_t options = r.U32(emrText + 16);
            const QRectF box = r.Box(emrText + 20);
            const uint32_t dxAt = r.U32(emrText + 36);
            const QString text = type == 84 ? Utf16Text(r, offset, count) : AnsiText(r, offset, count);
            std::vector<double> dx;
            // Advances are read only when their offset is nonzero, one per character, until the
            // record ends.
            for (uint32_t i = 0; dxAt && i < count && r.Has(dxAt + 4 * size_t(i), 4); ++i)
                dx.push_back(r.I32(dxAt + 4 * size_t(i)));
            // Options: 2 fills the box with the background colour first, 4 clips the text to it.
            canvas.TextOut(reference, text, dx, options & 0x4 ? std::optional<QRectF>(box) : std::nullopt,
                options & 0x2 ? std::optional<QRectF>(box) : std::nullopt);
            break;
        }
        default: // records we do not draw: comments, palettes, colour management, ...
            break;
        }
    }
    // Undoes whatever the canvas changed on the painter during the walk.
    APainter.restore();
}
