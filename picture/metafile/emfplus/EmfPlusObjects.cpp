#include "picture/metafile/emfplus/EmfPlusObjects.h"

#include <QFontMetricsF>
#include <cstring>

#include "picture/JpegImage.h"
#include "picture/QtReader.h"
#include "picture/metafile/gdi/PensAndBrushes.h"
#include "picture/metafile/gdi/Text.h"

namespace emfplus {

// A path's point flags: the types run-length coded, the points 16-bit, or each relative to the last.
constexpr uint32_t PathRunLengths = 0x1000, PathShortPoints = 0x4000, PathRelativePoints = 0x0800;
// A path point's type (its low bits) and the flag that closes its figure.
enum : unsigned char { PointStart = 0, PointLine = 1, PointBezier = 3, PointCloses = 0x80 };
// Text is drawn as the outlines of its glyphs, at this size, scaled to the font's.
constexpr int OutlineSize = 100;
// Outline elements of one string at most: more than a play's work on edges could fill.
constexpr int MaxStringElements = 1 << 20;

QColor Argb(const TRecord& AData, size_t AOffset)
{
    const uint32_t v = AData.U32(AOffset);
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, v >> 24);
}

// ACount rectangles from AOffset, as 16-bit integers or floats.
std::vector<QRectF> Rects(const TRecord& AData, size_t AOffset, uint32_t ACount, bool AShort)
{
    std::vector<QRectF> rects;
    const size_t each = AShort ? 8 : 16;
    for (uint32_t i = 0; i < ACount && AData.Has(AOffset + each * size_t(i), each); ++i) {
        const size_t at = AOffset + each * size_t(i);
        rects.push_back(AShort ? QRectF(AData.I16(at), AData.I16(at + 2), AData.I16(at + 4), AData.I16(at + 6))
                               : QRectF(AData.F32(at), AData.F32(at + 4), AData.F32(at + 8), AData.F32(at + 12)));
    }
    return rects;
}

// ACount points from AOffset, as 16-bit integers or floats.
QPolygonF Points(const TRecord& AData, size_t AOffset, uint32_t ACount, bool AShort)
{
    QPolygonF points;
    const size_t each = AShort ? 4 : 8;
    for (uint32_t i = 0; i < ACount && AData.Has(AOffset + each * size_t(i), each); ++i) {
        const size_t at = AOffset + each * size_t(i);
        points << (AShort ? QPointF(AData.I16(at), AData.I16(at + 2)) : QPointF(AData.F32(at), AData.F32(at + 4)));
    }
    return points;
}

// The canvas's way of combining clips for the one a clip record's flags give (replace, intersect,
// union, xor, exclude, complement); a complement replaces.
TMetafileCanvas::TClipCombine ClipMode(uint16_t AFlags)
{
    using TCombine = TMetafileCanvas::TClipCombine;
    static constexpr TCombine Modes[] = {TCombine::Copy, TCombine::And, TCombine::Or, TCombine::Xor, TCombine::Diff};
    const unsigned mode = (AFlags >> 8) & 0x0F;
    return mode < std::size(Modes) ? Modes[mode] : TCombine::Copy;
}

// One coordinate of a relative point at AOffset, moving AOffset past it: seven bits signed in one
// byte, or fifteen in two when the first byte's top bit is set.
double RelativeCoordinate(const TRecord& AData, size_t& AOffset)
{
    if (!AData.Has(AOffset, 1))
        return 0;
    const unsigned char first = *AData.At(AOffset++);
    if (!(first & 0x80))
        return first & 0x40 ? int(first) - 0x80 : first;
    if (!AData.Has(AOffset, 1))
        return 0;
    const int value = (first & 0x7F) << 8 | *AData.At(AOffset++);
    return value & 0x4000 ? value - 0x8000 : value;
}

