#pragma once
// Enhanced metafiles: recognised by their header, checked record by record, and played.
#include <QPainter>
#include <QSize>

#include "picture/Bytes.h"
#include "picture/PlayWork.h"
#include "picture/metafile/emf/EmfRecords.h"

// Whether the bytes begin as an enhanced metafile: a header record with the format's signature,
// which the first 44 bytes hold.
bool IsEnhancedMetafile(const unsigned char* AData, size_t ASize);
// The picture's size at the screen's resolution from its frame, after checking every record;
// fails with "Metafile is not valid".
QSize CheckEnhancedMetafile(const TBytes& AData);
// Plays the records onto a painter, the picture's frame filling ATarget; answers the work spent.
TPlayWork PlayEnhancedMetafile(const TBytes& AData, QPainter& APainter, const QRectF& ATarget);
