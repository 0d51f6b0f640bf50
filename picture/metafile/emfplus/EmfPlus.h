#pragma once
// EMF+ drawing: a file that carries only EMF+ is drawn from its EMF+ records; one that also
// carries EMF drawing records is drawn from those.
#include <QTransform>

#include "picture/Bytes.h"

class TMetafileCanvas;


// Whether the enhanced metafile's first EMF+ record is a header and it has no EMF records but its
// header, comments and end.
bool IsEmfPlusOnly(const TBytes& AData);
// Plays the EMF+ records of the comments onto the canvas, whose logical units are the reference
// device's pixels, at ADpi dots per inch.
void PlayEmfPlus(const TBytes& AData, TMetafileCanvas& ACanvas, double ADpi);
