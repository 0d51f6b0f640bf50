#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakeView.h"
#include "JpegFiles.h"
#include "common/Files.h"
#include "common/TempFolder.h"
#include "coding/MimeEncoder.h"
#include "commands/TextToPicture.h"
#include "picture/Bitmap.h"
#include "picture/JpegImage.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"

namespace {

namespace fs = std::filesystem;

String Base64Of(const std::string& ABytes)
{
    TMemoryStream source;
    source.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
    source.SetPosition(0);
    return TIdEncoderMIME(nullptr).Encode(source);
}

class TextToPictureTest : public testing::Test {
protected:
    void SetUp() override { FView.Folder = Utf8ToString(FFolder.Path().string()); }

    String Run()
    {
        try {
            TextToPicture(FView);
        } catch (const Exception& error) {
            return error.Message();
        }
        return String();
    }

    TTempFolder FFolder;
    TFakeView FView;
    const std::string FJpeg = [] {
        const TFile jpeg = LibraryJpeg({});
        return std::string(jpeg.begin(), jpeg.end());
    }();
};

} // namespace

TEST_F(TextToPictureTest, JpegTextIsShownAndSavedByteForByte)
{
    // Spread over lines of 76 characters with blanks around, as many encoders write it.
    const String line = Base64Of(FJpeg);
    String text = u"  ";
    for (size_t i = 0; i < line.size(); i += 76)
        text += line.substr(i, 76) + u"\r\n";
    FView.Memo1.Text = text;
    EXPECT_EQ(Run(), u"");
    EXPECT_NE(dynamic_cast<TJPEGImage*>(FView.Image1.Graphic()), nullptr);
    EXPECT_EQ(ReadBytes(FFolder / "temp.png"), FJpeg);
    EXPECT_EQ(FView.Shell_.Requests, (std::vector<TRecordingShell::TRequest> {{TRecordingShell::TRequest::Folder, FView.Folder}}));
    EXPECT_TRUE(FView.Messages.empty());
}

TEST_F(TextToPictureTest, TextWithoutBase64GivesAnEmptyPictureAndAnEmptyFile)
{
    FView.Memo1.Text = u" \r\n\t ";
    EXPECT_EQ(Run(), u"");
    ASSERT_NE(dynamic_cast<TBitmap*>(FView.Image1.Graphic()), nullptr);
    EXPECT_EQ(FView.Image1.Graphic()->Width(), 0);
    EXPECT_TRUE(fs::exists(FFolder / "temp.png"));
    EXPECT_EQ(fs::file_size(FFolder / "temp.png"), 0u);
    EXPECT_EQ(FView.Shell_.Requests.size(), 1u);
}

TEST_F(TextToPictureTest, RefusedDataIsReportedAndChangesNothing)
{
    FView.Memo1.Text = Base64Of(FJpeg);
    ASSERT_EQ(Run(), u"");
    TGraphic* shown = FView.Image1.Graphic();
    fs::remove(FFolder / "temp.png");
    FView.Shell_.Requests.clear();

    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    struct TCase {
        const char* Name;
        String Text;
        String Message;
    } cases[] = {
        {"PNG", Base64Of(png), u"Unsupported stream format"},
        {"GIF", Base64Of("GIF89a\x01\x00\x01\x00"), u"Unsupported stream format"},
        {"a data-address prefix", u"data:image/jpg;base64," + Base64Of(FJpeg), u"Unsupported stream format"},
        {"a broken bitmap", Base64Of("BM0123456789abcdef"), u"Bitmap image is not valid"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FView.Memo1.Text = c.Text;
        EXPECT_EQ(Run(), c.Message);
        EXPECT_EQ(FView.Image1.Graphic(), shown);
        EXPECT_FALSE(fs::exists(FFolder / "temp.png"));
        EXPECT_TRUE(FView.Shell_.Requests.empty());
    }
}

TEST_F(TextToPictureTest, ATempPngThatCannotBeCreatedFailsAfterThePictureIsShown)
{
    FView.Folder = Utf8ToString((FFolder / "missing").string());
    FView.Memo1.Text = Base64Of(FJpeg);
    EXPECT_EQ(Run(), u"Cannot create file \"" + FView.Folder + u"/temp.png\". No such file or directory");
    EXPECT_NE(FView.Image1.Graphic(), nullptr);
    EXPECT_TRUE(FView.Shell_.Requests.empty());
}

TEST_F(TextToPictureTest, AnExistingTempPngIsReplaced)
{
    std::ofstream(FFolder / "temp.png") << std::string(100000, 'x');
    FView.Memo1.Text = Base64Of(FJpeg);
    EXPECT_EQ(Run(), u"");
    EXPECT_EQ(ReadBytes(FFolder / "temp.png"), FJpeg);
}
