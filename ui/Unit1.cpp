/*
 * Builds the program's main window and serves as the object the command functions act on. The
 * constructor fixes the window's size, centres it on the primary screen, places every control at a
 * fixed position, links the tab order and button handlers, and finally sets the title. That order
 * matters: tab order and handlers use the control pointers that CreateControls fills, and
 * FormCreate reads the hidden version field. Button clicks, the examine action, picture pasting
 * and dropped files all run inside RunGuarded, so a failure reaches OnErrorReport. Commands such
 * as TextToFile are given the window itself and reach its parts only through accessors like
 * Image1Picture, Memo1Lines and OpenPictureDialog1.
 */
#include "ui/Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QThreadPool>
#include <algorithm>
#include <optional>

#include "commands/DataAddress.h"
#include "commands/PictureFileToText.h"
#include "commands/TextToFile.h"
#include "commands/TextToPicture.h"
#include "commands/WebPages.h"
#include "platform/ProgramFolder.h"
#include "translations/Translated.h"
#include "ui/Base64Checker.h"
#include "ui/ClipboardPicture.h"
#include "ui/ImageView.h"
#include "ui/MainViewAdapters.h"
#include "ui/OpenPictureDialog.h"
#include "ui/PageControl.h"
#include "ui/QtString.h"
#include "ui/TextArea.h"

// Empty until FormCreate sets them; ProgramId answers SoftId, and the title is built from
// SoftTitle.
String SoftId;
String SoftTitle;
TForm1* Form1 = nullptr;

// Pairs of a description and its patterns, separated by bars, as TOpenPictureDialog is given them.
const char16_t OpenPictureDialog1Filter[] =
    u"All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico)|*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico|GIF Image (*.gif)|*.gif|"
    u"Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
    u"Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|tif (*.tif)|*.tif|psd (*.psd)|*.psd";

