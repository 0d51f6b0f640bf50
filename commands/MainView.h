#pragma once
// What the commands see of the main window: just the controls and services they use.
#include "picture/Picture.h"
#include "platform/Component.h"
#include "platform/Shell.h"
#include "platform/String.h"

// The lines of a multi-line text area, whose text separates lines by CR LF.
class TMemoLines {
public:
    virtual ~TMemoLines() = default;
    virtual void Clear() = 0;
    // Appends AText as a line of its own, followed by the area's line break.
    virtual void Add(const String& AText) = 0;
    // The same for a text the caller gives up, which the lines may take over without a copy.
    virtual void Add(String&& AText) { Add(static_cast<const String&>(AText)); }
    // A run of changes between these repaints once, at the last EndUpdate.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
};

class TPictureDialog {
public:
    virtual ~TPictureDialog() = default;
    // Runs the dialog modally; true when the user chose a file.
    virtual bool Execute() = 0;
    // The chosen file's full path.
    virtual String FileName() const = 0;
};

class TMainView {
public:
    virtual ~TMainView() = default;
    // The window as owner of the components a command creates.
    virtual TComponent& Owner() = 0;
    virtual TPictureDialog& OpenPictureDialog1() = 0;
    virtual TMemoLines& Memo1Lines() = 0;
    // Memo1's whole text, lines separated by CR LF, as it is until Memo1 next changes.
    virtual std::u16string_view Memo1Text() = 0;
    // The folder of the program's executable, where temp.png is written.
    virtual String ProgramFolder() = 0;
    virtual String ProgramId() = 0;
    // The text of the version edit as it is now.
    virtual String VersionText() = 0;
    virtual TShell& Shell() = 0;
    // The picture of the image view Image1.
    virtual TPicture& Image1Picture() = 0;
    // A plain message box, where the desktop puts it.
    virtual void ShowMessage(const String& AMessage) = 0;
};
