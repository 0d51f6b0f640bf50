/*
 * Clip records read their fields from offset 8 on: a point, a rectangle, a mode or a region. Each
 * handler passes them to one canvas clip call, with the mode's 32-bit integer cast straight to
 * TClipCombine.
 */
#include "picture/metafile/emf/EmfHandlers.h"

#include "picture/metafile/emf/EmfFields.h"

namespace emf {

void PlayOffsetClipRgn(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.OffsetClipRegion(ARecord.Point(8));
}

void PlayExcludeClipRect(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.ExcludeClipRect(ARecord.Box(8));
}

void PlayIntersectClipRect(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.IntersectClipRect(ARecord.Box(8));
}

void PlaySelectClipPath(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    ACanvas.SelectClipPath(static_cast<TMetafileCanvas::TClipCombine>(ARecord.I32(8)));
}

// Region clip: size of the region data, mode, data.
void PlayExtSelectClipRgn(TMetafileCanvas& ACanvas, const TRecord& ARecord, TEmfRecord)
{
    const uint32_t regionSize = ARecord.U32(8);
    // A region size of zero skips reading the region and passes std::nullopt together with the
    // mode.
    ACanvas.SelectClipRegion(regionSize ? Region(ARecord, 16, regionSize) : std::nullopt, static_cast<TMetafileCanvas::TClipCombine>(ARecord.I32(12)));
}

} // namespace emf
