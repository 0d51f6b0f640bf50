#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <tuple>

#include "EmbeddedFiles.h"
#include "common/PictureBytes.h"
#include "picture/QtReader.h"

// Pictures inside other pictures reach Qt's readers only in the formats they may have, with what
// reading them takes known and allowed first.
namespace {

struct TAsked {
    bool Asked = false;
    QSize Size;
    int64_t BytesPerPixel = 0;
};

QImage Read(const TFile& AFile, TQtFormat AFormat, TAsked& AAsked)
{
    return ReadWithQt(AFile.data(), AFile.size(), AFormat, [&](QSize ASize, int64_t ABytes) {
        AAsked = {true, ASize, ABytes};
        return true;
    });
}

TFile Png(const QImage& AImage)
{
    const QByteArray bytes = PictureBytes(AImage, "png");
    return TFile(bytes.begin(), bytes.end());
}

} // namespace

// Compressed text, which a reader inflates whole, never reaches it: the pixels are read, the text
// is not, though Qt's reader given the file reads it.
TEST(QtReaderTest, PngTextChunksAreLeftOut)
{
    constexpr size_t Text = size_t(4) << 20;
    const QByteArray png = PictureBytes(Filled(QSize(16, 16), Qt::darkCyan), "png");
    const TFile file = WithChunks(png, {{"zTXt", CompressedText(Text)}, {"zTXt", CompressedText(Text)}, {"tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'}}});
    TAsked asked;
    const QImage image = Read(file, TQtFormat::Png, asked);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::darkCyan));
    EXPECT_TRUE(image.textKeys().isEmpty());
    const QImage byQt = QImage::fromData(QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())), "png");
    EXPECT_EQ(byQt.text(QStringLiteral("Comment")).size(), qsizetype(Text)) << "the chunks are sound";
}

