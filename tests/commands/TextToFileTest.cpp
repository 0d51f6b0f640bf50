#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <cstring>

#include "FakeView.h"
#include "common/Files.h"
#include "common/TempFolder.h"
#include "commands/PictureFileToText.h"
#include "commands/TextToFile.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"

namespace {

namespace fs = std::filesystem;

class TextToFileTest : public testing::Test {
protected:
    void SetUp() override { FView.Folder = Utf8ToString(FFolder.Path().string()); }

    std::string TempPng() const { return ReadBytes(FFolder / "temp.png"); }
    std::vector<TRecordingShell::TRequest> FolderOpened() const { return {{TRecordingShell::TRequest::Folder, FView.Folder}}; }

    TTempFolder FFolder;
    TFakeView FView;
};

} // namespace

TEST_F(TextToFileTest, TextOfAPictureFileWritesThatFileByteForByte)
{
    std::string picture(5000, '\0');
    std::mt19937 random(1);
    for (char& b : picture)
        b = static_cast<char>(random());
    const fs::path source = FFolder / "photo.jpg";
    std::ofstream(source, std::ios::binary) << picture;
    FView.Dialog.Chosen = Utf8ToString(source.string());
    PictureFileToText(FView);
    FView.Memo1.Text = u"  \t\r\n" + FView.Memo1.Text + u"\r\n  "; // blanks around do no harm

    TextToFile(FView);
    EXPECT_EQ(TempPng(), picture);
    EXPECT_EQ(FView.Shell_.Requests, FolderOpened());
}

TEST_F(TextToFileTest, GarbageIsWrittenWithoutComplaint)
{
    FView.Memo1.Text = u" #\r\n # Tessaly intro\r\n #\r\n";
    TextToFile(FView);
    EXPECT_EQ(TempPng().size(), 15u); // "#\r\n # Tessaly intro\r\n #": 23 characters, 5 blocks
    EXPECT_EQ(FView.Shell_.Requests, FolderOpened());
}

TEST_F(TextToFileTest, OneByteOrNoneWritesAndOpensNothing)
{
    for (const String text : {u"QQ==", u"", u"  \r\n", u"QUJ"}) {
        SCOPED_TRACE(StringToUtf8(text));
        FView.Memo1.Text = text;
        TextToFile(FView);
        EXPECT_FALSE(fs::exists(FFolder / "temp.png"));
        EXPECT_TRUE(FView.Shell_.Requests.empty());
    }
}

TEST_F(TextToFileTest, AnExistingTempPngIsReplaced)
{
    std::ofstream(FFolder / "temp.png") << "an older and much longer content";
    FView.Memo1.Text = u"QUI=";
    TextToFile(FView);
    EXPECT_EQ(TempPng(), "AB");
}

TEST_F(TextToFileTest, AFolderThatCannotTakeTheFileGivesTheErrorAndOpensNothing)
{
    FView.Folder = Utf8ToString((FFolder / "missing").string());
    FView.Memo1.Text = u"QUJD";
    try {
        TextToFile(FView);
        FAIL() << "no error";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), u"Cannot create file \"" + FView.Folder + u"/temp.png\". No such file or directory");
    }
    EXPECT_TRUE(FView.Shell_.Requests.empty());
}

// Whatever is named temp.png is replaced by the new file: a link's target is not written, a pipe
// is not opened, so nothing waits for a reader.
TEST_F(TextToFileTest, ALinkOrPipeNamedTempPngIsReplacedNeverFollowed)
{
    const fs::path elsewhere = FFolder / "someone-elses-file";
    std::ofstream(elsewhere) << "precious";
    const struct {
        const char* Name;
        std::function<void(const fs::path&)> Make;
    } cases[] = {
        {"symbolic link", [&](const fs::path& APath) { fs::create_symlink(elsewhere, APath); }},
        {"pipe", [](const fs::path& APath) { ASSERT_EQ(::mkfifo(APath.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove(FFolder / "temp.png");
        c.Make(FFolder / "temp.png");
        FView.Memo1.Text = u"QUJD";
        TextToFile(FView);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(FFolder / "temp.png")));
        EXPECT_EQ(TempPng(), "ABC");
        std::ifstream kept(elsewhere);
        std::string content;
        kept >> content;
        EXPECT_EQ(content, "precious");
    }
}

TEST(DecodeStrictlyTest, TheTextsBytesDecodeAsMemo1sTextDoesAcrossPiecesAndPaddingInside)
{
    // Longer than the pieces the bytes are decoded in, with "=" where a piece would end, inside
    // the text and at its end, and blanks around it that are trimmed.
    constexpr size_t Piece = 4 << 20;
    std::mt19937 random(5);
    std::string text(2 * Piece + 10, 'A');
    for (char& c : text)
        c = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[random() % 64];
    for (const size_t at : {Piece - 1, Piece - 2, Piece + 3, 2 * Piece - 1, text.size() - 1})
        text[at] = '=';
    text = " \r\n" + text + "\r\n";
    TMemoryStream fromBytes, fromText;
    DecodeStrictly(std::string_view(text), fromBytes);
    DecodeStrictly(std::u16string_view(String(text.begin(), text.end())), fromText);
    ASSERT_GT(fromText.Size(), 0);
    ASSERT_EQ(fromBytes.Size(), fromText.Size());
    EXPECT_EQ(std::memcmp(fromBytes.Memory(), fromText.Memory(), static_cast<size_t>(fromText.Size())), 0);
}
