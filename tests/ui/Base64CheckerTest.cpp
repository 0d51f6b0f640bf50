#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <stdexcept>

#include "ContextMenu.h"
#include "DataFiles.h"
#include "ReferenceCoders.h"
#include "common/Files.h"
#include "common/TempFolder.h"
#include "platform/Exception.h"
#include "platform/RecordingShell.h"
#include "ui/Base64Checker.h"
#include "ui/QtString.h"
#include "ui/TextArea.h"
#include "ui/Unit1.h"

namespace {

namespace fs = std::filesystem;

// Saves the image to memory in the given format and returns the file's bytes. A failed save is
// recorded as a test failure, but the function still returns.
std::string Encoded(const QImage& AImage, const char* AFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(AImage.save(&buffer, AFormat));
    return bytes.toStdString();
}

// Red rises with x and green with y, from 0 toward 255 (x * 255 / width, so 0, 85 and 170 for a
// width of 3), and blue stays at 128.
QImage Gradient(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, qRgb(x * 255 / AWidth, y * 255 / AHeight, 128));
    return image;
}

// Breaks the text into lines of 76 characters joined by CR LF, with no break after the last line;
// 160 characters give lines of 76, 76 and 8.
String Lines76(const std::string& AText)
{
    std::string wrapped;
    for (size_t i = 0; i < AText.size(); i += 76)
        wrapped += (i ? "\r\n" : "") + AText.substr(i, 76);
    return Utf8ToString(wrapped);
}

std::string Replaced(std::string AText, const std::string& AFrom, const std::string& ATo)
{
    // The search resumes after the inserted text, so a replacement that contains AFrom is not
    // replaced again.
    for (size_t at = AText.find(AFrom); at != std::string::npos; at = AText.find(AFrom, at + ATo.size()))
        AText.replace(at, AFrom.size(), ATo);
    return AText;
}

// Percent-encodes the three Base64 characters that mean something in a URL. Base64 has no '%', so
// the inserted escapes never meet a later replacement.
std::string PercentEncoded(const std::string& ABase64)
{
    return Replaced(Replaced(Replaced(ABase64, "+", "%2B"), "/", "%2F"), "=", "%3D");
}

// A data: address for a PNG gradient of the given size, used wherever a valid picture payload is
// needed.
String PngAddress(int AWidth, int AHeight)
{
    return u"data:image/png;base64," + Utf8ToString(ReferenceEncode(Encoded(Gradient(AWidth, AHeight), "PNG")));
}

// A reader that waits to be let through, and tells which payloads it was asked to read (by their
// bytes' count), how many it read at once at most, and what the allowance it was given granted.
class TGatedPreview {
public:
    // Every read asks its allowance for this size, whatever the payload is.
    static constexpr QSize Asked {4000, 4000};
    static constexpr int64_t AskedBytesPerPixel = 8;
    // 4000 × 4000 pixels at 8 bytes is 128,000,000 bytes, compared below with the shared budget's
    // InUse while a read waits.
    static constexpr int64_t AskedBytes = 4000 * 4000 * AskedBytesPerPixel;

