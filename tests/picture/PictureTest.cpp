#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <jpeglib.h>
#include <jerror.h>
#include <sys/mman.h>
#include <unistd.h>

#include "EmbeddedFiles.h"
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

// AHead at the start of ASize bytes of which only the pages AHead lies in can be read: reading or
// copying any byte beyond them ends the program. The rest takes address space, not memory.
class TGuardedBytes {
public:
    TGuardedBytes(const TFile& AHead, size_t ASize)
        : FSize(ASize)
    {
        void* data = mmap(nullptr, FSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (data == MAP_FAILED)
            throw std::bad_alloc();
        FData = static_cast<unsigned char*>(data);
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        mprotect(FData, (AHead.size() + page - 1) / page * page, PROT_READ | PROT_WRITE);
        std::memcpy(FData, AHead.data(), AHead.size());
    }
    TGuardedBytes(const TGuardedBytes&) = delete;
    TGuardedBytes& operator=(const TGuardedBytes&) = delete;
    ~TGuardedBytes() { munmap(FData, FSize); }

    // The bytes loaded into APicture, read in place; the error's message, or empty on success.
    String LoadInto(TPicture& APicture) const
    {
        TPointerStream stream(FData, int64_t(FSize));
        try {
            APicture.LoadFromStream(stream);
        } catch (const Exception& error) {
            return error.Message();
        }
        return String();
    }

private:
    unsigned char* FData = nullptr;
    size_t FSize;
};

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

// A picture whose header already refuses it, however large its data, is refused before a byte
// beyond its headers is read or copied: the data of a bitmap, of an icon's picture, of a JPEG.
TEST(PictureTest, PicturesTheirHeadersRefuseAreNeverReadFurther)
{
    constexpr int Side = 11585; // 24 bits a pixel: 400 MB of data for 537 MB of pixels
    constexpr size_t Size = size_t(Side * 3 + 3) / 4 * 4 * Side + 200;
    TFile bitmap;
    PutInfoHeader(bitmap, Side, Side, 24);
    TFile iconDib;
    PutInfoHeader(iconDib, Side, 2 * Side, 24);
    TFile icon = IconOf(iconDib, 0);
    const uint32_t entrySize = static_cast<uint32_t>(Size - icon.size() + iconDib.size()); // the entry as large as the data
    std::memcpy(icon.data() + 14, &entrySize, 4);
    TFile jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    PutBytes(jpeg, {0xFF, 0xC0, 0, 11, 8, 0, 0, 0, 0, 1, 1, 0x11, 0}); // a frame of no pixels
    struct TCase {
        const char* Name;
        TFile Head;
        String Message;
    } cases[] = {
        {"bitmap", BitmapFile(bitmap), u"Bitmap image is not valid"},
        {"icon", icon, u"Icon image is not valid"},
        {"JPEG", jpeg, Utf8ToString("JPEG error #" + std::to_string(JERR_EMPTY_IMAGE))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        EXPECT_EQ(TGuardedBytes(c.Head, Size).LoadInto(picture), c.Message);
        EXPECT_EQ(picture.Graphic(), nullptr);
    }
}
