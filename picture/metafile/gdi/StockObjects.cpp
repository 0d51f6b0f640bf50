/*
 * Turns stock object numbers into what the player draws with: the six stock brushes as Qt brushes,
 * and a test for the seven stock fonts.
 */
#include "picture/metafile/gdi/StockObjects.h"

namespace gdi {

std::optional<QBrush> StockBrush(TStockObject AObject)
{
    switch (AObject) {
    case TStockObject::WhiteBrush: return QBrush(Qt::white);
    case TStockObject::LightGrayBrush: return QBrush(QColor(192, 192, 192));
    case TStockObject::GrayBrush: return QBrush(QColor(128, 128, 128));
    case TStockObject::DarkGrayBrush: return QBrush(QColor(64, 64, 64));
    case TStockObject::BlackBrush: return QBrush(Qt::black);
    case TStockObject::NullBrush: return QBrush(Qt::NoBrush);
    // Pens, fonts, the palette and any unknown number give no brush, so callers must check the
    // optional.
    default: return std::nullopt;
    }
}

bool IsStockFont(TStockObject AObject)
{
    switch (AObject) {
    case TStockObject::OemFixedFont:
    case TStockObject::AnsiFixedFont:
    case TStockObject::AnsiVarFont:
    case TStockObject::SystemFont:
    case TStockObject::DeviceDefaultFont:
    case TStockObject::SystemFixedFont:
    case TStockObject::DefaultGuiFont: return true;
    // DefaultPalette, 15, lies among the font numbers but is not a font.
    default: return false;
    }
}

} // namespace gdi