    // Records the payload's size and the number of reads running, then asks the allowance with the
    // lock released, so the accessors stay usable meanwhile. It records the answer and blocks
    // until Open. The caption it returns names the byte count, so the test can tell which payload
    // was shown last.
    TPreview operator()(std::string_view ABytes, const TReadAllowance& AAllowed)
    {
        std::unique_lock lock(FLock);
        FRead.push_back(ABytes.size());
        FMostAtOnce = std::max(FMostAtOnce, ++FRunning);
        lock.unlock();
        const bool granted = AAllowed(Asked, AskedBytesPerPixel);
        lock.lock();
        FGranted.push_back(granted);
        // Every read waits here until Open. Reads that arrive after Open pass straight through,
        // because the gate cannot be closed again.
        FOpened.wait(lock, [this] { return FOpen; });
        --FRunning;
        return {{}, u"读了 " + Utf8ToString(std::to_string(ABytes.size())) + u" 字节"};
    }
    // notify_all wakes every waiting read at once.
    void Open()
    {
        const std::lock_guard lock(FLock);
        FOpen = true;
        FOpened.notify_all();
    }
    // Waits until the reader has been asked for ACount payloads.
    bool WaitForReads(size_t ACount)
    {
        // Processes Qt events while it polls, so the checker's queued work can go on. It returns
        // false after 10 seconds.
        return QTest::qWaitFor([&] { return Read().size() >= ACount; }, 10000);
    }
    std::vector<size_t> Read() const
    {
        const std::lock_guard lock(FLock);
        return FRead;
    }
    std::vector<bool> Granted() const
    {
        const std::lock_guard lock(FLock);
        return FGranted;
    }
    int MostAtOnce() const
    {
        const std::lock_guard lock(FLock);
        return FMostAtOnce;
    }

private:
    // mutable so the const accessors can lock it; it guards every field below.
    mutable std::mutex FLock;
    std::condition_variable FOpened;
    bool FOpen = false;
    std::vector<size_t> FRead;
    std::vector<bool> FGranted;
    // The reads between their start and leaving the gate. FMostAtOnce keeps the peak, which the
    // tests expect to be 1.
    int FRunning = 0;
    int FMostAtOnce = 0;
};

class Base64CheckerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh form. Error reports are collected in FReports rather than shown.
        FForm = std::make_unique<TForm1>(FShell);
        FForm->OnErrorReport = [this](const String& AMessage) { FReports.push_back(AMessage); };
        FForm->show();
        QApplication::setActiveWindow(FForm.get());
        // The key clicks below go to the focused widget, so the form must be the active window
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    }

    void SetMemo1(const String& AText)
    {
        // Memo1 is cleared and the text added as one line, so it then holds the text followed by
        // CR LF. The texts expected after an edit include that CR LF.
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
        // nullptr when no new checker appeared; the callers assert on it.
        return nullptr;
    }

    static void WaitForPicture(TBase64Checker& AChecker)
    {
        // Runs the event loop until the checker stops reading. Timing out after 10 seconds is a
        // failure but does not end the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !AChecker.Reading(); }, 10000));
    }

    // A checker on Memo1 whose pictures AGate reads.
    TBase64Checker* Gated(TGatedPreview& AGate)
    {
        // Built directly rather than through Ctrl+I, so its reads go to AGate. The lambda holds
        // AGate by reference, so AGate must outlive the checker's reads.
        auto* checker = new TBase64Checker(*FForm->Memo1, FForm.get());
        checker->OnPreview = [&AGate](std::string_view ABytes, QSize, const TReadAllowance& AAllowed) { return AGate(ABytes, AAllowed); };
        checker->show();
        return checker;
    }

    // Three payloads of different sizes on lines of their own.
    void SetThreePayloads()
    {
        SetMemo1(PngAddress(3, 2) + u"\r\n" + PngAddress(40, 30) + u"\r\n" + PngAddress(9, 7));
    }

    TRecordingShell FShell;
    std::unique_ptr<TForm1> FForm;
    std::vector<String> FReports;
};

} // namespace

