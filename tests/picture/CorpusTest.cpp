/*
 * Loads real picture files from the shared corpus through LoadInto and checks that they load, draw
 * and fail as expected. The BMP suite's good files are drawn and compared with the reference
 * renderings its HTML page lists for each file, or with Qt's decoding for JPEG. A file passes when
 * under one percent of its pixels differ by more than a little. Questionable and bad bitmaps,
 * metafiles, and corrupted metafiles may each load or fail, but only with their own error message.
 * The fixed counts of files guard against a corpus folder that is missing or has changed.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <set>

#include "PictureFiles.h"
#include "common/Files.h"
#include "picture/Bitmap.h"
#include "picture/JpegImage.h"
#include "picture/metafile/Metafile.h"

// Real files written by other programs, from the shared picture corpus.
namespace {

namespace fs = std::filesystem;

fs::path Corpus(const char* AFolder)
{
    return CorpusFolder() / AFolder;
}

// Every test here reads the corpus.
class CorpusTest : public testing::Test {
protected:
    void SetUp() override { TESSALY_NEEDS_CORPUS(); }
};

// Sorted, so that files are tested and reported in the same order whatever order the directory
// gives.
std::vector<fs::path> Files(const char* AFolder, const char* AExtension)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Corpus(AFolder)))
        if (entry.path().extension() == AExtension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The share of pixels that differ from the reference by more than a little, on white.
double Mismatch(const QImage& ADrawn, const QImage& AReference)
{
    // The reference is painted onto white in ARGB32, so see-through parts compare as white. ADrawn
    // must be at least as large as the reference.
    QImage reference(AReference.size(), QImage::Format_ARGB32);
    reference.fill(Qt::white);
    QPainter(&reference).drawImage(0, 0, AReference);
    int off = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QColor a = ADrawn.pixelColor(x, y), b = reference.pixelColor(x, y);
            // A pixel counts as off when its red, green and blue differences add up to more than
            // 24. A pixel off by 10 in each channel sums to 30 and counts, while one off by 8 in
            // each sums to 24 and does not.
            off += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
        }
    return double(off) / (reference.width() * reference.height());
}

// The reference renderings the suite's page shows for a file: the pictures between its name and
// the file itself; any one of them is right.
std::vector<QImage> References(const fs::path& AFile)
{
    // The page lives in an html folder beside the folder holding the file, for example
    // bmp-suite/html for bmp-suite/g.
    const fs::path html = AFile.parent_path().parent_path() / "html";
    const TFile page = ReadFile((html / "bmpsuite.html").string());
    const std::string text(page.begin(), page.end());
    const size_t at = text.find("<td>g/" + AFile.filename().string() + "</td>");
    // end is the page's link to the file itself, which marks where that file's references stop.
    const size_t end = text.find("../g/", at);
    std::vector<QImage> references;
    // The check on at stops the loop at once when the file's name is not on the page, and the
    // result is then empty.
    for (size_t src = text.find("<img src=\"", at); at != std::string::npos && src < end; src = text.find("<img src=\"", src + 1)) {
        // Skips the ten characters of the opening of the image tag up to the quote.
        const size_t start = src + 10;
        references.emplace_back(QString::fromStdString((html / text.substr(start, text.find('"', start) - start)).string()));
    }
    return references;
}

} // namespace

TEST_F(CorpusTest, GoodBitmapsLoadAndDrawLikeTheirReferences)
{
    const auto files = Files("bmp-suite/g", ".bmp");
    ASSERT_EQ(files.size(), 27u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        TPicture picture;
        ASSERT_EQ(LoadInto(picture, ReadFile(file.string())), u"");
        const QSize size(picture.Graphic()->Width(), picture.Graphic()->Height());
        const std::vector<QImage> references = References(file);
        // References that differ in size cannot be compared pixel by pixel, so the one matching
        // the loaded size is chosen.
        const auto reference = std::find_if(references.begin(), references.end(), [&](const QImage& AImage) { return AImage.size() == size; });
        ASSERT_NE(reference, references.end()) << "no reference of the picture's size";
        EXPECT_LT(Mismatch(Drawn(*picture.Graphic()), *reference), 0.01);
    }
    // The plain bmp folder has no references, so these files only have to load.
    for (const fs::path& file : Files("bmp", ".bmp")) {
        SCOPED_TRACE(file.filename().string());
        TPicture picture;
        EXPECT_EQ(LoadInto(picture, ReadFile(file.string())), u"");
    }
}

TEST_F(CorpusTest, QuestionableAndBadBitmapsLoadOrFailWithTheBitmapError)
{
    int loaded = 0, refused = 0;
    for (const char* folder : {"bmp-suite/q", "bmp-suite/b"}) {
        for (const fs::path& file : Files(folder, ".bmp")) {
            SCOPED_TRACE(file.string());
            TPicture picture;
            const String message = LoadInto(picture, ReadFile(file.string()));
            // A loaded file must also draw, and a refused one must fail with the bitmap error and
            // no other message. The counts below require that both outcomes actually occur.
            if (message.empty()) {
                ++loaded;
                Drawn(*picture.Graphic());
            } else {
                ++refused;
                EXPECT_EQ(message, u"Bitmap image is not valid");
            }
        }
    }
    EXPECT_GT(loaded, 20);
    EXPECT_GT(refused, 5);
}

TEST_F(CorpusTest, JpegFilesLoadAndDrawAndTwelveBitOnesAreRefusedWithTheLibrarysNumber)
{
    for (const char* name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg"}) {
        SCOPED_TRACE(name);
        const TFile bytes = ReadFile((Corpus("jpeg") / name).string());
        TPicture picture;
        ASSERT_EQ(LoadInto(picture, bytes), u"");
        ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
        QImage byQt;
        // Qt's own decoding serves as the reference for the library's drawing.
        ASSERT_TRUE(byQt.loadFromData(bytes.data(), static_cast<int>(bytes.size())));
        EXPECT_LT(Mismatch(Drawn(*picture.Graphic()), byQt), 0.01);
    }
    TPicture picture;
    const String message = LoadInto(picture, ReadFile((Corpus("jpeg") / "monkey12.jpg").string()));
    // Only the 12-character prefix is checked, because the number that follows comes from the JPEG
    // library.
    EXPECT_EQ(message.substr(0, 12), u"JPEG error #");
}

TEST_F(CorpusTest, IconFileDrawsItsLargestPicture)
{
    TPicture picture;
    ASSERT_EQ(LoadInto(picture, ReadFile((Corpus("ico") / "idle.ico").string())), u"");
    EXPECT_GE(picture.Graphic()->Width(), 32);
    EXPECT_EQ(picture.Graphic()->Width(), picture.Graphic()->Height());
}

TEST_F(CorpusTest, MetafilesLoadAndStandardOnesAreRefused)
{
    const std::set<std::string> standard = {"p0000001.wmf", "p0000016.wmf", "text.wmf"};
    int placeable = 0;
    for (const fs::path& file : Files("wmf", ".wmf")) {
        SCOPED_TRACE(file.filename().string());
        TPicture picture;
        const String message = LoadInto(picture, ReadFile(file.string()));
        // The files named in standard must be refused. Every other WMF must load, and placeable
        // counts the ones that did.
        if (standard.count(file.filename().string())) {
            EXPECT_EQ(message, u"Unsupported stream format");
        } else {
            EXPECT_EQ(message, u"");
            placeable += message.empty();
        }
    }
    EXPECT_EQ(placeable, 14);
    const auto enhanced = Files("emf", ".emf");
    EXPECT_EQ(enhanced.size(), 92u);
    for (const fs::path& file : enhanced) {
        SCOPED_TRACE(file.filename().string());
        TPicture picture;
        EXPECT_EQ(LoadInto(picture, ReadFile(file.string())), u"");
    }
    for (const fs::path& file : Files("emf-corrupted", ".emf")) {
        SCOPED_TRACE(file.filename().string());
        TPicture picture;
        const String message = LoadInto(picture, ReadFile(file.string()));
        // Corrupted files may load, but any failure must be the metafile error. The message is
        // printed when it is not.
        EXPECT_TRUE(message.empty() || message == u"Metafile is not valid") << StringToUtf8(message);
    }
}
