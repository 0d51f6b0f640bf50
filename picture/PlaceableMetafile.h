#pragma once
// Windows metafiles with the placeable header that gives their size: recognised by the header,
// checked record by record, and played.
#include <QPainter>
#include <QSize>

#include "picture/Bytes.h"
#include "picture/PlayWork.h"
#include "picture/metafile/wmf/WmfRecords.h"

// Whether the bytes begin with a placeable header: its key and its checksum.
bool IsPlaceableMetafile(const unsigned char* AData, size_t ASize);
// The picture's size at the screen's resolution from the header's box, after checking the
// metafile header and every record; fails with "Metafile is not valid".
QSize CheckPlaceableMetafile(const TBytes& AData);
// Plays the records onto a painter, the bounding box filling ATarget; answers the work spent.
TPlayWork PlayPlaceableMetafile(const TBytes& AData, QPainter& APainter, const QRectF& ATarget);
