#include "picture/metafile/emf/EmfHandlers.h"

#include "picture/metafile/emf/EmfFields.h"
#include "picture/metafile/gdi/Palettes.h"
#include "picture/metafile/gdi/PensAndBrushes.h"

namespace emf {

void PlaySelectObject(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SelectObject(ARecord.U32(8));
}

void PlayDeleteObject(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.DeleteObject(ARecord.U32(8));
}

// Pen: style, width (a point), colour.
void PlayCreatePen(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    const uint32_t style = ARecord.U32(12);
    ACanvas.SetObject(ARecord.U32(8), gdi::PenStyle(style) == Qt::NoPen ? TGdiObject(TNullPen {}) : TGdiObject(MakePen(style, ARecord.I32(16), ColourRef(ARecord.U32(24)), false)));
}

// Extended pen: its LOGBRUSH-like colour and width.
void PlayExtCreatePen(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    const uint32_t style = ARecord.U32(28);
    ACanvas.SetObject(ARecord.U32(8), gdi::PenStyle(style) == Qt::NoPen || ARecord.U32(36) == 1 ? TGdiObject(TNullPen {})
                                                                                  : TGdiObject(MakePen(style, ARecord.U32(32), ColourRef(ARecord.U32(40)), true)));
}

void PlayCreateBrushIndirect(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetObject(ARecord.U32(8), gdi::Brush(ARecord.U32(12), ColourRef(ARecord.U32(16)), ARecord.U32(20)));
}

// Pattern brushes: the pattern's bitmap tiles the area. Monochrome ones, and those of one bit a
// pixel whose colour table is left to the device, paint in the text and background colours.
void PlayPatternBrush(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord AType)
{
    const uint32_t usage = ARecord.U32(12);
    std::optional<TDibSource> dib = RecordDibSource(ARecord, ARecord.U32(16), ARecord.U32(20), ARecord.U32(24), ARecord.U32(28));
    const std::optional<TDibHeader> header = dib ? ReadDibHeader(*dib) : std::nullopt;
    const bool mono = header && header->BitCount == 1 && (AType == TEmfRecord::CreateMonoBrush || usage == gdi::DibPaletteIndices);
    if (mono)
        dib->ColourTable = &gdi::MonoBrushColours();
    const QImage pattern = dib ? ACanvas.Bitmap(*dib, !mono && usage == gdi::DibPaletteColours) : QImage();
    if (pattern.isNull())
        ACanvas.SetObject(ARecord.U32(8), QBrush(Qt::gray));
    else
        ACanvas.SetObject(ARecord.U32(8), mono ? TGdiObject(TMonoBrush {pattern}) : TGdiObject(QBrush(pattern)));
}

// Its number, then version, count and colours (red, green, blue, flags).
void PlayCreatePalette(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetObject(ARecord.U32(8), TPalette {PaletteColours(ARecord, 16, ARecord.U16(14))});
}

void PlaySelectPalette(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SelectPalette(ARecord.U32(8));
}

// The palette, the first entry, the count, the colours.
void PlaySetPaletteEntries(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetPaletteEntries(ARecord.U32(8), ARecord.U32(12), PaletteColours(ARecord, 20, ARecord.U32(16)));
}

void PlayResizePalette(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.ResizePalette(ARecord.U32(8), ARecord.U32(12));
}

void PlayExtCreateFontIndirectW(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SetObject(ARecord.U32(8), LogFont(ARecord, 12));
}

} // namespace emf
