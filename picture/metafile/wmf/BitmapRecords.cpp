#include "picture/metafile/wmf/WmfHandlers.h"

namespace wmf {

// DIB blocks: the operation, the source box, the destination box (stored last first), the DIB.
// Without a bitmap (a record of just its fixed parameters, one word of them reserved before the
// destination) they paint with the brush.

namespace {

constexpr size_t StretchWithoutBitmap = 11, BitWithoutBitmap = 9; // parameter words

void PatternBlock(TMetafileCanvas& ACanvas, const TParameters& AP, QRectF ADest)
{
    ACanvas.Blit(ADest, QImage(), QRectF(), AP.U32(0));
}

} // namespace

void PlayDibStretchBlt(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    if (AP.Count() == StretchWithoutBitmap)
        return PatternBlock(ACanvas, AP, Box(AP, 10, 9, 8, 7));
    DibBlock(ACanvas, AP, Box(AP, 9, 8, 7, 6), Box(AP, 5, 4, 3, 2), 10);
}

// With its colour usage.
void PlayStretchDib(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    DibBlock(ACanvas, AP, Box(AP, 10, 9, 8, 7), Box(AP, 6, 5, 4, 3), 11, AP.U(2));
}

// At its own size.
void PlayDibBitBlt(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    if (AP.Count() == BitWithoutBitmap)
        return PatternBlock(ACanvas, AP, Box(AP, 8, 7, 6, 5));
    DibBlock(ACanvas, AP, Box(AP, 7, 6, 5, 4), Box(AP, 3, 2, 5, 4), 8);
}

// The operation, height, width, top, left.
void PlayPatBlt(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    PatternBlock(ACanvas, AP, Box(AP, 5, 4, 3, 2));
}

} // namespace wmf
