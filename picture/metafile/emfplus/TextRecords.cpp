#include "picture/metafile/emfplus/EmfPlusHandlers.h"

namespace emfplus {

// The font's number in the flags; brush, format, length, layout box, the text.
void PlayDrawString(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    if (const auto* font = ObjectOf<TFontObject>(APlay.Objects, AFlags))
        if (const auto brush = BrushOf(APlay.Objects, AFlags, AData.U32(0), AData, 0); brush) {
            const TStringFormat* format = ObjectOf<TStringFormat>(APlay.Objects, AData.U32(4));
            // Sizes in world units as they are; in other units as the page transform maps them.
            const double em = font->Unit == 0 ? font->EmSize : font->EmSize * PixelsPerUnit(uint16_t(font->Unit), APlay.Dpi) / APlay.PageScale();
            const QRectF box(AData.F32(12), AData.F32(16), AData.F32(20), AData.F32(24));
            const QString text = AData.Utf16(28, AData.U32(8)).left(MaxStringCharacters);
            if (APlay.Canvas.SpendGlyphOutlines(text.size()))
                for (const QPainterPath& line : StringOutlines(text, *font, em, box, format ? *format : TStringFormat {}))
                    APlay.Canvas.Fill(line, *brush);
        }
}

} // namespace emfplus
