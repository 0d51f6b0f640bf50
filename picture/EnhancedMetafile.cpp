/*
 * Recognises, checks and plays enhanced metafiles. IsEnhancedMetafile looks only at the first 44
 * bytes, and CheckEnhancedMetafile walks every record with TEmfRecords and sizes the frame for the
 * screen. PlayEnhancedMetafile builds one transform from the header's frame and reference device
 * to ATarget. It then either hands an EMF+-only file to PlayEmfPlus, or reads each record's fields
 * at fixed offsets and passes them to a single TMetafileCanvas, which keeps the drawing state
 * (objects, mapping, paths, clip) from one record to the next. The helpers in the anonymous
 * namespace turn record bytes into pens, colours, DIBs, palettes, fonts and region rectangles,
 * most of them checking bounds with TRecord::Has.
 */
#include "picture/EnhancedMetafile.h"

#include <limits>

#include "picture/EmfPlus.h"
#include "picture/metafile/Record.h"
#include "picture/MetafileCanvas.h"
#include "picture/MetafileSize.h"

namespace {

// Compared with the DWord read at offset 40, so the header must reach SignatureEnd bytes before
// this read is made.
constexpr uint32_t Signature = 0x464D4520; // " EMF", at offset 40 of the header
// The signature's offset of 40 plus its 4 bytes: the shortest input IsEnhancedMetafile accepts.
constexpr size_t SignatureEnd = 44;
// Passed to ScreenPixels with the frame's extents, which the header gives in hundredths of a
// millimetre.
constexpr int HundredthMmPerInch = 2540;

// The options of text records: the box filled with the background first, the text clipped to the
// box, glyph numbers of the font instead of characters, advances given as pairs.
enum : uint32_t {
    TextOpaque = 0x0002,
    TextClipped = 0x0004,
    TextGlyphIndices = 0x0010,
    TextWithoutBox = 0x0100,  // a small text record holds no box
    TextSmallChars = 0x0200,  // a small text record's characters are bytes
    // When set, the advance array holds two values per character, so the step between the values
    // read doubles.
    TextVerticalAdvances = 0x2000,
};

// Tested against the blend's last byte; any other bit in that byte is ignored.
constexpr unsigned char SourceAlpha = 0x01; // a blend's source has an alpha of its own
// The mode word of GradientFill; a record with any other mode passes the bounds check and then
// draws nothing.
enum : uint32_t { GradientHorizontal = 0, GradientVertical = 1, GradientTriangle = 2 };

} // namespace

// The size test runs first, so neither DWord read passes ASize; both the record type and the
// signature must match.
bool IsEnhancedMetafile(const unsigned char* AData, size_t ASize)
{
    return ASize >= SignatureEnd && DWord(AData) == static_cast<uint32_t>(TEmfRecord::Header) && DWord(AData + 40) == Signature;
}

QSize CheckEnhancedMetafile(const TBytes& AData)
{
    TEmfRecords records(AData);
    // The loop only walks the records, and the body is empty on purpose.
    while (records.Next()) {
    }
    // If the walk stops before the records have ended, the data is rejected as a whole.
    if (!records.Ended())
        throw InvalidMetafile();
    // The frame, in hundredths of a millimetre, shown at the screen's resolution.
    const unsigned char* d = AData.data();
    // Right minus left and bottom minus top of the frame box at offsets 24 to 36, widened to int64
    // so that subtracting two extreme Longs cannot overflow. Example: a frame from 0 to 2540 is
    // one inch wide.
    return QSize(ScreenPixels(int64_t(Long(d + 32)) - Long(d + 24), HundredthMmPerInch),
        ScreenPixels(int64_t(Long(d + 36)) - Long(d + 28), HundredthMmPerInch));
}

