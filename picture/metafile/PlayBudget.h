#pragma once
// What one play of a metafile may spend, and has: clip work in rectangles handled, edge work in
// cells a rasteriser visits, draw work in pixels touched (weighted by what filling each costs) and
// set-ups, and the pixel memory of the bitmaps its records hold. Once any of the works is spent
// the play draws nothing more, so that no record sequence costs more than real pictures ever need.
#include <cstdint>

#include "picture/metafile/PlayWork.h"

class TPlayBudget {
public:
    // What a pixel costs: of one opaque colour; of a translucent colour or by a raster operation;
    // of a pattern, gradient or texture, of an image, of a glyph, of a clip mask; of an image
    // smoothed or blended, or of shading worked out pixel by pixel.
    static constexpr int64_t PlainPixel = 1, BlendedPixel = 4, RichPixel = 16, CostlyPixel = 64;
    // What setting up costs, shown or not: a shape (a fill, a line, an image), a glyph, a glyph's
    // outline built and filled with many others (a font's unhinted outline loaded, its curves cut
    // to the tiles it is filled in), a rectangle of a region or a gradient, a gradient's colour stop.
    static constexpr int64_t ShapeSetUp = 1024, GlyphSetUp = 2048, GlyphOutlineSetUp = 16384, RectangleSetUp = 128, StopSetUp = 32;

    // ATargetPixels: the pixels of the area the play draws onto.
    explicit TPlayBudget(int64_t ATargetPixels);

    // Whether the play has spent its clip, edge or draw work.
    bool Exhausted() const;
    TPlayWork Work() const { return {FClipWork, FEdgeWork, FDrawWork, FDrawBound, Exhausted()}; }

    void SpendClip(int64_t ARectangles) { FClipWork += ARectangles; }
    // Counts the cells rasterising something will visit: false when that leaves nothing to spend.
    bool SpendEdges(int64_t ACells);
    // The edge work left, to be spent by one who counts it down; what is left afterwards is given back.
    int64_t EdgesLeft() const { return MaxEdgeWork - FEdgeWork; }
    void SetEdgesLeft(int64_t ALeft) { FEdgeWork = MaxEdgeWork - ALeft; }
    // Counts drawing APixels pixels at APixelCost each, after ASetUp: false when none of them shows
    // or the play has nothing left to spend, and then it is not drawn.
    bool SpendDrawing(int64_t APixels, int64_t APixelCost, int64_t ASetUp);
    // Counts building the outlines of AGlyphs glyphs, or setting up ACount rectangles of a region or
    // gradient: false when that leaves nothing to spend.
    bool SpendGlyphOutlines(int64_t AGlyphs);
    bool SpendRectangles(int64_t ACount);
    // The JPEG blocks the draw work left pays for, and those of them used.
    int64_t JpegBlocksLeft() const;
    void SpendJpegBlocks(int64_t ABlocks);
    // Whether a bitmap of AWidth x AHeight pixels of ABytesPerPixel each fits what is left of the
    // bitmaps' memory; it is taken from it when it does.
    bool TakeBitmapPixels(int64_t AWidth, int64_t AHeight, int64_t ABytesPerPixel);

private:
    // Clip work one play may spend: thousands of changes of clips thousands of rectangles complex,
    // well over a second; real pictures use a tiny part of it.
    static constexpr int64_t MaxClipWork = int64_t(1) << 24;
    // Cells a rasteriser may visit for the edges of one play's shapes and clip paths: eight times
    // what the largest corpus picture needs, a second or so of drawing.
    static constexpr int64_t MaxEdgeWork = int64_t(1) << 24;

    int64_t FClipWork = 0;
    int64_t FEdgeWork = 0;
    int64_t FDrawWork = 0;
    int64_t FDrawBound = 0;
    int64_t FBitmapBytes = 0;
};
