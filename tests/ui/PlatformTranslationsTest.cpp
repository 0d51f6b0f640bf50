/*
 * Installs Qt's translations for a Chinese locale with InstallPlatformTranslations. It then checks
 * that the memo's standard context menu, a QMessageBox's OK button and the picture dialog's
 * buttons show Qt's Chinese captions. At the end it removes and deletes every QTranslator parented
 * to the application, and it confirms that text is untranslated again so later tests are not
 * affected.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "ContextMenu.h"
#include "ui/PlatformTranslations.h"
#include "ui/OpenPictureDialog.h"
#include "ui/TextArea.h"
#include "ui/Unit1.h"

// On a Chinese desktop the platform's words are Qt's Chinese ones; the program's own stay.
TEST(PlatformTranslationsTest, EditMenuAndMessageBoxesSpeakTheDesktopsLanguage)
{
    ASSERT_TRUE(InstallPlatformTranslations(QLocale(QLocale::Chinese, QLocale::China)));
    TMemo memo(nullptr, TMemo::TWrap::Wrap);
    memo.resize(200, 100);
    QStringList shown;
    WithContextMenu(memo, [&](QMenu& AMenu) {
        for (QAction* action : AMenu.actions())
            if (!action->isSeparator())
                shown << action->text();
    });
    // Separators are skipped, so the six edit commands are compared in menu order.
    EXPECT_EQ(shown.join(u' '), QStringLiteral("撤消(&U) 剪切(&T) 复制(&C) 粘贴(&P) 删除 全选"));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tessaly"), QStringLiteral("x"), QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QWidget owner;
    const TOpenPictureDialog open(&owner, OpenPictureDialog1Filter);
    const auto* dialog = owner.findChild<QFileDialog*>(QStringLiteral("OpenPictureDialog1"));
    ASSERT_NE(dialog, nullptr);
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    QStringList captions;
    for (const QPushButton* button : buttons)
        captions << button->text();
    // Either Open caption, with or without the mnemonic, is accepted.
    EXPECT_TRUE(captions.contains(QStringLiteral("打开(&O)")) || captions.contains(QStringLiteral("打开"))) << captions.join(u',').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("取消"))) << captions.join(u',').toStdString();
    // The comma operator uninstalls each translator and then deletes it.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(translator), delete translator;
    EXPECT_EQ(QCoreApplication::translate("QWidgetTextControl", "&Undo"), QStringLiteral("&Undo"));
}
