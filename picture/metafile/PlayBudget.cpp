#include "picture/metafile/PlayBudget.h"

#include <algorithm>

#include "picture/PixelBudget.h"

namespace {

// Draw work is counted in units of about a quarter of a nanosecond of drawing on a desktop of
// today. One play may spend a fraction of a second, and as much again as filling the area it draws
// onto 64 times over with one colour, which pictures as large as their target need.
constexpr int64_t MaxDrawWork = int64_t(1) << 30;
constexpr int64_t DrawWorkPerTargetPixel = 64;
// What a JPEG block a scan visits costs to decode, in draw work.
constexpr int64_t JpegBlockCost = 128;
// A metafile's bitmaps are decoded again on every play: together they get a quarter of what one
// picture's pixels may take, so that a play costs a fraction of loading the largest picture.
constexpr int64_t MaxPlayBitmapBytes = MaxPixelBytes / 4;

} // namespace

TPlayBudget::TPlayBudget(int64_t ATargetPixels)
    : FDrawBound(MaxDrawWork + DrawWorkPerTargetPixel * ATargetPixels)
{
}

bool TPlayBudget::Exhausted() const
{
    return FClipWork > MaxClipWork || FEdgeWork > MaxEdgeWork || FDrawWork > FDrawBound;
}

bool TPlayBudget::SpendEdges(int64_t ACells)
{
    FEdgeWork += ACells;
    return !Exhausted();
}

bool TPlayBudget::SpendDrawing(int64_t APixels, int64_t APixelCost, int64_t ASetUp)
{
    FDrawWork += ASetUp + APixels * APixelCost;
    return APixels > 0 && !Exhausted();
}

bool TPlayBudget::SpendGlyphOutlines(int64_t AGlyphs)
{
    FDrawWork += std::max<int64_t>(AGlyphs, 0) * GlyphOutlineSetUp;
    return !Exhausted();
}

bool TPlayBudget::SpendRectangles(int64_t ACount)
{
    FDrawWork += std::clamp<int64_t>(ACount, 0, MaxDrawWork) * RectangleSetUp;
    return !Exhausted();
}

int64_t TPlayBudget::JpegBlocksLeft() const
{
    return std::max<int64_t>(0, FDrawBound - FDrawWork) / JpegBlockCost;
}

void TPlayBudget::SpendJpegBlocks(int64_t ABlocks)
{
    FDrawWork += ABlocks * JpegBlockCost;
}

bool TPlayBudget::TakeBitmapPixels(int64_t AWidth, int64_t AHeight, int64_t ABytesPerPixel)
{
    if (!FitsPixelBudget(AWidth, AHeight, ABytesPerPixel))
        return false;
    const int64_t bytes = AWidth * AHeight * ABytesPerPixel;
    if (bytes > MaxPlayBitmapBytes - FBitmapBytes)
        return false;
    FBitmapBytes += bytes;
    return true;
}
