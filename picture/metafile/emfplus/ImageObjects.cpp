#include "picture/metafile/emfplus/EmfPlusObjects.h"

#include "picture/JpegImage.h"
#include "picture/QtReader.h"

// Image objects: bitmaps of pixels or of an image file.
namespace emfplus {

// An image object's bitmap: version, kind (a bitmap), width, height, stride, pixel format, how
// the pixels are kept (as they are, or as an image file), then the pixels (after a palette for
// indexed formats) or the file. Pixels of its size are taken from the canvas's bitmap budget.
QImage ImageObject(const TRecord& AData, TMetafileCanvas& ACanvas)
{
    enum : uint32_t { BitmapImage = 1, PixelData = 0, Compressed = 1, Indexed = 0x00010000, HasAlpha = 0x00040000, Premultiplied = 0x00080000 };
    constexpr size_t PixelsAt = 28;
    if (AData.U32(4) != BitmapImage)
        return {}; // a metafile within: not drawn
    const int64_t width = AData.I32(8), height = AData.I32(12), stride = AData.I32(16);
    const uint32_t format = AData.U32(20);
    if (AData.U32(24) == Compressed) { // the image files the format allows, each through its bounded reader
        if (!AData.Has(PixelsAt, 4))
            return {};
        const unsigned char* file = AData.At(PixelsAt);
        const size_t size = AData.Size() - PixelsAt;
        if (IsJpegData(file, size))
            return ACanvas.Jpeg(file, size);
        const std::optional<TQtFormat> format = QtFormatOf(file, size);
        if (!format)
            return {};
        return ReadWithQt(file, size, *format, [&](QSize ASize, int64_t ABytes) { return ACanvas.TakeBitmapPixels(ASize.width(), ASize.height(), ABytes); });
    }
    const int bits = (format >> 8) & 0xFF;
    if (AData.U32(24) != PixelData || width <= 0 || height <= 0 || stride < (width * bits + 7) / 8 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return {};
    size_t at = PixelsAt;
    std::vector<QRgb> palette;
    if (format & Indexed) { // style flags, count, the colours
        for (uint32_t i = 0; i < AData.U32(at + 4) && i < 256 && AData.Has(at + 8 + 4 * size_t(i), 4); ++i)
            palette.push_back(AData.U32(at + 8 + 4 * size_t(i)));
        at += 8 + 4 * size_t(std::min<uint32_t>(AData.U32(at + 4), uint32_t(AData.Size())));
    }
    if (!AData.Has(at, size_t(stride) * size_t(height)) || !ACanvas.TakeBitmapPixels(width, height))
        return {};
    QImage image(int(width), int(height), format & Premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const unsigned char* row = AData.At(at + size_t(stride) * size_t(y));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (bits <= 8) {
                const unsigned index = (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1u << bits) - 1);
                line[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            } else if (bits == 24) {
                line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
                const QRgb bgra = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]);
                line[x] = format & HasAlpha ? bgra : bgra | 0xFF000000;
            }
        }
    }
    return image;
}

} // namespace emfplus
