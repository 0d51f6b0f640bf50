#include "picture/metafile/emfplus/EmfPlusObjects.h"

// Pen objects, and pens of the object table.
namespace emfplus {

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

std::optional<QPen> PenOf(const std::map<uint8_t, TObject>& AObjects, uint32_t AId)
{
    if (const QPen* pen = ObjectOf<QPen>(AObjects, AId))
        return *pen;
    return std::nullopt;
}

} // namespace emfplus
