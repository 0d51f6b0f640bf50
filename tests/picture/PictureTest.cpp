#include <gtest/gtest.h>

#include <filesystem>

#include "PictureFiles.h"
#include "common/TempFolder.h"
#include "picture/Bitmap.h"
#include "picture/Icon.h"
#include "picture/JpegImage.h"

namespace {

namespace fs = std::filesystem;

// A 2 x 1 bitmap, red and blue, 24 bits.
TFile SmallBitmap()
{
    TFile dib;
    PutInfoHeader(dib, 2, 1, 24);
    PutBytes(dib, {0, 0, 255, 255, 0, 0, 0, 0});
    return BitmapFile(dib);
}


} // namespace

TEST(PictureTest, EmptyRestGivesAnEmptyBitmapSavedAsAnEmptyFile)
{
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    EXPECT_EQ(LoadInto(picture, {}), u"");
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Graphic()->Width(), 0);
    EXPECT_EQ(changes, 1);

    const TTempFolder folder;
    const fs::path file = folder / "empty.png";
    picture.SaveToFile(Utf8ToString(file.string()));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST(PictureTest, RefusedAndFailedLoadsKeepThePictureHeldBefore)
{
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    ASSERT_EQ(LoadInto(picture, SmallBitmap()), u"");
    TGraphic* before = picture.Graphic();
    struct TCase {
        const char* Name;
        TFile Bytes;
        String Message;
    } cases[] = {
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, u"Unsupported stream format"},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, u"Unsupported stream format"},
        {"TIFF little-endian", {'I', 'I', 42, 0, 8, 0}, u"Unsupported stream format"},
        {"TIFF big-endian", {'M', 'M', 0, 42, 0, 8}, u"Unsupported stream format"},
        {"Photoshop", {'8', 'B', 'P', 'S', 0, 1}, u"Unsupported stream format"},
        {"a data-address prefix", {0x75, 0xAB, 0x5A, 0x8A, 0x66, 0xA0}, u"Unsupported stream format"},
        {"zeros taken for an icon", {0, 0, 0, 0, 0, 0, 0, 0}, u"Icon image is not valid"},
        {"icon header without entries", {0, 0, 1, 0, 0, 0}, u"Icon image is not valid"},
        {"BM without a bitmap", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, u"Bitmap image is not valid"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(LoadInto(picture, c.Bytes), c.Message);
        EXPECT_EQ(picture.Graphic(), before);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Drawn(*picture.Graphic()).pixelColor(1, 0), QColor(0, 0, 255));
}

TEST(PictureTest, SavingWritesTheOwnEncodingWhateverTheNameAndNothingWhenEmpty)
{
    TPicture picture;
    const TTempFolder folder;
    const fs::path file = folder / "saved.png";
    picture.SaveToFile(Utf8ToString(file.string()));
    EXPECT_FALSE(fs::exists(file)); // no picture, no file

    const TFile bitmap = SmallBitmap();
    ASSERT_EQ(LoadInto(picture, bitmap), u"");
    picture.SaveToFile(Utf8ToString(file.string()));
    EXPECT_EQ(ReadFile(file.string()), bitmap);

    const String unwritable = Utf8ToString((folder / "no-folder" / "temp.png").string());
    try {
        picture.SaveToFile(unwritable);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"Cannot create file \"" + unwritable + u"\". No such file or directory");
    }
}