// A path object's figures: version, count, flags, the points, then their types.
QPainterPath PathObject(const TRecord& AData)
{
    const uint32_t count = AData.U32(4), flags = AData.U32(8);
    size_t at = 12;
    QPolygonF points;
    if (flags & PathRelativePoints) {
        QPointF last;
        for (uint32_t i = 0; i < count && AData.Has(at, 2); ++i) {
            const double x = RelativeCoordinate(AData, at);
            last += QPointF(x, RelativeCoordinate(AData, at));
            points << last;
        }
    } else {
        points = Points(AData, at, count, flags & PathShortPoints);
        at += size_t(points.size()) * (flags & PathShortPoints ? 4 : 8);
    }
    std::vector<unsigned char> types;
    while (types.size() < size_t(points.size()) && AData.Has(at, 1)) {
        if (flags & PathRunLengths) { // a run: its length in the low six bits, then the type
            if (!AData.Has(at, 2))
                break;
            const size_t run = std::min<size_t>(*AData.At(at) & 0x3F, size_t(points.size()) - types.size());
            types.insert(types.end(), run, *AData.At(at + 1));
            at += 2;
        } else {
            types.push_back(*AData.At(at++));
        }
    }
    QPainterPath path;
    for (size_t i = 0; i < types.size(); ++i) {
        const QPointF point = points[qsizetype(i)];
        switch (types[i] & 0x07) {
        case PointStart: path.moveTo(point); break;
        case PointBezier:
            if (i + 2 < types.size()) {
                path.cubicTo(point, points[qsizetype(i + 1)], points[qsizetype(i + 2)]);
                i += 2;
                break;
            }
            [[fallthrough]];
        default: path.lineTo(point); break;
        }
        if (types[i] & PointCloses)
            path.closeSubpath();
    }
    return path;
}

// The cardinal spline through APoints, as Bézier curves: each point's tangent is ATension times a
// third of the step from the point before it to the one after it (0 gives straight lines, 0.5 the
// usual curve). Closed, the curve runs on back to the first point; open, it draws ASegments from
// point AFirst on.
QPainterPath CardinalSpline(const QPolygonF& APoints, double ATension, bool AClosed, size_t AFirst, size_t ASegments)
{
    const size_t n = size_t(APoints.size());
    QPainterPath curve;
    if (n < 2 || AFirst >= n - 1)
        return curve;
    auto point = [&](size_t AIndex, int AStep) { // a neighbour, wrapping round a closed curve, held at the ends of an open one
        if (AClosed)
            return APoints[qsizetype((AIndex + n + size_t(AStep)) % n)];
        return APoints[qsizetype(AStep < 0 ? (AIndex == 0 ? 0 : AIndex - 1) : std::min(AIndex + 1, n - 1))];
    };
    auto tangent = [&](size_t AIndex) { return (point(AIndex, 1) - point(AIndex, -1)) * (ATension / 3); };
    const size_t segments = std::min(ASegments, AClosed ? n : n - 1 - AFirst);
    curve.moveTo(APoints[qsizetype(AFirst)]);
    for (size_t k = 0; k < segments; ++k) {
        const size_t i = (AFirst + k) % n, next = (i + 1) % n;
        curve.cubicTo(APoints[qsizetype(i)] + tangent(i), APoints[qsizetype(next)] - tangent(next), APoints[qsizetype(next)]);
    }
    if (AClosed)
        curve.closeSubpath();
    return curve;
}

// The arc of the ellipse in ABox from AStart through ASweep degrees, clockwise on the page as the
// format counts them; a pie joins its ends to the centre.
QPainterPath Arc(const QRectF& ABox, double AStart, double ASweep, bool APie)
{
    QPainterPath arc;
    if (APie)
        arc.moveTo(ABox.center());
    else
        arc.arcMoveTo(ABox, -AStart);
    arc.arcTo(ABox, -AStart, -ASweep);
    if (APie)
        arc.closeSubpath();
    return arc;
}

QTransform Matrix(const TRecord& AData, size_t AOffset)
{
    return QTransform(AData.F32(AOffset), AData.F32(AOffset + 4), AData.F32(AOffset + 8), AData.F32(AOffset + 12), AData.F32(AOffset + 16),
        AData.F32(AOffset + 20));
}

