/*
 * Finds Base64 payloads in a memo's selection or whole text, lists them, and for the chosen one
 * shows findings, a preview and sizes, with actions to repair, keep, copy or save it. Work runs on
 * the shared TCheckerWorker in stages: Examine has a buffer allocated, Scan copies the text into
 * it and has payloads searched, ShowScan fills the list, and Select has the chosen payload read,
 * previewed and sized. Each task carries the generation current when it was posted; Renew moves
 * the shared counter on, so replies of an older generation, or for a dialog already gone, are
 * dropped.
 */
#include "ui/Base64Checker.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "inspect/Repair.h"
#include "inspect/Snippets.h"
#include "picture/PictureKind.h"
#include "platform/Exception.h"
#include "platform/FileReplacement.h"
#include "platform/MemoryStream.h"
#include "translations/Translated.h"
#include "ui/CheckerWorker.h"
#include "ui/QtString.h"
#include "ui/TextArea.h"

namespace {

// The fixed size of the picture label, also the size previews are asked for and small pictures are
// enlarged within.
const QSize PictureBox(240, 180);
// Small pictures are enlarged no further than this, so that one pixel stays a small square.
constexpr int MaxEnlargement = 8;

// Marked for translation only; tr translates them when the headers are set. The pixel column must
// stay last, as PixelColumn is taken as the last index.
const char* const ColumnTitles[] = {QT_TRANSLATE_NOOP("TBase64Checker", "位置"), QT_TRANSLATE_NOOP("TBase64Checker", "字符"),
    QT_TRANSLATE_NOOP("TBase64Checker", "字节"), QT_TRANSLATE_NOOP("TBase64Checker", "声明的类型"), QT_TRANSLATE_NOOP("TBase64Checker", "数据的类型"),
    QT_TRANSLATE_NOOP("TBase64Checker", "像素")};
constexpr int ColumnCount = static_cast<int>(std::size(ColumnTitles));
constexpr int PixelColumn = ColumnCount - 1;

QString Number(int64_t AValue)
{
    return QString::number(AValue);
}

// The index of the payload with the most bytes, the first of equal ones; called only once
// FPayloads is known to be non-empty.
int LargestPayload(const std::vector<TPayload>& APayloads)
{
    const auto largest = std::max_element(APayloads.begin(), APayloads.end(),
        [](const TPayload& A, const TPayload& B) { return A.Bytes < B.Bytes; });
    return static_cast<int>(largest - APayloads.begin());
}

// Not auto-default, so a button does not become the dialog's default just because it has focus.
QPushButton* NewButton(const QString& ACaption, QWidget* AParent, QHBoxLayout& ARow)
{
    auto* button = new QPushButton(ACaption, AParent);
    button->setAutoDefault(false);
    ARow.addWidget(button);
    return button;
}

// What stopped AWork, as the window says it; nothing when it ran to its end.
std::optional<String> FailureOf(const std::function<void()>& AWork)
{
    // Every exception becomes a message, so work run through here on the worker never lets one
    // escape.
    try {
        AWork();
        return std::nullopt;
    } catch (const Exception& AError) {
        return AError.Message();
    } catch (const std::bad_alloc&) {
        return Translated("TBase64Checker", "内存不足");
    } catch (const std::exception& AError) {
        return Utf8ToString(AError.what());
    } catch (...) {
        return Translated("TBase64Checker", "未知错误");
    }
}

// Each UTF-16 unit cut to its low byte: exact for characters below 256, while any other loses its
// high byte.
QByteArray Latin1(const String& AText)
{
    QByteArray bytes(static_cast<qsizetype>(AText.size()), Qt::Uninitialized);
    std::transform(AText.begin(), AText.end(), bytes.begin(), [](char16_t c) { return static_cast<char>(c); });
    return bytes;
}

// The clean Base64 as a data address of the type its bytes are.
String DataAddressOf(const TPayload& APayload, const String& ACleanBase64)
{
    return u"data:" + Utf8ToString(APayload.Kind().MediaType) + u";base64," + ACleanBase64;
}

// The list's width and height of the payload's picture, where its header tells them and the
// picture is not known to be cut short.
QString PixelCell(const TPayload& APayload, bool ACutShort)
{
    // The cell stays empty when the header gives no size or the data is cut short, since the size
    // would describe pixels that are not all there.
    const std::optional<TPixelSize> size = PixelSizeOf(APayload.FirstBytes);
    if (!size || ACutShort)
        return {};
    return QStringLiteral("%1 × %2").arg(size->Width).arg(size->Height);
}

// The caption of a picture whose reading stopped on AFailure.
String UnreadPicture(const String& AFailure)
{
    return Filled(Translated("PicturePreview", "读不出图片：%1"), {AFailure});
}

// Runs on the worker: decodes the bytes, notes any truncation, builds the clean Base64 anew from
// those bytes and the snippets from that. Returned as shared and const, so the dialog and later
// tasks can hold the same result.
std::shared_ptr<const TPayloadRead> ReadPayload(std::u16string_view AText, const TPayload& APayload)
{
    auto read = std::make_shared<TPayloadRead>();
    read->Bytes = PayloadBytes(AText, APayload);
    read->Truncation = PayloadTruncation(APayload, read->Bytes);
    read->CleanBase64 = RepairedText(read->Bytes);
    TSnippets snippets = SnippetsOf(APayload.FirstBytes, Latin1(read->CleanBase64), read->Truncation.has_value());
    read->Address = std::move(snippets.Address);
    read->Css = std::move(snippets.Css);
    read->Img = std::move(snippets.Img);
    return read;
}

// The name 另存为 proposes, of a stem for the data's family: "picture.png", "font.woff2", "data.bin".
QString ProposedName(const TDataKind& AKind)
{
    const char* stem = "data";
    switch (AKind.Family) {
    case TDataFamily::Picture: stem = "picture"; break;
    case TDataFamily::Font: stem = "font"; break;
    case TDataFamily::Document: stem = "document"; break;
    case TDataFamily::Audio: stem = "audio"; break;
    case TDataFamily::Video: stem = "video"; break;
    case TDataFamily::Archive: stem = "archive"; break;
    case TDataFamily::Other: break;
    }
    return QString::fromUtf8(stem) + QString::fromUtf8(AKind.Extension);
}

// Hands the text over as the clipboard's plain text, without a copy of it.
void ToClipboard(const QByteArray& AUtf8)
{
    // Qt's clipboard takes ownership of the mime data.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), AUtf8);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

// CreateControls must come before ExamineMemo, which clears the list and writes to Findings.
// WA_DeleteOnClose deletes the dialog on close, which runs the destructor's cancel.
TBase64Checker::TBase64Checker(TMemo& AMemo, QWidget* AParent)
    : QDialog(AParent)
    , OnErrorReport([this](const String& AMessage) { ShowErrorReport(this, AMessage); })
    , FMemo(AMemo)
{
    setWindowTitle(tr("Base64 检查"));
    setObjectName(QStringLiteral("Base64Checker"));
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    ExamineMemo();
}

// The selection if there is one, else the whole document; -1 leaves the row to ShowScan, which
// then picks the largest payload.
void TBase64Checker::ExamineMemo()
{
    const bool selected = FMemo.SelectionEnd() > FMemo.SelectionStart();
    Examine(selected ? FMemo.SelectionStart() : 0, selected ? FMemo.SelectionEnd() : FMemo.Document().Size(), -1);
}

// Cancel drops this dialog's queued tasks. Renew moves on the counter that tasks share through
// wanted, so a task already running stops at its next check and its replies are ignored.
TBase64Checker::~TBase64Checker()
{
    TCheckerWorker::Instance().Cancel(this);
    Renew();
}

void TBase64Checker::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    List = new QTableWidget(0, ColumnCount, this);
    List->setObjectName(QStringLiteral("List"));
    QStringList titles;
    for (const char* title : ColumnTitles)
        titles << tr(title);
    List->setHorizontalHeaderLabels(titles);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->verticalHeader()->hide();
    List->horizontalHeader()->setStretchLastSection(true);
    List->setMaximumHeight(150);
    List->setTabKeyNavigation(false); // one Tab stop: the arrows move inside
    layout->addWidget(List);
    // Rows are set with signals blocked elsewhere, so this fires only for a change the user or
    // setCurrentCell makes unblocked.
    connect(List, &QTableWidget::currentCellChanged, this, [this](int ARow) { Select(ARow); });

    auto* middle = new QHBoxLayout;
    auto* pictureColumn = new QVBoxLayout;
    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setFixedSize(PictureBox);
    Picture->setAlignment(Qt::AlignCenter);
    Picture->setFrameShape(QFrame::StyledPanel);
    PictureCaption = new QLabel(this);
    PictureCaption->setObjectName(QStringLiteral("PictureCaption"));
    PictureCaption->setWordWrap(true);
    PictureCaption->setMaximumWidth(PictureBox.width());
    pictureColumn->addWidget(Picture);
    pictureColumn->addWidget(PictureCaption);
    pictureColumn->addStretch();
    middle->addLayout(pictureColumn);
    auto* textColumn = new QVBoxLayout;
    Findings = new QTextEdit(this);
    Findings->setObjectName(QStringLiteral("Findings"));
    Findings->setReadOnly(true);
    Findings->setTabChangesFocus(true);
    Findings->setAccessibleName(tr("诊断"));
    Sizes = new QLabel(this);
    Sizes->setObjectName(QStringLiteral("Sizes"));
    Sizes->setWordWrap(true);
    Sizes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textColumn->addWidget(Findings);
    textColumn->addWidget(Sizes);
    middle->addLayout(textColumn, 1);
    layout->addLayout(middle);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    layout->addWidget(Status);

    auto* buttons = new QHBoxLayout;
    RepairButton = NewButton(tr("修复文本(&R)"), this, *buttons);
    KeepOnlyButton = NewButton(tr("只保留此数据(&K)"), this, *buttons);
    CopyAddressButton = NewButton(tr("复制 data: 地址(&D)"), this, *buttons);
    CopyCssButton = NewButton(tr("复制 CSS(&C)"), this, *buttons);
    CopyImgButton = NewButton(tr("复制 <img>(&I)"), this, *buttons);
    SaveButton = NewButton(tr("另存为…(&S)"), this, *buttons);
    buttons->addStretch();
    CloseButton = NewButton(tr("关闭(&X)"), this, *buttons);
    layout->addLayout(buttons);
    // Each handler runs through RunGuarded with OnErrorReport, so a throw from an action is
    // reported rather than leaving the slot.
    const auto bind = [this](QPushButton* AButton, auto AHandler) {
        connect(AButton, &QPushButton::clicked, this, [this, AHandler] { RunGuarded([this, AHandler] { (this->*AHandler)(); }, OnErrorReport); });
    };
    bind(RepairButton, &TBase64Checker::Repair);
    bind(KeepOnlyButton, &TBase64Checker::KeepOnly);
    bind(CopyAddressButton, &TBase64Checker::CopyDataAddress);
    bind(CopyCssButton, &TBase64Checker::CopyCss);
    bind(CopyImgButton, &TBase64Checker::CopyImg);
    bind(SaveButton, &TBase64Checker::SaveAs);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    resize(760, 560);
}

// The first stage: all earlier results are dropped and the generation moved on before anything is
// posted. The worker only allocates a buffer of the document's size; Scan fills it. ASelected is
// carried through every stage to ShowScan.
void TBase64Checker::Examine(int64_t AStart, int64_t AEnd, int ASelected)
{
    const int generation = Renew();
    FWhole.reset();
    FPayloads.clear();
    FPlaces.reset();
    FSelected = -1;
    FReading = true;
    {
        // Blocked so that emptying the list does not call Select while the state is half reset.
        const QSignalBlocker quiet(List);
        List->setRowCount(0);
    }
    ClearSelected();
    Findings->setPlainText(tr("正在检查…"));
    // The copy of the text is made into memory the worker has already touched: faulting in the
    // pages of a large text takes several times as long as copying it.
    const QPointer<TBase64Checker> checker(this);
    TCheckerWorker& worker = TCheckerWorker::Instance();
    // The size is taken now; if the document changes before Scan runs, the sizes differ there and
    // the examination starts over.
    worker.Post(this, [&worker, checker, generation, wanted = FGeneration, size = FMemo.Document().Size(), AStart, AEnd, ASelected] {
        if (*wanted != generation)
            return;
        auto room = std::make_shared<String>();
        // A failed allocation, such as for a text too large, reaches ShowScan as a failure with no
        // payloads.
        const std::optional<String> failure = FailureOf([&] { room->resize(static_cast<size_t>(size)); });
        worker.Reply([checker, generation, room, failure, AStart, AEnd, ASelected] {
            // Dropped when the dialog is gone or a newer stage has begun.
            if (!checker || *checker->FGeneration != generation)
                return;
            if (failure)
                checker->ShowScan({{}, {}, failure}, ASelected);
            else
                checker->Scan(std::move(*room), AStart, AEnd, ASelected);
        });
    });
}

void TBase64Checker::Scan(String ARoom, int64_t AStart, int64_t AEnd, int ASelected)
{
    const String& text = FMemo.Document().Text();
    // The range is clamped to the new size before starting over: with AEnd 500 and a document now
    // of 300, Examine gets an end of 300.
    if (ARoom.size() != text.size()) { // edited meanwhile
        Examine(std::min(AStart, FMemo.Document().Size()), std::min(AEnd, FMemo.Document().Size()), ASelected);
        return;
    }
    std::copy(text.begin(), text.end(), ARoom.begin());
    // The snapshot is shared with the worker's tasks, so they read it while the memo goes on
    // changing.
    FWhole = std::make_shared<const String>(std::move(ARoom));
    FOffset = AStart;
    FLength = AEnd - AStart;
    const QPointer<TBase64Checker> checker(this);
    TCheckerWorker& worker = TCheckerWorker::Instance();
    // The generation is read as it stands, since Examine has already moved it on for this
    // examination. Places are computed over the whole snapshot with the offset, so lines and
    // columns count from the document's start.
    worker.Post(this, [&worker, checker, generation = FGeneration->load(), wanted = FGeneration, whole = FWhole, examined = Examined(), offset = FOffset, ASelected] {
        if (*wanted != generation)
            return;
        auto scan = std::make_shared<TScan>();
        scan->Failure = FailureOf([&] {
            scan->Payloads = FindPayloads(examined);
            scan->Places = std::make_shared<const TTextPlaces>(PayloadPlaces(*whole, offset, scan->Payloads));
        });
        worker.Reply([checker, generation, scan, ASelected] {
            if (checker && *checker->FGeneration == generation)
                checker->ShowScan(std::move(*scan), ASelected);
        });
    });
}

// On failure the list stays empty and FPayloads stays cleared from Examine, so the actions stay
// disabled.
void TBase64Checker::ShowScan(TScan AScan, int ASelected)
{
    FReading = false;
    if (AScan.Failure) {
        Findings->setPlainText(tr("检查不了这段文本：%1").arg(ToQString(*AScan.Failure)));
        return;
    }
    FPayloads = std::move(AScan.Payloads);
    FPlaces = std::move(AScan.Places);
    const QSignalBlocker quiet(List);
    // The blocker stays in force to the end of the method, so neither filling rows nor
    // setCurrentCell below calls Select; it is called explicitly.
    List->setRowCount(static_cast<int>(FPayloads.size()));
    for (int row = 0; row < static_cast<int>(FPayloads.size()); ++row) {
        const TPayload& payload = FPayloads[static_cast<size_t>(row)];
        const int64_t line = FPlaces->Line(payload.Start);
        const int64_t column = FPlaces->Column(payload.Start);
        // In the order of ColumnTitles; the declared type is shown only for a data address, and
        // the pixel cell is empty for a payload cut for display.
        const QString cells[ColumnCount] = {tr("%1 行 %2 列").arg(line).arg(column), Number(payload.End - payload.Start), Number(payload.Bytes),
            payload.IsDataAddress ? ToQString(Shown(payload.DeclaredType + payload.Parameters)) : QString(), ToQString(KindName(payload.Kind().Name)), PixelCell(payload, payload.CutForDisplay)};
        for (int cell = 0; cell < ColumnCount; ++cell)
            List->setItem(row, cell, new QTableWidgetItem(cells[cell]));
    }
    List->resizeColumnsToContents();
    if (FPayloads.empty()) {
        Select(-1);
        return;
    }
    // A row asked for is kept while it still exists, as after a repair, and otherwise the largest
    // payload is chosen.
    const int selected = ASelected >= 0 && ASelected < static_cast<int>(FPayloads.size()) ? ASelected : LargestPayload(FPayloads);
    List->setCurrentCell(selected, 0);
    Select(selected);
}

void TBase64Checker::Select(int ARow)
{
    // Selecting the same row again does nothing, but -1 always runs, so an empty result still
    // shows that nothing was found.
    if (ARow == FSelected && ARow >= 0)
        return;
    FSelected = ARow;
    // Moving the generation on makes any reading for the previous row stale.
    Renew();
    ClearSelected();
    Describe();
    // Selected is null for -1 or a row past the payloads, and then nothing is read.
    if (Selected())
        StartReading();
    else
        FReading = false;
}

void TBase64Checker::ClearSelected()
{
    FRead.reset();
    FGzipSize.reset();
    EnableActions();
    Picture->clear();
    PictureCaption->clear();
    Sizes->clear();
}

void TBase64Checker::EnableActions()
{
    // FRead is dereferenced below only when any is true, as the && stops first.
    const bool any = HasBytes();
    for (QPushButton* button : {RepairButton, KeepOnlyButton, CopyAddressButton, SaveButton})
        button->setEnabled(any);
    CopyCssButton->setEnabled(any && !FRead->Css.isEmpty());
    CopyImgButton->setEnabled(any && !FRead->Img.isEmpty());
}

void TBase64Checker::Describe()
{
    const TPayload* payload = Selected();
    if (!payload) {
        Findings->setPlainText(tr("文本里没有找到 Base64 数据。"));
        Sizes->clear();
        return;
    }
    QString findings;
    // The truncation is passed only once the read has finished; Describe runs again after each
    // later stage to bring findings and sizes up to date.
    for (const String& sentence : Diagnosis(Examined(), *payload, *FPlaces, FRead ? FRead->Truncation : std::nullopt))
        findings += QStringLiteral("• ") + ToQString(sentence) + u'\n';
    // Reaching MaxPayloads is taken as the search having stopped there.
    if (FPayloads.size() == MaxPayloads)
        findings += QStringLiteral("• ") + tr("文本里的 Base64 太多，只列出了前 %1 段。").arg(MaxPayloads) + u'\n';
    Findings->setPlainText(findings.trimmed());
    QString sizes;
    for (const String& fact : SizeFacts(*payload, FGzipSize))
        sizes += ToQString(fact) + u'\n';
    Sizes->setText(sizes.trimmed());
}

// One task in three stages, each with its own reply: read the payload, make its preview, then
// measure its gzip size. Between stages it checks the generation, so selecting another row stops
// it early. The payload and the preview function are copied in, so the task reads nothing of the
// dialog itself.
void TBase64Checker::StartReading()
{
    FReading = true;
    PictureCaption->setText(tr("正在读取图片…"));
    const QPointer<TBase64Checker> checker(this);
    TCheckerWorker& worker = TCheckerWorker::Instance();
    worker.Post(this, [&worker, checker, generation = FGeneration->load(), wanted = FGeneration, whole = FWhole, examined = Examined(), payload = *Selected(), preview = OnPreview] {
        if (*wanted != generation)
            return;
        // Hands a result to the checker, if it is still there and still wants it.
        const auto answer = [&](std::function<void(TBase64Checker&)> AShow) {
            worker.Reply([checker, generation, AShow = std::move(AShow)] {
                if (checker && *checker->FGeneration == generation)
                    AShow(*checker);
            });
        };
        std::shared_ptr<const TPayloadRead> read;
        // On failure the preview and gzip stages are skipped and FRead stays null, so the actions
        // stay disabled.
        if (const std::optional<String> failure = FailureOf([&] { read = ReadPayload(examined, payload); })) {
            answer([caption = UnreadPicture(*failure)](TBase64Checker& AChecker) {
                AChecker.FReading = false;
                AChecker.ShowPicture({{}, caption});
            });
            return;
        }
        answer([read](TBase64Checker& AChecker) {
            AChecker.FRead = read;
            // ShowScan may have shown a size from the header; once truncation is known it is
            // cleared, as in PixelCell. FSelected is still this row, since the generation matched.
            if (read->Truncation)
                AChecker.List->item(AChecker.FSelected, PixelColumn)->setText(QString());
            AChecker.EnableActions();
            AChecker.Describe();
        });
        if (*wanted != generation)
            return;
        TPreview shown;
        if (const std::optional<String> failure = FailureOf([&] {
                // The preview is limited by the allowance of a shared budget, held while the
                // preview is made.
                const TPreviewBudget::TRead share(TPreviewBudget::Shared());
                shown = preview(read->Bytes, PictureBox, share.Allowance());
            }))
            shown = {{}, UnreadPicture(*failure)};
        answer([shown = std::move(shown)](TBase64Checker& AChecker) { AChecker.ShowPicture(shown); });
        if (*wanted != generation)
            return;
        std::optional<int64_t> gzip;
        FailureOf([&] { gzip = GzipSize(DataAddressOf(payload, read->CleanBase64)); }); // without it, the sizes leave the gzip cost out
        answer([gzip](TBase64Checker& AChecker) {
            // FReading is cleared only after the last stage.
            AChecker.FReading = false;
            AChecker.FGzipSize = gzip;
            AChecker.Describe();
        });
    });
}

void TBase64Checker::ShowPicture(const TPreview& APreview)
{
    // Enlargement is 1 for an empty picture or one that is not small, which is then shown as it
    // is.
    const int enlargement = Enlargement(APreview.Image.size(), PictureBox);
    QString caption = ToQString(APreview.Caption);
    if (enlargement > 1) {
        // FastTransformation copies pixels without smoothing, so each stays a sharp square.
        Picture->setPixmap(QPixmap::fromImage(APreview.Image.scaled(APreview.Image.size() * enlargement, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
        caption += tr("，放大 %1 倍").arg(enlargement);
    } else {
        Picture->setPixmap(QPixmap::fromImage(APreview.Image));
    }
    PictureCaption->setText(caption);
    Describe();
}

// Answers the new generation, which the stage that called it hands to its tasks.
int TBase64Checker::Renew()
{
    return ++*FGeneration;
}

// A view into FWhole, valid only once Scan has set it and while it is held.
std::u16string_view TBase64Checker::Examined() const
{
    return std::u16string_view(*FWhole).substr(static_cast<size_t>(FOffset), static_cast<size_t>(FLength));
}

const TPayload* TBase64Checker::Selected() const
{
    return FSelected >= 0 && FSelected < static_cast<int>(FPayloads.size()) ? &FPayloads[static_cast<size_t>(FSelected)] : nullptr;
}

// Compares the examined range of the snapshot with the same range of the current text. On a
// difference the whole document is examined again and the user is told, so an action never writes
// to positions that no longer hold what was examined.
bool TBase64Checker::StillExamined()
{
    const String& text = FMemo.Document().Text();
    if (FOffset + FLength <= static_cast<int64_t>(text.size()) && std::u16string_view(text).substr(static_cast<size_t>(FOffset), static_cast<size_t>(FLength)) == Examined())
        return true;
    Examine(0, FMemo.Document().Size(), -1);
    OnErrorReport(Translated("TBase64Checker", "文本已经改动，已重新检查，请再试一次。"));
    return false;
}

void TBase64Checker::Repair()
{
    if (!HasBytes() || !StillExamined())
        return;
    // The edit's positions are relative to the examined part; FOffset makes them document
    // positions.
    const TRepairEdit edit = RepairEdit(Examined(), *Selected(), FRead->CleanBase64);
    Replace(FOffset + edit.Start, FOffset + edit.End, edit.Text);
}

void TBase64Checker::KeepOnly()
{
    if (!HasBytes() || !StillExamined())
        return;
    const std::shared_ptr<const TPayloadRead> read = FRead; // Replace drops the checker's
    Replace(0, FMemo.Document().Size(), read->CleanBase64);
}

// The new range covers the old examined range and the edit, its end moved by the change in length.
// With FOffset 10, FLength 100, and [20, 50) replaced by 10 characters: start is 10, end is
// max(110, 50) - 30 + 10 = 90. The selected row is kept for ShowScan.
void TBase64Checker::Replace(int64_t AStart, int64_t AEnd, std::u16string_view AText)
{
    const int64_t start = std::min(FOffset, AStart);
    const int64_t end = std::max(FOffset + FLength, AEnd) - (AEnd - AStart) + static_cast<int64_t>(AText.size());
    const int row = FSelected;
    FMemo.SetSelection(AStart, AEnd);
    FMemo.InsertText(AText);
    Examine(start, end, row);
}

bool TBase64Checker::HasBytes() const
{
    return Selected() && FRead;
}

void TBase64Checker::Copied(const QByteArray& AUtf8, const QString& AWhat) const
{
    ToClipboard(AUtf8);
    // Its characters counted without a copy of it: every byte but UTF-8's continuation bytes.
    const auto characters = std::count_if(AUtf8.begin(), AUtf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    Status->setText(tr("已复制 %1，共 %2 个字符。").arg(AWhat, Number(characters)));
}

void TBase64Checker::CopyDataAddress() const
{
    if (HasBytes())
        Copied(FRead->Address, tr("data: 地址"));
}

void TBase64Checker::CopyCss() const
{
    if (HasBytes() && !FRead->Css.isEmpty())
        Copied(FRead->Css, QStringLiteral("CSS"));
}

void TBase64Checker::CopyImg() const
{
    if (HasBytes() && !FRead->Img.isEmpty())
        Copied(FRead->Img, QStringLiteral("<img>"));
}

// OnChooseFileName, when set, replaces the file dialog; an empty name means nothing was chosen.
// The read is held locally while the file is written and committed.
void TBase64Checker::SaveAs()
{
    if (!HasBytes())
        return;
    const QString proposed = ProposedName(Selected()->Kind());
    const QString name = OnChooseFileName ? OnChooseFileName(proposed) : QFileDialog::getSaveFileName(this, tr("另存为"), proposed);
    if (name.isEmpty())
        return;
    const std::shared_ptr<const TPayloadRead> read = FRead;
    TFileReplacement file(FromQString(name));
    file.WriteBuffer(read->Bytes.data(), static_cast<int64_t>(read->Bytes.size()));
    file.Commit();
}

// Beside the owner on the right when it fits there or has at least as much room as the left, else
// on the left; then clamped onto the screen, pinned to the first edge when larger. With an owner
// from 200 to 1000, a screen from 0 to 1919 and a width of 1000: room right is 919 against 200
// left, so x is 1001, clamped to 920.
QPoint PlaceBeside(const QRect& AOwner, const QSize& ASize, const QRect& AScreen)
{
    const int right = AOwner.right() + 1;
    const int left = AOwner.left() - ASize.width();
    const int roomRight = AScreen.right() + 1 - right;
    const int roomLeft = AOwner.left() - AScreen.left();
    const int x = roomRight >= ASize.width() || roomRight >= roomLeft ? right : left;
    const auto onScreen = [](int AAt, int ALength, int AFirst, int ALast) { return std::clamp(AAt, AFirst, std::max(AFirst, ALast + 1 - ALength)); };
    return {onScreen(x, ASize.width(), AScreen.left(), AScreen.right()), onScreen(AOwner.top(), ASize.height(), AScreen.top(), AScreen.bottom())};
}

// A 16 by 16 picture in a 240 by 180 box gives min(8, 15, 11) = 8; 40 by 30 gives min(8, 6, 6) =
// 6. An empty picture, or one not smaller than SmallPicture, gives 1.
int Enlargement(const QSize& ASize, const QSize& ABox)
{
    if (ASize.isEmpty() || ASize.width() >= SmallPicture || ASize.height() >= SmallPicture)
        return 1;
    return std::max(1, std::min({MaxEnlargement, ABox.width() / ASize.width(), ABox.height() / ASize.height()}));
}
