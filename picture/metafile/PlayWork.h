#pragma once
// What one play of a metafile has spent of its bounds: clip work in rectangles handled, edge work
// in cells a rasteriser visits, draw work in pixels touched (weighted by what filling each costs)
// and set-ups; the bound on draw work, which grows with the area drawn onto; and whether any of
// the three was spent, so that the play drew nothing more.
#include <cstdint>

struct TPlayWork {
    int64_t Clip = 0, Edge = 0, Draw = 0;
    int64_t DrawBound = 0;
    bool Spent = false;
};
