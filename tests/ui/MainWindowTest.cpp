/*
 * Drives the main window TForm1 with GoogleTest and QtTest. Each test builds a fresh window in the
 * fixture around a recording shell, which keeps the address and folder requests instead of acting
 * on them, and gathers every error report through OnErrorReport. The tests check layout, captions,
 * tab order, and the buttons that encode a chosen file into Memo1 as Base64 or decode Memo1 into
 * temp.png. They also cover drops, OpenFile, clipboard picture pasting and the inspector window.
 * Helpers in anonymous namespaces answer the file dialog from a zero-delay timer, send drag and
 * drop events, open Memo1's context menu and count clipboard reads per MIME type.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>

#include "ContextMenu.h"
#include "ReferenceCoders.h"
#include "common/Files.h"
#include "common/TempFolder.h"
#include "platform/RecordingShell.h"
#include "ui/Base64Checker.h"
#include "ui/OpenPictureDialog.h"
#include "ui/PageControl.h"
#include "ui/TextArea.h"
#include "ui/Unit1.h"

namespace {

namespace fs = std::filesystem;

class MainWindowTest : public testing::Test {
protected:
    // Members are built in declaration order, so FShell exists before the form is given it.
    // Reports land in FReports so that tests can assert on the exact message and on how many were
    // made.
    void SetUp() override
    {
        FForm = std::make_unique<TForm1>(FShell);
        FForm->OnErrorReport = [this](const String& AMessage) { FReports.push_back(AMessage); };
    }

    // Finds any descendant of the form by object name. It returns nullptr when none matches, which
    // the layout test asserts before dereferencing.
    QWidget* Control(const char* AName) const
    {
        return FForm->findChild<QWidget*>(QString::fromLatin1(AName));
    }

    // FShell is declared before FForm, so it is destroyed after the form that was handed it.
    TRecordingShell FShell;
    std::unique_ptr<TForm1> FForm;
    std::vector<String> FReports;
    // A temporary folder for input files; Write returns the path of the file it writes.
    TTempFolder FFiles;
};

// The name of the control of the window that holds the focus, skipping unnamed inner widgets.
QString FocusedControl()
{
    // Climbs from the focused widget to the first ancestor with a name, and returns an empty
    // string when nothing has focus. The tab bar inside the page control is reported as
    // PageControl1 so the tab-order list names the page control itself.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (widget->objectName() == QStringLiteral("PageControl1Tabs"))
            return QStringLiteral("PageControl1");
        if (!widget->objectName().isEmpty())
            return widget->objectName();
    }
    return QString();
}

} // namespace

// Each case gives a control's object name, a class checked with inherits (so subclasses pass), its
// parent's name and its exact geometry relative to that parent.
TEST_F(MainWindowTest, EveryControlHasItsNameKindParentAndPlace)
{
    struct TCase {
        const char* Name;
        const char* Kind;
        const char* Parent;
        QRect Geometry;
    } cases[] = {
        {"Button1", "QPushButton", "Form1", {458, 454, 75, 25}},
        {"Edit_SoftVer", "QLineEdit", "Form1", {27, 455, 121, 21}},
        {"Button2", "QPushButton", "Form1", {368, 454, 75, 25}},
        {"PageControl1", "TPageControl", "Form1", {0, 0, 541, 448}},
        {"TabSheet1", "QWidget", "PageControl1", {4, 27, 533, 417}},
        {"GroupBox1", "QGroupBox", "TabSheet1", {0, 0, 533, 201}},
        {"Memo1", "TMemo", "GroupBox1", {2, 15, 529, 178}},
        {"GroupBox3", "QGroupBox", "TabSheet1", {0, 251, 533, 166}},
        {"Image1", "QWidget", "GroupBox3", {2, 15, 529, 149}},
        {"GroupBox4", "QGroupBox", "TabSheet1", {0, 201, 533, 50}},
        {"Label2", "QLabel", "GroupBox4", {364, 19, 145, 13}},
        {"Button3", "QPushButton", "GroupBox4", {4, 15, 168, 25}},
        {"Button4", "QPushButton", "GroupBox4", {178, 15, 168, 25}},
        {"Button6", "QPushButton", "GroupBox4", {352, 15, 168, 25}},
        {"TabSheet3", "QWidget", "PageControl1", {4, 27, 533, 417}},
        {"GroupBox2", "QGroupBox", "TabSheet3", {0, 0, 533, 417}},
        {"Memo2", "TMemo", "GroupBox2", {2, 15, 529, 400}},
        {"TabSheet2", "QWidget", "PageControl1", {4, 27, 533, 417}},
        {"Button5", "QPushButton", "Form1", {259, 454, 91, 25}},
        {"StatusBar1", "QStatusBar", "Form1", {0, 485, 541, 19}},
    };
    for (const TCase& c : cases) {
        // SCOPED_TRACE tags any failure with the control's name, because the loop otherwise gives
        // no hint which case failed.
        SCOPED_TRACE(c.Name);
        QWidget* control = Control(c.Name);
        // ASSERT stops the test here, since the following lines dereference the control and its
        // parent.
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(c.Kind));
        ASSERT_NE(control->parentWidget(), nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.Parent));
        EXPECT_EQ(control->geometry(), c.Geometry);
    }
    // Label1 keeps its place and width and grows downwards to show its wrapped address whole.
    EXPECT_EQ(FForm->Label1->parentWidget(), FForm->TabSheet2);
    EXPECT_EQ(FForm->Label1->geometry().topLeft(), QPoint(216, 184));
    EXPECT_EQ(FForm->Label1->width(), 111);
    // heightForWidth gives the height the wrapped text needs at 111 pixels; 13 is the floor for a
    // single line.
    EXPECT_GE(FForm->Label1->height(), std::max(13, FForm->Label1->heightForWidth(111)));
    // Label2 lies wholly beneath Button6.
    EXPECT_TRUE(FForm->Button6->geometry().contains(FForm->Label2->geometry()));
    // Qt paints later children over earlier ones, so Label2 coming first in GroupBox4's child list
    // puts Button6 on top of it.
    EXPECT_LT(FForm->GroupBox4->children().indexOf(FForm->Label2), FForm->GroupBox4->children().indexOf(FForm->Button6));
}

TEST_F(MainWindowTest, CaptionsAndTexts)
{
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Tessaly1.02.20200605"));
    EXPECT_EQ(FForm->Button1->text(), QStringLiteral("退出"));
    EXPECT_EQ(FForm->Button2->text(), QStringLiteral("软件更新"));
    EXPECT_EQ(FForm->Button3->text(), QStringLiteral("本地Tessaly编码"));
    EXPECT_EQ(FForm->Button4->text(), QStringLiteral("图片Base64编码转换图片"));
    EXPECT_EQ(FForm->Button6->text(), QStringLiteral("图片Base64编码转换图片"));
    EXPECT_EQ(FForm->Button5->text(), QStringLiteral("在线文本处理"));
    EXPECT_EQ(FForm->Label2->text(), QStringLiteral("生成的图片文件名 temp.png"));
    EXPECT_EQ(FForm->Label1->text(), QStringLiteral("http://tessaly.example/"));
    EXPECT_TRUE(FForm->Label1->wordWrap());
    EXPECT_EQ(FForm->Edit_SoftVer->text(), QStringLiteral("1.02.20200605"));
    // SoftId and SoftTitle are global UTF-16 strings, compared here without any Qt conversion.
    EXPECT_EQ(::SoftId, u"VANTOREL");
    EXPECT_EQ(::SoftTitle, u"Tessaly");

    // Memo text uses CR LF between lines and after the last one, as Text() joins Lines.
    EXPECT_EQ(FForm->Memo1->Text(),
        u" #\r\n # Tessaly，移动开发、HTML5开发、必备的DataURI工具\r\n # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式\r\n #\r\n");
    // The same quoted data address appears twice in Memo2, once in the CSS sample and once in the
    // HTML sample.
    const String address = u"\"data:image/jpg;base64,/9j/4QMZRXhpZgAASUkqAAgAAAAL....\"";
    EXPECT_EQ(FForm->Memo2->Text(),
        u"Base64目前主要用于HTML5、移动开发等不考虑IE6的场景中。\r\n\r\nBase64格式\r\ndata:[][;charset=][;base64],\r\n\r\n"
        u"Base64 在CSS中的使用\r\n.demoImg{ background-image: url("
            + address + u"); }\r\n\r\nBase64 在HTML中的使用\r\n<img width=\"40\" height=\"30\" src=" + address + u" />\r\n");
}

TEST_F(MainWindowTest, PagesStandInOrderWithTheTitleOnTheFirst)
{
    TPageControl* pages = FForm->PageControl1;
    // Page order differs from the object names: TabSheet3 is second and TabSheet2 is third.
    ASSERT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->Page(0), FForm->TabSheet1);
    EXPECT_EQ(pages->Page(1), FForm->TabSheet3);
    EXPECT_EQ(pages->Page(2), FForm->TabSheet2);
    EXPECT_EQ(pages->PageCaption(0), QStringLiteral("Tessaly"));
    EXPECT_EQ(pages->PageCaption(1), QStringLiteral("技巧"));
    EXPECT_EQ(pages->PageCaption(2), QStringLiteral("关于"));
    EXPECT_EQ(pages->ActivePage(), FForm->TabSheet1);

    // The window must be shown so that the tab bar has real tab rectangles and isVisible reflects
    // the active page.
    FForm->show();
    // Clicking the centre of the third tab activates TabSheet2, which shows Label1 and hides Memo1
    // on the first page.
    QTest::mouseClick(pages->Tabs(), Qt::LeftButton, {}, pages->Tabs()->tabRect(2).center());
    EXPECT_EQ(pages->ActivePage(), FForm->TabSheet2);
    EXPECT_TRUE(FForm->Label1->isVisible());
    EXPECT_FALSE(FForm->Memo1->isVisible());
}

TEST_F(MainWindowTest, WindowIsFixedWithoutMaximiseAndTheVersionEditHidden)
{
    // Equal minimum and maximum sizes pin the window at 541 by 504, so even showMaximized below
    // leaves the size unchanged.
    EXPECT_EQ(FForm->size(), QSize(541, 504));
    EXPECT_EQ(FForm->minimumSize(), QSize(541, 504));
    EXPECT_EQ(FForm->maximumSize(), QSize(541, 504));
    EXPECT_FALSE(FForm->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(FForm->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(FForm->Edit_SoftVer->isHidden());
    EXPECT_EQ(FForm->font().pixelSize(), 11);
    FForm->showMaximized();
    EXPECT_EQ(FForm->size(), QSize(541, 504));
}

TEST_F(MainWindowTest, TabWalksTheControlsInTheirOrder)
{
    FForm->show();
    // Key presses move focus only in an active window, so the test waits for activation before
    // pressing Tab.
    QApplication::setActiveWindow(FForm.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    FForm->Button1->setFocus();
    QStringList visited {FocusedControl()};
    // Seven Tab presses from Button1 give eight names. The hidden Edit_SoftVer, the labels and the
    // status bar take no focus and never appear in the list.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << FocusedControl();
    }
    EXPECT_EQ(visited.join(u' '), QStringLiteral("Button1 Button2 PageControl1 Memo1 Button3 Button4 Button6 Button5"));
}

TEST_F(MainWindowTest, Button1ClosesTheWindow)
{
    FForm->show();
    QTest::mouseClick(FForm->Button1, Qt::LeftButton);
    EXPECT_FALSE(FForm->isVisible());
}

// Both buttons build the address from a base, "?v=", SoftId and Edit_SoftVer's text read at click
// time. Changing the edit to "9.9" between the clicks makes only the second request end in
// VANTOREL9.9.
TEST_F(MainWindowTest, WebButtonsOpenTheirPagesWithTheVersionOfTheMoment)
{
    QTest::mouseClick(FForm->Button2, Qt::LeftButton);
    FForm->Edit_SoftVer->setText(QStringLiteral("9.9"));
    QTest::mouseClick(FForm->Button5, Qt::LeftButton);
    using R = TRecordingShell::TRequest;
    const std::vector<R> expected = {
        {R::Address, u"http://tessaly.example/?v=VANTOREL1.02.20200605"},
        {R::Address, u"http://texttools.example/?v=VANTOREL9.9"},
    };
    EXPECT_EQ(FShell.Requests, expected);
    EXPECT_TRUE(FReports.empty());
}

namespace {

// Answers the open-picture dialog with APath as soon as it runs, as a user would.
void ChooseInDialog(TForm1& AForm, const QString& APath)
{
    // The click on Button3 runs the dialog modally. This zero-delay timer fires inside that modal
    // loop, selects APath and accepts. With AForm as context, the timer is dropped if the form is
    // destroyed first.
    QTimer::singleShot(0, &AForm, [&AForm, APath] {
        QFileDialog& dialog = AForm.FOpenPictureDialog1->Dialog();
        dialog.selectFile(APath);
        // The cast reaches QDialog's public accept. Since accept is virtual, this still runs the
        // file dialog's own accept, which emits fileSelected.
        static_cast<QDialog&>(dialog).accept(); // as the Open button does
    });
}


} // namespace

TEST_F(MainWindowTest, Button3PutsTheChosenFilesBase64IntoMemo1)
{
    // "ABCD" is four bytes: "ABC" encodes to QUJD, and the lone "D" encodes to RA plus two padding
    // signs. The expected line is QUJDRA== followed by CR LF.
    const fs::path file = FFiles.Write("picture.png", "ABCD");
    ChooseInDialog(*FForm, QString::fromStdString(file.string()));
    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
    EXPECT_TRUE(FReports.empty());
    EXPECT_EQ(FForm->Memo1->Text(), u"QUJDRA==\r\n");
}

TEST_F(MainWindowTest, AFileThatCannotBeOpenedIsReportedAndTheWindowStaysUsable)
{
    const String before = FForm->Memo1->Text();
    ASSERT_FALSE(before.empty());
    const fs::path file = FFiles.Write("vanishing.png", "ABC");
    // The file disappears between the dialog's answer and the opening.
    QObject::connect(&FForm->FOpenPictureDialog1->Dialog(), &QFileDialog::fileSelected, [file] { fs::remove(file); });
    ChooseInDialog(*FForm, QString::fromStdString(file.string()));
    QTest::mouseClick(FForm->Button3, Qt::LeftButton);
    ASSERT_EQ(FReports.size(), 1u);
    // The report quotes the path and appends the system's error text.
    EXPECT_EQ(FReports[0], u"Cannot open file \"" + Utf8ToString(file.string()) + u"\". No such file or directory");
    EXPECT_EQ(FForm->Memo1->Text(), u"");
    // Ctrl+Z restoring the introduction shows that the failed open cleared Memo1 through its undo
    // history.
    QTest::keyClick(FForm->Memo1, Qt::Key_Z, Qt::ControlModifier); // the cleared text comes back
    EXPECT_EQ(FForm->Memo1->Text(), before);

    // One shell request from Button2 shows that the window still answers after the error.
    QTest::mouseClick(FForm->Button2, Qt::LeftButton);
    EXPECT_EQ(FShell.Requests.size(), 1u);
}

namespace {

// Sends drag-enter and then drop to the form at the same point, with the mime data built from the
// URLs. It returns false without sending the drop when drag-enter is refused. sendEvent is
// synchronous, so the stack-held events and data outlive their use.
bool Drop(TForm1& AForm, const QList<QUrl>& AUrls)
{
    QMimeData data;
    data.setUrls(AUrls);
    const QPoint point(300, 300); // over the picture view
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&AForm, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&AForm, &drop);
    return true;
}

} // namespace

TEST_F(MainWindowTest, ADroppedFileIsEncodedAsIfTheDialogHadChosenIt)
{
    const fs::path file = FFiles.Write("dropped.bin", "AB");
    const fs::path other = FFiles.Write("other.bin", "C");
    // Two files at once and a non-local URL are both refused at drag-enter, so Memo1 must not yet
    // hold the encoding of "AB".
    EXPECT_FALSE(Drop(*FForm, {QUrl::fromLocalFile(QString::fromStdString(file.string())), QUrl::fromLocalFile(QString::fromStdString(other.string()))}));
    EXPECT_FALSE(Drop(*FForm, {QUrl(QStringLiteral("http://tessaly.example/a.png"))}));
    EXPECT_NE(FForm->Memo1->Text(), u"QUI=\r\n");

    // The two bytes "AB" encode to three Base64 characters plus one padding sign: QUI=.
    EXPECT_TRUE(Drop(*FForm, {QUrl::fromLocalFile(QString::fromStdString(file.string()))}));
    EXPECT_EQ(FForm->Memo1->Text(), u"QUI=\r\n");

    const fs::path gone = file.parent_path() / "tessaly-no-such-file.png";
    // A missing file still passes drag-enter, since only the URL is checked there, and it then
    // fails on opening with the same report as the dialog path.
    EXPECT_TRUE(Drop(*FForm, {QUrl::fromLocalFile(QString::fromStdString(gone.string()))}));
    ASSERT_EQ(FReports.size(), 1u);
    EXPECT_EQ(FReports[0], u"Cannot open file \"" + Utf8ToString(gone.string()) + u"\". No such file or directory");
    EXPECT_EQ(FForm->Memo1->Text(), u"");
}

TEST_F(MainWindowTest, AFileNamedOnTheCommandLineShowsItsBase64AsTheFirstButtonWritesIt)
{
    // 3000 bytes of i*7 + i/256 cut to a char spread over many byte values; for example, i = 300
    // gives 2101, and 2101 mod 256 is 53. 3000 bytes make exactly 4000 Base64 characters without
    // padding. The single trailing CR LF shows that they stay on one memo line.
    std::string bytes(3000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    const fs::path file = FFiles.Write("named.bin", bytes);
    FForm->OpenFile(Utf8ToString(file.string()));
    EXPECT_TRUE(FReports.empty());
    EXPECT_EQ(FForm->Memo1->Text(), Utf8ToString(ReferenceEncode(bytes)) + u"\r\n");

    const fs::path gone = FFiles / "tessaly-no-such-file.png";
    // OpenFile reports a missing file with the same message as the dialog and drop paths.
    FForm->OpenFile(Utf8ToString(gone.string()));
    ASSERT_EQ(FReports.size(), 1u);
    EXPECT_EQ(FReports[0], u"Cannot open file \"" + Utf8ToString(gone.string()) + u"\". No such file or directory");
}

TEST_F(MainWindowTest, Button4WritesTheDecodedTextNextToTheProgram)
{
    // temp.png lives in the program's folder, so it is removed first; a file left by an earlier
    // run could otherwise pass the check.
    const fs::path tempPng = fs::path(StringToUtf8(FForm->ProgramFolder())) / "temp.png";
    fs::remove(tempPng);
    FForm->Memo1->Lines().Clear();
    FForm->Memo1->Lines().Add(u"QUI=");
    QTest::mouseClick(FForm->Button4, Qt::LeftButton);
    // The file is read before it is removed, and only then compared, so the folder is left clean
    // even when the check fails.
    const std::string written = ReadBytes(tempPng);
    fs::remove(tempPng);
    EXPECT_EQ(written, "AB");
    using R = TRecordingShell::TRequest;
    // After writing, Button4 asks the shell to open the program folder, and makes no other
    // request.
    EXPECT_EQ(FShell.Requests, (std::vector<R> {{R::Folder, FForm->ProgramFolder()}}));
    EXPECT_TRUE(FReports.empty());
}

TEST_F(MainWindowTest, Button6ShowsThePictureOrReportsWhyNot)
{
    // The first click must succeed and write temp.png; it is removed afterwards so the second half
    // sees only new writes.
    const fs::path tempPng = fs::path(StringToUtf8(FForm->ProgramFolder())) / "temp.png";
    FForm->Memo1->Lines().Clear();
    FForm->Memo1->Lines().Add(u"Qk0eAAAAAAAAABoAAAAMAAAAAQABAAEAGAAAAP8A"); // a 1 x 1 red bitmap, core header
    QTest::mouseClick(FForm->Button6, Qt::LeftButton);
    EXPECT_TRUE(FReports.empty());
    ASSERT_NE(FForm->Image1Picture().Graphic(), nullptr);
    EXPECT_EQ(FForm->Image1Picture().Graphic()->Width(), 1);
    EXPECT_TRUE(fs::exists(tempPng));
    fs::remove(tempPng);
    EXPECT_EQ(FShell.Requests.size(), 1u);

    FForm->Memo1->Lines().Clear();
    // Text that does not decode to a readable picture is reported once and writes no file. The
    // shell count stays at the one request from the first click.
    FForm->Memo1->Lines().Add(u"iVBORw0KGgo=");
    QTest::mouseClick(FForm->Button6, Qt::LeftButton);
    EXPECT_EQ(FReports, std::vector<String> {u"Unsupported stream format"});
    EXPECT_FALSE(fs::exists(tempPng));
    EXPECT_EQ(FShell.Requests.size(), 1u);
}

namespace {

// Memo1's context menu as it opens: whether "复制为 data: 地址" is enabled, after triggering it when it is.
bool CopyAsDataAddress(TMemo& AMemo)
{
    bool enabled = false;
    // The command is matched by its exact caption. It is triggered only while enabled, so a
    // disabled command leaves the clipboard alone.
    WithContextMenu(AMemo, [&](QMenu& AMenu) {
        for (QAction* action : AMenu.actions())
            if (action->text() == QStringLiteral("复制为 data: 地址")) {
                enabled = action->isEnabled();
                if (enabled)
                    action->trigger();
            }
    });
    return enabled;
}

} // namespace

TEST_F(MainWindowTest, Memo1CopiesItsBase64TextAsADataAddressAndChangesNothing)
{
    // Putting a known text on the clipboard first makes an unwanted copy visible.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_FALSE(CopyAsDataAddress(*FForm->Memo1)); // the introduction is no Base64 text
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    FForm->Memo1->Lines().Clear();
    // The two lines are joined without a line break behind the "data:image/gif;base64," prefix,
    // while Memo1's own text stays as it was.
    FForm->Memo1->Lines().Add(u"R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw");
    FForm->Memo1->Lines().Add(u"==");
    const String text = FForm->Memo1->Text();
    EXPECT_TRUE(CopyAsDataAddress(*FForm->Memo1));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral("data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
    EXPECT_EQ(FForm->Memo1->Text(), text);
}

namespace {

// Clipboard data that counts every read of it, by type.
class TCountingMimeData : public QMimeData {
public:
    // mutable because retrieveData is const. Tests clear the map right after handing the data to
    // the clipboard, so only reads made by the form are counted.
    mutable std::map<QString, int> Reads;

protected:
    QVariant retrieveData(const QString& AType, QMetaType AMetaType) const override
    {
        // Every read is counted and then answered by the base class, so the data offered is
        // unchanged.
        ++Reads[AType];
        return QMimeData::retrieveData(AType, AMetaType);
    }
};

std::string Png(const QImage& AImage)
{
    // Encodes the image as PNG in memory. A failed save is a non-fatal expectation, and whatever
    // bytes were written are returned.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(AImage.save(&buffer, "PNG"));
    return bytes.toStdString();
}

QImage Red(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    return image;
}

// The state of Memo1's context menu's paste commands, triggering AChosen when it is enabled.
std::map<QString, bool> PasteCommands(TMemo& AMemo, const QString& AChosen = QString())
{
    std::map<QString, bool> enabled;
    WithContextMenu(AMemo, [&](QMenu& AMenu) {
        for (QAction* action : AMenu.actions()) {
            // Mnemonic ampersands are removed so "&Paste" matches "Paste". Only the two paste
            // commands go into the map, so a missing one makes a later at() throw.
            const QString text = action->text().remove(u'&');
            if (text == QStringLiteral("Paste") || text == QStringLiteral("粘贴图片为 Base64")) {
                enabled[text] = action->isEnabled();
                if (text == AChosen && action->isEnabled())
                    action->trigger();
            }
        }
    });
    return enabled;
}

} // namespace

TEST_F(MainWindowTest, ClipboardPicturesArePastedOnlyOnceTheProgramsReadersHaveReadThem)
{
    using namespace std::string_literals;
    // A picture that pastes the pixels of a local file into the text, were its reference followed.
    const fs::path local = FFiles.Write("local.png", Png(Red(4, 4)));
    // The SVG's image element points at local.png by file URL; a reader that followed it would
    // draw that file's pixels.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"4\" height=\"4\">"
                            "<image width=\"4\" height=\"4\" xlink:href=\"file://" + local.string() + "\"/></svg>";
    const std::string png = Png(Red(5, 3));
    const std::string gif = "GIF89a\x01\0\x01\0\x80\0\0\xFF\xFF\xFF\0\0\0!\xF9\x04\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;"s;
    struct TCase {
        const char* Name;
        std::vector<std::pair<const char*, std::string>> Offered;
        // WithImage adds a QImage through setImageData, which Qt serves as application/x-qt-image.
        bool WithImage;     // a picture as well, as Qt keeps one (application/x-qt-image)
        std::string Pasted; // the bytes whose Base64 lands in Memo1; none when refused
    } cases[] = {
        {"a PNG", {{"image/png", png}}, false, png},
        {"a GIF's own bytes, not Qt's picture of it", {{"image/gif", gif}}, true, gif},
        {"an SVG with a local picture", {{"image/svg+xml", svg}}, false, ""},
        {"that SVG offered as a bitmap", {{"image/bmp", svg}}, false, ""},
        {"that SVG under a type no reader has", {{"image/svg", svg}}, false, ""},
        {"a PNG offered as a JPEG", {{"image/jpeg", png}}, false, ""},
        {"a PNG cut short", {{"image/png", png.substr(0, 40)}}, false, ""},
        {"a picture only Qt holds", {}, true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FReports.clear();
        FForm->Memo1->Lines().Clear();
        // Made without a parent: setMimeData passes ownership to the clipboard, which deletes it
        // when the next data replaces it.
        auto* data = new TCountingMimeData;
        for (const auto& [type, bytes] : c.Offered)
            data->setData(QString::fromLatin1(type), QByteArray::fromStdString(bytes));
        if (c.WithImage)
            data->setImageData(Red(2, 2));
        QGuiApplication::clipboard()->setMimeData(data);
        // Reads made while the clipboard takes the data are not the form's, so they are cleared.
        data->Reads.clear();
        FForm->Memo1->setFocus();
        QTest::keyClick(FForm->Memo1, Qt::Key_V, Qt::ControlModifier);
        // Right after Ctrl+V the memo must still be empty; the paste only lands after the picture
        // has been read.
        EXPECT_EQ(FForm->Memo1->Text(), u"") << "pasted before the readers had read it";
        // qWaitFor spins the event loop for up to ten seconds until either a report or pasted text
        // appears.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !FReports.empty() || !FForm->Memo1->Text().empty(); }, 10000));
        // A short extra wait lets a second report or a late paste show up and fail the checks
        // below.
        QTest::qWait(20); // nothing more comes
        // Qt's own picture is never read, not even when it is the only picture offered; that case
        // is refused.
        EXPECT_EQ(data->Reads[QStringLiteral("application/x-qt-image")], 0);
        if (c.Pasted.empty()) {
            ASSERT_EQ(FReports.size(), 1u);
            // Refusals carry a fixed Chinese prefix followed by the reason, which is streamed on
            // failure.
            EXPECT_TRUE(FReports[0].starts_with(u"剪贴板里的图片读不出来：")) << StringToUtf8(FReports[0]);
            EXPECT_EQ(FForm->Memo1->Text(), u"");
        } else {
            EXPECT_TRUE(FReports.empty());
            // An accepted paste is the Base64 of exactly the offered bytes, as in the GIF case,
            // and not of a re-encoded picture.
            EXPECT_EQ(StringToUtf8(FForm->Memo1->Text()), ReferenceEncode(c.Pasted));
        }
    }
}

TEST_F(MainWindowTest, WithTextOnTheClipboardCtrlVPastesTheTextAndTheMenuThePicture)
{
    const std::string png = Png(Red(3, 3));
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), QByteArray::fromStdString(png));
    data->setText(QStringLiteral("text"));
    QGuiApplication::clipboard()->setMimeData(data);
    FForm->Memo1->Lines().Clear();
    FForm->Memo1->setFocus();
    // With text on the clipboard, Ctrl+V pastes the text and ignores the PNG.
    QTest::keyClick(FForm->Memo1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(FForm->Memo1->Text(), u"text");
    // The picture command appends the PNG's Base64 after "text", where the cursor stands, once the
    // bytes have been read asynchronously.
    PasteCommands(*FForm->Memo1, QStringLiteral("粘贴图片为 Base64"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FForm->Memo1->Text() != u"text"; }, 10000));
    EXPECT_EQ(StringToUtf8(FForm->Memo1->Text()), "text" + ReferenceEncode(png));
    EXPECT_TRUE(FReports.empty());
}

TEST_F(MainWindowTest, TheContextMenuEnablesPastingFromTheOfferedFormatsWithoutReadingThem)
{
    struct TCase {
        const char* Name;
        bool Text, Png, Image;
        bool PasteEnabled, PictureEnabled;
    } cases[] = {
        {"nothing", false, false, false, false, false},
        {"a large text", true, false, false, true, false},
        {"a PNG", false, true, false, true, true},
        {"a picture only Qt holds", false, false, true, true, true},
        {"text and a PNG", true, true, false, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* data = new TCountingMimeData;
        // 1 << 20 is 1,048,576 characters, so reading the text just to enable a command would be
        // costly.
        if (c.Text)
            data->setText(QString(1 << 20, u'A'));
        if (c.Png)
            data->setData(QStringLiteral("image/png"), QByteArray::fromStdString(Png(Red(2, 2))));
        if (c.Image)
            data->setImageData(Red(2, 2));
        QGuiApplication::clipboard()->setMimeData(data);
        data->Reads.clear();
        // The enabled state must follow from the formats offered alone. Any read shows up in
        // Reads, and the failure message names the first type read.
        const std::map<QString, bool> enabled = PasteCommands(*FForm->Memo1);
        EXPECT_EQ(enabled.at(QStringLiteral("Paste")), c.PasteEnabled);
        EXPECT_EQ(enabled.at(QStringLiteral("粘贴图片为 Base64")), c.PictureEnabled);
        EXPECT_TRUE(data->Reads.empty()) << data->Reads.begin()->first.toStdString();
    }
    EXPECT_TRUE(FReports.empty());
}

TEST_F(MainWindowTest, CtrlIOpensOneInspectorFromAnyControlAndBringsItForwardLookingAgain)
{
    FForm->show();
    QApplication::setActiveWindow(FForm.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
    FForm->Memo1->Lines().Clear();
    // One data address line gives the inspector exactly one payload to read.
    FForm->Memo1->Lines().Add(u"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
    // Checkers are looked up among the form's descendants and counted only while visible.
    const auto visibleCheckers = [this] {
        QList<TBase64Checker*> visible;
        for (TBase64Checker* checker : FForm->findChildren<TBase64Checker*>())
            if (checker->isVisible())
                visible << checker;
        return visible;
    };
    FForm->Button3->setFocus();
    QTest::keyClick(FForm->Button3, Qt::Key_I, Qt::ControlModifier);
    const QList<TBase64Checker*> opened = visibleCheckers();
    ASSERT_EQ(opened.size(), 1);
    TBase64Checker* checker = opened[0];
    // The inspector reads in the background; Payloads is checked only after Reading turns false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !checker->Reading(); }, 10000));
    EXPECT_EQ(checker->Payloads().size(), 1u);

    FForm->Memo1->Lines().Add(u"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    // The form is made active again, since the opened inspector took activation.
    QApplication::setActiveWindow(FForm.get());
    FForm->Button4->setFocus();
    QTest::keyClick(FForm->Button4, Qt::Key_I, Qt::ControlModifier);
    // A second Ctrl+I, from another control, opens no new inspector. It brings the same one
    // forward, and it reads Memo1 again and finds both lines.
    EXPECT_EQ(visibleCheckers(), opened);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == checker; }, 1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !checker->Reading(); }, 10000));
    EXPECT_EQ(checker->Payloads().size(), 2u); // read anew
    EXPECT_TRUE(FReports.empty());
    checker->close();
}