// Each format's reader is allowed what its pixels take while they are read: 16-bit samples twice
// what 8-bit ones take, a GIF's logical screen twice over; beyond the budget, or refused by the
// caller, nothing is read.
TEST(QtReaderTest, ReadingIsAllowedByWhatItTakes)
{
    struct TCase {
        const char* Name;
        TFile File;
        TQtFormat Format;
        QSize Size;
        int64_t BytesPerPixel;
    };
    const TCase cases[] = {
        {"8-bit PNG", Png(Filled(QSize(20, 10), Qt::red)), TQtFormat::Png, QSize(20, 10), 8},
        {"16-bit PNG", Png(Filled(QSize(20, 10), Qt::red, QImage::Format_RGBA64)), TQtFormat::Png, QSize(20, 10), 12},
        {"16-bit grey PNG", Png(Filled(QSize(20, 10), Qt::gray, QImage::Format_Grayscale16)), TQtFormat::Png, QSize(20, 10), 12},
        {"GIF", OnePixelGif(), TQtFormat::Gif, QSize(1, 1), 12},
        {"GIF of a wide screen", OnePixelGif(3000, 2), TQtFormat::Gif, QSize(3000, 2), 12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAsked asked;
        EXPECT_FALSE(Read(c.File, c.Format, asked).isNull());
        EXPECT_TRUE(asked.Asked);
        EXPECT_EQ(asked.Size, c.Size);
        EXPECT_EQ(asked.BytesPerPixel, c.BytesPerPixel);
        const QImage refused = ReadWithQt(c.File.data(), c.File.size(), c.Format, [](QSize, int64_t) { return false; });
        EXPECT_TRUE(refused.isNull());
    }
}

// What the walk refuses is never given to a reader: a GIF screen or a PNG beyond the budget, a
// TIFF of more strips than any picture needs, another format named as one of these, a file cut off.
TEST(QtReaderTest, UnsoundOrCostlyFilesAreRefusedBeforeTheReaderIsAsked)
{
    TFile wide = Png(Filled(QSize(4, 4), Qt::red));
    for (size_t at : {16, 20}) // the header chunk's width and height, 65536 each
        wide[at + 1] = 1, wide[at + 2] = 0, wide[at + 3] = 0;
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
    const TFile png = Png(Filled(QSize(4, 4), Qt::red));
    struct TCase {
        const char* Name;
        TFile File;
        TQtFormat Format;
    };
    const TCase cases[] = {
        {"a GIF screen of 65535 x 65535", OnePixelGif(65535, 65535), TQtFormat::Gif},
        {"a PNG of 65536 x 65536", wide, TQtFormat::Png},
        {"a TIFF of two million strips", TiffDirectory(16, 16, 1u << 21), TQtFormat::Tiff},
        {"a TIFF of no width", TiffDirectory(0, 16, 1), TQtFormat::Tiff},
        {"an SVG named as PNG", TFile(svg.begin(), svg.end()), TQtFormat::Png},
        {"a PNG cut off", TFile(png.begin(), png.begin() + 40), TQtFormat::Png},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAsked asked;
        EXPECT_TRUE(Read(c.File, c.Format, asked).isNull());
        EXPECT_FALSE(asked.Asked);
    }
    // A sound TIFF directory is allowed by its size and samples, whether or not a reader is there.
    TAsked asked;
    Read(TiffDirectory(16, 8, 1), TQtFormat::Tiff, asked);
    EXPECT_TRUE(asked.Asked);
    EXPECT_EQ(asked.Size, QSize(16, 8));
    EXPECT_EQ(asked.BytesPerPixel, 8);
}

TEST(QtReaderTest, FormatsAreKnownByTheirSignatures)
{
    const QByteArray png = PictureBytes(Filled(QSize(2, 2), Qt::red), "png");
    const TFile tiff = TiffDirectory(1, 1, 1), gif = OnePixelGif();
    const TFile gzip = {0x1F, 0x8B, 8, 0};
    EXPECT_EQ(QtFormatOf(reinterpret_cast<const unsigned char*>(png.data()), size_t(png.size())), TQtFormat::Png);
    EXPECT_EQ(QtFormatOf(gif.data(), gif.size()), TQtFormat::Gif);
    EXPECT_EQ(QtFormatOf(tiff.data(), tiff.size()), TQtFormat::Tiff);
    EXPECT_EQ(QtFormatOf(gzip.data(), gzip.size()), std::nullopt) << "a gzipped SVG";
}

// WebP is read only where it is named, its canvas size allowed first.
TEST(QtReaderTest, WebPIsReadWhereItIsNamedWithinItsCanvasSize)
{
    const QByteArray written = PictureBytes(Filled(QSize(12, 7), Qt::blue), "webp");
    ASSERT_FALSE(written.isEmpty()) << "Qt's image format plugins write WebP";
    const TFile webp(written.begin(), written.end());
    EXPECT_EQ(QtFormatOf(webp.data(), webp.size()), std::nullopt);
    TAsked asked;
    const QImage image = Read(webp, TQtFormat::WebP, asked);
    EXPECT_EQ(image.size(), QSize(12, 7));
    EXPECT_EQ(asked.Size, QSize(12, 7));
    EXPECT_EQ(qBlue(image.pixel(3, 3)), 255);

    // A lossy frame's 14-bit sizes, or a lossless one's, all ones: 16384 x 16384 pixels, beyond the
    // budget; and a file that ends within its header.
    TFile huge = webp;
    const size_t at = std::string(huge.begin(), huge.end()).find("VP8");
    ASSERT_NE(at, std::string::npos);
    if (huge[at + 3] == 'L') {
        huge[at + 9] = 0xFF, huge[at + 10] = 0xFF, huge[at + 11] = 0xFF, huge[at + 12] |= 0x0F;
    } else {
        huge[at + 14] = 0xFF, huge[at + 15] = 0x3F, huge[at + 16] = 0xFF, huge[at + 17] = 0x3F;
    }
    ASSERT_NE(huge[at + 3], 'X');
    for (const TFile& refused : {huge, TFile(webp.begin(), webp.begin() + 12)}) {
        TAsked none;
        EXPECT_TRUE(Read(refused, TQtFormat::WebP, none).isNull());
        EXPECT_FALSE(none.Asked);
    }
}