TEST_F(Base64CheckerTest, WrappedJpegAddressIsRepairedThenKeptAloneAndThenShownByButton6)
{
    const QImage image = Gradient(227, 149);
    const std::string jpeg = Encoded(image, "JPG");
    // The Base64 is wrapped at 76 characters with CR LF under the type image/jpg, so the findings
    // report both the breaks and the unregistered type.
    const String address = u"data:image/jpg;base64," + Lines76(ReferenceEncode(jpeg));
    SetMemo1(address);

    TBase64Checker* checker = Examine();
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->windowTitle(), QStringLiteral("Base64 检查"));
    ASSERT_EQ(checker->List->rowCount(), 1);
    EXPECT_EQ(checker->List->item(0, 0)->text(), QStringLiteral("1 行 1 列"));
    // Column 2 holds the decoded size in bytes, and columns 3 to 5 hold the declared type, the
    // detected kind and the picture size.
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

    // The repair removes the breaks and leaves the address on Memo1's one line, still followed by
    // its CR LF.
    QTest::mouseClick(checker->RepairButton, Qt::LeftButton);
    const String repaired = u"data:image/jpg;base64," + Utf8ToString(ReferenceEncode(jpeg)) + u"\r\n";
    EXPECT_EQ(FForm->Memo1->Text(), repaired);
    WaitForPicture(*checker);
    // The repair is one edit: one undo brings the address back, and another the repair.
    FForm->Memo1->Undo();
    EXPECT_EQ(FForm->Memo1->Text(), TTextDocument::WithCrLf(address) + u"\r\n");
    FForm->Memo1->Undo();
    EXPECT_EQ(FForm->Memo1->Text(), repaired);
    // Keep-only leaves just the Base64, without the prefix or the trailing CR LF.
    QTest::mouseClick(checker->KeepOnlyButton, Qt::LeftButton);
    EXPECT_EQ(FForm->Memo1->Text(), Utf8ToString(ReferenceEncode(jpeg)));
    WaitForPicture(*checker);
    EXPECT_TRUE(checker->Findings->toPlainText().contains(QStringLiteral("干净")));

    // The tests expect Button6 to write the decoded bytes to temp.png in the program folder and
    // load them into Image1 with no error report; the file is removed after the check.
    const fs::path tempPng = fs::path(StringToUtf8(FForm->ProgramFolder())) / "temp.png";
    QTest::mouseClick(FForm->Button6, Qt::LeftButton);
    EXPECT_TRUE(FReports.empty());
    ASSERT_NE(FForm->Image1Picture().Graphic(), nullptr);
    EXPECT_EQ(FForm->Image1Picture().Graphic()->Width(), 227);
    EXPECT_EQ(ReadBytes(tempPng), jpeg);
    fs::remove(tempPng);

    // Keeping it alone is one edit too.
    FForm->Memo1->Undo();
    EXPECT_EQ(FForm->Memo1->Text(), repaired);
    checker->close();
}

TEST_F(Base64CheckerTest, ActionsCopyAndSaveThePayloadOfTheSelection)
{
    const std::string png = Encoded(Gradient(3, 2), "PNG");
    const std::string text = "body { color: red; }\r\n.icon { background: url(data:image/png;base64," + ReferenceEncode(png) + "); }";
    SetMemo1(Utf8ToString(text));
    // The selection runs from "data:" up to the closing ')', so only the address is examined.
    const size_t start = text.find("data:");
    FForm->Memo1->SetSelection(static_cast<int64_t>(start), static_cast<int64_t>(text.find(')')));
    TBase64Checker* checker = Examine();
    ASSERT_NE(checker, nullptr);
    ASSERT_EQ(checker->List->rowCount(), 1);
    // The column counts from ".icon", the start of the second line, plus one, because the first
    // line and its CR LF come before it.
    EXPECT_EQ(checker->List->item(0, 0)->text(), QStringLiteral("2 行 %1 列").arg(start - text.find(".icon") + 1));
    // The 3 × 2 picture is shown enlarged 8 times.
    EXPECT_EQ(checker->PictureCaption->text(), QStringLiteral("PNG 3 × 2，放大 8 倍"));
    EXPECT_TRUE(checker->Findings->toPlainText().contains(QStringLiteral("这是 PNG 图片，右边的按钮不读这种图片")));

    const QString address = QStringLiteral("data:image/png;base64,") + QString::fromStdString(ReferenceEncode(png));
    checker->CopyDataAddress();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    checker->CopyCss();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("background-image: url(\"%1\"); width: 3px; height: 2px;").arg(address));
    checker->CopyImg();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("<img src=\"%1\" width=\"3\" height=\"2\" alt=\"\">").arg(address));

    TTempFolder folder;
    QString proposed;
    // Stands in for the file dialog: it records the proposed name and answers with a path in the
    // temporary folder.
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

