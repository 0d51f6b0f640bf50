#pragma once
// Windows metafiles with the placeable header that gives their size: recognised by the header,
// checked record by record, and played.
#include <QPainter>
#include <QRectF>
#include <QSize>

#include "picture/Bytes.h"
#include "picture/metafile/PlayWork.h"
#include "picture/metafile/wmf/WmfRecords.h"

// Whether the bytes begin with a placeable header: its key and its checksum.
bool IsPlaceableMetafile(const unsigned char* AData, size_t ASize);
// What the placeable header decides of the whole picture, once at load.
struct TWmfHeader {
    QSize Size; // the box at the screen's resolution
    QRectF Box; // in logical units
};

// The picture's header, after checking the metafile header and every record; fails with
// "Metafile is not valid".
TWmfHeader CheckPlaceableMetafile(const TBytes& AData);
// Plays the records onto a painter, the bounding box filling ATarget; answers the work spent.
TPlayWork PlayPlaceableMetafile(const TBytes& AData, const TWmfHeader& AHeader, QPainter& APainter, const QRectF& ATarget);
