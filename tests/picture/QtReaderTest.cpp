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

TFile Png(const QImage& AImage, bool AInterlaced = false)
{
    const QByteArray bytes = PictureBytes(AImage, "png", AInterlaced);
    return TFile(bytes.begin(), bytes.end());
}

enum : unsigned { Short = 3, Long = 4 };

// A TIFF of AWidth x AHeight of ASamples samples of ABits each, of sample format AFormat (1 whole
// numbers, 3 floating point), uncompressed in one strip of zeros (the strip left out when it would
// be large).
TFile TiffOfSamples(uint32_t AWidth, uint32_t AHeight, uint32_t ASamples, uint32_t ABits, uint32_t AFormat)
{
    constexpr size_t Entries = 11, MaxStrip = 1 << 20;
    const uint32_t arrays = TiffTail(Entries), strip = arrays + 4 * ASamples, stripBytes = AWidth * AHeight * ASamples * ABits / 8;
    TFile tail;
    for (uint32_t i = 0; i < ASamples; ++i)
        PutWord(tail, ABits);
    for (uint32_t i = 0; i < ASamples; ++i)
        PutWord(tail, AFormat);
    if (stripBytes <= MaxStrip)
        tail.resize(tail.size() + stripBytes);
    return TiffOf({{256, Long, 1, AWidth}, {257, Long, 1, AHeight}, {258, Short, ASamples, arrays}, {259, Short, 1, 1},
                      {262, Short, 1, ASamples >= 3 ? 2u : 1u}, {273, Long, 1, strip}, {277, Short, 1, ASamples}, {278, Long, 1, AHeight},
                      {279, Long, 1, stripBytes}, {338, Short, 1, 2}, {339, Short, ASamples, arrays + 2 * ASamples}},
        tail);
}

