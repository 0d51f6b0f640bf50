#include "picture/metafile/emfplus/EmfPlusObjects.h"

#include <QPainter>
#include <algorithm>

#include "picture/metafile/gdi/PensAndBrushes.h"

// Brush objects: solid colours, hatches, gradients and textures, and brushes of the object table or of a colour.
namespace emfplus {

namespace {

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

} // namespace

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

} // namespace emfplus