// Pixels per unit of the page units the format names: world, display, pixel, point, inch,
// document, millimetre.
double PixelsPerUnit(uint16_t AUnit, double ADpi)
{
    switch (AUnit) {
    case 3: return ADpi / 72;
    case 4: return ADpi;
    case 5: return ADpi / 300;
    case 6: return ADpi / 25.4;
    default: return 1;
    }
}

// A pen object: version, type, data flags, unit, width, the optional data the flags name (in the
// order of their bits), then its brush, of which one colour is drawn.
QPen PenObject(const TRecord& AData, double ADpi)
{
    enum : uint32_t {
        HasTransform = 0x0001, HasStartCap = 0x0002, HasEndCap = 0x0004, HasJoin = 0x0008, HasMiterLimit = 0x0010, HasLineStyle = 0x0020,
        HasDashedLineCap = 0x0040, HasDashOffset = 0x0080, HasDashPattern = 0x0100, HasAlignment = 0x0200, HasCompoundLine = 0x0400,
        HasCustomStartCap = 0x0800, HasCustomEndCap = 0x1000,
    };
    static constexpr Qt::PenCapStyle Caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
    static constexpr Qt::PenJoinStyle Joins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin, Qt::MiterJoin};
    static constexpr Qt::PenStyle Styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    const uint32_t flags = AData.U32(8);
    QPen pen;
    pen.setWidthF(AData.F32(16) * PixelsPerUnit(static_cast<uint16_t>(AData.U32(12)), ADpi));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    size_t at = 20;
    if (flags & HasTransform)
        at += 24;
    if (flags & HasStartCap) {
        pen.setCapStyle(AData.U32(at) < 3 ? Caps[AData.U32(at)] : Qt::FlatCap);
        at += 4;
    }
    if (flags & HasEndCap)
        at += 4;
    if (flags & HasJoin) {
        pen.setJoinStyle(AData.U32(at) < 4 ? Joins[AData.U32(at)] : Qt::MiterJoin);
        at += 4;
    }
    if (flags & HasMiterLimit) {
        pen.setMiterLimit(std::clamp<double>(AData.F32(at), 1, 100));
        at += 4;
    }
    if (flags & HasLineStyle) {
        pen.setStyle(AData.U32(at) < 5 ? Styles[AData.U32(at)] : Qt::SolidLine);
        at += 4;
    }
    for (const uint32_t fixed : {HasDashedLineCap, HasDashOffset})
        if (flags & fixed)
            at += 4;
    if (flags & HasDashPattern) // a count, then that many lengths
        at += 4 + 4 * size_t(std::min<uint32_t>(AData.U32(at), uint32_t(AData.Size())));
    if (flags & HasAlignment)
        at += 4;
    if (flags & HasCompoundLine)
        at += 4 + 4 * size_t(std::min<uint32_t>(AData.U32(at), uint32_t(AData.Size())));
    for (const uint32_t custom : {HasCustomStartCap, HasCustomEndCap}) // a size, then that much data
        if (flags & custom)
            at += 4 + size_t(std::min<uint32_t>(AData.U32(at), uint32_t(AData.Size())));
    pen.setColor(Argb(AData, at + 8)); // the brush's version and type first
    return pen;
}



// Version, em size, unit, style flags, reserved, the face's length and the face.
TFontObject FontObject(const TRecord& AData)
{
    enum : uint32_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    const uint32_t style = AData.U32(12);
    return {std::abs(AData.F32(4)), AData.U32(8), bool(style & Bold), bool(style & Italic), bool(style & Underline), bool(style & StrikeOut),
        AData.Utf16(24, AData.U32(20))};
}

