/*
 * Builds a non-native Qt file dialog for opening one existing picture, with a fixed-size preview
 * label placed in the dialog's grid beside the list. The filter text is converted once into Qt
 * name filters and kept, so each Execute can select the first one again. When the dialog's current
 * file changes, ShowPreview reads it through QImageReader, scaled to fit the preview, and clears
 * the label when it cannot be read. Execute stores the chosen path for FileName.
 */
#include "ui/OpenPictureDialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QTreeView>

#include "ui/QtString.h"

namespace {
constexpr QSize PreviewSize(160, 160);
// Room for the list with its names, sizes, types and dates, and the preview beside it.
constexpr QSize DialogSize(900, 520);
}

QStringList ConvertFilter(const String& AFilter)
{
    const QStringList parts = ToQString(AFilter).split(u'|');
    QStringList filters;
    // Parts are taken in pairs; a last description with no pattern after it is dropped. Trace:
    // "Bitmaps (*.bmp)|*.bmp;*.dib" splits into two parts, the description loses " (*.bmp)", and
    // the result is "Bitmaps (*.bmp *.dib)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.endsWith(u')')) {
            const qsizetype open = description.lastIndexOf(u'(');
            if (open >= 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

TOpenPictureDialog::TOpenPictureDialog(QWidget* AOwner, const String& AFilter)
    : FDialog(new QFileDialog(AOwner))
    , FPreview(new QLabel(FDialog))
    , FFilters(ConvertFilter(AFilter))
{
    FDialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
    // Qt's own dialog, not the desktop's, so that the preview can sit beside the list.
    FDialog->setOption(QFileDialog::DontUseNativeDialog);
    FDialog->setFileMode(QFileDialog::ExistingFile);
    FDialog->setAcceptMode(QFileDialog::AcceptOpen);
    FDialog->setNameFilters(FFilters);

    FPreview->setObjectName(QStringLiteral("Preview"));
    FPreview->setFixedSize(PreviewSize);
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setFrameShape(QFrame::StyledPanel);
    if (auto* grid = qobject_cast<QGridLayout*>(FDialog->layout()))
        grid->addWidget(FPreview, 1, grid->columnCount(), 2, 1);
    QObject::connect(FDialog, &QFileDialog::currentChanged, FDialog, [this](const QString& path) { ShowPreview(path); });

    FDialog->resize(DialogSize);
    // In the detailed list the name takes what the other columns leave, which show whole.
    if (auto* details = FDialog->findChild<QTreeView*>()) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

TOpenPictureDialog::~TOpenPictureDialog() = default; // the dialog belongs to its owner window

bool TOpenPictureDialog::Execute()
{
    // Each run starts on the first filter with a blank preview, whatever the last run left;
    // value(0) gives an empty string when there are no filters.
    FDialog->selectNameFilter(FFilters.value(0));
    FPreview->clear();
    if (FDialog->exec() != QDialog::Accepted || FDialog->selectedFiles().isEmpty())
        return false;
    FFileName = FromQString(FDialog->selectedFiles().first());
    return true;
}

void TOpenPictureDialog::ShowPreview(const QString& APath)
{
    QImageReader reader(APath);
    QSize size = reader.size();
    // Only pictures larger than the preview are scaled, by asking the reader for the smaller size:
    // 640 × 480 is read as 160 × 120. The size is invalid when the reader cannot tell it before
    // reading.
    if (size.isValid() && (size.width() > PreviewSize.width() || size.height() > PreviewSize.height()))
        reader.setScaledSize(size.scaled(PreviewSize, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
        FPreview->clear();
        return;
    }
    // A picture whose size was unknown beforehand may still come back larger than the preview, so
    // it is scaled down here.
    FPreview->setPixmap(QPixmap::fromImage(
        image.size().boundedTo(PreviewSize) == image.size() ? image : image.scaled(PreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
