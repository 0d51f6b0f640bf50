#include "picture/metafile/emfplus/EmfPlusObjects.h"

// Fields of EMF+ records and objects: colours, rectangles, points, matrices, units, clip modes.
namespace emfplus {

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

} // namespace emfplus
