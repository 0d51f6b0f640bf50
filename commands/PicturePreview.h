#pragma once
// A look at the picture a payload holds: every kind the picture container reads, and the web's
// kinds it refuses (PNG, GIF, WebP, SVG) through the bounded readers, drawn to fit a box.
#include <QImage>
#include <QSize>
#include <string_view>

#include "platform/String.h"

struct TPreview {
    QImage Image;    // null when there is nothing to show
    String Caption;  // "PNG 227 × 149", or why nothing is shown
};

TPreview PreviewPicture(std::string_view ABytes, QSize ABox);
