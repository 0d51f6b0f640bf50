#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <filesystem>

#include "ContextMenu.h"
#include "ReferenceCoders.h"
#include "common/Files.h"
#include "common/TempFolder.h"
#include "platform/RecordingShell.h"
#include "ui/Base64Checker.h"
#include "ui/TextArea.h"
#include "ui/Unit1.h"

namespace {

namespace fs = std::filesystem;

std::string Encoded(const QImage& AImage, const char* AFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(AImage.save(&buffer, AFormat));
    return bytes.toStdString();
}

QImage Gradient(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, qRgb(x * 255 / AWidth, y * 255 / AHeight, 128));
    return image;
}

String Lines76(const std::string& AText)
{
    std::string wrapped;
    for (size_t i = 0; i < AText.size(); i += 76)
        wrapped += (i ? "\r\n" : "") + AText.substr(i, 76);
    return Utf8ToString(wrapped);
}

class Base64CheckerTest : public testing::Test {
protected:
    void SetUp() override
    {
        FForm = std::make_unique<TForm1>(FShell);
        FForm->OnErrorReport = [this](const String& AMessage) { FReports.push_back(AMessage); };
        FForm->show();
        QApplication::setActiveWindow(FForm.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    }

    void SetMemo1(const String& AText)
    {
        FForm->Memo1->Lines().Clear();
        FForm->Memo1->Lines().Add(AText);
    }

    // The checker Ctrl+I opens on Memo1, once its picture is read.
    TBase64Checker* Examine()
    {
        const QList<TBase64Checker*> before = FForm->findChildren<TBase64Checker*>();
        QApplication::setActiveWindow(FForm.get());
        FForm->Memo1->setFocus();
        QTest::keyClick(FForm->Memo1, Qt::Key_I, Qt::ControlModifier);
        for (TBase64Checker* checker : FForm->findChildren<TBase64Checker*>())
            if (!before.contains(checker)) {
                WaitForPicture(*checker);
                return checker;
            }
        return nullptr;
    }

    static void WaitForPicture(TBase64Checker& AChecker)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !AChecker.Reading(); }, 10000));
    }

    TRecordingShell FShell;
    std::unique_ptr<TForm1> FForm;
    std::vector<String> FReports;
};

} // namespace

TEST_F(Base64CheckerTest, WrappedJpegAddressIsRepairedInTwoClicksAndThenShownByButton6)
{
    const QImage image = Gradient(227, 149);
    const std::string jpeg = Encoded(image, "JPG");
    const String address = u"data:image/jpg;base64," + Lines76(ReferenceEncode(jpeg));
    SetMemo1(address);

    TBase64Checker* checker = Examine();
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->windowTitle(), QStringLiteral("Base64 检查"));
    ASSERT_EQ(checker->List->rowCount(), 1);
    EXPECT_EQ(checker->List->item(0, 0)->text(), QStringLiteral("1 行 1 列"));
    EXPECT_EQ(checker->List->item(0, 2)->text(), QString::number(jpeg.size()));
    EXPECT_EQ(checker->List->item(0, 3)->text(), QStringLiteral("image/jpg"));
    EXPECT_EQ(checker->List->item(0, 4)->text(), QStringLiteral("JPEG"));
    EXPECT_EQ(checker->List->item(0, 5)->text(), QStringLiteral("227 × 149"));
    EXPECT_EQ(checker->PictureCaption->text(), QStringLiteral("JPEG 227 × 149"));
    ASSERT_FALSE(checker->Picture->pixmap().isNull());
    EXPECT_EQ(checker->Picture->pixmap().width(), 227);
    const QString findings = checker->Findings->toPlainText();
    EXPECT_TRUE(findings.contains(QStringLiteral("处换行"))) << findings.toStdString();
    EXPECT_TRUE(findings.contains(QStringLiteral("“image/jpg” 不是注册的媒体类型"))) << findings.toStdString();
    EXPECT_TRUE(checker->Sizes->text().contains(QStringLiteral("解码后 %1 字节").arg(jpeg.size())));

    QTest::mouseClick(checker->RepairButton, Qt::LeftButton);
    EXPECT_EQ(FForm->Memo1->Text(), Utf8ToString(ReferenceEncode(jpeg)) + u"\r\n");
    WaitForPicture(*checker);
    EXPECT_TRUE(checker->Findings->toPlainText().contains(QStringLiteral("干净")));

    const fs::path tempPng = fs::path(StringToUtf8(FForm->ProgramFolder())) / "temp.png";
    QTest::mouseClick(FForm->Button6, Qt::LeftButton);
    EXPECT_TRUE(FReports.empty());
    ASSERT_NE(FForm->Image1Picture().Graphic(), nullptr);
    EXPECT_EQ(FForm->Image1Picture().Graphic()->Width(), 227);
    EXPECT_EQ(ReadBytes(tempPng), jpeg);
    fs::remove(tempPng);

    // The repair is one edit: one undo brings the address back.
    FForm->Memo1->Undo();
    EXPECT_EQ(FForm->Memo1->Text(), TTextDocument::WithCrLf(address) + u"\r\n");
    checker->close();
}

TEST_F(Base64CheckerTest, ActionsCopyAndSaveThePayloadOfTheSelection)
{
    const std::string png = Encoded(Gradient(3, 2), "PNG");
    const std::string text = "body { color: red; }\r\n.icon { background: url(data:image/png;base64," + ReferenceEncode(png) + "); }";
    SetMemo1(Utf8ToString(text));
    const size_t start = text.find("data:");
    FForm->Memo1->SetSelection(static_cast<int64_t>(start), static_cast<int64_t>(text.find(')')));
    TBase64Checker* checker = Examine();
    ASSERT_NE(checker, nullptr);
    ASSERT_EQ(checker->List->rowCount(), 1);
    EXPECT_EQ(checker->List->item(0, 0)->text(), QStringLiteral("2 行 %1 列").arg(start - text.find(".icon") + 1));
    EXPECT_EQ(checker->PictureCaption->text(), QStringLiteral("PNG 3 × 2"));
    EXPECT_TRUE(checker->Findings->toPlainText().contains(QStringLiteral("这是 PNG 图片，右边的按钮（Button6）不读这种图片")));

    const QString address = QStringLiteral("data:image/png;base64,") + QString::fromStdString(ReferenceEncode(png));
    checker->CopyDataAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    checker->CopyCss();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("background-image: url(\"%1\"); width: 3px; height: 2px;").arg(address));
    checker->CopyImg();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("<img src=\"%1\" width=\"3\" height=\"2\" alt=\"\">").arg(address));

    TTempFolder folder;
    QString proposed;
    checker->OnChooseFileName = [&](const QString& AProposed) {
        proposed = AProposed;
        return QString::fromStdString((folder.Path() / "saved.png").string());
    };
    checker->SaveAs();
    EXPECT_EQ(proposed, QStringLiteral("picture.png"));
    EXPECT_EQ(ReadBytes(folder.Path() / "saved.png"), png);
    EXPECT_EQ(fs::directory_iterator(folder.Path())->path().filename(), "saved.png"); // nothing else left there
    checker->close();
}

TEST_F(Base64CheckerTest, TextWithoutBase64SaysSoAndOffersNothing)
{
    TBase64Checker* checker = Examine(); // the introduction
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->List->rowCount(), 0);
    EXPECT_EQ(checker->Findings->toPlainText(), QStringLiteral("文本里没有找到 Base64 数据。"));
    EXPECT_FALSE(checker->RepairButton->isEnabled());
    EXPECT_FALSE(checker->SaveButton->isEnabled());
    checker->close();
}

