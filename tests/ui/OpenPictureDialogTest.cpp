/*
 * Tests TOpenPictureDialog and ConvertFilter. Pipe-separated filter text becomes Qt name filters.
 * The dialog opens on its first filter, uses Qt's own widget dialog and picks a single existing
 * file. A preview label inside the dialog shows the current file scaled down, and the detail
 * list's size and type columns fit their text. Modal runs are ended from a zero-delay timer that
 * fires inside Execute.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "ui/OpenPictureDialog.h"
#include "ui/Unit1.h"

TEST(OpenPictureDialogTest, FilterTextBecomesQtNameFilters)
{
    const QStringList expected = {
        QStringLiteral("All (*.gif *.png *.jpg *.jpeg *.bmp *.ico)"),
        QStringLiteral("GIF Image (*.gif)"),
        QStringLiteral("Portable Network Graphics (*.png)"),
        QStringLiteral("JPEG Image File (*.jpg)"),
        QStringLiteral("JPEG Image File (*.jpeg)"),
        QStringLiteral("Bitmaps (*.bmp)"),
        QStringLiteral("Icons (*.ico)"),
        QStringLiteral("tif (*.tif)"),
        QStringLiteral("psd (*.psd)"),
    };
    EXPECT_EQ(ConvertFilter(OpenPictureDialog1Filter), expected);
    // Pairs are description and patterns; "; " between patterns becomes a space inside
    // parentheses. A trailing description with no pattern is dropped, so this gives only "Plain
    // (*.a *.b)".
    EXPECT_EQ(ConvertFilter(u"Plain|*.a; *.b|Odd trailing"), QStringList {QStringLiteral("Plain (*.a *.b)")});
}

TEST(OpenPictureDialogTest, OpensOnTheFirstFilterAndCancelChoosesNothing)
{
    TOpenPictureDialog dialog(nullptr, OpenPictureDialog1Filter);
    // Choosing Icons before Execute does not stick: the open dialog shows the first filter.
    dialog.Dialog().selectNameFilter(QStringLiteral("Icons (*.ico)"));
    QString filterWhileOpen;
    // The timer fires inside Execute's modal loop, records the filter and rejects, so Execute
    // returns false.
    QTimer::singleShot(0, [&] {
        filterWhileOpen = dialog.Dialog().selectedNameFilter();
        dialog.Dialog().reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(filterWhileOpen, QStringLiteral("All (*.gif *.png *.jpg *.jpeg *.bmp *.ico)"));
    EXPECT_TRUE(dialog.Dialog().testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.Dialog().fileMode(), QFileDialog::ExistingFile);
}

TEST(OpenPictureDialogTest, SelectedPictureIsPreviewedBesideTheList)
{
    QTemporaryDir folder;
    QImage big(640, 320, QImage::Format_RGB32);
    big.fill(Qt::red);
    ASSERT_TRUE(big.save(folder.filePath(QStringLiteral("big.png"))));
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(folder.filePath(QStringLiteral("small.bmp"))));

    TOpenPictureDialog dialog(nullptr, OpenPictureDialog1Filter);
    QLabel& preview = dialog.Preview();
    EXPECT_TRUE(dialog.Dialog().isAncestorOf(&preview));

    emit dialog.Dialog().currentChanged(folder.filePath(QStringLiteral("big.png")));
    // 640 by 320 is scaled to 160 by 80, keeping the 2:1 shape; its centre pixel at 80, 40 stays
    // red.
    EXPECT_EQ(preview.pixmap().size(), QSize(160, 80));
    EXPECT_EQ(preview.pixmap().toImage().pixelColor(80, 40), QColor(Qt::red));

    emit dialog.Dialog().currentChanged(folder.filePath(QStringLiteral("small.bmp")));
    // The 20 by 10 bitmap is shown at its own size, so only larger pictures shrink.
    EXPECT_EQ(preview.pixmap().size(), QSize(20, 10));

    // A path that is not a picture clears the pixmap instead of keeping the previous one.
    emit dialog.Dialog().currentChanged(folder.path()); // a folder, no picture
    EXPECT_TRUE(preview.pixmap().isNull());
}

// The list's sizes and types read whole, not cut to "32....KiB" and "JPE...".
TEST(OpenPictureDialogTest, SizesAndTypesOfTheListShowWhole)
{
    QTemporaryDir folder;
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("a picture with a long name.bmp"))));
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("photo.jpeg"))));

    TOpenPictureDialog dialog(nullptr, OpenPictureDialog1Filter);
    QFileDialog& files = dialog.Dialog();
    files.setDirectory(folder.path());
    files.setViewMode(QFileDialog::Detail);
    files.show();
    auto* details = files.findChild<QTreeView*>();
    ASSERT_NE(details, nullptr);
    // The file model fills in asynchronously, so the test waits until both files are listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 2; }));
    const QFontMetrics metrics(details->font());
    for (int row = 0; row < 2; ++row) {
        for (int column : {1, 2}) {
            const QModelIndex index = details->model()->index(row, column, details->rootIndex());
            const QString text = index.data().toString();
            SCOPED_TRACE(text.toStdString());
            // Columns 1 and 2 hold the size and type; each text's width must fit inside its
            // section.
            EXPECT_LE(metrics.horizontalAdvance(text), details->header()->sectionSize(column));
        }
    }
    EXPECT_GE(files.width(), 800);
    EXPECT_TRUE(files.isAncestorOf(&dialog.Preview()));
    files.reject();
}