TEST_F(Base64CheckerTest, DataBeyondPicturesIsCopiedAndSavedAsWhatItIs)
{
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Type;
        QString Css; // empty: not offered; %1 for the address
        QString Proposed;
    } cases[] = {
        {"WOFF2", WoffFile("wOF2", 48), "font/woff2", QStringLiteral("@font-face { font-family: \"字体名\"; src: url(\"%1\") format(\"woff2\"); }"),
            QStringLiteral("font.woff2")},
        {"TrueType", SfntFile("\0\1\0\0"s), "font/ttf", QStringLiteral("@font-face { font-family: \"字体名\"; src: url(\"%1\") format(\"truetype\"); }"),
            QStringLiteral("font.ttf")},
        {"PDF", PdfFile(), "application/pdf", QString(), QStringLiteral("document.pdf")},
        {"other data", std::string(90, '\x01'), "application/octet-stream", QString(), QStringLiteral("data.bin")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string base64 = ReferenceEncode(c.Bytes);
        // Every case sits in the same CSS that claims application/font-woff. The copied address
        // must carry the type found from the bytes instead.
        SetMemo1(Utf8ToString("@font-face { font-family: X; src: url(data:application/font-woff;base64," + base64 + ") format(\"woff\"); }"));
        TBase64Checker* checker = Examine();
        ASSERT_NE(checker, nullptr);
        ASSERT_EQ(checker->List->rowCount(), 1);
        EXPECT_EQ(checker->List->item(0, 4)->text(), QString::fromUtf8(DataKindOf(c.Bytes).Name));
        const QString address = QString::fromStdString("data:" + c.Type + ";base64," + base64);
        checker->CopyDataAddress();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
        // Only the fonts offer CSS, and none of these kinds offers <img>.
        EXPECT_EQ(checker->CopyCssButton->isEnabled(), !c.Css.isEmpty());
        if (!c.Css.isEmpty()) {
            checker->CopyCss();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), c.Css.arg(address));
        }
        EXPECT_FALSE(checker->CopyImgButton->isEnabled());
        QString proposed;
        // Answers with no name, so only the proposed name is checked.
        checker->OnChooseFileName = [&](const QString& AProposed) {
            proposed = AProposed;
            return QString();
        };
        checker->SaveAs();
        EXPECT_EQ(proposed, c.Proposed);
        checker->close();
    }
}

TEST_F(Base64CheckerTest, APictureCutShortIsSaidToBeIncompleteAndCopiedWithoutItsHeadersSize)
{
    const std::string png = Encoded(Gradient(40, 30), "PNG");
    // The first half of the PNG: its header still says 40 × 30, but the data stops early.
    const std::string cut = png.substr(0, png.size() / 2);
    SetMemo1(Utf8ToString("data:image/png;base64," + ReferenceEncode(cut)));
    TBase64Checker* checker = Examine();
    ASSERT_NE(checker, nullptr);
    const QString findings = checker->Findings->toPlainText();
    EXPECT_TRUE(findings.startsWith(QStringLiteral("• 数据不完整：只有 %1 字节").arg(cut.size()))) << findings.toStdString();
    EXPECT_EQ(checker->List->item(0, 5)->text(), QString()) << "the header's 40 × 30 is not the cut picture's";
    const QString address = QStringLiteral("data:image/png;base64,") + QString::fromStdString(ReferenceEncode(cut));
    checker->CopyImg();
    // With no size known, the <img> and CSS copies carry no width or height.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("<img src=\"%1\" alt=\"\">").arg(address));
    checker->CopyCss();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("background-image: url(\"%1\");").arg(address));
    checker->close();

    // Cut where it is shown, as a log line shows a long value: known before its bytes are read.
    SetMemo1(Utf8ToString("\"logo\": \"data:image/png;base64," + ReferenceEncode(png).substr(0, 200) + "...\""));
    checker = Examine();
    ASSERT_NE(checker, nullptr);
    ASSERT_EQ(checker->List->rowCount(), 1);
    // No size is shown for the address cut short in the text either.
    EXPECT_EQ(checker->List->item(0, 5)->text(), QString());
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

