#include <gtest/gtest.h>

#include <filesystem>

#include "FakeView.h"
#include "common/TempFolder.h"
#include "commands/PictureFileToText.h"
#include "platform/Exception.h"

namespace {

namespace fs = std::filesystem;

const String Introduction = u" #\r\n # intro\r\n";

class PictureFileToTextTest : public testing::Test {
protected:
    void SetUp() override { FView.Memo1.Text = Introduction; }

    String WriteFile(const std::string& AName, const std::string& ABytes)
    {
        return Utf8ToString(FFolder.Write(AName, ABytes).string());
    }

    TTempFolder FFolder;
    TFakeView FView;
};

} // namespace

TEST_F(PictureFileToTextTest, CancelChangesNothing)
{
    FView.Dialog.Answer = false;
    FView.Dialog.Chosen = WriteFile("a.png", "ABC");
    PictureFileToText(FView);
    EXPECT_EQ(FView.Dialog.Runs, 1);
    EXPECT_EQ(FView.Memo1.Text, Introduction);
    EXPECT_EQ(FView.Memo1.Repaints, 0);
    EXPECT_EQ(FView.Window.ComponentCount(), 0);
}

TEST_F(PictureFileToTextTest, FileBytesBecomeOneLineWhateverTheFile)
{
    struct TCase {
        const char* Name;
        std::string Bytes;
        String Expected;
    } cases[] = {
        {"empty.png", "", u"\r\n"},
        {"one.png", "A", u"QQ==\r\n"},
        {"two.gif", "AB", u"QUI=\r\n"},
        {"three.jpg", "ABC", u"QUJD\r\n"},
        {"notes.txt", "no picture at all\r\n", u"bm8gcGljdHVyZSBhdCBhbGwNCg==\r\n"},
        {"name without extension", std::string("\0\xFF\x10", 3), u"AP8Q\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FView.Memo1.Text = Introduction;
        FView.Dialog.Chosen = WriteFile(c.Name, c.Bytes);
        PictureFileToText(FView);
        EXPECT_EQ(FView.Memo1.Text, c.Expected);
        EXPECT_EQ(FView.Memo1.UpdateDepth, 0);
    }
}

TEST_F(PictureFileToTextTest, RunningTwiceReplacesTheFirstResult)
{
    FView.Dialog.Chosen = WriteFile("first.png", "A");
    PictureFileToText(FView);
    FView.Dialog.Chosen = WriteFile("second.png", "ABC");
    PictureFileToText(FView);
    EXPECT_EQ(FView.Memo1.Text, u"QUJD\r\n");
    EXPECT_EQ(FView.Memo1.Repaints, 2);
    EXPECT_EQ(FView.Window.ComponentCount(), 2); // each run's encoder belongs to the window
}

TEST_F(PictureFileToTextTest, MissingFileFailsWithPathAndReasonAfterClearing)
{
    FView.Dialog.Chosen = Utf8ToString((FFolder / "gone.png").string());
    try {
        PictureFileToText(FView);
        FAIL() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(), u"Cannot open file \"" + FView.Dialog.Chosen + u"\". No such file or directory");
    }
    EXPECT_EQ(FView.Memo1.Text, u"");
    EXPECT_EQ(FView.Memo1.UpdateDepth, 0);
}

// A sparse file of 2 GiB takes no disk, and would take seconds to read: it is refused at once,
// in the program's own words, naming the file.
TEST_F(PictureFileToTextTest, AFileOf2GiBOrMoreIsRefusedNamingItBeforeItIsRead)
{
    const fs::path huge = FFolder.Write("huge.bin", "");
    fs::resize_file(huge, uint64_t(1) << 31);
    FView.Dialog.Chosen = Utf8ToString(huge.string());
    try {
        PictureFileToText(FView);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"文件“" + FView.Dialog.Chosen + u"”有 2 GiB 或更大，Base64 编码一次只能处理小于 2 GiB 的数据");
    }
    EXPECT_EQ(FView.Memo1.Text, u"");
}