namespace {

// The fixed geometry below is laid out to fill exactly this: the status bar starts at 485 and is
// 19 high, ending at 504.
constexpr QSize ClientSize(541, 504);

// The lines in words are translated where they are added; the others stay as they are.
const char* const Memo1Introduction[] = {
    " #",
    QT_TRANSLATE_NOOP("TForm1", " # Tessaly，移动开发、HTML5开发、必备的DataURI工具"),
    QT_TRANSLATE_NOOP("TForm1", " # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式"),
    " #",
};

#define TIPS_DATA_ADDRESS "\"data:image/jpg;base64,/9j/4QMZRXhpZgAASUkqAAgAAAAL....\""
const char* const Memo2Tips[] = {
    QT_TRANSLATE_NOOP("TForm1", "Base64目前主要用于HTML5、移动开发等不考虑IE6的场景中。"),
    "",
    QT_TRANSLATE_NOOP("TForm1", "Base64格式"),
    "data:[][;charset=][;base64],",
    "",
    QT_TRANSLATE_NOOP("TForm1", "Base64 在CSS中的使用"),
    ".demoImg{ background-image: url(" TIPS_DATA_ADDRESS "); }",
    "",
    QT_TRANSLATE_NOOP("TForm1", "Base64 在HTML中的使用"),
    "<img width=\"40\" height=\"30\" src=" TIPS_DATA_ADDRESS " />",
};
#undef TIPS_DATA_ADDRESS

// Tahoma at 8 points (11 pixels at 96 dots per inch) where installed, else the desktop's sans-serif.
QFont WindowFont()
{
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Tahoma")) ? QFont(QStringLiteral("Tahoma"))
                                                                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Given in pixels rather than points, so the text keeps the size the fixed geometry was laid
    // out for on any screen.
    font.setPixelSize(11);
    return font;
}

// Assistive tools announce the main window as a window.
QAccessibleInterface* MainWindowAccessibility(const QString& AClassName, QObject* AObject)
{
    // Any other class gets nullptr, which leaves its accessibility to Qt's other factories.
    if (AClassName == QLatin1String("TForm1"))
        if (auto* window = qobject_cast<TForm1*>(AObject))
            return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

// Answers the control with its own type, so the caller can keep using it as that type without a
// cast.
template <class T>
T* Place(T* AControl, const char* AName, int ALeft, int ATop, int AWidth, int AHeight)
{
    AControl->setObjectName(QString::fromLatin1(AName));
    AControl->setGeometry(ALeft, ATop, AWidth, AHeight);
    return AControl;
}

QPushButton* NewButton(QWidget* AParent, const char* AName, const QString& ACaption, QRect AGeometry)
{
    auto* button = Place(new QPushButton(ACaption, AParent), AName, AGeometry.x(), AGeometry.y(), AGeometry.width(), AGeometry.height());
    // Kept from becoming the default button when focused, so Enter in a memo is not taken as a
    // click.
    button->setAutoDefault(false);
    return button;
}

QGroupBox* NewGroupBox(QWidget* AParent, const char* AName, QRect AGeometry)
{
    return Place(new QGroupBox(AParent), AName, AGeometry.x(), AGeometry.y(), AGeometry.width(), AGeometry.height());
}

// N comes from the array's type, so every line is added in order without a separate count.
template <size_t N>
void AddLines(TMemo* AMemo, const char* const (&ALines)[N])
{
    for (const char* line : ALines)
        AMemo->Lines().Add(Translated("TForm1", line));
}

} // namespace

TForm1::TForm1(TShell& AShell)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , TComponent(nullptr)
    , OnErrorReport([this](const String& AMessage) { ShowErrorReport(this, AMessage); })
    , FShell(AShell)
{
    // A function-local static, so the factory is installed once per process, when the first window
    // is built; the comma expression only gives the static a value.
    static const bool announced = (QAccessible::installFactory(MainWindowAccessibility), true);
    (void)announced;
    setObjectName(QStringLiteral("Form1"));
    setFont(WindowFont());
    setFixedSize(ClientSize);
    setAcceptDrops(true);
    // Centred by its client rectangle, which already has ClientSize because setFixedSize came
    // first: 541 by 504 puts the window's centre at (270, 252).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // CreateControls must come first, since the next three steps use the pointers it sets.
    CreateControls();
    SetTabOrder();
    BindHandlers();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls()
{
    Button1 = NewButton(this, "Button1", tr("退出"), {458, 454, 75, 25});
    // Hidden, it only holds the version text that FormCreate appends to the title and VersionText
    // answers.
    Edit_SoftVer = Place(new QLineEdit(QStringLiteral("1.02.20200605"), this), "Edit_SoftVer", 27, 455, 121, 21);
    Edit_SoftVer->setVisible(false);
    Button2 = NewButton(this, "Button2", tr("软件更新"), {368, 454, 75, 25});

    PageControl1 = Place(new TPageControl(this), "PageControl1", 0, 0, 541, 448);
    TabSheet1 = PageControl1->AddPage(QStringLiteral("TabSheet1"), QString());
    GroupBox1 = NewGroupBox(TabSheet1, "GroupBox1", {0, 0, 533, 201});
    Memo1 = Place(new TMemo(GroupBox1, TMemo::TWrap::Wrap), "Memo1", 2, 15, 529, 178);
    AddLines(Memo1, Memo1Introduction);
    Memo1->OnContextMenu = [this](QMenu& AMenu) { AddMemo1Commands(AMenu); };
    // The same path as the context menu's paste command, so both report failures the same way.
    Memo1->OnPastePicture = [this] { RunGuarded([this] { PastePictureAsBase64(); }, OnErrorReport); };
    // One action for the menu and the key, which works wherever the focus is in the window.
    FExamineAction = new QAction(tr("检查 Base64…"), this);
    FExamineAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    FExamineAction->setShortcutContext(Qt::WindowShortcut);
    addAction(FExamineAction);
    connect(FExamineAction, &QAction::triggered, this, [this] { RunGuarded([this] { CheckBase64(); }, OnErrorReport); });
    GroupBox3 = NewGroupBox(TabSheet1, "GroupBox3", {0, 251, 533, 166});
    Image1 = Place(new TImage(GroupBox3), "Image1", 2, 15, 529, 149);
    Image1->setAccessibleName(QStringLiteral("Image1"));
    Image1->OnErrorReport = [this](const String& AMessage) { OnErrorReport(AMessage); };
    GroupBox4 = NewGroupBox(TabSheet1, "GroupBox4", {0, 201, 533, 50});
    Label2 = Place(new QLabel(tr("生成的图片文件名 temp.png"), GroupBox4), "Label2", 364, 19, 145, 13);
    Button3 = NewButton(GroupBox4, "Button3", tr("本地Tessaly编码"), {4, 15, 168, 25});
    // Same caption as Button6; the differing disambiguation lets a translation tell the two
    // buttons apart.
    Button4 = NewButton(GroupBox4, "Button4", tr("图片Base64编码转换图片", "Button4: the bytes to temp.png"), {178, 15, 168, 25});
    Button6 = NewButton(GroupBox4, "Button6", tr("图片Base64编码转换图片", "Button6: the picture shown"), {352, 15, 168, 25});

    // The first page's caption was left empty; FormCreate sets it to SoftTitle.
    TabSheet3 = PageControl1->AddPage(QStringLiteral("TabSheet3"), tr("技巧"));
    GroupBox2 = NewGroupBox(TabSheet3, "GroupBox2", {0, 0, 533, 417});
    Memo2 = Place(new TMemo(GroupBox2, TMemo::TWrap::NoWrap), "Memo2", 2, 15, 529, 400);
    AddLines(Memo2, Memo2Tips);

    TabSheet2 = PageControl1->AddPage(QStringLiteral("TabSheet2"), tr("关于"));
    Label1 = Place(new QLabel(ToQString(UpdatePageUrl), TabSheet2), "Label1", 216, 184, 111, 13);
    Label1->setWordWrap(true);
    // Like a self-sizing label: the width stays, the height grows to the wrapped lines.
    Label1->resize(Label1->width(), std::max(Label1->height(), Label1->heightForWidth(Label1->width())));
    PageControl1->SetActivePage(0);

    Button5 = NewButton(this, "Button5", tr("在线文本处理"), {259, 454, 91, 25});

    StatusBar1 = Place(new QStatusBar(this), "StatusBar1", 0, 485, 541, 19);
    StatusBar1->setSizeGripEnabled(false);
    // An empty panel of 50 pixels on the left of the status bar.
    auto* panel = new QLabel(StatusBar1);
    panel->setFixedWidth(50);
    StatusBar1->addWidget(panel);

    FOpenPictureDialog1 = std::make_unique<TOpenPictureDialog>(this, OpenPictureDialog1Filter);
    // The commands see the dialog and Memo1's lines through these adapters rather than through the
    // widgets.
    FOpenPictureDialog1View = std::make_unique<TPictureDialogAdapter>(*FOpenPictureDialog1);
    FMemo1Lines = std::make_unique<TMemoLinesAdapter>(*Memo1);
}

void TForm1::SetTabOrder()
{
    // The window's own controls by their tab order, each container's controls in place of it.
    const QList<QWidget*> chain {Button1, Edit_SoftVer, Button2, PageControl1, Memo1, Button3, Button4, Button6, Memo2, Button5};
    // Each control is linked to the next one: the ten controls take nine calls.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void TForm1::Bind(QPushButton* AButton, void (TForm1::*AHandler)())
{
    // The member pointer is captured by value, so one lambda shape serves every button.
    connect(AButton, &QPushButton::clicked, this, [this, AHandler] {
        RunGuarded([this, AHandler] { (this->*AHandler)(); }, OnErrorReport);
    });
}

void TForm1::BindHandlers()
{
    Bind(Button1, &TForm1::Button1Click);
    Bind(Button2, &TForm1::Button2Click);
    Bind(Button3, &TForm1::Button3Click);
    Bind(Button4, &TForm1::Button4Click);
    Bind(Button5, &TForm1::Button5Click);
    Bind(Button6, &TForm1::Button6Click);
}

void TForm1::FormCreate()
{
    ::SoftId = u"VANTOREL";
    ::SoftTitle = u"Tessaly";
    // The version is appended with no separator, giving "Tessaly1.02.20200605".
    setWindowTitle(ToQString(::SoftTitle) + Edit_SoftVer->text());
    PageControl1->SetPageCaption(0, ToQString(::SoftTitle));
}

void TForm1::Button1Click()
{
    close();
}

void TForm1::Button2Click()
{
    OpenUpdatePage(*this);
}

void TForm1::Button3Click()
{
    PictureFileToText(*this);
}

void TForm1::Button4Click()
{
    TextToFile(*this);
}

void TForm1::Button5Click()
{
    OpenTextToolPage(*this);
}

namespace {

// The one local file a drop carries, or nothing.
std::optional<QString> DroppedFile(const QMimeData* AData)
{
    const QList<QUrl> urls = AData->urls();
    // Anything other than exactly one URL, or a URL that is not a local file, is refused.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    return urls.first().toLocalFile();
}

} // namespace

void TForm1::AddMemo1Commands(QMenu& AMenu)
{
    AMenu.addSeparator();
    // The menu is made fresh each time it opens, so its enabled states reflect the text at that
    // moment.
    QAction* copy = AMenu.addAction(tr("复制为 data: 地址"));
    // Only checked as the menu opens; the address is made when asked for.
    copy->setEnabled(IsBase64Text(Memo1->Document().Text()));
    QObject::connect(copy, &QAction::triggered, this, [this] {
        // When DataAddress gives no address, the clipboard is left untouched.
        if (const std::optional<String> address = DataAddress(Memo1->Document().Text()))
            QGuiApplication::clipboard()->setText(ToQString(*address));
    });
    AMenu.addAction(FExamineAction);
    QAction* paste = AMenu.addAction(tr("粘贴图片为 Base64"), this, [this] { RunGuarded([this] { PastePictureAsBase64(); }, OnErrorReport); });
    // Disabled when Memo1 reports that no picture can be pasted; the action itself checks the
    // clipboard again.
    paste->setEnabled(Memo1->CanPastePicture());
}

void TForm1::CheckBase64()
{
    // A checker still showing examines the memo again; otherwise a new one is made, with this
    // window as its parent.
    if (FChecker && FChecker->isVisible()) {
        FChecker->ExamineMemo();
    } else {
        FChecker = new TBase64Checker(*Memo1, this);
        FChecker->OnErrorReport = OnErrorReport;
        // Beside the window, so that Memo1 stays in sight; the frame is taken to be the window's.
        const QSize frame = frameGeometry().size() - size();
        const QScreen* screen = this->screen();
        // Without a screen, the window's own frame serves as the area the checker is placed in.
        FChecker->move(PlaceBeside(frameGeometry(), FChecker->size() + frame, screen ? screen->availableGeometry() : frameGeometry()));
        FChecker->show();
    }
    FChecker->raise();
    FChecker->activateWindow();
}

void TForm1::PastePictureAsBase64()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // An empty clipboard can have no data at all; nothing is reported then.
    if (!data)
        return;
    TClipboardPicture picture = ClipboardPictureBytes(*data);
    // A non-empty Refusal means the clipboard held no usable picture; it is reported and no work
    // is started.
    if (!picture.Refusal.empty()) {
        OnErrorReport(picture.Refusal);
        return;
    }
    // The readers may take seconds on large or hostile data: the window answers meanwhile, and a
    // window closed by then is told nothing.
    const QPointer<TForm1> form(this);
    // The picture is moved into the task; the form is captured only as a QPointer, never as a raw
    // pointer.
    QThreadPool::globalInstance()->start([form, picture = std::move(picture)] {
        TPastedPicture pasted = CheckedPictureBase64(picture);
        // Queued on qApp, so the result is applied on the main thread, where the QPointer can tell
        // whether the window still exists.
        QMetaObject::invokeMethod(qApp, [form, pasted = std::move(pasted)] {
            if (!form)
                return;
            // The insertion runs guarded too, since it happens after the outer RunGuarded has
            // returned.
            RunGuarded([&] {
                if (pasted.Refusal.empty())
                    form->Memo1->InsertText(pasted.Base64);
                else
                    form->OnErrorReport(pasted.Refusal);
            }, form->OnErrorReport);
        }, Qt::QueuedConnection);
    });
}

void TForm1::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Unless the drag is accepted here, no drop reaches dropEvent, which checks the data again all
    // the same.
    if (DroppedFile(AEvent->mimeData()))
        AEvent->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* AEvent)
{
    if (const auto file = DroppedFile(AEvent->mimeData())) {
        AEvent->acceptProposedAction();
        OpenFile(FromQString(*file));
    }
}

void TForm1::OpenFile(const String& AFileName)
{
    // Dropped files come through here, so a failure in FileToText is reported instead of escaping
    // the event handler.
    RunGuarded([&] { FileDropped(AFileName); }, OnErrorReport);
}

void TForm1::FileDropped(const String& AFileName)
{
    FileToText(*this, AFileName);
}

void TForm1::Button6Click()
{
    TextToPicture(*this);
}

TPicture& TForm1::Image1Picture()
{
    return Image1->Picture();
}

void TForm1::ShowMessage(const String& AMessage)
{
    // Modal: exec returns only once the user closes the box, and the box is titled with the
    // application's name.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), ToQString(AMessage), QMessageBox::Ok, this);
    box.exec();
}

TPictureDialog& TForm1::OpenPictureDialog1()
{
    return *FOpenPictureDialog1View;
}

TMemoLines& TForm1::Memo1Lines()
{
    return *FMemo1Lines;
}

std::u16string_view TForm1::Memo1Text()
{
    return Memo1->Document().Text();
}

String TForm1::ProgramFolder()
{
    return ::ProgramFolder();
}

String TForm1::ProgramId()
{
    return ::SoftId;
}

String TForm1::VersionText()
{
    // Read from the hidden field on every call, so it always matches the title's version.
    return FromQString(Edit_SoftVer->text());
}
