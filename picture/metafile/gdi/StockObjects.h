#pragma once
// The stock objects both GDI metafile kinds select by number: an object index with the top bit
// set names one of these instead of an object of the file's own table.
#include <QBrush>
#include <cstdint>
#include <optional>

namespace gdi {

constexpr uint32_t StockObject = 0x80000000;

enum class TStockObject : uint32_t {
    WhiteBrush = 0,
    LightGrayBrush = 1,
    GrayBrush = 2,
    DarkGrayBrush = 3,
    BlackBrush = 4,
    NullBrush = 5,
    WhitePen = 6,
    BlackPen = 7,
    NullPen = 8,
    OemFixedFont = 10,
    AnsiFixedFont = 11,
    AnsiVarFont = 12,
    SystemFont = 13,
    DeviceDefaultFont = 14,
    DefaultPalette = 15,
    SystemFixedFont = 16,
    DefaultGuiFont = 17,
};

constexpr bool IsStock(uint32_t AIndex)
{
    return AIndex & StockObject;
}

constexpr TStockObject StockOf(uint32_t AIndex)
{
    return static_cast<TStockObject>(AIndex & ~StockObject);
}

constexpr uint32_t IndexOf(TStockObject AObject)
{
    return StockObject | static_cast<uint32_t>(AObject);
}

// The stock brush AObject is, if it is one.
std::optional<QBrush> StockBrush(TStockObject AObject);

// Whether AObject is one of the stock fonts, all drawn in the default face.
bool IsStockFont(TStockObject AObject);

} // namespace gdi
