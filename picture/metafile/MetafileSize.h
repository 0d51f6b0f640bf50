#pragma once
// What both metafile formats' checks share: the one message of a broken metafile, and a length
// in the file's units as screen pixels.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "picture/Graphic.h"

inline EInvalidGraphic InvalidMetafile()
{
    return EInvalidGraphic(u"Metafile is not valid");
}

// The screen's dots per inch, at which metafiles are shown at their own size.
constexpr int ScreenDpi = 96;

// |ALength| units of which AUnitsPerInch make an inch, as whole screen pixels, rounded, as the
// screen's size conversions do; some producers give the frame or box from right to left. Beyond
// 65536 pixels a picture is taken for broken.
inline int ScreenPixels(int64_t ALength, int64_t AUnitsPerInch)
{
    const double size = std::abs(static_cast<double>(ALength) * ScreenDpi / static_cast<double>(AUnitsPerInch));
    if (size > 65536)
        throw InvalidMetafile();
    return static_cast<int>(std::lround(size));
}
