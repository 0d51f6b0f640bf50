#pragma once
// The window's widgets as the commands see them: the text area's lines and the open-picture dialog
// adapted to the commands' view, so that the widgets know nothing of the commands.
#include "commands/MainView.h"
#include "ui/OpenPictureDialog.h"
#include "ui/TextArea.h"

class TMemoLinesAdapter final : public TMemoLines {
public:
    explicit TMemoLinesAdapter(TMemo& AMemo) : FLines(AMemo.Lines()) {}
    void Clear() override { FLines.Clear(); }
    void Add(const String& AText) override { FLines.Add(AText); }
    void Add(String&& AText) override { FLines.Add(std::move(AText)); }
    void BeginUpdate() override { FLines.BeginUpdate(); }
    void EndUpdate() override { FLines.EndUpdate(); }

private:
    TMemo::TLines& FLines;
};

class TPictureDialogAdapter final : public TPictureDialog {
public:
    explicit TPictureDialogAdapter(TOpenPictureDialog& ADialog) : FDialog(ADialog) {}
    bool Execute() override { return FDialog.Execute(); }
    String FileName() const override { return FDialog.FileName(); }

private:
    TOpenPictureDialog& FDialog;
};