// An 8-bit grey TIFF of AWidth x AHeight of the value AGrey, its tags in the order of ATags (of
// width, height, bits, compression, photometric, offset, samples, rows, byte count, and another
// width and height of 16384).
TFile GreyTiff(uint32_t AWidth, uint32_t AHeight, unsigned char AGrey, const std::vector<int>& ATags = {0, 1, 2, 3, 4, 5, 6, 7, 8})
{
    const std::tuple<unsigned, unsigned, uint32_t, uint32_t> tags[] = {{256, Long, 1, AWidth}, {257, Long, 1, AHeight}, {258, Short, 1, 8},
        {259, Short, 1, 1}, {262, Short, 1, 1}, {273, Long, 1, TiffTail(ATags.size())}, {277, Short, 1, 1}, {278, Long, 1, AHeight},
        {279, Long, 1, AWidth * AHeight}, {256, Long, 1, 16384}, {257, Long, 1, 16384}};
    std::vector<std::tuple<unsigned, unsigned, uint32_t, uint32_t>> entries;
    for (int tag : ATags)
        entries.push_back(tags[tag]);
    return TiffOf(entries, TFile(AWidth * AHeight, AGrey));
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
// what 8-bit ones take, 32-bit float ones four times, a GIF's logical screen twice over; beyond
// the budget, or refused by the caller, nothing is read.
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
        {"interlaced PNG", Png(Filled(QSize(13, 7), Qt::red, QImage::Format_ARGB32), true), TQtFormat::Png, QSize(13, 7), 8},
        {"interlaced 16-bit PNG", Png(Filled(QSize(9, 11), Qt::red, QImage::Format_RGBA64), true), TQtFormat::Png, QSize(9, 11), 12},
        {"8-bit TIFF", GreyTiff(5, 3, 0x80), TQtFormat::Tiff, QSize(5, 3), 8},
        {"32-bit float TIFF", TiffOfSamples(3, 2, 4, 32, 3), TQtFormat::Tiff, QSize(3, 2), 20},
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

// Reading is priced in time as well as in bytes before the reader is asked: by the samples a pixel
// has and their depth, a GIF's screen, its frame and what its codes decode to. Pictures of ordinary
// sizes stay within the time; those within the bytes whose reading takes longer do not.
TEST(QtReaderTest, ReadingIsPricedInTimeBeforeTheReaderIsAsked)
{
    const TFile smallPng = Png(Filled(QSize(4, 4), Qt::red, QImage::Format_ARGB32)), smallDeepPng = Png(Filled(QSize(4, 4), Qt::red, QImage::Format_RGBA64));
    struct TCase {
        const char* Name;
        TFile File;
        TQtFormat Format;
        bool Allowed;
    };
    const TCase cases[] = {
        {"a 24-megapixel 8-bit RGBA PNG", ResizedPng(smallPng, 6000, 4000), TQtFormat::Png, true},
        {"a 36-megapixel 16-bit RGBA PNG", ResizedPng(smallDeepPng, 6000, 6000), TQtFormat::Png, false},
        {"a 24-megapixel 8-bit RGB TIFF", TiffOfSamples(6000, 4000, 3, 8, 1), TQtFormat::Tiff, true},
        {"a 25-megapixel 32-bit float RGBA TIFF", TiffOfSamples(5000, 5000, 4, 32, 3), TQtFormat::Tiff, false},
        {"a GIF frame of 65535 x 65535 on a screen of 1 x 1", GifOf(1, 1, QRect(0, 0, 65535, 65535), GifSubBlocks({0x44, 0x01}, 2)), TQtFormat::Gif, false},
        {"a GIF frame of 1 x 1 at 65534, 65534", GifOf(1, 1, QRect(65534, 65534, 1, 1), GifSubBlocks({0x44, 0x01}, 2)), TQtFormat::Gif, false},
        {"a GIF frame of 1 x 1 whose codes decode to 8 million pixels", GifOf(1, 1, QRect(0, 0, 1, 1), GifSubBlocks(LongRunCodes(1), 2)), TQtFormat::Gif, true},
        {"a GIF frame of 1 x 1 whose codes decode to 250 million pixels", GifOf(1, 1, QRect(0, 0, 1, 1), GifSubBlocks(LongRunCodes(30), 2)), TQtFormat::Gif, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAsked asked;
        const QImage image = Read(c.File, c.Format, asked);
        EXPECT_EQ(asked.Asked, c.Allowed);
        if (!c.Allowed) {
            EXPECT_TRUE(image.isNull());
        }
    }
}

// The data a PNG reader inflates whole is inflated within the rows it needs, or refused: data that
// inflates beyond them, however small the picture.
TEST(QtReaderTest, PngDataBeyondItsRowsIsRefused)
{
    const TFile png = Png(Filled(QSize(1, 1), Qt::red));
    const QByteArray zeros = qCompress(QByteArray(1 << 20, 0), 9).mid(4); // without Qt's length
    const TFile beyond = WithChunks(QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())), {{"IDAT", TFile(zeros.begin(), zeros.end())}});
    TAsked asked;
    EXPECT_TRUE(Read(beyond, TQtFormat::Png, asked).isNull());
    EXPECT_FALSE(asked.Asked);
    EXPECT_FALSE(Read(png, TQtFormat::Png, asked).isNull()) << "its own data is within its row";
}

// A TIFF directory that gives a tag twice is refused, since readers take the first and we would
// take the last; one whose tags are out of order is read as its tags say.
TEST(QtReaderTest, TiffTagsAreTakenOnceInAnyOrder)
{
    // The size given twice: 16384 x 16384 first, 16 x 16 where the directory's own entries are.
    const TFile twice = GreyTiff(16, 16, 0x80, {9, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    TAsked asked;
    EXPECT_TRUE(Read(twice, TQtFormat::Tiff, asked).isNull());
    EXPECT_FALSE(asked.Asked);

    const QImage unordered = Read(GreyTiff(6, 4, 0x40, {1, 8, 0, 2, 7, 3, 4, 6, 5}), TQtFormat::Tiff, asked);
    EXPECT_TRUE(asked.Asked);
    EXPECT_EQ(asked.Size, QSize(6, 4));
    ASSERT_EQ(unordered.size(), QSize(6, 4));
    EXPECT_EQ(qGray(unordered.pixel(5, 3)), 0x40);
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