// The text's lines, broken at line ends and, where AWidth is given, between words so that each
// fits it; each as its outlines, its baseline at 0, and its width. Each word is measured once and
// a line's width is the sum of its words' and spaces'.
std::vector<std::pair<QPainterPath, double>> TextLines(const QString& AText, const QFont& AFont, double AWidth)
{
    const QFontMetricsF metrics(AFont);
    const double space = metrics.horizontalAdvance(QLatin1Char(' '));
    std::vector<std::pair<QPainterPath, double>> lines;
    int elements = 0;
    auto add = [&](const QString& ALine, double ALineWidth) {
        QPainterPath outlines;
        outlines.addText(0, 0, AFont, ALine);
        elements += outlines.elementCount();
        lines.emplace_back(std::move(outlines), ALineWidth);
    };
    for (const QStringView paragraph : QStringView(AText).split(QLatin1Char('\n'))) {
        QString line;
        double width = 0;
        for (const QStringView word : paragraph.split(QLatin1Char(' '))) {
            if (elements > MaxStringElements)
                return lines;
            const double wordWidth = metrics.horizontalAdvance(word.toString());
            if (AWidth > 0 && !line.isEmpty() && width + space + wordWidth > AWidth) {
                add(line, width);
                line.clear();
                width = 0;
            }
            if (!line.isEmpty()) {
                line += QLatin1Char(' ');
                width += space;
            }
            line += word;
            width += wordWidth;
        }
        add(line, width);
    }
    return lines;
}

// The string in its layout box (from a point where the box is empty), placed as the format says,
// as the outlines of each line in logical units; AText at most MaxStringCharacters long. Filled line
// by line, a shape of many glyphs spans few rows.
std::vector<QPainterPath> StringOutlines(const QString& AText, const TFontObject& AFont, double AEm, const QRectF& ABox, const TStringFormat& AFormat)
{
    if (AEm <= 0 || !std::isfinite(AEm) || AText.isEmpty())
        return {};
    QFont font(AFont.Face.isEmpty() ? gdi::DefaultFace() : AFont.Face);
    font.setPixelSize(OutlineSize);
    font.setBold(AFont.Bold);
    font.setItalic(AFont.Italic);
    font.setUnderline(AFont.Underline);
    font.setStrikeOut(AFont.StrikeOut);
    const QFontMetricsF metrics(font);
    const double scale = AEm / OutlineSize;
    const auto lines = TextLines(AText, font, ABox.width() / scale);
    const double height = metrics.lineSpacing() * double(lines.size()) * scale;
    const double down = AFormat.Down == 1 ? (ABox.height() - height) / 2 : AFormat.Down == 2 ? ABox.height() - height : 0;
    std::vector<QPainterPath> placed;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double width = lines[i].second * scale;
        const double across = AFormat.Across == 1 ? (ABox.width() - width) / 2 : AFormat.Across == 2 ? ABox.width() - width : 0;
        const double baseline = ABox.top() + down + (metrics.ascent() + metrics.lineSpacing() * double(i)) * scale;
        placed.push_back((QTransform::fromScale(scale, scale) * QTransform::fromTranslate(ABox.left() + across, baseline)).map(lines[i].first));
    }
    return placed;
}