namespace {


// Red sits in the low byte, then green, then blue, and the top byte is ignored. Example:
// 0x0000FF00 gives pure green.
QColor ColourRef(uint32_t AValue)
{
    return QColor(AValue & 0xFF, (AValue >> 8) & 0xFF, (AValue >> 16) & 0xFF);
}

// A pen of AWidth logical units, mapped as the rest of the drawing is, except a width of 0 and the
// extended cosmetic pens (AExtended and not geometric), which are one device pixel wide.
QPen MakePen(uint32_t AStyle, double AWidth, QColor AColour, bool AExtended)
{
    QPen pen(AColour);
    pen.setStyle(GdiPenStyle(AStyle));
    // Bit 16 of the style marks a geometric pen; only extended pens look at it.
    const bool geometric = AStyle & 0x00010000;
    // Negative widths become 0 and so a hairline, and huge ones are capped, so setWidthF always
    // gets a finite, non-negative value.
    AWidth = std::clamp(AWidth, 0.0, double(std::numeric_limits<int>::max())); // the widths a pen can take
    // Example: CreatePen with width 0 gives a one-pixel cosmetic pen, and ExtCreatePen with width
    // 5 but no geometric bit gives one too.
    const bool hairline = AWidth == 0 || (AExtended && !geometric);
    pen.setCosmetic(hairline);
    pen.setWidthF(hairline ? 1 : AWidth);
    // Any cap value other than square or flat, including none, falls back to round. Joins below
    // work the same way.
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
    uint32_t ABitsSize, uint32_t AUsage)
{
    // A zero header size means no image, and both the header and the pixels must lie inside the
    // record.
    if (AHeaderSize == 0 || !ARecord.Has(AHeaderOffset, AHeaderSize) || !ARecord.Has(ABitsOffset, ABitsSize))
        return {};
    // The DIB decoder wants header and pixels in one block: the record holds them in order.
    if (ABitsOffset < AHeaderOffset)
        return {};
    // The span from the header's start to the end of the pixels, or just the header if the pixels
    // lie inside it. Example: a header at 100 of size 40 and pixels at 140 of size 256 give 296
    // bytes, with the pixels 40 bytes in.
    const size_t size = std::max<size_t>(AHeaderSize, size_t(ABitsOffset - AHeaderOffset) + ABitsSize);
    if (!ARecord.Has(AHeaderOffset, size))
        return {};
    // Passes the block, its length and the offset of the pixels within it. The flag is true only
    // when the usage is DibPaletteColours.
    return ACanvas.Bitmap({ARecord.At(AHeaderOffset), size, size_t(ABitsOffset - AHeaderOffset)}, AUsage == DibPaletteColours);
}

// Up to ACount palette colours from AOffset on, as far as the record holds them.
std::vector<QRgb> PaletteColours(const TRecord& ARecord, size_t AOffset, uint32_t ACount)
{
    std::vector<QRgb> colours;
    // Each entry takes four bytes, the first three read as red, green and blue and the fourth
    // dropped. A count past the record's end yields fewer colours rather than failing.
    for (uint32_t i = 0; i < ACount && ARecord.Has(AOffset + 4 * size_t(i), 4); ++i) {
        const unsigned char* entry = ARecord.At(AOffset + 4 * size_t(i));
        colours.push_back(qRgb(entry[0], entry[1], entry[2]));
    }
    return colours;
}

QByteArray AnsiBytes(const TRecord& ARecord, size_t AOffset, uint32_t ACount)
{
    QByteArray bytes;
    // Copies byte by byte, so a count larger than the record stops at the record's end.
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
    // Each flag byte counts as false when it lies outside the record, and CharSet falls back to 1.
    font.Italic = ARecord.Has(AOffset + 20, 1) && *ARecord.At(AOffset + 20);
    font.Underline = ARecord.Has(AOffset + 21, 1) && *ARecord.At(AOffset + 21);
    font.StrikeOut = ARecord.Has(AOffset + 22, 1) && *ARecord.At(AOffset + 22);
    font.CharSet = ARecord.Has(AOffset + 23, 1) ? *ARecord.At(AOffset + 23) : 1;
    // Up to 32 UTF-16 units of face name, cut at the first NUL; with no NUL, all of them are kept.
    QString face = ARecord.Utf16(AOffset + 28, 32);
    font.Face = face.left(face.indexOf(QChar(0)) < 0 ? face.size() : face.indexOf(QChar(0)));
    return font;
}

// A region's rectangles, in device units.
std::optional<std::vector<QRectF>> Region(const TRecord& ARecord, size_t AOffset, uint32_t ASize)
{
    // Shorter than the 32-byte region header gives nullopt, which callers treat as no region;
    // beyond this check ASize is not used.
    if (ASize < 32 || !ARecord.Has(AOffset, 32))
        return std::nullopt;
    // The rectangle count sits at offset 8 of the region header. The 16-byte rectangles follow the
    // header, and reading stops at the record's end even if the count claims more.
    const uint32_t count = ARecord.U32(AOffset + 8);
    std::vector<QRectF> rects;
    for (uint32_t i = 0; i < count && ARecord.Has(AOffset + 32 + 16 * size_t(i), 16); ++i)
        rects.push_back(ARecord.Box(AOffset + 32 + 16 * size_t(i)));
    return rects;
}

} // namespace

