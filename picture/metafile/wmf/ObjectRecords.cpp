#include "picture/metafile/wmf/WmfHandlers.h"
#include "picture/metafile/gdi/Palettes.h"
#include "picture/metafile/gdi/PensAndBrushes.h"

#include <algorithm>

namespace wmf {

// Pen: style, width, colour.
void PlayCreatePenIndirect(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    const unsigned style = AP.U(0);
    const int width = std::max<int>(0, AP.I(1));
    QPen pen(AP.Colour(3), width == 0 ? 1 : width); // logical units, but 0 is one pixel
    pen.setCosmetic(width == 0);
    pen.setStyle(gdi::PenStyle(style));
    ACanvas.SetObject(ACanvas.FreeIndex(), gdi::PenStyle(style) == Qt::NoPen ? TGdiObject(TNullPen {}) : TGdiObject(pen));
}

void PlayCreateBrushIndirect(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetObject(ACanvas.FreeIndex(), gdi::Brush(AP.U(0), AP.Colour(1), AP.U(3)));
}

void PlayCreateFontIndirect(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetObject(ACanvas.FreeIndex(), Font(AP));
}

// A pattern brush from a DIB: style, colour usage, the DIB. One of a monochrome bitmap (the style
// BS_PATTERN), or of one bit a pixel whose colour table is left to the device, paints in the text
// and background colours.
void PlayDibCreatePatternBrush(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    constexpr unsigned BitmapPattern = 3; // the style of a monochrome bitmap's brush
    TDibSource dib {AP.At(4), AP.Bytes() - std::min<size_t>(AP.Bytes(), 4), std::nullopt};
    const std::optional<TDibHeader> header = AP.Bytes() > 4 ? ReadDibHeader(dib) : std::nullopt;
    const bool mono = header && header->BitCount == 1 && (AP.U(0) == BitmapPattern || AP.U(1) == gdi::DibPaletteIndices);
    if (mono)
        dib.ColourTable = &gdi::MonoBrushColours();
    if (mono && AP.U(1) == gdi::DibPaletteIndices) // no colour table: the pixels follow the header
        dib.PixelOffset = DWord(dib.Data);
    const QImage pattern = header ? ACanvas.Bitmap(dib, !mono && AP.U(1) == gdi::DibPaletteColours) : QImage();
    if (pattern.isNull())
        ACanvas.SetObject(ACanvas.FreeIndex(), QBrush(Qt::gray));
    else
        ACanvas.SetObject(ACanvas.FreeIndex(), mono ? TGdiObject(TMonoBrush {pattern}) : TGdiObject(QBrush(pattern)));
}

// Version, count, colours.
void PlayCreatePalette(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetObject(ACanvas.FreeIndex(), TPalette {PaletteColours(AP, 2, AP.U(1))});
}

void PlaySelectPalette(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SelectPalette(AP.U(0));
}

// The first entry, the count, the colours; of the selected palette.
void PlaySetPalEntries(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetPaletteEntries(ACanvas.SelectedPalette(), AP.U(0), PaletteColours(AP, 2, AP.U(1)));
}

void PlayResizePalette(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.ResizePalette(ACanvas.SelectedPalette(), AP.U(0));
}

void PlayCreateRegion(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SetObject(ACanvas.FreeIndex(), TRegionObject {RegionRects(AP)});
}

// A bitmap pattern brush.
void PlayCreatePatternBrush(TMetafileCanvas& ACanvas, const TParameters&)
{
    ACanvas.SetObject(ACanvas.FreeIndex(), TOtherObject {});
}

void PlaySelectObject(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.SelectObject(AP.U(0));
}

void PlayDeleteObject(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.DeleteObject(AP.U(0));
}

} // namespace wmf
