#pragma once
// The window that says what the Base64 in a text area is: every payload of its selection (or
// of its whole text), the selected one's picture, what stands in its way and its size, and the
// ways forward: repair it in place, copy it as an address, a CSS rule or an <img>, or save it.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "commands/Base64Diagnosis.h"
#include "commands/Base64Payloads.h"
#include "ui/ErrorReport.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;
class TMemo;

class TBase64Checker : public QDialog {
    Q_OBJECT
public:
    // Examines the memo's selection, or its whole text when nothing is selected.
    TBase64Checker(TMemo& AMemo, QWidget* AParent);
    ~TBase64Checker() override;

    // Replaces the selected payload in the memo by its clean Base64, as one edit, and looks again.
    void Repair();
    void CopyDataAddress() const;
    void CopyCss() const;
    void CopyImg() const;
    // Saves the payload's bytes under the name OnChooseFileName answers, written whole.
    void SaveAs();
    // Whether the selected payload's picture is still being read.
    bool Reading() const { return FReading; }
    const std::vector<TPayload>& Payloads() const { return FPayloads; }

    // Asked with the proposed name; an empty answer saves nothing. A save dialog unless replaced.
    std::function<QString(const QString& AProposed)> OnChooseFileName;
    TErrorReport OnErrorReport;

    QTableWidget* List;
    QLabel* Picture;
    QLabel* PictureCaption;
    QTextEdit* Findings;
    QLabel* Sizes;
    QPushButton* RepairButton;
    QPushButton* CopyAddressButton;
    QPushButton* CopyCssButton;
    QPushButton* CopyImgButton;
    QPushButton* SaveButton;
    QPushButton* CloseButton;

private:
    void CreateControls();
    // Looks at the memo's text from AStart to AEnd and selects the payload ASelected, or the
    // largest when it is out of range.
    void Examine(int64_t AStart, int64_t AEnd, int ASelected);
    void Select(int ARow);
    void Describe();
    // The picture and the gzip cost are read away from the window's thread.
    void StartReading();
    const TPayload* Selected() const;
    // Whether the memo still holds the text that was examined; looks again when it does not.
    bool StillExamined();
    String CleanAddress() const;
    String SizeAttributes(const char* AFormat) const;

    TMemo& FMemo;
    int64_t FOffset = 0; // where the examined text begins in the memo
    std::shared_ptr<const String> FText;
    std::unique_ptr<TTextPlaces> FPlaces;
    std::vector<TPayload> FPayloads;
    int FSelected = -1;
    int FGeneration = 0; // of the reading, so that a late answer for another payload is dropped
    bool FReading = false;
    std::optional<int64_t> FGzipSize;
};
