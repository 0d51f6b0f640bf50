/*
 * Draws image objects from the play's object table, either onto a destination rectangle or onto a
 * parallelogram given by three corners. Both handlers read the image number from the flags' low
 * byte and the source rectangle as four floats at offset 8, and draw nothing if that number holds
 * no image.
 */
#include "picture/metafile/emfplus/EmfPlusHandlers.h"

#include <algorithm>

namespace emfplus {

// The image's number in the flags; attributes, unit, source, destination.
void PlayDrawImage(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto* image = ObjectOf<QImage>(APlay.Objects, AFlags)) {
        // The destination at 24 is 16-bit integers under ShortFlag, floats otherwise; a record too
        // short for it gives no rectangle.
        const std::vector<QRectF> dest = Rects(AData, 24, 1, isShort);
        if (!dest.empty())
            APlay.Canvas.DrawImage(dest[0], *image, QRectF(AData.F32(8), AData.F32(12), AData.F32(16), AData.F32(20)));
    }
}

// The same, then three corners of a parallelogram.
void PlayDrawImagePoints(TPlay& APlay, uint16_t AFlags, const TRecord& AData, TEmfPlusRecord)
{
    const bool isShort = AFlags & ShortFlag;
    if (const auto* image = ObjectOf<QImage>(APlay.Objects, AFlags)) {
        // The count at 24 is capped at three, so a larger count reads no further and fewer points
        // skip drawing.
        const QPolygonF corners = Points(AData, 28, std::min<uint32_t>(AData.U32(24), 3), isShort);
        if (corners.size() == 3)
            APlay.Canvas.ParallelogramBlit({corners[0], corners[1], corners[2]}, *image, QRectF(AData.F32(8), AData.F32(12), AData.F32(16), AData.F32(20)),
                QImage(), QPoint());
    }
}

} // namespace emfplus
