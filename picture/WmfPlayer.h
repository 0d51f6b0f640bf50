#pragma once
// Plays a placeable metafile's records onto a painter, its bounding box filling ATarget.
#include <QPainter>

#include "picture/Bytes.h"

void PlayPlaceableMetafile(const TBytes& AData, QPainter& APainter, const QRectF& ATarget);
