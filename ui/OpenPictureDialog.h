#pragma once
// The open-picture dialog: a file dialog whose filter comes from "description|pattern|..." text,
// with a preview of the selected picture beside the file list.
#include <QStringList>

#include "platform/String.h"

class QFileDialog;
class QLabel;
class QWidget;

// "desc|*.a;*.b|..." as Qt's name filters "desc (*.a *.b)"; a description that already ends in
// a parenthesised pattern list keeps its text before it.
QStringList ConvertFilter(const String& AFilter);

class TOpenPictureDialog {
public:
    TOpenPictureDialog(QWidget* AOwner, const String& AFilter);
    ~TOpenPictureDialog();

    // Runs the dialog modally; true when the user chose a file, whose full path FileName gives.
    bool Execute();
    String FileName() const { return FFileName; }

    QFileDialog& Dialog() { return *FDialog; }
    QLabel& Preview() { return *FPreview; }
    void ShowPreview(const QString& APath);

private:
    QFileDialog* FDialog;
    QLabel* FPreview;
    QStringList FFilters;
    String FFileName;
};
