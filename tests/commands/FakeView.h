#pragma once
// A main window for the commands, without any window: a text area that keeps its text with CR LF
// line breaks, a dialog with a preset answer, and a shell that records its requests.
#include "commands/MainView.h"
#include "platform/RecordingShell.h"

class TFakeLines : public TMemoLines {
public:
    void Clear() override { Text.clear(); }
    void Add(const String& AText) override
    {
        if (!Text.empty() && !Text.ends_with(u"\r\n"))
            Text += u"\r\n";
        Text += AText + u"\r\n";
    }
    void BeginUpdate() override { ++UpdateDepth; }
    void EndUpdate() override
    {
        if (--UpdateDepth == 0)
            ++Repaints;
    }

    String Text;
    int UpdateDepth = 0;
    int Repaints = 0;
};

class TFakeDialog : public TPictureDialog {
public:
    bool Execute() override
    {
        ++Runs;
        return Answer;
    }
    String FileName() const override { return Chosen; }

    bool Answer = true;
    String Chosen;
    int Runs = 0;
};

class TFakeView : public TMainView {
public:
    TComponent& Owner() override { return Window; }
    TPictureDialog& OpenPictureDialog1() override { return Dialog; }
    TMemoLines& Memo1Lines() override { return Memo1; }
    std::u16string_view Memo1Text() override { return Memo1.Text; }
    String ProgramFolder() override { return Folder; }
    String ProgramId() override { return u"VANTOREL"; }
    String VersionText() override { return Version; }
    TShell& Shell() override { return Shell_; }
    TPicture& Image1Picture() override { return Image1; }
    void ShowMessage(const String& AMessage) override { Messages.push_back(AMessage); }

    TComponent Window {nullptr};
    TFakeDialog Dialog;
    TFakeLines Memo1;
    String Version = u"1.02.20200605";
    String Folder = u"/nonexistent-program-folder";
    TRecordingShell Shell_;
    TPicture Image1;
    std::vector<String> Messages;
};
