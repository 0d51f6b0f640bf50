#include <gtest/gtest.h>

#include <jerror.h>

#include "JpegFiles.h"
#include "common/PictureBytes.h"
#include "picture/JpegImage.h"

namespace {

TFile QtJpeg(const QImage& AImage, bool AProgressive)
{
    const QByteArray bytes = PictureBytes(AImage, "jpeg", AProgressive, 95);
    EXPECT_FALSE(bytes.isEmpty());
    return TFile(bytes.begin(), bytes.end());
}

// A 16 x 16 CMYK JPEG all of one ink, as the library writes it; AAdobeInverted stores the ink
// inverted behind the Adobe marker, the way photo editors do.
TFile CmykJpeg(int AC, int AM, int AY, int AK, bool AAdobeInverted)
{
    TJpegSettings settings;
    settings.Components = 4;
    settings.Space = JCS_CMYK;
    settings.Quality = 100;
    settings.AdobeMarker = AAdobeInverted;
    settings.Sample = [=](int, int AIndex) {
        const int ink[4] = {AC, AM, AY, AK};
        return static_cast<unsigned char>(AAdobeInverted ? 255 - ink[AIndex % 4] : ink[AIndex % 4]);
    };
    return LibraryJpeg(settings);
}

bool Near(QColor A, QColor B)
{
    return std::abs(A.red() - B.red()) < 8 && std::abs(A.green() - B.green()) < 8 && std::abs(A.blue() - B.blue()) < 8;
}

} // namespace

TEST(JpegImageTest, HeaderGivesSizeGreyAndProgressive)
{
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(QColor(200, 30, 60));
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(128);
    struct TCase {
        const char* Name;
        TFile File;
        bool Grey, Progressive;
    } cases[] = {
        {"baseline colour", QtJpeg(colour, false), false, false},
        {"progressive colour", QtJpeg(colour, true), false, true},
        {"grey", QtJpeg(grey, false), true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        ASSERT_EQ(LoadInto(picture, c.File), u"");
        auto* jpeg = dynamic_cast<TJPEGImage*>(picture.Graphic());
        ASSERT_NE(jpeg, nullptr);
        EXPECT_EQ(jpeg->Width(), 40);
        EXPECT_EQ(jpeg->Height(), 30);
        EXPECT_EQ(jpeg->Grayscale(), c.Grey);
        EXPECT_EQ(jpeg->ProgressiveEncoding(), c.Progressive);
        EXPECT_TRUE(Near(Drawn(*jpeg).pixelColor(20, 15), c.Grey ? QColor(128, 128, 128) : QColor(200, 30, 60)));

        TMemoryStream saved;
        jpeg->SaveToStream(saved);
        EXPECT_EQ(TFile(saved.Memory(), saved.Memory() + saved.Size()), c.File);
    }
}

TEST(JpegImageTest, CmykIsDrawnInItsColoursInvertedOrNot)
{
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "Adobe, inverted" : "plain");
        TPicture picture;
        ASSERT_EQ(LoadInto(picture, CmykJpeg(0, 255, 255, 0, inverted)), u"");
        EXPECT_TRUE(Near(Drawn(*picture.Graphic()).pixelColor(8, 8), QColor(255, 0, 0)));
        ASSERT_EQ(LoadInto(picture, CmykJpeg(255, 0, 255, 128, inverted)), u"");
        EXPECT_TRUE(Near(Drawn(*picture.Graphic()).pixelColor(8, 8), QColor(0, 127, 0)));
    }
}

TEST(JpegImageTest, UnreadableHeaderFailsWithTheLibrarysMessageNumber)
{
    TPicture picture;
    const String message = LoadInto(picture, {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xFF, 0x12});
    EXPECT_EQ(message.substr(0, 12), u"JPEG error #");
    EXPECT_GT(std::stoi(StringToUtf8(message.substr(12))), 0);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(JpegImageTest, DataBrokenOffAfterTheHeaderStillLoadsAndDrawsWhatArrived)
{
    QImage colour(256, 256, QImage::Format_RGB32);
    colour.fill(QColor(10, 200, 10));
    for (int y = 128; y < 256; ++y) // noise below, so that most of the data is pixels
        for (int x = 0; x < 256; ++x)
            colour.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    TFile file = QtJpeg(colour, false);
    file.resize(file.size() * 2 / 3);
    TPicture picture;
    ASSERT_EQ(LoadInto(picture, file), u"");
    EXPECT_TRUE(Near(Drawn(*picture.Graphic()).pixelColor(128, 10), QColor(10, 200, 10)));
}

// 9000 x 9000 pixels take 324 MB; a progressive picture needs the library's coefficients of every
// block besides, which no longer fit within the 512 MB budget: refused at once, as libjpeg refuses
// what it has no memory for, and the picture shown before stays.
TEST(JpegImageTest, PictureOverTheMemoryBudgetFailsWithTheLibrarysErrorAndKeepsThePrevious)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    const String outOfMemory = Format(u"JPEG error #%s", {Utf8ToString(std::to_string(JERR_OUT_OF_MEMORY))});
    struct TCase {
        const char* Name;
        TFile File;
        String Error;
    } cases[] = {
        {"baseline within the budget", Resized(QtJpeg(small, false), 9000, 9000), u""},
        {"progressive over it", Resized(QtJpeg(small, true), 9000, 9000), outOfMemory},
        {"baseline over it", Resized(QtJpeg(small, false), 16384, 16384), outOfMemory},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        ASSERT_EQ(LoadInto(picture, QtJpeg(small, false)), u"");
        TGraphic* before = picture.Graphic();
        EXPECT_EQ(LoadInto(picture, c.File), c.Error);
        if (!c.Error.empty())
            EXPECT_EQ(picture.Graphic(), before);
        else
            EXPECT_EQ(picture.Graphic()->Width(), 9000);
    }
}

