#include "ui/Base64Checker.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QThreadPool>
#include <QVBoxLayout>

#include "commands/PicturePreview.h"
#include "picture/PictureKind.h"
#include "platform/FileReplacement.h"
#include "ui/QtString.h"
#include "ui/TextArea.h"

namespace {

const QSize PictureBox(240, 180);

const char* const ColumnTitles[] = {"位置", "字符", "字节", "声明的类型", "数据的类型", "像素"};
constexpr int ColumnCount = static_cast<int>(std::size(ColumnTitles));

QString Number(int64_t AValue)
{
    return QString::number(AValue);
}

String NumberText(int64_t AValue)
{
    return FromQString(Number(AValue));
}

int LargestPayload(const std::vector<TPayload>& APayloads)
{
    const auto largest = std::max_element(APayloads.begin(), APayloads.end(),
        [](const TPayload& A, const TPayload& B) { return A.Bytes < B.Bytes; });
    return static_cast<int>(largest - APayloads.begin());
}

QPushButton* NewButton(const QString& ACaption, QWidget* AParent, QHBoxLayout& ARow)
{
    auto* button = new QPushButton(ACaption, AParent);
    button->setAutoDefault(false);
    ARow.addWidget(button);
    return button;
}

} // namespace

TBase64Checker::TBase64Checker(TMemo& AMemo, QWidget* AParent)
    : QDialog(AParent)
    , OnErrorReport([this](const String& AMessage) { ShowErrorReport(this, AMessage); })
    , FMemo(AMemo)
{
    setWindowTitle(QStringLiteral("Base64 检查"));
    setObjectName(QStringLiteral("Base64Checker"));
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    const bool selected = FMemo.SelectionEnd() > FMemo.SelectionStart();
    Examine(selected ? FMemo.SelectionStart() : 0, selected ? FMemo.SelectionEnd() : FMemo.Document().Size(), -1);
}

TBase64Checker::~TBase64Checker() = default;

void TBase64Checker::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    List = new QTableWidget(0, ColumnCount, this);
    List->setObjectName(QStringLiteral("List"));
    QStringList titles;
    for (const char* title : ColumnTitles)
        titles << QString::fromUtf8(title);
    List->setHorizontalHeaderLabels(titles);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->verticalHeader()->hide();
    List->horizontalHeader()->setStretchLastSection(true);
    List->setMaximumHeight(150);
    layout->addWidget(List);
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
    Findings->setAccessibleName(QStringLiteral("诊断"));
    Sizes = new QLabel(this);
    Sizes->setObjectName(QStringLiteral("Sizes"));
    Sizes->setWordWrap(true);
    Sizes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    textColumn->addWidget(Findings);
    textColumn->addWidget(Sizes);
    middle->addLayout(textColumn, 1);
    layout->addLayout(middle);

    auto* buttons = new QHBoxLayout;
    RepairButton = NewButton(QStringLiteral("修复文本"), this, *buttons);
    CopyAddressButton = NewButton(QStringLiteral("复制 data: 地址"), this, *buttons);
    CopyCssButton = NewButton(QStringLiteral("复制 CSS"), this, *buttons);
    CopyImgButton = NewButton(QStringLiteral("复制 <img>"), this, *buttons);
    SaveButton = NewButton(QStringLiteral("另存为…"), this, *buttons);
    buttons->addStretch();
    CloseButton = NewButton(QStringLiteral("关闭"), this, *buttons);
    layout->addLayout(buttons);
    const auto bind = [this](QPushButton* AButton, auto AHandler) {
        connect(AButton, &QPushButton::clicked, this, [this, AHandler] { RunGuarded([this, AHandler] { (this->*AHandler)(); }, OnErrorReport); });
    };
    bind(RepairButton, &TBase64Checker::Repair);
    bind(CopyAddressButton, &TBase64Checker::CopyDataAddress);
    bind(CopyCssButton, &TBase64Checker::CopyCss);
    bind(CopyImgButton, &TBase64Checker::CopyImg);
    bind(SaveButton, &TBase64Checker::SaveAs);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    resize(760, 560);
}

void TBase64Checker::Examine(int64_t AStart, int64_t AEnd, int ASelected)
{
    FOffset = AStart;
    FText = std::make_shared<const String>(FMemo.Document().Text().substr(static_cast<size_t>(AStart), static_cast<size_t>(AEnd - AStart)));
    FPlaces = std::make_unique<TTextPlaces>(FMemo.Document().Text(), AStart);
    FPayloads = FindPayloads(*FText);
    const QSignalBlocker quiet(List);
    List->setRowCount(static_cast<int>(FPayloads.size()));
    for (int row = 0; row < static_cast<int>(FPayloads.size()); ++row) {
        const TPayload& payload = FPayloads[static_cast<size_t>(row)];
        const std::optional<TPixelSize> size = PixelSizeOf(payload.FirstBytes);
        const int64_t line = FPlaces->Line(payload.Start);
        const int64_t column = FPlaces->Column(payload.Start);
        const QString cells[ColumnCount] = {QStringLiteral("%1 行 %2 列").arg(line).arg(column), Number(payload.End - payload.Start), Number(payload.Bytes),
            payload.IsDataAddress ? ToQString(payload.DeclaredType + payload.Parameters) : QString(), QString::fromUtf8(payload.Kind().Name), size ? QStringLiteral("%1 × %2").arg(size->Width).arg(size->Height) : QString()};
        for (int cell = 0; cell < ColumnCount; ++cell)
            List->setItem(row, cell, new QTableWidgetItem(cells[cell]));
    }
    List->resizeColumnsToContents();
    FSelected = -1;
    if (FPayloads.empty()) {
        Select(-1);
        return;
    }
    const int selected = ASelected >= 0 && ASelected < static_cast<int>(FPayloads.size()) ? ASelected : LargestPayload(FPayloads);
    List->setCurrentCell(selected, 0);
    Select(selected);
}