TPlayWork PlayEnhancedMetafile(const TBytes& AData, QPainter& APainter, const QRectF& ATarget)
{
    // The header fields read below reach offset 87 (the millimetre size at 80 and 84), so shorter
    // data plays nothing.
    if (AData.size() < 88)
        return {};
    // The header record is bounded by its own size field, clipped to the data's length.
    const TRecord header(AData.data(), std::min<size_t>(DWord(AData.data() + 4), AData.size()));
    // The frame, in hundredths of a millimetre, on the reference device whose size in pixels and
    // millimetres the header gives.
    const QRectF frame = header.Box(24);
    QSizeF devicePixels(header.I32(72), header.I32(76));
    QSizeF deviceMm(header.I32(80), header.I32(84));
    // Any non-positive size falls back to 96 pixels per 25.4 mm, that is 96 pixels per inch, which
    // avoids dividing by zero.
    if (devicePixels.width() <= 0 || devicePixels.height() <= 0 || deviceMm.width() <= 0 || deviceMm.height() <= 0) {
        devicePixels = QSizeF(96, 96);
        deviceMm = QSizeF(25.4, 25.4);
    }
    // Example: a device 1920 pixels and 508 mm wide has about 3.78 pixels per mm, so a frame from
    // 0 to 2540 hundredths of a millimetre spans 96 device pixels.
    const QSizeF pixelsPerMm(devicePixels.width() / deviceMm.width(), devicePixels.height() / deviceMm.height());
    const QRectF frameDevice(frame.left() / 100 * pixelsPerMm.width(), frame.top() / 100 * pixelsPerMm.height(),
        frame.width() / 100 * pixelsPerMm.width(), frame.height() / 100 * pixelsPerMm.height());
    // An empty frame would divide by zero in the scale below.
    if (frameDevice.width() == 0 || frameDevice.height() == 0)
        return {};
    // QTransform applies the step added last first, so a point is first moved by the frame's
    // corner, then scaled, then placed at the target's corner.
    QTransform device;
    device.translate(ATarget.left(), ATarget.top());
    device.scale(ATarget.width() / frameDevice.width(), ATarget.height() / frameDevice.height());
    device.translate(-frameDevice.left(), -frameDevice.top());

    APainter.save();
    // The device size is given in pixels per 25.4 mm, that is per inch, so the canvas's logical
    // units are the reference device's pixels.
    TMetafileCanvas canvas(APainter, device, QSizeF(pixelsPerMm.width() * 25.4, pixelsPerMm.height() * 25.4), ATarget);
    // A file of EMF+ only is drawn from its comments and never reaches the record switch; the
    // painter is restored on this path too.
    if (IsEmfPlusOnly(AData)) {
        PlayEmfPlus(AData, canvas, pixelsPerMm.width() * 25.4);
        APainter.restore();
        return canvas.Work();
    }

    TEmfRecords records(AData);
    while (records.Next()) {
        // Each record gets a TRecord of its own size. Offsets are from the record's start, so the
        // first field after the type and size is at 8.
        const TRecord r(records.Data(), records.Size());
        const TEmfRecord type = records.Type();
        switch (type) {
        // Point lists keep their count at 24 and their points from 28. The last argument of Points
        // picks 16-bit coordinates, and the bool given to PolyBezier separates the To forms.
        case TEmfRecord::PolyBezier: canvas.PolyBezier(r.Points(28, r.U32(24), false), false); break;
        case TEmfRecord::Polygon: canvas.Polygon(r.Points(28, r.U32(24), false)); break;
        case TEmfRecord::Polyline: canvas.Polyline(r.Points(28, r.U32(24), false)); break;
        case TEmfRecord::PolyBezierTo: canvas.PolyBezier(r.Points(28, r.U32(24), false), true); break;
        case TEmfRecord::PolylineTo: canvas.PolylineTo(r.Points(28, r.U32(24), false)); break;
        case TEmfRecord::PolyBezier16: canvas.PolyBezier(r.Points(28, r.U32(24), true), false); break;
        case TEmfRecord::Polygon16: canvas.Polygon(r.Points(28, r.U32(24), true)); break;
        case TEmfRecord::Polyline16: canvas.Polyline(r.Points(28, r.U32(24), true)); break;
        case TEmfRecord::PolyBezierTo16: canvas.PolyBezier(r.Points(28, r.U32(24), true), true); break;
        case TEmfRecord::PolylineTo16: canvas.PolylineTo(r.Points(28, r.U32(24), true)); break;
        case TEmfRecord::PolyPolyline: case TEmfRecord::PolyPolygon: case TEmfRecord::PolyPolyline16: case TEmfRecord::PolyPolygon16: { // poly-polylines and poly-polygons
            const bool isShort = type == TEmfRecord::PolyPolyline16 || type == TEmfRecord::PolyPolygon16;
            const uint32_t polygons = r.U32(24);
            const size_t countsAt = 32;
            if (!r.Has(countsAt, size_t(polygons) * 4))
                break;
            // The counts come first and all points follow back to back; pointAt moves past each
            // polygon's points, 4 bytes per 16-bit point and 8 otherwise. Example: counts 3 and 4
            // in 16-bit form put the first polygon at 40 and the second at 52.
            size_t pointAt = countsAt + size_t(polygons) * 4;
            std::vector<QPolygonF> shapes;
            for (uint32_t i = 0; i < polygons; ++i) {
                const uint32_t count = r.U32(countsAt + 4 * size_t(i));
                shapes.push_back(r.Points(pointAt, count, isShort));
                pointAt += size_t(count) * (isShort ? 4 : 8);
                // Once the points run past the record, the loop stops and draws what it has read
                // so far.
                if (pointAt > r.Size())
                    break;
            }
            // Polygons go to the canvas in one call, while polylines are drawn one at a time.
            if (type == TEmfRecord::PolyPolygon || type == TEmfRecord::PolyPolygon16)
                canvas.PolyPolygon(shapes);
            else
                for (const QPolygonF& line : shapes)
                    canvas.Polyline(line);
            break;
        }
        case TEmfRecord::SetWindowExtEx: canvas.SetWindowExt(QSizeF(r.I32(8), r.I32(12))); break;
        case TEmfRecord::SetWindowOrgEx: canvas.SetWindowOrg(r.Point(8)); break;
        case TEmfRecord::SetViewportExtEx: canvas.SetViewportExt(QSizeF(r.I32(8), r.I32(12))); break;
        case TEmfRecord::SetViewportOrgEx: canvas.SetViewportOrg(r.Point(8)); break;
        case TEmfRecord::SetPixelV: canvas.SetPixel(r.Point(8), ColourRef(r.U32(16))); break;
        case TEmfRecord::SetMapMode: canvas.SetMapMode(r.I32(8)); break;
        case TEmfRecord::SetBkMode: canvas.SetBkMode(r.I32(8)); break;
        case TEmfRecord::SetPolyFillMode: canvas.SetPolyFillMode(r.I32(8)); break;
        case TEmfRecord::SetTextAlign: canvas.SetTextAlign(r.U32(8)); break;
        case TEmfRecord::SetTextColor: canvas.SetTextColor(ColourRef(r.U32(8))); break;
        case TEmfRecord::SetBkColor: canvas.SetBkColor(ColourRef(r.U32(8))); break;
        case TEmfRecord::OffsetClipRgn: canvas.OffsetClipRegion(r.Point(8)); break;
        case TEmfRecord::MoveToEx: canvas.MoveTo(r.Point(8)); break;
        case TEmfRecord::ExcludeClipRect: canvas.ExcludeClipRect(r.Box(8)); break;
        case TEmfRecord::IntersectClipRect: canvas.IntersectClipRect(r.Box(8)); break;
        // A zero denominator skips the record and leaves the extent unchanged. Example: values 1,
        // 2, 3, 4 scale x by 1/2 and y by 3/4.
        case TEmfRecord::ScaleViewportExtEx: if (r.I32(12) && r.I32(20)) canvas.ScaleViewportExt(double(r.I32(8)) / r.I32(12), double(r.I32(16)) / r.I32(20)); break;
        case TEmfRecord::ScaleWindowExtEx: if (r.I32(12) && r.I32(20)) canvas.ScaleWindowExt(double(r.I32(8)) / r.I32(12), double(r.I32(16)) / r.I32(20)); break;
        case TEmfRecord::SaveDC: canvas.SaveDC(); break;
        case TEmfRecord::RestoreDC: canvas.RestoreDC(r.I32(8)); break;
        case TEmfRecord::SetWorldTransform:
            // Six floats in QTransform's constructor order: the four matrix entries, then the x
            // and y translation.
            canvas.SetWorldTransform(QTransform(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)));
            break;
        case TEmfRecord::ModifyWorldTransform:
            canvas.ModifyWorldTransform(QTransform(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)), r.I32(32));
            break;
        case TEmfRecord::SelectObject: canvas.SelectObject(r.U32(8)); break;
        case TEmfRecord::CreatePen: { // pen: style, width (a point), colour
            const uint32_t style = r.U32(12);
            // A null style stores a TNullPen in the object slot. Only the x of the width point is
            // used, read as signed.
            canvas.SetObject(r.U32(8), GdiPenStyle(style) == Qt::NoPen ? TGdiObject(TNullPen {}) : TGdiObject(MakePen(style, r.I32(16), ColourRef(r.U32(24)), false)));
            break;
        }
        case TEmfRecord::ExtCreatePen: { // extended pen: its LOGBRUSH-like colour and width
            const uint32_t style = r.U32(28);
            // A null style or the value 1 at offset 36 stores a TNullPen. Here the width is read
            // unsigned, unlike CreatePen's signed one.
            canvas.SetObject(r.U32(8), GdiPenStyle(style) == Qt::NoPen || r.U32(36) == 1 ? TGdiObject(TNullPen {})
                                                                                          : TGdiObject(MakePen(style, r.U32(32), ColourRef(r.U32(40)), true)));
            break;
        }
        case TEmfRecord::CreateBrushIndirect: canvas.SetObject(r.U32(8), GdiBrush(r.U32(12), ColourRef(r.U32(16)), r.U32(20))); break;
        case TEmfRecord::CreateMonoBrush: case TEmfRecord::CreateDIBPatternBrushPt: { // pattern brushes: the pattern's bitmap tiles the area
            const QImage pattern = RecordDib(canvas, r, r.U32(16), r.U32(20), r.U32(24), r.U32(28), r.U32(12));
            // A pattern that fails to decode becomes a plain gray brush instead of no brush.
            canvas.SetObject(r.U32(8), pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern));
            break;
        }
        case TEmfRecord::DeleteObject: canvas.DeleteObject(r.U32(8)); break;
        case TEmfRecord::CreatePalette: // its number, then version, count and colours (red, green, blue, flags)
            // The count is the 16-bit value at 14, and the colours start at 16. If the record
            // holds fewer entries, the palette is shorter.
            canvas.SetObject(r.U32(8), TPalette {PaletteColours(r, 16, r.U16(14))});
            break;
        case TEmfRecord::SelectPalette: canvas.SelectPalette(r.U32(8)); break;
        case TEmfRecord::SetPaletteEntries: // the palette, the first entry, the count, the colours
            canvas.SetPaletteEntries(r.U32(8), r.U32(12), PaletteColours(r, 20, r.U32(16)));
            break;
        case TEmfRecord::ResizePalette: canvas.ResizePalette(r.U32(8), r.U32(12)); break;
        // The font's fields start at 12, after the object number at 8.
        case TEmfRecord::ExtCreateFontIndirectW: canvas.SetObject(r.U32(8), LogFont(r, 12)); break;
        case TEmfRecord::Ellipse: canvas.Ellipse(r.Box(8)); break;
        case TEmfRecord::Rectangle: canvas.Rectangle(r.Box(8)); break;
        case TEmfRecord::RoundRect: canvas.RoundRect(r.Box(8), QSizeF(r.I32(24), r.I32(28))); break;
        case TEmfRecord::Arc: canvas.Arc(r.Box(8), r.Point(24), r.Point(32), TMetafileCanvas::TArc::Arc); break;
        case TEmfRecord::Chord: canvas.Arc(r.Box(8), r.Point(24), r.Point(32), TMetafileCanvas::TArc::Chord); break;
        case TEmfRecord::Pie: canvas.Arc(r.Box(8), r.Point(24), r.Point(32), TMetafileCanvas::TArc::Pie); break;
        case TEmfRecord::ArcTo: canvas.Arc(r.Box(8), r.Point(24), r.Point(32), TMetafileCanvas::TArc::ArcTo); break;
        case TEmfRecord::LineTo: canvas.LineTo(r.Point(8)); break;
        case TEmfRecord::SetArcDirection: canvas.SetArcClockwise(r.U32(8) == 2); break;
        case TEmfRecord::BeginPath: canvas.BeginPath(); break;
        case TEmfRecord::EndPath: canvas.EndPath(); break;
        case TEmfRecord::CloseFigure: canvas.CloseFigure(); break;
        case TEmfRecord::FillPath: canvas.FillPath(); break;
        case TEmfRecord::StrokeAndFillPath: canvas.StrokeAndFillPath(); break;
        case TEmfRecord::StrokePath: canvas.StrokePath(); break;
        case TEmfRecord::SelectClipPath: canvas.SelectClipPath(r.I32(8)); break;
        case TEmfRecord::AbortPath: canvas.AbortPath(); break;
        case TEmfRecord::ExtSelectClipRgn: { // region clip: size of the region data, mode, data
            const uint32_t regionSize = r.U32(8);
            // A zero region size passes nullopt with the mode, the same as a region too short to
            // read.
            canvas.SelectClipRegion(regionSize ? Region(r, 16, regionSize) : std::nullopt, r.I32(12));
            break;
        }
        case TEmfRecord::BitBlt: case TEmfRecord::StretchBlt: { // bit blocks: destination, operation, source and its DIB
            const QRectF dest(r.Point(24), QSizeF(r.I32(32), r.I32(36)));
            const uint32_t rop = r.U32(40);
            const QPointF sourceAt = r.Point(44);
            const QImage image = RecordDib(canvas, r, r.U32(84), r.U32(88), r.U32(92), r.U32(96), r.U32(80));
            // BitBlt carries no source size, so the destination's size is reused, which makes a
            // one-to-one copy.
            const QSizeF sourceSize = type == TEmfRecord::StretchBlt ? QSizeF(r.I32(100), r.I32(104)) : dest.size();
            canvas.Blit(dest, image, QRectF(sourceAt, sourceSize), rop);
            break;
        }
        case TEmfRecord::MaskBlt: { // a bit block and a mask: destination, four operations, source, DIB, mask and its DIB
            const QRectF dest(r.Point(24), QSizeF(r.I32(32), r.I32(36)));
            const uint32_t rop4 = r.U32(40);
            const QImage image = RecordDib(canvas, r, r.U32(84), r.U32(88), r.U32(92), r.U32(96), r.U32(80));
            // The mask is decoded with the same helper from its own header, pixels and usage
            // fields; a bad mask gives a null image and does not stop the record.
            const QImage mask = RecordDib(canvas, r, r.U32(112), r.U32(116), r.U32(120), r.U32(124), r.U32(108));
            const QPoint maskAt(r.I32(100), r.I32(104));
            // The low 24 bits of the operation word are passed as one raster operation, and its
            // top byte is turned by RasterOperationOfIndex into the second.
            canvas.MaskBlit(dest, image, QRectF(r.Point(44), dest.size()), mask, maskAt, rop4 & 0x00FFFFFF,
                TMetafileCanvas::RasterOperationOfIndex(rop4 >> 24));
            break;
        }
        case TEmfRecord::PlgBlt: { // a bit block onto a parallelogram: three corners, source, DIB, mask and its DIB
            const std::array<QPointF, 3> corners {r.Point(24), r.Point(32), r.Point(40)};
            const QRectF source(r.Point(48), QSizeF(r.I32(56), r.I32(60)));
            const QImage image = RecordDib(canvas, r, r.U32(96), r.U32(100), r.U32(104), r.U32(108), r.U32(92));
            const QImage mask = RecordDib(canvas, r, r.U32(124), r.U32(128), r.U32(132), r.U32(136), r.U32(120));
            canvas.ParallelogramBlit(corners, image, source, mask, QPoint(r.I32(112), r.I32(116)));
            break;
        }
        case TEmfRecord::StretchDIBits: { // stretched DIB: destination, source, operation and the DIB
            const QRectF dest(r.Point(24), QSizeF(r.I32(72), r.I32(76)));
            const QRectF source(r.Point(32), QSizeF(r.I32(40), r.I32(44)));
            const QImage image = RecordDib(canvas, r, r.U32(48), r.U32(52), r.U32(56), r.U32(60), r.U32(64));
            // The source rectangle is adjusted through FromBottom with the decoded image before
            // the blit.
            canvas.Blit(dest, image, TMetafileCanvas::FromBottom(source, image), r.U32(68));
            break;
        }
        case TEmfRecord::SetDIBitsToDevice: { // DIB bits to the device, unscaled
            const QRectF dest(r.Point(24), QSizeF(r.I32(40), r.I32(44)));
            const QImage image = RecordDib(canvas, r, r.U32(48), r.U32(52), r.U32(56), r.U32(60), r.U32(64));
            canvas.DrawImage(dest, image, TMetafileCanvas::FromBottom(QRectF(r.Point(32), dest.size()), image));
            break;
        }
        case TEmfRecord::ExtTextOutA: case TEmfRecord::ExtTextOutW: { // text: reference, count, offset, options, clip box, advances
            // Every text field is read relative to the text block at 36.
            const size_t emrText = 36;
            const QPointF reference = r.Point(emrText);
            const uint32_t count = r.U32(emrText + 8);
            const uint32_t offset = r.U32(emrText + 12);
            const uint32_t options = r.U32(emrText + 16);
            const QRectF box = r.Box(emrText + 20);
            const uint32_t dxAt = r.U32(emrText + 36);
            // With vertical advances too, each character has a pair: the horizontal one first.
            const size_t dxStep = options & TextVerticalAdvances ? 8 : 4;
            std::vector<double> dx;
            // Advances are read only when an offset is given, one per character, until the record
            // ends. Example: 3 characters with vertical advances read dxAt, dxAt+8 and dxAt+16,
            // skipping each vertical value.
            for (uint32_t i = 0; dxAt && i < count && r.Has(dxAt + dxStep * size_t(i), 4); ++i)
                dx.push_back(r.I32(dxAt + dxStep * size_t(i)));
            const bool wide = type == TEmfRecord::ExtTextOutW;
            // Wide text is read as UTF-16, and narrow bytes go through the canvas's AnsiText
            // together with the advances.
            const QString text = wide ? r.Utf16(offset, count) : canvas.AnsiText(AnsiBytes(r, offset, count), dx);
            canvas.TextOut(reference, text, dx, options & TextClipped ? std::optional<QRectF>(box) : std::nullopt,
                options & TextOpaque ? std::optional<QRectF>(box) : std::nullopt, wide && (options & TextGlyphIndices));
            break;
        }
        case TEmfRecord::SmallTextOut: { // reference, count, options, graphics mode, scales, the box unless left out, the text
            const uint32_t count = r.U32(16), options = r.U32(20);
            // Without a box the text starts at 36, where the box would have been; with one it
            // follows the 16-byte box.
            const size_t textAt = options & TextWithoutBox ? 36 : 52;
            // The box is read even when there is none, but it is only used when hasBox is true.
            const QRectF box = r.Box(36);
            // This record carries no advances, so dx stays empty for both kinds of text.
            std::vector<double> dx;
            const bool small = options & TextSmallChars;
            const QString text = small ? canvas.AnsiText(AnsiBytes(r, textAt, count), dx) : r.Utf16(textAt, count);
            const bool hasBox = !(options & TextWithoutBox);
            canvas.TextOut(r.Point(8), text, dx, hasBox && (options & TextClipped) ? std::optional<QRectF>(box) : std::nullopt,
                hasBox && (options & TextOpaque) ? std::optional<QRectF>(box) : std::nullopt, !small && (options & TextGlyphIndices));
            break;
        }
        case TEmfRecord::SetRop2: canvas.SetRop2(r.I32(8)); break;
        case TEmfRecord::SetStretchBltMode: canvas.SetStretchMode(r.I32(8)); break;
        case TEmfRecord::AngleArc: canvas.AngleArc(r.Point(8), r.U32(16), r.F32(20), r.F32(24)); break;
        case TEmfRecord::PolyDraw: case TEmfRecord::PolyDraw16: { // points, then a type byte for each
            const bool isShort = type == TEmfRecord::PolyDraw16;
            const uint32_t count = r.U32(24);
            // One type byte per point follows the points. Example: 5 full-size points put the
            // types at 28+40=68, and 5 bytes must fit there.
            const size_t typesAt = 28 + size_t(count) * (isShort ? 4 : 8);
            // Without the whole type array, nothing is drawn.
            if (!r.Has(typesAt, count))
                break;
            canvas.PolyDraw(r.Points(28, count, isShort), std::vector<unsigned char>(r.At(typesAt), r.At(typesAt) + count));
            break;
        }
        case TEmfRecord::FillRgn: // bounds, region size, brush, region
            // Both the region and the brush object must resolve; a missing brush skips the record.
            if (const auto rects = Region(r, 32, r.U32(24)); rects)
                if (const std::optional<QBrush> brush = canvas.ObjectBrush(r.U32(28)); brush)
                    canvas.FillRegion(*rects, *brush);
            break;
        case TEmfRecord::FrameRgn: // bounds, region size, brush, frame width and height, region
            if (const auto rects = Region(r, 40, r.U32(24)); rects)
                if (const std::optional<QBrush> brush = canvas.ObjectBrush(r.U32(28)); brush)
                    canvas.FrameRegion(*rects, *brush, QSizeF(r.I32(32), r.I32(36)));
            break;
        case TEmfRecord::InvertRgn: // bounds, region size, region
            if (const auto rects = Region(r, 28, r.U32(24)); rects)
                canvas.InvertRegion(*rects);
            break;
        case TEmfRecord::PaintRgn:
            // PaintRgn has no object number and fills with the brush currently selected.
            if (const auto rects = Region(r, 28, r.U32(24)); rects)
                canvas.FillRegion(*rects, canvas.CurrentBrush());
            break;
        case TEmfRecord::AlphaBlend: case TEmfRecord::TransparentBlt: { // laid out as a stretched block
            const QRectF dest(r.Point(24), QSizeF(r.I32(32), r.I32(36)));
            // The source's origin is at 44 and its size at 100 and 104.
            const QRectF source(r.Point(44), QSizeF(r.I32(100), r.I32(104)));
            const QImage image = RecordDib(canvas, r, r.U32(84), r.U32(88), r.U32(92), r.U32(96), r.U32(80));
            if (type == TEmfRecord::AlphaBlend) // the blend: operation, flags, constant alpha, alpha format
                canvas.AlphaBlit(dest, image, source, r.Has(42, 1) ? *r.At(42) : 255, r.Has(43, 1) && (*r.At(43) & SourceAlpha));
            else
                canvas.TransparentBlit(dest, image, source, ColourRef(r.U32(40)));
            break;
        }
        case TEmfRecord::GradientFill: { // vertices, then rectangles or triangles by vertex numbers
            const uint32_t vertices = r.U32(24), shapes = r.U32(28), mode = r.U32(32);
            // Each vertex takes 16 bytes and the shapes follow them: three 4-byte indices per
            // triangle, two per rectangle. Example: 4 vertices and 2 rectangles need 64 bytes from
            // 36, then 16 from 100.
            const size_t shapesAt = 36 + size_t(vertices) * 16;
            const size_t shapeSize = mode == GradientTriangle ? 12 : 8;
            // Both arrays must fit whole, or the record is skipped.
            if (!r.Has(36, size_t(vertices) * 16) || !r.Has(shapesAt, size_t(shapes) * shapeSize))
                break;
            std::vector<TMetafileCanvas::TGradientVertex> corners;
            for (uint32_t i = 0; i < vertices; ++i) {
                const size_t at = 36 + size_t(i) * 16; // x, y, then 16-bit red, green, blue, alpha
                // Only the high byte of each 16-bit channel is kept, and alpha is dropped.
                // Example: 0xFF00 red becomes 255.
                corners.push_back({r.Point(at), QColor(r.U16(at + 8) >> 8, r.U16(at + 10) >> 8, r.U16(at + 12) >> 8)});
            }
            if (mode == GradientTriangle) {
                std::vector<std::array<uint32_t, 3>> triangles;
                for (uint32_t i = 0; i < shapes; ++i)
                    triangles.push_back({r.U32(shapesAt + 12 * size_t(i)), r.U32(shapesAt + 12 * size_t(i) + 4), r.U32(shapesAt + 12 * size_t(i) + 8)});
                canvas.GradientTriangles(corners, triangles);
            } else if (mode == GradientHorizontal || mode == GradientVertical) {
                std::vector<std::pair<uint32_t, uint32_t>> rects;
                for (uint32_t i = 0; i < shapes; ++i)
                    rects.emplace_back(r.U32(shapesAt + 8 * size_t(i)), r.U32(shapesAt + 8 * size_t(i) + 4));
                canvas.GradientRects(corners, rects, mode == GradientVertical);
            }
            break;
        }
        default: // records we do not draw: comments, palettes, colour management, ...
            break;
        }
    }
    // Matches the save before the canvas was made, so painter state changed while playing does not
    // leak to the caller.
    APainter.restore();
    return canvas.Work();
}
