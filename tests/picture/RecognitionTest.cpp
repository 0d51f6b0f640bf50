/*
 * Checks the format tests of the JPEG, bitmap, icon, metafile and WIC picture classes against
 * short byte prefixes. Each prefix sits after two leading bytes in a memory stream. Every test
 * must give the expected answer and leave the stream's position where it found it. A second check
 * requires the format registry to hold exactly eight extension, description and class entries, in
 * a fixed order.
 */
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "picture/Bitmap.h"
#include "picture/FileFormats.h"
#include "picture/Icon.h"
#include "picture/JpegImage.h"
#include "picture/metafile/Metafile.h"
#include "picture/WicImage.h"

namespace {

// A placeable header with the right checksum, then AExtra more bytes.
TFile Placeable(size_t AExtra = 0)
{
    TFile file = PlaceableHeader(100, 50, 96);
    file.resize(file.size() + AExtra);
    return file;
}

// Builds the start of an enhanced metafile of ASize bytes: a 1 in the first byte and the bytes
// 0x20 'E' 'M' 'F' at offsets 40 to 43, all others zero. The cases accept 109 bytes and refuse
// 108.
TFile EnhancedStart(size_t ASize)
{
    TFile file(ASize, 0);
    file[0] = 1;
    file[40] = 0x20;
    file[41] = 'E';
    file[42] = 'M';
    file[43] = 'F';
    return file;
}

} // namespace

TEST(RecognitionTest, EachKindsTestAnswersByTheFirstBytesAndRestoresThePosition)
{
    TFile badChecksum = Placeable();
    // Flipping the lowest bit of byte 20 leaves a placeable header that no class's test may
    // accept.
    badChecksum[20] ^= 1;
    struct TCase {
        const char* Name;
        TFile Bytes;
        // One expected answer per class's test, in the order the tests are listed below.
        bool Jpeg, Bitmap, Icon, Metafile;
    } cases[] = {
        {"JPEG E0", {0xFF, 0xD8, 0xFF, 0xE0}, true, false, false, false},
        {"JPEG E1, an EXIF one", {0xFF, 0xD8, 0xFF, 0xE1, 0x00}, true, false, false, false},
        {"JPEG FF", {0xFF, 0xD8, 0xFF, 0xFF}, true, false, false, false},
        {"JPEG DB is no E0 to FF", {0xFF, 0xD8, 0xFF, 0xDB}, false, false, false, false},
        {"JPEG cut short", {0xFF, 0xD8, 0xFF}, false, false, false, false},
        {"BM with 14 bytes", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, true, false, false},
        {"BM with 13 bytes", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, false, false, false},
        {"icon", {0, 0, 1, 0, 1, 0}, false, false, true, false},
        {"four zero bytes and two more", {0, 0, 0, 0, 9, 9}, false, false, true, false},
        {"cursor type 2", {0, 0, 2, 0, 1, 0}, false, false, false, false},
        {"icon cut short", {0, 0, 1, 0, 1}, false, false, false, false},
        {"enhanced metafile of 109 bytes", EnhancedStart(109), false, false, false, true},
        {"enhanced metafile of 108 bytes", EnhancedStart(108), false, false, false, false},
        {"placeable metafile", Placeable(), false, false, false, true},
        {"placeable with a wrong checksum", badChecksum, false, false, false, false},
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, false, false, false, false},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a'}, false, false, false, false},
        {"TIFF", {'I', 'I', 42, 0, 8, 0, 0, 0}, false, false, false, false},
        {"Photoshop", {'8', 'B', 'P', 'S', 0, 1}, false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryStream stream;
        // The two leading bytes make each test start at position 2, so a test that reads from
        // offset zero, or seeks back to it, fails both checks.
        stream.WriteBuffer("xy", 2);
        stream.WriteBuffer(c.Bytes.data(), static_cast<int64_t>(c.Bytes.size()));
        // The WIC class is expected to answer false for every case, the TIFF prefix among them.
        const std::pair<bool (*)(TStream&), bool> tests[] = {
            {TJPEGImage::CanLoadFromStream, c.Jpeg},
            {TBitmap::CanLoadFromStream, c.Bitmap},
            {TIcon::CanLoadFromStream, c.Icon},
            {TMetafile::CanLoadFromStream, c.Metafile},
            {TWICImage::CanLoadFromStream, false},
        };
        for (const auto& [test, expected] : tests) {
            // The position is set again before each test, so that a test which fails to restore it
            // is reported alone and does not shift the bytes the next test sees.
            stream.SetPosition(2);
            EXPECT_EQ(test(stream), expected);
            EXPECT_EQ(stream.Position(), 2);
        }
    }
    // On a stream with no bytes the bitmap test answers true and the icon test false.
    TMemoryStream empty;
    EXPECT_TRUE(TBitmap::CanLoadFromStream(empty));
    EXPECT_FALSE(TIcon::CanLoadFromStream(empty));
}

TEST(RecognitionTest, RegistryHoldsItsEightEntriesInOrder)
{
    // The entries are compared index by index, so any new entry or change of order must be matched
    // in the expected list.
    const auto& entries = TFileFormatsList::Instance().Entries();
    const std::vector<std::tuple<String, String, const TGraphicClass*>> expected = {
        {u"tiff", u"TIFF Images", &TWICImage::Class},
        {u"tif", u"TIFF Images", &TWICImage::Class},
        {u"wmf", u"Metafiles", &TMetafile::Class},
        {u"emf", u"Enhanced Metafiles", &TMetafile::Class},
        {u"ico", u"Icons", &TIcon::Class},
        {u"bmp", u"Bitmaps", &TBitmap::Class},
        {u"jpeg", u"JPEG Image File", &TJPEGImage::Class},
        {u"jpg", u"JPEG Image File", &TJPEGImage::Class},
    };
    // Asserting the count first keeps the indexing below within both vectors.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Extension, std::get<0>(expected[i]));
        EXPECT_EQ(entries[i].Description, std::get<1>(expected[i]));
        EXPECT_EQ(entries[i].GraphicClass, std::get<2>(expected[i]));
    }
}
