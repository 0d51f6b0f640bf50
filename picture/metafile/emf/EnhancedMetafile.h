#pragma once
// Enhanced metafiles: recognised by their header, checked record by record, and played.
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "picture/Bytes.h"
#include "picture/metafile/PlayWork.h"
#include "picture/metafile/emf/EmfRecords.h"

// Whether the bytes begin as an enhanced metafile: a header record with the format's signature,
// which the first 44 bytes hold.
bool IsEnhancedMetafile(const unsigned char* AData, size_t ASize);
// What the header and the records decide of the whole picture, once at load.
struct TEmfHeader {
    QSize Size;          // the frame at the screen's resolution
    QRectF FrameDevice;  // the frame in the reference device's pixels
    QSizeF ReferenceDpi; // the reference device's dots per inch
    bool EmfPlusOnly = false;
};

// The picture's header, after checking every record; fails with "Metafile is not valid".
TEmfHeader CheckEnhancedMetafile(const TBytes& AData);
// Plays the records onto a painter, the picture's frame filling ATarget; answers the work spent.
TPlayWork PlayEnhancedMetafile(const TBytes& AData, const TEmfHeader& AHeader, QPainter& APainter, const QRectF& ATarget);
