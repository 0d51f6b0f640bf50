#include "picture/metafile/wmf/WmfHandlers.h"

namespace wmf {

// DIB blocks: the operation, the source box, the destination box (stored last first), the DIB.

void PlayDibStretchBlt(TMetafileCanvas& ACanvas, const TParameters& AP)
{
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
    DibBlock(ACanvas, AP, Box(AP, 7, 6, 5, 4), Box(AP, 3, 2, 5, 4), 8);
}

} // namespace wmf