TEST_F(Base64CheckerTest, WhatEscapesThePictureReaderEndsInACaption)
{
    struct TCase {
        const char* Name;
        std::function<void()> Throw;
        QString Caption;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("读不出图片：内存不足")},
        {"our error", [] { throw Exception(u"数据坏了"); }, QStringLiteral("读不出图片：数据坏了")},
        {"another exception", [] { throw std::runtime_error("broken"); }, QStringLiteral("读不出图片：broken")},
        {"anything else", [] { throw 1; }, QStringLiteral("读不出图片：未知错误")},
    };
    SetMemo1(PngAddress(3, 2));
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        auto* checker = new TBase64Checker(*FForm->Memo1, FForm.get());
        // The return after Throw is never reached, but it gives the lambda its TPreview type.
        checker->OnPreview = [&](std::string_view, QSize, const TReadAllowance&) -> TPreview { test.Throw(); return {}; };
        checker->show();
        WaitForPicture(*checker);
        EXPECT_EQ(checker->PictureCaption->text(), test.Caption);
        EXPECT_TRUE(checker->Picture->pixmap().isNull());
        // The bytes were read before the picture: the actions work.
        EXPECT_TRUE(checker->CopyAddressButton->isEnabled());
        checker->CopyDataAddress();
        EXPECT_EQ(FromQString(QGuiApplication::clipboard()->text()), PngAddress(3, 2));
        delete checker;
    }
}

TEST_F(Base64CheckerTest, RowsSelectedQuicklyReadOnePictureAtATimeWithinOneSharedAllowance)
{
    SetThreePayloads();
    TGatedPreview gate;
    TBase64Checker* checker = Gated(gate);
    ASSERT_TRUE(gate.WaitForReads(1)); // the largest payload's, held at the gate
    ASSERT_EQ(checker->Payloads().size(), 3u);
    const int first = checker->List->currentRow();
    int last = first;
    // Selects the other rows twice over while the first read is held; last ends as the final row
    // selected that differs from the first.
    for (int row : {0, 1, 2, 0, 1, 2})
        if (row != first) {
            checker->List->setCurrentCell(row, 0);
            last = row;
        }
    // Gives queued work 50 ms, in which no second read may start.
    QTest::qWait(50);
    EXPECT_EQ(gate.Read().size(), 1u);
    // The read in hand holds its pixels in the budget all the checkers share: a read beside it is
    // granted only what is left.
    EXPECT_EQ(TPreviewBudget::Shared().InUse(), TGatedPreview::AskedBytes);
    {
        // A second read on the same budget, while 128,000,000 bytes are in use. 8000 × 8000 at 8
        // bytes (512,000,000) is refused, and 1000 × 1000 (8,000,000) fits.
        const TPreviewBudget::TRead beside(TPreviewBudget::Shared());
        EXPECT_FALSE(beside.Allowance()(QSize(8000, 8000), TGatedPreview::AskedBytesPerPixel));
        EXPECT_TRUE(beside.Allowance()(QSize(1000, 1000), TGatedPreview::AskedBytesPerPixel));
    }
    gate.Open();
    WaitForPicture(*checker);
    const auto bytes = [&](int ARow) { return static_cast<size_t>(checker->Payloads().at(static_cast<size_t>(ARow)).Bytes); };
    EXPECT_EQ(gate.Read(), (std::vector<size_t> {bytes(first), bytes(last)})); // those selected meanwhile were replaced
    EXPECT_EQ(gate.Granted(), (std::vector<bool> {true, true}));
    EXPECT_EQ(gate.MostAtOnce(), 1);
    // Each read gives back what it held, so the budget is empty once both reads have ended.
    EXPECT_EQ(TPreviewBudget::Shared().InUse(), 0);
    EXPECT_EQ(checker->PictureCaption->text(), QStringLiteral("读了 %1 字节").arg(bytes(last)));
    delete checker;
}

