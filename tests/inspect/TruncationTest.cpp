/*
 * Checks that TruncationOf tells data cut short from whole data, for each kind of file the
 * inspector recognises. Each case pairs a whole file, built here or by the data file helpers, with
 * the places it is cut at and the total size the truncation should report for each cut. The whole
 * file must give no truncation. Every cut must keep the same media type, report the bytes kept as
 * Have, and report Needs as the expected size, or as nothing where the cut leaves no way to know
 * it. Further tests cover bytes after a file's end, headers with extreme lengths and counts, and
 * real corpus pictures.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "DataFiles.h"
#include "common/Files.h"
#include "common/PictureBytes.h"
#include "inspect/DataKind.h"
#include "inspect/Truncation.h"

namespace {

namespace fs = std::filesystem;

// Reads four bytes from AAt as a big-endian number, as PNG and JPEG store their lengths. The
// caller must make sure four bytes exist from AAt on, because operator[] does not check.
uint32_t Big32At(const std::string& ABytes, size_t AAt)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(ABytes[AAt + i]);
    return value;
}

// Qt writes the picture, so the bytes follow the real format rather than a handmade layout. The
// pattern stays within a byte for the default size: x * 10 is at most 230 for 24 columns, and y *
// 15 is at most 225 for 16 rows.
std::string QtPicture(const char* AFormat, QSize ASize = QSize(24, 16))
{
    QImage image = Filled(ASize, Qt::darkCyan);
    for (int y = 0; y < image.height(); ++y) // a pattern, so that the pixel data is more than a run
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 15, (x * y) % 256));
    return PictureBytes(image, AFormat).toStdString();
}

struct TCut {
    // A prefix length: the cut keeps bytes [0, At).
    size_t At;                    // the bytes kept
    // nullopt means the data is cut but its full size cannot be told from what is kept.
    std::optional<int64_t> Needs; // what the truncation says the data needs
};

struct TCutCase {
    std::string Name;
    std::string Bytes;
    std::vector<TCut> Cuts;
};

std::optional<int64_t> None()
{
    return std::nullopt;
}

int64_t SizeOf(const std::string& ABytes)
{
    return static_cast<int64_t>(ABytes.size());
}

// A PNG chunk's length field sits four bytes before its type, so data is where the image data
// chunk starts. Its data begins at data + 8, and the chunk ends at data + 12 + length, which
// includes the four-byte check. A cut halfway through the data therefore needs exactly that end.
// The first cut, at 20, falls inside the 8-byte signature plus the 13-byte header chunk with its
// 12 bytes of framing, so it needs 33.
TCutCase PngCase()
{
    const std::string png = QtPicture("PNG");
    const size_t data = png.find("IDAT") - 4;
    const uint32_t length = Big32At(png, data);
    return {"PNG", png,
        {{20, 33}, // in the header chunk
            {data + 8 + length / 2, static_cast<int64_t>(data + 12 + length)},
            {png.size() - 12, None()}, // before the end chunk
            {png.size() - 1, SizeOf(png)}}};
}

// Taking the low 16 bits of the four bytes read at 2 gives the big-endian word at offsets 4 and 5,
// which is the first segment's length. That segment then ends at 4 plus that length. Once a cut
// lands in the scan data or later, no length field says where the file ends, so those cuts expect
// None.
TCutCase JpegCase()
{
    const std::string jpeg = QtPicture("JPEG");
    const size_t scan = jpeg.find("\xFF\xDA"s);
    return {"JPEG", jpeg,
        {{4, 6}, // in the first marker
            {10, 4 + Big32At(jpeg, 2) % 0x10000}, // in the first segment
            {(scan + jpeg.size()) / 2, None()},   // in the scan
            {jpeg.size() - 2, None()},            // before the end marker
            {jpeg.size() - 1, None()}}};
}

// From a cut at 30 onwards, the header read so far is enough to give the whole file's size.
TCutCase BmpCase(std::string ABmp, const char* AName)
{
    return {AName, ABmp, {{4, 18}, {30, SizeOf(ABmp)}, {ABmp.size() / 2, SizeOf(ABmp)}, {ABmp.size() - 1, SizeOf(ABmp)}}};
}

// A bitmap whose file header leaves its size out, as writers may: its pixels still tell.
std::string BmpWithoutFileSize()
{
    // Zeroes the four bytes at offset 2, the file header's total size, so the size has to come
    // from the pixel header instead.
    std::string bmp = QtPicture("BMP");
    bmp.replace(2, 4, 4, '\0');
    return bmp;
}

// The ZIP and PDF cuts expect None because neither format gives its total size near the start. The
// commented ZIP becomes measurable only once its cut keeps the end record's comment length.
std::vector<TCutCase> CutCases()
{
    const std::string gif = GifFile(), webp = RiffFile("WEBP", "VP8L"), wav = RiffFile("WAVE", "fmt "), icon = IconFile();
    const std::string woff = WoffFile("wOFF", 44), woff2 = WoffFile("wOF2", 48), pdf = PdfFile(), zip = ZipFile();
    const std::string commented = ZipFile("made by a test"), bmp = BmpWithoutFileSize();
    // A cut at end keeps everything before the end marker, and a cut at end + 4 keeps all of it
    // but its last character.
    const size_t end = pdf.find("%%EOF");
    return {
        PngCase(),
        JpegCase(),
        {"GIF", gif, {{10, 13}, {22, 27}, {150, 295}, {396, 397}}},
        {"WebP", webp, {{16, 40}, {30, 40}, {39, 40}}},
        {"WAV", wav, {{16, 40}, {30, 40}, {39, 40}}},
        BmpCase(QtPicture("BMP"), "BMP"),
        {"BMP without its file size", bmp, {{30, 54}, {bmp.size() / 2, SizeOf(bmp)}, {bmp.size() - 1, SizeOf(bmp)}}},
        {"ICO", icon, {{5, 6}, {20, 38}, {60, 128}, {127, 128}}},
        {"WOFF", woff, {{8, 44}, {30, 60}, {59, 60}}},
        {"WOFF2", woff2, {{8, 48}, {50, 60}, {59, 60}}},
        {"TrueType", SfntFile("\0\1\0\0"s), {{8, 12}, {20, 44}, {50, 76}, {75, 76}}},
        {"OpenType", SfntFile("OTTO"), {{8, 12}, {20, 44}, {50, 76}, {75, 76}}},
        {"PDF", pdf, {{9, None()}, {pdf.size() / 2, None()}, {end, None()}, {end + 4, None()}}},
        {"ZIP", zip, {{10, None()}, {40, None()}, {zip.size() - 22, None()}, {zip.size() - 1, None()}}},
        {"ZIP with a comment", commented, {{commented.size() - 20, None()}, {commented.size() - 2, SizeOf(commented)}}},
    };
}

} // namespace

// The assertion at the top of each case keeps every file longer than the shortest cut's reach.
TEST(TruncationTest, DataCutShortIsFoundAndWholeDataIsNot)
{
    for (const TCutCase& c : CutCases()) {
        SCOPED_TRACE(c.Name);
        ASSERT_GT(c.Bytes.size(), 20u);
        EXPECT_EQ(TruncationOf(c.Bytes), std::nullopt);
        for (const TCut& cut : c.Cuts) {
            SCOPED_TRACE(cut.At);
            const std::string_view kept = std::string_view(c.Bytes).substr(0, cut.At);
            // The cut must still be recognised as the same kind. Otherwise a missing truncation
            // would come from the detection failing, not from the measuring.
            ASSERT_STREQ(DataKindOf(kept).MediaType, DataKindOf(c.Bytes).MediaType);
            const std::optional<TTruncation> truncation = TruncationOf(kept);
            ASSERT_TRUE(truncation.has_value());
            EXPECT_EQ(truncation->Have, static_cast<int64_t>(cut.At));
            EXPECT_EQ(truncation->Needs, cut.Needs);
        }
    }
}

// Anything after a format's own end, such as padding, appended updates, or a WAV whose length
// field was left at its largest value, must not count as cut short.
TEST(TruncationTest, BytesAfterTheEndAreNoTruncation)
{
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"PNG", QtPicture("PNG") + "trailing"},
        {"JPEG", QtPicture("JPEG") + std::string(100, '\0')},
        {"JPEG with fill bytes and restart markers", "\xFF\xD8\xFF\xFF\xDA\0\x02\x12\xFF\0\x34\xFF\xD3\x56\xFF\xFF\xD9"s},
        {"GIF", GifFile() + "\n"},
        {"WebP", RiffFile("WEBP", "VP8 ") + "more"},
        {"ICO", IconFile() + "x"},
        {"PDF with an update after the end", PdfFile() + "\n% an appended line\n"},
        {"empty ZIP", "PK\5\6"s + std::string(18, '\0')},
        {"WAV streamed without its length", "RIFF\xFF\xFF\xFF\xFFWAVEfmt "s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TruncationOf(c.Bytes), std::nullopt);
    }
}

// Lengths and counts at their largest: what the data needs is said without overflow; fields
// no file of the kind can have make the data broken, not cut.
TEST(TruncationTest, HostileHeadersAreMeasuredWithoutOverflow)
{
    // The signature and header chunk only, 33 bytes, so that whatever follows is read as the next
    // chunk's length and type.
    const std::string png = QtPicture("PNG").substr(0, 33);
    std::string bmp = QtPicture("BMP").substr(0, 54);
    bmp.replace(2, 4, 4, '\0');
    // Builds the 54-byte header with the width at offset 18, the height at 22, one plane at 26 and
    // the bit count at 28, keeping the rest as Qt wrote it. The file size is zeroed, so Needs must
    // come from width, height and bits.
    const auto bmpOf = [&](uint32_t AWidth, uint32_t AHeight, uint32_t ABits) {
        return bmp.substr(0, 18) + Little32Bytes(AWidth) + Little32Bytes(AHeight) + "\1\0"s + Little16Bytes(ABits) + bmp.substr(30);
    };
    // Needs is computed in 64 bits. For example, a 32-bit BMP of 0x10000 by 0x10000 pixels needs
    // 0x10000 * 0x10000 * 4 = 2^34 bytes after its 54-byte header. A PNG chunk length of
    // 0xFFFFFFFF gives 33 + 12 + 0xFFFFFFFF, and Have is 41, the 33 bytes plus the length and type
    // just read.
    const struct {
        const char* Name;
        std::string Bytes;
        std::optional<TTruncation> Expected;
    } cases[] = {
        {"PNG chunk of the largest length", png + "\x7F\xFF\xFF\xFFIDAT", TTruncation {41, 33 + 12 + 0x7FFFFFFFll}},
        {"PNG chunk longer than PNG allows", png + "\xFF\xFF\xFF\xFFIDAT"s, TTruncation {41, 33 + 12 + 0xFFFFFFFFll}},
        {"JPEG segment shorter than its length field", "\xFF\xD8\xFF\xE0\0\x01xx"s, std::nullopt},
        {"JPEG without a marker where one belongs", "\xFF\xD8\xFF\xE0\0\x02\x12\x34"s, std::nullopt},
        {"GIF of an unknown block", GifFile().substr(0, 19) + "\x99"s, std::nullopt},
        {"BMP of rows no data can hold", bmpOf(0x7FFFFFFF, 0x7FFFFFFF, 64), std::nullopt},
        {"BMP of a bit count no bitmap has", bmpOf(16, 16, 7), std::nullopt},
        {"BMP of 16 GB", bmpOf(0x10000, 0x10000, 32), TTruncation {54, 54 + (int64_t {1} << 34)}},
        {"BMP of a header no bitmap has", "BM\0\0\0\0\0\0\0\0\0\0\0\0\x0D\0\0\0\1\0\1\0"s, std::nullopt},
        {"ICO of the most entries", "\0\0\1\0\xFF\xFF"s, TTruncation {6, 6 + 16 * 0xFFFFll}},
        {"ICO entry at the furthest offset", "\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s,
            TTruncation {22, 2 * 0xFFFFFFFFll}},
        {"TrueType of the most tables", "\0\1\0\0\x04\0\0\0\0\0\0\0"s, TTruncation {12, 12 + 16 * 1024}},
        {"WOFF of the longest length", "wOFF\0\1\0\0\xFF\xFF\xFF\xFF"s, TTruncation {12, 0xFFFFFFFFll}},
        {"ZIP comment of the longest length", "PK\5\6"s + std::string(16, '\0') + "\xFF\xFF"s, TTruncation {22, 22 + 0xFFFFll}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<TTruncation> truncation = TruncationOf(c.Bytes);
        // Presence is compared first, so the fields are read only when both sides hold a value.
        ASSERT_EQ(truncation.has_value(), c.Expected.has_value());
        if (truncation) {
            EXPECT_EQ(truncation->Have, c.Expected->Have);
            EXPECT_EQ(truncation->Needs, c.Expected->Needs);
        }
    }
}

// Real pictures written by other programs, whole as they are.
TEST(TruncationTest, CorpusPicturesAreWhole)
{
    TESSALY_NEEDS_CORPUS();
    int files = 0;
    // Only files the kind detection calls pictures are checked, so other files in these folders
    // are skipped.
    for (const char* folder : {"bmp-suite/g", "bmp-suite/q", "bmp", "jpeg", "ico", "emf", "wmf"}) {
        for (const auto& entry : fs::directory_iterator(CorpusFolder() / folder)) {
            const std::string bytes = ReadBytes(entry.path());
            if (DataKindOf(bytes).Family != TDataFamily::Picture)
                continue;
            SCOPED_TRACE(entry.path().string());
            ++files;
            EXPECT_EQ(TruncationOf(bytes), std::nullopt);
        }
    }
    // A lower bound on the files checked, so that a missing or empty folder cannot pass unnoticed.
    EXPECT_GT(files, 150);
}
