#pragma once
// The window that says what the Base64 in a text area is: every payload of its selection (or
// of its whole text), the selected one's picture, what stands in its way and its size, and the
// ways forward: repair it in place, keep it alone, copy it as an address, a CSS rule or an <img>,
// or save it.
// The scan, the decoding, the picture and the gzip cost are worked out on the checkers' worker,
// away from the window's thread; the window shows at once and fills in as they come.
#include <QByteArray>
#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "inspect/Base64Diagnosis.h"
#include "inspect/Base64Payloads.h"
#include "inspect/PicturePreview.h"
#include "ui/ErrorReport.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;
class TMemo;

// What the worker makes of a payload, so that the window's thread never decodes it.
struct TPayloadRead {
    std::string Bytes;
    std::optional<TTruncation> Truncation; // of the bytes, where they end before their structure
    String CleanBase64;             // the bytes encoded: the repaired text
    QByteArray Address, Css, Img;   // what the copy actions hand over, in UTF-8; empty where they offer nothing
};

class TBase64Checker : public QDialog {
    Q_OBJECT
public:
    // Examines the memo's selection, or its whole text when nothing is selected.
    TBase64Checker(TMemo& AMemo, QWidget* AParent);
    // Its work not yet begun is dropped.
    ~TBase64Checker() override;
    // Looks anew at the memo's selection, or its whole text.
    void ExamineMemo();

    // The actions wait for the selected payload's bytes (their buttons are disabled until then).
    // Replaces the selected payload's data characters in the memo by its clean Base64, written for
    // the syntax around them (RepairEdit), as one edit, and looks again.
    void Repair();
    // Replaces the memo's whole text by the selected payload's clean Base64, as one edit: what
    // the conversion buttons read.
    void KeepOnly();
    void CopyDataAddress() const;
    // A picture's background-image with its size, a font's @font-face rule; nothing for other data.
    void CopyCss() const;
    // Pictures only.
    void CopyImg() const;
    // Saves the payload's bytes under the name OnChooseFileName answers, written whole.
    void SaveAs();
    // Whether the text is still being examined, or the selected payload read (its bytes, its
    // picture and its gzip cost).
    bool Reading() const { return FReading; }
    const std::vector<TPayload>& Payloads() const { return FPayloads; }

    // Reads the preview, on the worker; PreviewPicture unless replaced.
    std::function<TPreview(std::string_view ABytes, QSize ABox, const TReadAllowance& AAllowed)> OnPreview = PreviewPicture;
    // Asked with the proposed name; an empty answer saves nothing. A save dialog unless replaced.
    std::function<QString(const QString& AProposed)> OnChooseFileName;
    TErrorReport OnErrorReport;

    QTableWidget* List;
    QLabel* Picture;
    QLabel* PictureCaption;
    QTextEdit* Findings;
    QLabel* Sizes;
    QLabel* Status; // what the last action did
    QPushButton* RepairButton;
    QPushButton* KeepOnlyButton;
    QPushButton* CopyAddressButton;
    QPushButton* CopyCssButton;
    QPushButton* CopyImgButton;
    QPushButton* SaveButton;
    QPushButton* CloseButton;

private:
    struct TScan {
        std::vector<TPayload> Payloads;
        std::shared_ptr<const TTextPlaces> Places;
        std::optional<String> Failure;
    };

    void CreateControls();
    // Looks at the memo's text from AStart to AEnd and then selects the payload ASelected, or the
    // largest when it is out of range.
    void Examine(int64_t AStart, int64_t AEnd, int ASelected);
    // Copies the memo's text into ARoom, made to its size, and looks for payloads in it.
    void Scan(String ARoom, int64_t AStart, int64_t AEnd, int ASelected);
    void ShowScan(TScan AScan, int ASelected);
    void Select(int ARow);
    void Describe();
    void ClearSelected();
    void EnableActions();
    void ShowPicture(const TPreview& APreview);
    // Replaces [AStart, AEnd) of the memo by AText as one edit, and looks again at the examined
    // text as it is then, the selected payload selected again.
    void Replace(int64_t AStart, int64_t AEnd, std::u16string_view AText);
    void Copied(const QByteArray& AUtf8, const QString& AWhat) const;
    // Whether a payload is selected and its bytes read, so that the actions can act.
    bool HasBytes() const;
    // The payload's bytes, its clean Base64, its picture and its gzip cost.
    void StartReading();
    // Starts a new piece of work: answers for the ones before are dropped.
    int Renew();
    const TPayload* Selected() const;
    std::u16string_view Examined() const;
    // Whether the memo still holds the text that was examined; looks again when it does not.
    bool StillExamined();

    TMemo& FMemo;
    std::shared_ptr<const String> FWhole; // the memo's text when it was examined
    int64_t FOffset = 0; // where the examined text begins in it
    int64_t FLength = 0;
    std::shared_ptr<const TTextPlaces> FPlaces;
    std::vector<TPayload> FPayloads;
    int FSelected = -1;
    // Of the work in hand, so that a late answer for other work is dropped and work no longer
    // wanted stops; shared with the worker, which outlives the checker.
    std::shared_ptr<std::atomic<int>> FGeneration = std::make_shared<std::atomic<int>>(0);
    bool FReading = false;
    std::shared_ptr<const TPayloadRead> FRead; // the selected payload's, once read
    std::optional<int64_t> FGzipSize;
};

// Where a window of ASize opens beside the window AOwner (frames both): to its right where the
// screen has room, else to its left, kept on the screen.
QPoint PlaceBeside(const QRect& AOwner, const QSize& ASize, const QRect& AScreen);
// The whole factor a picture of ASize is enlarged by, pixel for pixel, to be seen in ABox: above
// one only for one smaller than SmallPicture on both sides.
constexpr int SmallPicture = 32;
int Enlargement(const QSize& ASize, const QSize& ABox);