// An image object's bitmap: version, kind (a bitmap), width, height, stride, pixel format, how
// the pixels are kept (as they are, or as an image file), then the pixels (after a palette for
// indexed formats) or the file. Pixels of its size are taken from the canvas's bitmap budget.
QImage ImageObject(const TRecord& AData, TMetafileCanvas& ACanvas)
{
    enum : uint32_t { BitmapImage = 1, PixelData = 0, Compressed = 1, Indexed = 0x00010000, HasAlpha = 0x00040000, Premultiplied = 0x00080000 };
    constexpr size_t PixelsAt = 28;
    if (AData.U32(4) != BitmapImage)
        return {}; // a metafile within: not drawn
    const int64_t width = AData.I32(8), height = AData.I32(12), stride = AData.I32(16);
    const uint32_t format = AData.U32(20);
    if (AData.U32(24) == Compressed) { // the image files the format allows, each through its bounded reader
        if (!AData.Has(PixelsAt, 4))
            return {};
        const unsigned char* file = AData.At(PixelsAt);
        const size_t size = AData.Size() - PixelsAt;
        if (IsJpegData(file, size))
            return ACanvas.Jpeg(file, size);
        const std::optional<TQtFormat> format = QtFormatOf(file, size);
        if (!format)
            return {};
        return ReadWithQt(file, size, *format, [&](QSize ASize, int64_t ABytes) { return ACanvas.TakeBitmapPixels(ASize.width(), ASize.height(), ABytes); });
    }
    const int bits = (format >> 8) & 0xFF;
    if (AData.U32(24) != PixelData || width <= 0 || height <= 0 || stride < (width * bits + 7) / 8 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return {};
    size_t at = PixelsAt;
    std::vector<QRgb> palette;
    if (format & Indexed) { // style flags, count, the colours
        for (uint32_t i = 0; i < AData.U32(at + 4) && i < 256 && AData.Has(at + 8 + 4 * size_t(i), 4); ++i)
            palette.push_back(AData.U32(at + 8 + 4 * size_t(i)));
        at += 8 + 4 * size_t(std::min<uint32_t>(AData.U32(at + 4), uint32_t(AData.Size())));
    }
    if (!AData.Has(at, size_t(stride) * size_t(height)) || !ACanvas.TakeBitmapPixels(width, height))
        return {};
    QImage image(int(width), int(height), format & Premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const unsigned char* row = AData.At(at + size_t(stride) * size_t(y));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (bits <= 8) {
                const unsigned index = (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1u << bits) - 1);
                line[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            } else if (bits == 24) {
                line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
                const QRgb bgra = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
                line[x] = format & HasAlpha ? bgra : bgra | 0xFF000000;
            }
        }
    }
    return image;
}

// Colour stops in order of their positions, the last given of those at one position kept: what
// setting them one by one gives, at the cost of a sort.
QGradientStops Ordered(QGradientStops AStops)
{
    std::stable_sort(AStops.begin(), AStops.end(), [](const QGradientStop& A, const QGradientStop& B) { return A.first < B.first; });
    QGradientStops kept;
    for (const QGradientStop& stop : AStops) {
        if (!kept.isEmpty() && kept.back().first == stop.first)
            kept.back() = stop;
        else
            kept.append(stop);
    }
    return kept;
}

