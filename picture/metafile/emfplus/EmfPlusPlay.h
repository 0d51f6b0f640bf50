#pragma once
// What a play of EMF+ records keeps from record to record: its objects, the parts of objects
// continued in later records, and the world and page transforms with their saved states.
#include <QTransform>
#include <cstdint>
#include <map>
#include <vector>

#include "picture/metafile/MetafileCanvas.h"
#include "picture/metafile/emfplus/EmfPlusObjects.h"

namespace emfplus {

struct TPlay {
    TPlay(TMetafileCanvas& ACanvas, double ADpi) : Canvas(ACanvas), Dpi(ADpi) {}

    TMetafileCanvas& Canvas;
    double Dpi; // of the reference device, whose pixels are the canvas's logical units
    std::map<uint8_t, TObject> Objects;
    std::map<uint8_t, std::vector<unsigned char>> Parts;
    QTransform World;
    QTransform Page; // the page unit and scale, in reference device pixels
    double PageScale = 1;
    std::vector<QTransform> Saved;

    void Apply() { Canvas.SetWorldTransform(World * Page); }
};

} // namespace emfplus
