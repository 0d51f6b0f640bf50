/*
 * Tests ShrinkPicture, which hands PNG and JPEG bytes to a shrinker and returns any other bytes
 * unchanged, with a translated reason in KeptBecause. The pictures are gradients written by Qt
 * through PictureBytes. They are compared after decoding, so the shrunk bytes must decode to
 * exactly the original pixels.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "common/PictureBytes.h"
#include "shrink/Shrink.h"
#include "translations/Translated.h"

// Each kind of picture handed to its own shrinker, the same pixels in fewer bytes; any other kind
// kept as it is, saying why.
namespace {

// Converting to ARGB32 puts every decoded picture in one format, so PNG and JPEG results compare
// pixel by pixel.
QImage Decoded(const std::string& ABytes)
{
    return QImage::fromData(QByteArray::fromStdString(ABytes)).convertToFormat(QImage::Format_ARGB32);
}

QImage Gradient(QImage::Format AFormat = QImage::Format_RGB32)
{
    // Every channel stays below 256: at most 39*6 = 234, 23*10 = 230 and (39+23)*4 = 248.
    QImage image(40, 24, AFormat);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 10, (x + y) * 4));
    return image;
}

} // namespace

TEST(ShrinkPicture, PngAndJpegAreShrunkToTheSamePixels)
{
    // The PNG is written with an alpha channel and the JPEG without one.
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {{"PNG", PictureBytes(Gradient(QImage::Format_ARGB32), "PNG").toStdString()},
        {"JPEG", PictureBytes(Gradient(), "JPEG").toStdString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(c.Bytes.empty());
        const TShrunk shrunk = ShrinkPicture(c.Bytes, ShrinkWorkFor(c.Bytes.size()));
        // A shrunk picture gives no reason, is smaller, and names at least one removed part.
        EXPECT_FALSE(shrunk.KeptBecause.has_value());
        EXPECT_LT(shrunk.Bytes.size(), c.Bytes.size());
        EXPECT_FALSE(shrunk.Removed.empty());
        EXPECT_EQ(Decoded(shrunk.Bytes), Decoded(c.Bytes));
    }
}

TEST(ShrinkPicture, OtherKindsAreKeptWithTheReason)
{
    // The SVG holds a comment that could be dropped, yet it is kept like the BMP, the plain text
    // and the empty input, because only PNG and JPEG are handled.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><!-- shorter without --></svg>";
    for (const std::string& bytes : {svg, PictureBytes(Gradient(), "BMP").toStdString(), std::string("plain text"), std::string()}) {
        SCOPED_TRACE(bytes.substr(0, 8));
        const TShrunk kept = ShrinkPicture(bytes, ShrinkWorkFor(bytes.size()));
        EXPECT_EQ(kept.Bytes, bytes);
        EXPECT_TRUE(kept.Removed.empty());
        // The reason is compared with the translated text, so the test follows the current
        // translation.
        EXPECT_EQ(kept.KeptBecause, Translated("Shrink", "只压缩 PNG 和 JPEG 图片"));
    }
}
