#pragma once
// Fields of enhanced metafile records read into the canvas's terms: colours, pens, DIBs, palettes,
// text bytes, fonts and regions, each only as far as the record holds it.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPen>
#include <optional>
#include <vector>

#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/Record.h"
#include "picture/metafile/gdi/Palettes.h"

namespace emf {

// A COLORREF: red, green and blue in its low bytes.
QColor ColourRef(uint32_t AValue);
QPen MakePen(uint32_t AStyle, double AWidth, QColor AColour, bool AExtended);
// The DIB whose header and bits lie at these offsets of the record, as far as it holds them.
std::optional<TDibSource> RecordDibSource(const TRecord& ARecord, uint32_t AHeaderOffset, uint32_t AHeaderSize, uint32_t ABitsOffset, uint32_t ABitsSize);
// That DIB decoded; with the usage gdi::DibPaletteColours its colour table indexes the selected palette.
QImage RecordDib(TMetafileCanvas& ACanvas, const TRecord& ARecord, uint32_t AHeaderOffset, uint32_t AHeaderSize, uint32_t ABitsOffset,
    uint32_t ABitsSize, uint32_t AUsage);
std::vector<QRgb> PaletteColours(const TRecord& ARecord, size_t AOffset, uint32_t ACount);
QByteArray AnsiBytes(const TRecord& ARecord, size_t AOffset, uint32_t ACount);
TLogFont LogFont(const TRecord& ARecord, size_t AOffset);
std::optional<std::vector<QRectF>> Region(const TRecord& ARecord, size_t AOffset, uint32_t ASize);

} // namespace emf
