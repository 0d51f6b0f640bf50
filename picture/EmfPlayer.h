#pragma once
// Plays an enhanced metafile's records onto a painter, the picture's frame filling ATarget.
#include <QPainter>

#include "picture/Bytes.h"

void PlayEnhancedMetafile(const TBytes& AData, QPainter& APainter, const QRectF& ATarget);
