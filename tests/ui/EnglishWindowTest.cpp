/*
 * Checks that the main window and the Base64 inspector show English text once an English
 * translation is installed, and Chinese text for Chinese or unset locales. Each check builds a
 * fresh TForm1 after the translation is in place, so the form picks up the translated strings as
 * it is constructed. WindowWords reads the window's visible texts in a fixed order, and the tests
 * compare them as one '|'-joined string. TearDown removes every translator, so no test inherits
 * another's language.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include "ContextMenu.h"
#include "common/Translators.h"
#include "inspect/Base64Diagnosis.h"
#include "inspect/Base64Payloads.h"
#include "platform/RecordingShell.h"
#include "translations/ProgramTranslation.h"
#include "ui/Base64Checker.h"
#include "ui/PageControl.h"
#include "ui/TextArea.h"
#include "ui/Unit1.h"

namespace {

class EnglishWindowTest : public testing::Test {
protected:
    // This still runs when an assertion ends a test early, so an installed translator never leaks
    // into the next test.
    void TearDown() override { RemoveTranslators(); }

    // The shell handed to every TForm1 these tests construct.
    TRecordingShell FShell;
};

// The words the window shows: its buttons, label, pages, the first lines of its text areas, and
// the program's own entries of Memo1's menu.
QStringList WindowWords(TForm1& AForm)
{
    // The order here (Button6 before Button5) is the order of the expected lists; changing one
    // means changing both.
    QStringList words;
    for (const QPushButton* button : {AForm.Button1, AForm.Button2, AForm.Button3, AForm.Button4, AForm.Button6, AForm.Button5})
        words << button->text();
    words << AForm.Label2->text() << AForm.PageControl1->PageCaption(1) << AForm.PageControl1->PageCaption(2);
    for (const TMemo* memo : {AForm.Memo1, AForm.Memo2}) {
        const QString text = QString::fromStdU16String(memo->Text());
        // Splits on CRLF and keeps at most three lines from each memo, 3 + 3 = 6 entries. In the
        // expected lists, Memo2's three are the sentence, an empty line, and "Base64 format".
        words << text.split(QStringLiteral("\r\n")).mid(0, 3);
    }
    AForm.resize(AForm.size());
    // The menu's actions are read into words while the menu is open during the synchronous
    // sendEvent, so words is complete when WithContextMenu returns.
    WithContextMenu(*AForm.Memo1, [&](QMenu& AMenu) {
        const QList<QAction*> actions = AMenu.actions();
        // Keeps only the last three actions, the program's entries. With 6 buttons, label, 2
        // pages, 6 memo lines and 3 actions, the expected lists have 18 entries.
        for (const QAction* action : actions.mid(actions.size() - 3))
            words << action->text();
    });
    return words;
}

} // namespace

TEST_F(EnglishWindowTest, TheWindowSpeaksEnglishOnAnEnglishDesktopAndChineseOnAChineseOrUnsetOne)
{
    const QStringList english = {QStringLiteral("Exit"), QStringLiteral("Updates"), QStringLiteral("Encode a local file"),
        QStringLiteral("Decode to a file"), QStringLiteral("Decode to an image"), QStringLiteral("Online tools"),
        QStringLiteral("Output file: temp.png"), QStringLiteral("Tips"), QStringLiteral("About"),
        QStringLiteral(" #"), QStringLiteral(" # Tessaly, the data URI tool for mobile and HTML5 development"),
        QStringLiteral(" # Supports PNG, GIF, JPG, BMP, TIF, PSD, ICO and other formats"),
        QStringLiteral("Base64 is used mostly in HTML5 and mobile development, where IE6 does not matter."), QString(),
        QStringLiteral("Base64 format"), QStringLiteral("Copy as data: URL"), QStringLiteral("Inspect Base64…"),
        QStringLiteral("Paste image as Base64")};
    const QStringList chinese = {QStringLiteral("退出"), QStringLiteral("软件更新"), QStringLiteral("本地Tessaly编码"),
        QStringLiteral("图片Base64编码转换图片"), QStringLiteral("图片Base64编码转换图片"), QStringLiteral("在线文本处理"),
        QStringLiteral("生成的图片文件名 temp.png"), QStringLiteral("技巧"), QStringLiteral("关于"),
        QStringLiteral(" #"), QStringLiteral(" # Tessaly，移动开发、HTML5开发、必备的DataURI工具"),
        QStringLiteral(" # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式"),
        QStringLiteral("Base64目前主要用于HTML5、移动开发等不考虑IE6的场景中。"), QString(),
        QStringLiteral("Base64格式"), QStringLiteral("复制为 data: 地址"), QStringLiteral("检查 Base64…"),
        QStringLiteral("粘贴图片为 Base64")};
    // Words is a reference, so the lists declared above must outlive this array, which they do
    // within the test.
    const struct {
        const char* Locale;
        const QStringList& Words;
    } cases[] = {{"en_US", english}, {"de_DE", english}, {"zh_CN", chinese}, {"zh_TW", chinese}, {"C", chinese}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Locale);
        // The translation must be installed before the form is built, since the form reads its
        // texts when constructed.
        InstallProgramTranslation(QLocale(QString::fromLatin1(item.Locale)));
        TForm1 form(FShell);
        // Joining with '|' puts the whole sequence into one failure message, showing the first
        // position that differs.
        EXPECT_EQ(WindowWords(form).join(u'|').toStdString(), item.Words.join(u'|').toStdString());
        // Removed inside the loop so each locale starts without the previous one's translator;
        // TearDown only covers the end of the test.
        RemoveTranslators();
    }
}

TEST_F(EnglishWindowTest, TheInspectorSpeaksEnglish)
{
    ASSERT_TRUE(InstallEnglishTranslation());
    TForm1 form(FShell);
    form.Memo1->Lines().Clear();
    // Seven Base64 characters: 7 mod 4 = 3, so one "=" is missing, which the findings below
    // report.
    form.Memo1->Lines().Add(u"QUJDREU");
    auto* checker = new TBase64Checker(*form.Memo1, &form);
    // The checker reads asynchronously; this waits up to 10 seconds for Reading() to turn false
    // before any result is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !checker->Reading(); }, 10000));
    EXPECT_EQ(checker->windowTitle(), QStringLiteral("Base64 Inspector"));
    QStringList titles;
    for (int column = 0; column < checker->List->columnCount(); ++column)
        titles << checker->List->horizontalHeaderItem(column)->text();
    EXPECT_EQ(titles.join(u'|'), QStringLiteral("Position|Characters|Bytes|Declared type|Detected type|Pixels"));
    // Row 0 is the single payload, which starts at the first character of the first line.
    EXPECT_EQ(checker->List->item(0, 0)->text(), QStringLiteral("line 1, column 1"));
    EXPECT_EQ(checker->List->item(0, 4)->text(), QStringLiteral("data"));
    QStringList captions;
    for (const QPushButton* button : {checker->RepairButton, checker->KeepOnlyButton, checker->CopyAddressButton, checker->CopyCssButton,
             checker->CopyImgButton, checker->SaveButton, checker->CloseButton})
        captions << button->text();
    // The '&' in each caption marks the button's keyboard mnemonic.
    EXPECT_EQ(captions.join(u'|'), QStringLiteral("&Repair text|&Keep only this data|Copy &data: URL|Copy &CSS|Copy <&img>|&Save as…|C&lose"));
    EXPECT_TRUE(checker->Findings->toPlainText().contains(QStringLiteral("• The end lacks 1 padding character “=”. The repair adds it.")))
        << checker->Findings->toPlainText().toStdString();
    checker->close();
}

// The inspector's sentences, with their places and counts, once the translation is installed.
TEST_F(EnglishWindowTest, DiagnosisSentencesAreEnglishWithTheirPlacesAndCounts)
{
    ASSERT_TRUE(InstallEnglishTranslation());
    const String text = u"QUJD\r\nREU";
    // The payload spans the CRLF, so exactly one is found.
    const std::vector<TPayload> payloads = FindPayloads(text);
    ASSERT_EQ(payloads.size(), 1u);
    std::vector<String> said = Diagnosis(text, payloads[0], TTextPlaces(text), std::nullopt);
    const std::vector<String> sizes = SizeFacts(payloads[0], std::nullopt);
    said.insert(said.end(), sizes.begin(), sizes.end());
    const std::vector<String> expected = {
        u"The text has 1 line break (at line 1, column 5): the right-hand button skips it, but it makes the middle button write wrong bytes.",
        u"The end lacks 1 padding character “=”. The repair adds it.",
        u"The data is not a known image, and the right-hand button does not read it: it reports “Unsupported stream format.”; "
        u"the middle button writes the 5 bytes to temp.png as they are.",
        u"Decoded: 5 bytes; as Base64 8 characters, 60.0% more; as a data: URL 45 characters.",
        u"By default Vite inlines files smaller than 4096 bytes (build.assetsInlineLimit): this data would be inlined.",
        u"By default webpack’s asset modules inline files of at most 8096 bytes (dataUrlCondition.maxSize): this data would be inlined.",
        u"Common e-mail programs (such as Gmail and Outlook) do not show data: images.",
    };
    // Asserting the size first keeps the loop's indexes valid for both vectors.
    ASSERT_EQ(said.size(), expected.size());
    // Compared as UTF-8 so a failure prints readable text.
    for (size_t i = 0; i < said.size(); ++i)
        EXPECT_EQ(StringToUtf8(said[i]), StringToUtf8(expected[i]));
}