TEST_F(Base64CheckerTest, ClosingTheCheckerDropsTheReadsItStillWanted)
{
    SetThreePayloads();
    TGatedPreview gate;
    // QPointer becomes null when the closed checker is deleted, which the wait below looks for.
    QPointer<TBase64Checker> checker = Gated(gate);
    ASSERT_TRUE(gate.WaitForReads(1));
    checker->List->setCurrentCell(checker->List->currentRow() == 0 ? 1 : 0, 0); // waits behind the first
    checker->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return checker.isNull(); }, 10000));
    gate.Open();
    // Another checker's work runs after whatever the closed one had left waiting.
    TBase64Checker* after = Examine();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Payloads().size(), 3u);
    // Only the first read ever reached the gate. The closed checker's queued read was dropped, and
    // the new checker reads with its own reader, not the gate.
    EXPECT_EQ(gate.Read().size(), 1u);
    after->close();
}

TEST_F(Base64CheckerTest, PlacesAfterAMillionLineFeedsAreTheirLinesAndColumns)
{
    constexpr int LineFeeds = 1000000;
    // A million LFs, then "ab ", then the address with its Base64 wrapped at 76 characters.
    SetMemo1(String(LineFeeds, u'\n') + u"ab data:image/png;base64," + Lines76(ReferenceEncode(Encoded(Gradient(60, 40), "PNG"))));
    const String& text = FForm->Memo1->Document().Text();
    const struct {
        const char* Name;
        int64_t SelectionStart; // none selected when negative
    } cases[] = {{"the whole text", -1}, {"a selection from the payload's line", static_cast<int64_t>(text.find(u"ab "))}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        if (test.SelectionStart >= 0)
            FForm->Memo1->SetSelection(test.SelectionStart, static_cast<int64_t>(text.size()));
        else
            FForm->Memo1->SetSelection(0, 0);
        TBase64Checker* checker = Examine();
        ASSERT_NE(checker, nullptr);
        ASSERT_EQ(checker->List->rowCount(), 1);
        EXPECT_EQ(checker->List->item(0, 0)->text(), QStringLiteral("%1 行 4 列").arg(LineFeeds + 1));
        // The first line break follows "ab ", the address's prefix and 76 characters.
        const QString findings = checker->Findings->toPlainText();
        // 3 + 22 + 76 + 1 is "ab ", the 22-character "data:image/png;base64,", 76 Base64
        // characters, and one because columns count from 1.
        EXPECT_TRUE(findings.contains(QStringLiteral("第一处在第 %1 行第 %2 列").arg(LineFeeds + 1).arg(3 + 22 + 76 + 1))) << findings.toStdString();
        checker->close();
    }
}

