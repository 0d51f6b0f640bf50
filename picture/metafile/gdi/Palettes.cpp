/*
 * Holds the twenty stock palette colours, built once and returned by reference.
 */
#include "picture/metafile/gdi/Palettes.h"

namespace gdi {

const std::vector<QRgb>& DefaultPaletteColours()
{
    // A function-local static is built on the first call and lives to program end, so the returned
    // reference stays valid.
    static const std::vector<QRgb> colours = {qRgb(0, 0, 0), qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(128, 128, 0), qRgb(0, 0, 128),
        qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(192, 220, 192), qRgb(166, 202, 240), qRgb(255, 251, 240),
        qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 255),
        qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return colours;
}

} // namespace gdi
