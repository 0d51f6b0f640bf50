#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "picture/metafile/Metafile.h"

namespace {

// An enhanced metafile: the header with its frame in hundredths of a millimetre, the given
// records (type, size) and an end record.
TFile Enhanced(int AFrameRight, int AFrameBottom, std::vector<std::pair<uint32_t, uint32_t>> ARecords = {}, bool AEnd = true)
{
    TFile file;
    PutDWord(file, 1);
    PutDWord(file, 108);
    for (int v : {0, 0, 100, 100, 0, 0, AFrameRight, AFrameBottom})
        PutDWord(file, static_cast<uint32_t>(v));
    PutDWord(file, 0x464D4520);
    file.resize(108, 0);
    for (const auto& [type, size] : ARecords) {
        PutDWord(file, type);
        PutDWord(file, size);
        file.resize(file.size() + (size >= 8 ? size - 8 : 0), 0);
    }
    if (AEnd) {
        PutDWord(file, 14);
        PutDWord(file, 20);
        file.resize(file.size() + 12, 0);
    }
    return file;
}

// A placeable metafile with its box in units of which AInch make an inch.
TFile Placeable(int ARight, int ABottom, int AInch, bool AEnd = true, uint32_t ARecordWords = 3)
{
    TFile file = PlaceableHeader(ARight, ABottom, AInch);
    for (int v : {1, 9, 0x300})
        PutWord(file, static_cast<unsigned>(v));
    PutDWord(file, 9 + 5 + 3);
    PutWord(file, 0);
    PutDWord(file, 5);
    PutWord(file, 0);
    PutDWord(file, ARecordWords); // a record: SetBkMode
    PutWord(file, 0x0102);
    file.resize(file.size() + 2 * (ARecordWords - 3), 0);
    if (AEnd) {
        PutDWord(file, 3);
        PutWord(file, 0);
    }
    return file;
}

// AFile with the 32-bit value at AOffset replaced.
TFile Patched(TFile AFile, size_t AOffset, uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        AFile[AOffset + i] = static_cast<unsigned char>(AValue >> (8 * i));
    return AFile;
}

} // namespace

TEST(MetafileTest, SizeComesFromTheFrameOrTheBox)
{
    struct TCase {
        const char* Name;
        TFile File;
        int Width, Height;
        bool Enhanced;
    } cases[] = {
        {"enhanced, 10 x 5 cm", Enhanced(10000, 5000, {{0x4C, 100}}), 378, 189, true},
        {"placeable, 2 x 1 inch at 1440 per inch", Placeable(2880, 1440, 1440), 192, 96, false},
        {"placeable, 100 x 50 at 96 per inch", Placeable(100, 50, 96), 100, 50, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        ASSERT_EQ(LoadInto(picture, c.File), u"");
        auto* metafile = dynamic_cast<TMetafile*>(picture.Graphic());
        ASSERT_NE(metafile, nullptr);
        EXPECT_EQ(metafile->Width(), c.Width);
        EXPECT_EQ(metafile->Height(), c.Height);
        EXPECT_EQ(metafile->Enhanced(), c.Enhanced);
        TMemoryStream saved;
        metafile->SaveToStream(saved);
        EXPECT_EQ(TFile(saved.Memory(), saved.Memory() + saved.Size()), c.File);
    }
}

TEST(MetafileTest, BrokenStructureFailsWithTheMetafileError)
{
    const TFile cases[] = {
        Enhanced(100, 100, {{0x4C, 6}}),          // a record smaller than its own head
        Enhanced(100, 100, {{0x4C, 102}}),        // a size that is no multiple of 4
        Patched(Enhanced(100, 100, {{0x4C, 100}}), 112, 100000), // a record beyond the data
        Enhanced(100, 100, {{0x4C, 100}}, false), // no end record
        Placeable(100, 100, 0),                   // no units per inch
        Placeable(100, 100, 96, false),
        Patched(Placeable(100, 100, 96), 40, 100000),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        TPicture picture;
        EXPECT_EQ(LoadInto(picture, cases[i]), u"Metafile is not valid");
        EXPECT_EQ(picture.Graphic(), nullptr);
    }
}