TEST_F(Base64CheckerTest, ARepairKeepsThePageAroundTheAddressAndCtrlZRestoresIt)
{
    // A picture whose Base64 holds "+", "/" and padding.
    const auto wanted = [](const std::string& ABase64) { return ABase64.find('+') != ABase64.npos && ABase64.find('/') != ABase64.npos && ABase64.back() == '='; };
    std::string clean;
    // Tries widths from 40 up until the Base64 holds '+' and '/' and ends in '=', so every escape
    // below has something to act on.
    for (int width = 40; width < 100 && !wanted(clean); ++width)
        clean = ReferenceEncode(Encoded(Gradient(width, 30), "PNG"));
    ASSERT_TRUE(wanted(clean));
    const std::string address = "data:image/png;base64,";
    const struct {
        const char* Name;
        std::string Before, Data, After, Repaired;
    } cases[] = {
        {"an <img> with references", "<p>Logo</p>\r\n<img src=\"" + address, Replaced(Replaced(clean, "+", "&#43;"), "/", "&#x2F;"), "\" alt=\"\">", clean},
        {"a JavaScript line", "image.src = '" + address, Replaced(clean, "/", "\\/"), "';", clean},
        {"a CSS url()", ".icon {\r\n  background: url(\"" + address, StringToUtf8(Lines76(clean)), "\");\r\n}", clean},
        {"a JSON value", "{\"icon\": \"" + address, Replaced(clean, "/", "\\/"), "\", \"size\": 1}", clean},
        {"a query string", "https://example.com/show?picture=" + address, Replaced(PercentEncoded(clean), "%3D", ""), "&size=1", PercentEncoded(clean)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const String page = Utf8ToString(test.Before + test.Data + test.After);
        SetMemo1(page);
        TBase64Checker* checker = Examine();
        ASSERT_NE(checker, nullptr);
        ASSERT_EQ(checker->Payloads().size(), 1u);
        QTest::mouseClick(checker->RepairButton, Qt::LeftButton);
        // Only the Base64 changes: Before and After stay, and the single line keeps its CR LF.
        EXPECT_EQ(StringToUtf8(FForm->Memo1->Text()), test.Before + test.Repaired + test.After + "\r\n");
        // Ctrl+Z on Memo1 undoes the whole repair in one step.
        QTest::keyClick(FForm->Memo1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(FForm->Memo1->Text(), page + u"\r\n");
        checker->close();
    }
}

TEST_F(Base64CheckerTest, KeepOnlyLeavesTheCleanPayloadAloneAndCtrlZRestoresThePage)
{
    const std::string png = Encoded(Gradient(40, 30), "PNG");
    // Two rules: ".a" with a clean 3 × 2 address, and ".b" with a quoted, wrapped 40 × 30 one.
    const String page = u".a { background: url(" + PngAddress(3, 2) + u"); }\r\n.b { background: url('data:image/png;base64," + Lines76(ReferenceEncode(png)) + u"'); }";
    SetMemo1(page);
    const String& text = FForm->Memo1->Document().Text();
    // Selecting from ".b" to the end limits the checker to the second payload.
    FForm->Memo1->SetSelection(static_cast<int64_t>(text.find(u".b")), static_cast<int64_t>(text.size()));
    TBase64Checker* checker = Examine();
    ASSERT_NE(checker, nullptr);
    ASSERT_EQ(checker->Payloads().size(), 1u);
    QTest::mouseClick(checker->KeepOnlyButton, Qt::LeftButton);
    // Keep-only replaces the whole text, the ".a" rule included, with the payload's Base64,
    // without a trailing CR LF.
    EXPECT_EQ(StringToUtf8(FForm->Memo1->Text()), ReferenceEncode(png));
    WaitForPicture(*checker);
    ASSERT_EQ(checker->Payloads().size(), 1u);
    EXPECT_TRUE(checker->Findings->toPlainText().contains(QStringLiteral("干净")));
    QTest::keyClick(FForm->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FForm->Memo1->Text(), page + u"\r\n");
    checker->close();
}

TEST_F(Base64CheckerTest, TheListIsOneTabStopAndTabReachesEveryButton)
{
    SetThreePayloads();
    TBase64Checker* checker = Examine();
    ASSERT_NE(checker, nullptr);
    QApplication::setActiveWindow(checker);
    checker->List->setFocus();
    const int row = checker->List->currentRow();
    // Moves to a neighbouring row, whichever row was current.
    QTest::keyClick(checker->List, row == 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_NE(checker->List->currentRow(), row); // the arrows move inside
    EXPECT_EQ(QApplication::focusWidget(), checker->List);
    WaitForPicture(*checker);
    int presses = 0;
    // Up to three Tabs from the list reach the repair button; the count is printed on failure.
    for (; presses < 3 && QApplication::focusWidget() != checker->RepairButton; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), checker->RepairButton) << presses;
    for (QPushButton* next : {checker->KeepOnlyButton, checker->CopyAddressButton, checker->CopyCssButton, checker->CopyImgButton, checker->SaveButton, checker->CloseButton}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->text().toStdString();
    }
    // Each button has its mnemonic.
    QStringList mnemonics;
    // Each button's caption must hold "(&" with a letter after it. Removing duplicates and
    // comparing counts shows that no letter is used twice.
    for (QPushButton* button : checker->findChildren<QPushButton*>()) {
        const qsizetype at = button->text().indexOf(QStringLiteral("(&"));
        EXPECT_GE(at, 0) << button->text().toStdString();
        mnemonics << button->text().mid(at + 2, 1);
    }
    mnemonics.removeDuplicates();
    EXPECT_EQ(mnemonics.size(), checker->findChildren<QPushButton*>().size());
    checker->close();
}

TEST_F(Base64CheckerTest, EachCopySaysWhatItCopied)
{
    SetMemo1(PngAddress(40, 30));
    TBase64Checker* checker = Examine();
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->Status->text().isEmpty());
    const struct {
        QPushButton* Button;
        QString What;
    } cases[] = {{checker->CopyAddressButton, QStringLiteral("data: 地址")}, {checker->CopyCssButton, QStringLiteral("CSS")}, {checker->CopyImgButton, QStringLiteral("<img>")}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What.toStdString());
        QTest::mouseClick(test.Button, Qt::LeftButton);
        // The count is the length of the text on the clipboard after each copy.
        EXPECT_EQ(checker->Status->text(), QStringLiteral("已复制 %1，共 %2 个字符。").arg(test.What).arg(QGuiApplication::clipboard()->text().size()));
    }
    // The last copy is the <img> text, and the part between its first two quotes is the address.
    EXPECT_EQ(FromQString(QGuiApplication::clipboard()->text().section(u'"', 1, 1)), PngAddress(40, 30));
    checker->close();
}

