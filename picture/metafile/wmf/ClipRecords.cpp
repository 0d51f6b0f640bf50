#include "picture/metafile/wmf/WmfHandlers.h"

namespace wmf {

void PlayIntersectClipRect(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.IntersectClipRect(AP.Box(0));
}

void PlayExcludeClipRect(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    ACanvas.ExcludeClipRect(AP.Box(0));
}

// The region at the index, in logical units as the region records hold them, becomes the clip;
// index 0 where no region is turns the clip off, as players read that record.
void PlaySelectClipRegion(TMetafileCanvas& ACanvas, const TParameters& AP)
{
    const std::vector<QRectF>* rects = ACanvas.ObjectRegion(AP.U(0));
    if (!rects) {
        if (AP.U(0) == 0)
            ACanvas.SelectClipRegion(std::nullopt, TMetafileCanvas::TClipCombine::Copy);
        return;
    }
    const QTransform toDevice = ACanvas.LogicalToDevice();
    std::vector<QRectF> device;
    device.reserve(rects->size());
    for (const QRectF& rect : *rects)
        device.push_back(toDevice.mapRect(rect.normalized()));
    ACanvas.SelectClipRegion(std::move(device), TMetafileCanvas::TClipCombine::Copy);
}

} // namespace wmf