void TBase64Checker::Select(int ARow)
{
    if (ARow == FSelected && ARow >= 0)
        return;
    FSelected = ARow;
    FGzipSize.reset();
    ++FGeneration;
    const bool any = Selected() != nullptr;
    for (QPushButton* button : {RepairButton, CopyAddressButton, CopyCssButton, CopyImgButton, SaveButton})
        button->setEnabled(any);
    Picture->clear();
    PictureCaption->clear();
    Describe();
    if (any)
        StartReading();
}

void TBase64Checker::Describe()
{
    const TPayload* payload = Selected();
    if (!payload) {
        Findings->setPlainText(QStringLiteral("文本里没有找到 Base64 数据。"));
        Sizes->clear();
        return;
    }
    QString findings;
    for (const String& sentence : Diagnosis(*FText, *payload, *FPlaces))
        findings += QStringLiteral("• ") + ToQString(sentence) + u'\n';
    if (FPayloads.size() == MaxPayloads)
        findings += QStringLiteral("• 文本里的 Base64 太多，只列出了前 %1 段。\n").arg(MaxPayloads);
    Findings->setPlainText(findings.trimmed());
    QString sizes;
    for (const String& fact : SizeFacts(*payload, FGzipSize))
        sizes += ToQString(fact) + u'\n';
    Sizes->setText(sizes.trimmed());
}

void TBase64Checker::StartReading()
{
    FReading = true;
    PictureCaption->setText(QStringLiteral("正在读取图片…"));
    const QPointer<TBase64Checker> checker(this);
    QThreadPool::globalInstance()->start([checker, text = FText, payload = *Selected(), generation = FGeneration] {
        const std::string bytes = PayloadBytes(*text, payload);
        TPreview preview = PreviewPicture(bytes, PictureBox);
        const int64_t gzip = GzipSize(CleanDataAddress(*text, payload));
        QMetaObject::invokeMethod(qApp, [checker, generation, preview = std::move(preview), gzip] {
            if (!checker || checker->FGeneration != generation)
                return;
            checker->FReading = false;
            checker->Picture->setPixmap(QPixmap::fromImage(preview.Image));
            checker->PictureCaption->setText(ToQString(preview.Caption));
            checker->FGzipSize = gzip;
            checker->Describe();
        }, Qt::QueuedConnection);
    });
}

const TPayload* TBase64Checker::Selected() const
{
    return FSelected >= 0 && FSelected < static_cast<int>(FPayloads.size()) ? &FPayloads[static_cast<size_t>(FSelected)] : nullptr;
}

bool TBase64Checker::StillExamined()
{
    const String& text = FMemo.Document().Text();
    if (FOffset + static_cast<int64_t>(FText->size()) <= static_cast<int64_t>(text.size()) && text.compare(static_cast<size_t>(FOffset), FText->size(), *FText) == 0)
        return true;
    Examine(0, FMemo.Document().Size(), -1);
    OnErrorReport(u"文本已经改动，已重新检查，请再试一次。");
    return false;
}

void TBase64Checker::Repair()
{
    const TPayload* payload = Selected();
    if (!payload || !StillExamined())
        return;
    const String repaired = RepairedText(*FText, *payload);
    const int64_t end = FOffset + static_cast<int64_t>(FText->size()) - (payload->End - payload->Start) + static_cast<int64_t>(repaired.size());
    const int row = FSelected;
    FMemo.SetSelection(FOffset + payload->Start, FOffset + payload->End);
    FMemo.InsertText(repaired);
    Examine(FOffset, end, row);
}

String TBase64Checker::CleanAddress() const
{
    const TPayload* payload = Selected();
    return payload ? CleanDataAddress(*FText, *payload) : String();
}

String TBase64Checker::SizeAttributes(const char* AFormat) const
{
    const std::optional<TPixelSize> size = PixelSizeOf(Selected()->FirstBytes);
    if (!size)
        return {};
    return Format(Utf8ToString(AFormat), {NumberText(size->Width), NumberText(size->Height)});
}

void TBase64Checker::CopyDataAddress() const
{
    if (Selected())
        QGuiApplication::clipboard()->setText(ToQString(CleanAddress()));
}

void TBase64Checker::CopyCss() const
{
    if (Selected())
        QGuiApplication::clipboard()->setText(ToQString(u"background-image: url(\"" + CleanAddress() + u"\");" + SizeAttributes(" width: %spx; height: %spx;")));
}

void TBase64Checker::CopyImg() const
{
    if (Selected())
        QGuiApplication::clipboard()->setText(ToQString(u"<img src=\"" + CleanAddress() + u"\"" + SizeAttributes(" width=\"%s\" height=\"%s\"") + u" alt=\"\">"));
}

void TBase64Checker::SaveAs()
{
    const TPayload* payload = Selected();
    if (!payload)
        return;
    const QString proposed = QStringLiteral("picture") + QString::fromUtf8(payload->Kind().Extension);
    const QString name = OnChooseFileName ? OnChooseFileName(proposed) : QFileDialog::getSaveFileName(this, QStringLiteral("另存为"), proposed);
    if (name.isEmpty())
        return;
    const std::string bytes = PayloadBytes(*FText, *payload);
    TFileReplacement file(FromQString(name));
    file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    file.Commit();
}