TEST_F(Base64CheckerTest, ASmallPictureIsShownEnlargedPixelForPixelWithTheScaleNamed)
{
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(x * 16, y * 16, 200));
    SetMemo1(u"data:image/png;base64," + Utf8ToString(ReferenceEncode(Encoded(image, "PNG"))));
    TBase64Checker* checker = Examine();
    ASSERT_NE(checker, nullptr);
    const QImage shown = checker->Picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    // The scale comes from the shown width; it must be at least 4, and each shown pixel must equal
    // the source pixel at x / scale, y / scale.
    const int scale = shown.width() / 16;
    ASSERT_GE(scale, 4);
    ASSERT_EQ(shown.size(), QSize(16 * scale, 16 * scale));
    EXPECT_TRUE(checker->PictureCaption->text().endsWith(QStringLiteral("放大 %1 倍").arg(scale))) << checker->PictureCaption->text().toStdString();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), image.pixel(x / scale, y / scale)) << x << ", " << y;
    checker->close();
}

TEST(PlaceBesideTest, OpensToTheRightWhereThereIsRoomElseToTheLeftAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(760, 560);
    // An owner at x 100 and width 541 ends at 641, where the 760-wide window fits. At 1300 there
    // is no room on the right, so the window goes to 1300 - 760 = 540. At 700 the left side is
    // larger, and -60 is clamped to 0. At y 900 the window would pass 1080, so it moves up to 1080
    // - 560 = 520.
    const struct {
        const char* Name;
        QRect Owner;
        QPoint Expected;
    } cases[] = {
        {"room on the right", {100, 50, 541, 480}, {641, 50}},
        {"room on the left only", {1300, 50, 541, 480}, {540, 50}},
        {"room on neither side: the larger, kept on the screen", {700, 50, 541, 480}, {0, 50}},
        {"low on the screen", {100, 900, 541, 480}, {641, 520}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(PlaceBeside(test.Owner, size, screen), test.Expected);
    }
}
