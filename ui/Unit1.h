#pragma once
// The main window: every control at its place, its texts, and the binding of buttons to commands.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "commands/MainView.h"
#include "platform/Component.h"
#include "ui/ErrorReport.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class TImage;
class TMemo;
class TOpenPictureDialog;
class TPictureDialogAdapter;
class TMemoLinesAdapter;
class TPageControl;
class TBase64Checker;

// Program-wide texts, set when the window is created.
extern String SoftId;
extern String SoftTitle;

class TForm1 : public QWidget, public TComponent, public TMainView {
    Q_OBJECT
public:
    // AShell serves the web pages and the file manager; the window does not own it.
    explicit TForm1(TShell& AShell);
    ~TForm1() override;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    // One file dropped from the file manager is encoded as if the dialog had chosen it.
    void FileDropped(const String& AFileName);
    // The same for a file dropped or named on the command line, a failure reported.
    void OpenFile(const String& AFileName);
    // Opens the Base64 checker on Memo1's selection, or on its whole text; the one open is
    // brought forward and looks again.
    void CheckBase64();
    // The clipboard's picture as one line of Base64 at Memo1's caret: the clipboard's own file
    // bytes, once the program's readers have read them away from the window's thread; a picture
    // they refuse, or one offered in no format they read, is reported instead.
    void PastePictureAsBase64();

    // Where errors escaping a handler go; the standard error report unless a test replaces it.
    TErrorReport OnErrorReport;

    // TMainView
    TComponent& Owner() override { return *this; }
    TPictureDialog& OpenPictureDialog1() override;
    TMemoLines& Memo1Lines() override;
    std::u16string_view Memo1Text() override;
    String ProgramFolder() override;
    String ProgramId() override;
    String VersionText() override;
    TShell& Shell() override { return FShell; }
    TPicture& Image1Picture() override;
    void ShowMessage(const String& AMessage) override;

    QPushButton* Button1;
    QLineEdit* Edit_SoftVer;
    QPushButton* Button2;
    TPageControl* PageControl1;
    QWidget* TabSheet1;
    QGroupBox* GroupBox1;
    TMemo* Memo1;
    QGroupBox* GroupBox3;
    TImage* Image1;
    QGroupBox* GroupBox4;
    QLabel* Label2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button6;
    QWidget* TabSheet3;
    QGroupBox* GroupBox2;
    TMemo* Memo2;
    QWidget* TabSheet2;
    QLabel* Label1;
    QPushButton* Button5;
    QStatusBar* StatusBar1;
    std::unique_ptr<TOpenPictureDialog> FOpenPictureDialog1;

private:
    // Memo1 and the dialog as the commands see them.
    std::unique_ptr<TPictureDialogAdapter> FOpenPictureDialog1View;
    std::unique_ptr<TMemoLinesAdapter> FMemo1Lines;

protected:
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;

private:
    void CreateControls();
    void SetTabOrder();
    void BindHandlers();
    // Memo1's own commands: "copy as data address" (its Base64 text with the type of what it
    // holds, one line), the checker, and pasting a picture.
    void AddMemo1Commands(QMenu& AMenu);
    void Bind(QPushButton* AButton, void (TForm1::*AHandler)());

    TShell& FShell;
    QAction* FExamineAction = nullptr;
    QPointer<TBase64Checker> FChecker;
};

extern TForm1* Form1;

// The dialog's filter, in the "description|pattern|..." form.
extern const char16_t OpenPictureDialog1Filter[];
