/*
 * Decodes pictures and compares them pixel by pixel. PngPixels reads PNG bytes through Qt with a
 * check against the pixel budget; PixelDifference decodes both sides with the given reader and
 * hands them to ImageDifference, which checks that the result decoded, then the sizes, then
 * converts both to one format and reports the first differing pixel.
 */
#include "shrink/SamePixels.h"

#include <cstring>

#include "picture/PixelBudget.h"
#include "picture/QtReader.h"
#include "translations/Translated.h"

namespace {

bool Deep(const QImage& AImage)
{
    return AImage.format() == QImage::Format_RGBA64;
}

} // namespace

QImage PngPixels(std::string_view ABytes)
{
    // The lambda lets the reader refuse a picture whose width, height and bytes a pixel exceed the
    // budget.
    return ReadWithQt(reinterpret_cast<const unsigned char*>(ABytes.data()), ABytes.size(), TQtFormat::Png,
        [](QSize ASize, int64_t ABytesPerPixel) { return FitsPixelBudget(ASize.width(), ASize.height(), ABytesPerPixel); }, true);
}

std::optional<String> PixelDifference(std::string_view AOriginal, std::string_view AShrunk, const TPixelReader& ARead)
{
    const QImage original = ARead(AOriginal);
    if (original.isNull())
        return Translated("Shrink", "原图无法读取");
    return ImageDifference(original, ARead(AShrunk));
}

std::optional<String> ImageDifference(const QImage& AOriginal, const QImage& AShrunk)
{
    if (AShrunk.isNull())
        return Translated("Shrink", "缩小后的图片无法读取");
    if (AOriginal.size() != AShrunk.size())
        return Translated("Shrink", "缩小后的图片尺寸不同");
    // 8-bit samples widen to 16 exactly (v × 257), so a deep picture is compared with all its bits.
    const QImage::Format format = Deep(AOriginal) || Deep(AShrunk) ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
    const QImage original = AOriginal.convertedTo(format), shrunk = AShrunk.convertedTo(format);
    // Both images share size and format, so one row width serves both: RGBA64 is 8 bytes a pixel,
    // a 100-pixel row 800.
    const size_t rowBytes = size_t(original.width()) * size_t(original.depth() / 8), pixelBytes = size_t(original.depth() / 8);
    for (int y = 0; y < original.height(); ++y) {
        const uchar *a = original.constScanLine(y), *b = shrunk.constScanLine(y);
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        // The row differs somewhere, so this scan stops within it.
        size_t x = 0;
        while (std::memcmp(a + x * pixelBytes, b + x * pixelBytes, pixelBytes) == 0)
            ++x;
        // Row and column are given counted from 1.
        return Filled(Translated("Shrink", "第 %1 行第 %2 列的像素不同"), {Utf8ToString(std::to_string(y + 1)), Utf8ToString(std::to_string(x + 1))});
    }
    return std::nullopt;
}