// A view shows part of a large picture: what it draws from the decoded part is, pixel for pixel,
// the same part of the whole picture decoded.
TEST(JpegImageTest, APartDrawnIsThatPartOfTheWholePicture)
{
    struct TCase {
        const char* Name;
        TJpegSettings Settings;
    };
    auto settings = [](int AWidth, int AHeight, int AComponents, J_COLOR_SPACE ASpace, bool AProgressive) {
        TJpegSettings s;
        s.Width = AWidth;
        s.Height = AHeight;
        s.Components = AComponents;
        s.Space = ASpace;
        s.Progressive = AProgressive;
        s.AdobeMarker = ASpace == JCS_CMYK;
        s.Sample = [](int ARow, int AIndex) { return static_cast<unsigned char>((AIndex * 37 + ARow * 11 + (AIndex * ARow) % 97) & 0xFF); };
        return s;
    };
    const TCase cases[] = {
        {"baseline", settings(640, 480, 3, JCS_RGB, false)},
        {"progressive", settings(640, 480, 3, JCS_RGB, true)},
        {"greyscale", settings(333, 257, 1, JCS_GRAYSCALE, false)},
        {"CMYK", settings(301, 203, 4, JCS_CMYK, false)},
        {"odd size, progressive", settings(517, 149, 3, JCS_RGB, true)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFile file = LibraryJpeg(c.Settings);
        TPicture whole;
        ASSERT_EQ(LoadInto(whole, file), u"");
        const QImage all = Drawn(*whole.Graphic());
        // Views of 61 x 45 on the picture's corners, edges and inside, at odd offsets.
        for (const QPoint at : {QPoint(0, 0), QPoint(-17, -9), QPoint(-(c.Settings.Width - 61), -(c.Settings.Height - 45)),
                 QPoint(-c.Settings.Width / 2 - 3, -c.Settings.Height / 3 - 5), QPoint(30, 20), QPoint(-(c.Settings.Width - 20), 10)}) {
            TPicture part;
            ASSERT_EQ(LoadInto(part, file), u"");
            QImage view(61, 45, QImage::Format_ARGB32_Premultiplied);
            view.fill(Qt::transparent);
            {
                QPainter painter(&view);
                part.Graphic()->Draw(painter, at);
            }
            for (int y = 0; y < view.height(); ++y) {
                for (int x = 0; x < view.width(); ++x) {
                    const QPoint inPicture = QPoint(x, y) - at;
                    const QRgb expected = all.rect().contains(inPicture) ? all.pixel(inPicture) : 0;
                    ASSERT_EQ(view.pixel(x, y), expected) << "view at " << at.x() << "," << at.y() << " pixel " << x << "," << y;
                }
            }
        }
    }
}

// Scans are priced by their coding: a progressive picture of a few hundred repeated scans is
// decoded when Huffman-coded and refused when arithmetic-coded, whose blocks cost eight times as
// much; a picture of a few scans is decoded either way.
TEST(JpegImageTest, ScansArePricedByTheirCoding)
{
    struct TCase {
        bool Arithmetic;
        int Repeats;
        bool Decoded;
    };
    for (const TCase& c : {TCase {false, 300, true}, TCase {true, 300, false}, TCase {true, 0, true}}) {
        SCOPED_TRACE(testing::Message() << (c.Arithmetic ? "arithmetic, " : "Huffman, ") << c.Repeats << " repeated scans");
        TJpegSettings settings;
        settings.Width = settings.Height = 1024;
        settings.Progressive = true;
        settings.Arithmetic = c.Arithmetic;
        const TFile file = RepeatedScans(LibraryJpeg(settings), c.Repeats);
        bool asked = false;
        const QImage image = DecodeJpeg(file.data(), file.size(), [&](QSize ASize) { return asked = ASize == QSize(1024, 1024); });
        EXPECT_TRUE(asked);
        EXPECT_EQ(!image.isNull(), c.Decoded);
    }
}