// A brush object: version, kind, then the kind's data. Solid colours, hatches (in their fore
// colour over their back colour), linear gradients (with preset colours or blend factors, and
// their transform), textures of an image, and path gradients (drawn radially from their centre's
// colour to their first surrounding colour); none for any other.
std::optional<QBrush> BrushObject(const TRecord& AData, TMetafileCanvas& ACanvas)
{
    enum : uint32_t { Solid = 0, Hatch = 1, Texture = 2, PathGradient = 3, LinearGradient = 4 };
    enum : uint32_t { HasPath = 0x01, HasTransform = 0x02, HasPresetColours = 0x04, HasBlendFactors = 0x08 };
    const size_t at = 8;
    switch (AData.U32(4)) {
    case Solid: return QBrush(Argb(AData, at));
    case Hatch: { // style, fore colour, back colour
        const uint32_t style = AData.U32(at);
        // Drawn as a tile of the pattern in both colours, so that the back colour shows.
        QImage tile(8, 8, QImage::Format_ARGB32);
        tile.fill(Argb(AData, at + 8));
        QPainter painter(&tile);
        painter.fillRect(tile.rect(), QBrush(Argb(AData, at + 4), gdi::Hatch(style, Qt::Dense4Pattern)));
        painter.end();
        return QBrush(tile);
    }
    case LinearGradient: { // flags, wrapping, the box, start and end colours, two reserved, the optional data
        const uint32_t flags = AData.U32(at);
        const QRectF box(AData.F32(at + 8), AData.F32(at + 12), AData.F32(at + 16), AData.F32(at + 20));
        QLinearGradient gradient(box.left(), box.top(), box.right(), box.top());
        gradient.setSpread(AData.U32(at + 4) == 4 ? QGradient::PadSpread : AData.U32(at + 4) == 0 ? QGradient::RepeatSpread : QGradient::ReflectSpread);
        const QColor start = Argb(AData, at + 24), end = Argb(AData, at + 28);
        QGradientStops stops {{0, start}, {1, end}};
        size_t optional = at + 40;
        QTransform transform;
        if (flags & HasTransform) {
            transform = Matrix(AData, optional);
            optional += 24;
        }
        const uint32_t count = std::min<uint32_t>(AData.U32(optional), uint32_t(AData.Size() / 8));
        auto unit = [](double AValue) { return std::isnan(AValue) ? 0 : std::clamp(AValue, 0.0, 1.0); };
        auto position = [&](uint32_t AIndex) { return unit(AData.F32(optional + 4 + 4 * size_t(AIndex))); };
        if (flags & HasPresetColours) { // count, positions, colours
            for (uint32_t i = 0; i < count; ++i)
                stops.emplace_back(position(i), Argb(AData, optional + 4 + 4 * size_t(count) + 4 * size_t(i)));
        } else if (flags & HasBlendFactors) { // count, positions, how far from start to end colour
            for (uint32_t i = 0; i < count; ++i) {
                const double f = unit(AData.F32(optional + 4 + 4 * size_t(count) + 4 * size_t(i)));
                stops.emplace_back(position(i), QColor::fromRgbF(float(start.redF() + f * (end.redF() - start.redF())),
                    float(start.greenF() + f * (end.greenF() - start.greenF())), float(start.blueF() + f * (end.blueF() - start.blueF())),
                    float(start.alphaF() + f * (end.alphaF() - start.alphaF()))));
            }
        }
        gradient.setStops(Ordered(std::move(stops)));
        QBrush brush(gradient);
        brush.setTransform(transform);
        return brush;
    }
    case Texture: { // flags, wrapping, the optional transform, then the image
        const uint32_t flags = AData.U32(at);
        const size_t imageAt = at + 8 + (flags & HasTransform ? 24 : 0);
        if (imageAt > AData.Size())
            return std::nullopt;
        const QImage image = ImageObject(TRecord(AData.At(imageAt), AData.Size() - imageAt), ACanvas);
        if (image.isNull())
            return std::nullopt;
        QBrush brush(image);
        if (flags & HasTransform)
            brush.setTransform(Matrix(AData, at + 8));
        return brush;
    }
    case PathGradient: { // flags, wrapping, centre colour and point, surrounding colours, the boundary
        const QPointF centre(AData.F32(at + 12), AData.F32(at + 16));
        const uint32_t surrounding = AData.U32(at + 20);
        const size_t boundaryAt = at + 24 + 4 * size_t(std::min<uint32_t>(surrounding, uint32_t(AData.Size())));
        double radius = 0;
        if (!(AData.U32(at) & HasPath)) // a count of points, then the points
            for (const QPointF& p : Points(AData, boundaryAt + 4, AData.U32(boundaryAt), false))
                radius = std::max(radius, QLineF(centre, p).length());
        QRadialGradient gradient(centre, radius > 0 ? radius : 1);
        gradient.setColorAt(0, Argb(AData, at + 8));
        gradient.setColorAt(1, surrounding ? Argb(AData, at + 24) : Argb(AData, at + 8));
        return QBrush(gradient);
    }
    default: return std::nullopt;
    }
}


std::optional<QBrush> BrushOf(const std::map<uint8_t, TObject>& AObjects, uint16_t AFlags, uint32_t AId, const TRecord& AData, size_t AColourAt)
{
    if (AFlags & ColourFlag)
        return QBrush(Argb(AData, AColourAt));
    if (const QBrush* brush = ObjectOf<QBrush>(AObjects, AId))
        return *brush;
    return std::nullopt;
}

std::optional<QPen> PenOf(const std::map<uint8_t, TObject>& AObjects, uint32_t AId)
{
    if (const QPen* pen = ObjectOf<QPen>(AObjects, AId))
        return *pen;
    return std::nullopt;
}

} // namespace emfplus
