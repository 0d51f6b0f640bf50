/*
 * Maps GDI pen style, brush style and hatch numbers onto Qt styles. Brush uses Hatch for hatched
 * brushes, and IsHatch tests for the same Qt patterns Hatches holds.
 */
#include "picture/metafile/gdi/PensAndBrushes.h"

#include <array>

namespace gdi {

namespace {

// Indexed by hatch number 0 to 5; Hatch checks the bound before reading.
constexpr std::array<Qt::BrushStyle, 6> Hatches = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern,
    Qt::DiagCrossPattern};

} // namespace

Qt::PenStyle PenStyle(unsigned AStyle)
{
    // Only the low four bits name the dash, so 0x15 plays as 5, the null pen.
    switch (AStyle & 0x0F) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

QBrush Brush(unsigned AStyle, QColor AColour, unsigned AHatch)
{
    switch (AStyle) {
    case 1: return QBrush(Qt::NoBrush);
    // An unknown hatch number falls back to a solid brush of the colour.
    case 2: return QBrush(AColour, Hatch(AHatch, Qt::SolidPattern));
    default: return QBrush(AColour);
    }
}

Qt::BrushStyle Hatch(unsigned AHatch, Qt::BrushStyle AOther)
{
    return AHatch < Hatches.size() ? Hatches[AHatch] : AOther;
}

bool IsHatch(const QBrush& ABrush)
{
    // Relies on Qt's hatch patterns, horizontal to diagonal cross, forming one contiguous run of
    // values.
    return ABrush.style() >= Qt::HorPattern && ABrush.style() <= Qt::DiagCrossPattern;
}

const std::vector<QRgb>& MonoBrushColours()
{
    static const std::vector<QRgb> colours = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return colours;
}

} // namespace gdi
