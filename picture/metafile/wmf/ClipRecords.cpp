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

} // namespace wmf
