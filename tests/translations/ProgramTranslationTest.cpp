/*
 * Tests how the program's language is chosen from a desktop locale and how the English translation
 * is installed. ProgramLanguage is checked against a table of locale names, where Chinese, C and
 * POSIX give Chinese and every other name gives English. The fixture's TearDown removes the
 * installed translators, so each test starts with none. An English locale, or
 * InstallEnglishTranslation whatever the locale, makes Translated and QCoreApplication::translate
 * return the English texts. Chinese and C locales install nothing and keep the source texts as
 * written.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "common/Translators.h"
#include "translations/ProgramTranslation.h"
#include "translations/Translated.h"

namespace {

// Maps the enum to a name so a mismatch prints readably in EXPECT_STREQ; any value other than
// Chinese prints as English.
const char* LanguageName(TProgramLanguage ALanguage)
{
    return ALanguage == TProgramLanguage::Chinese ? "Chinese" : "English";
}

struct TLocaleCase {
    const char* Locale;
    TProgramLanguage Language;
};

// Desktops by their locale names, as LANG and LC_ALL give them.
constexpr TLocaleCase LocaleCases[] = {
    {"zh_CN", TProgramLanguage::Chinese},
    {"zh_TW", TProgramLanguage::Chinese},
    {"zh_HK", TProgramLanguage::Chinese},
    {"zh_SG", TProgramLanguage::Chinese},
    {"zh_CN.UTF-8", TProgramLanguage::Chinese},
    {"yue_HK", TProgramLanguage::Chinese},
    {"C", TProgramLanguage::Chinese},
    {"POSIX", TProgramLanguage::Chinese},
    {"en_US", TProgramLanguage::English},
    {"en_US.UTF-8", TProgramLanguage::English},
    {"en_GB", TProgramLanguage::English},
    {"de_DE", TProgramLanguage::English},
    {"fr_FR", TProgramLanguage::English},
    {"ja_JP", TProgramLanguage::English},
    {"ko_KR", TProgramLanguage::English},
};

class ProgramTranslationTest : public testing::Test {
protected:
    // Runs after each test, so a translator installed by one test never reaches the next.
    void TearDown() override { RemoveTranslators(); }
};

} // namespace

TEST(ProgramLanguageTest, ChineseOnChineseAndUnsetDesktopsEnglishOnAnyOther)
{
    for (const TLocaleCase& item : LocaleCases) {
        SCOPED_TRACE(item.Locale);
        EXPECT_STREQ(LanguageName(ProgramLanguage(QLocale(QString::fromLatin1(item.Locale)))), LanguageName(item.Language));
    }
}

TEST_F(ProgramTranslationTest, EnglishDesktopsGetTheEnglishTextsFromBesideTheExecutable)
{
    ASSERT_TRUE(InstallProgramTranslation(QLocale(QStringLiteral("en_US"))));
    EXPECT_EQ(Translated("TForm1", "退出"), u"Exit");
    EXPECT_EQ(QCoreApplication::translate("TBase64Checker", "另存为…(&S)"), QStringLiteral("&Save as…"));
    // The English text keeps %1 and %2, so Filled can fill them after translating.
    EXPECT_EQ(Filled(Translated("Diagnosis", "第 %1 行第 %2 列"), {u"3", u"14"}), u"line 3, column 14");
}

TEST_F(ProgramTranslationTest, ChineseAndUnsetDesktopsKeepTheTextsAsWritten)
{
    for (const char* locale : {"zh_CN", "zh_TW", "C"}) {
        SCOPED_TRACE(locale);
        // Returns false when no translator is installed, and the application then has no
        // QTranslator child.
        EXPECT_FALSE(InstallProgramTranslation(QLocale(QString::fromLatin1(locale))));
        EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
        EXPECT_EQ(Translated("TForm1", "退出"), u"退出");
    }
}

TEST_F(ProgramTranslationTest, TheCommandLineGetsEnglishWhateverTheDesktop)
{
    ASSERT_TRUE(InstallEnglishTranslation());
    EXPECT_EQ(Translated("TextToPicture", "转换出错."), u"Conversion failed.");
    // A text of more things than one takes the translation's form for many.
    EXPECT_EQ(Filled(Translated("Diagnosis", "末尾少了 %1 个填充字符 “=”。修复时补上。", nullptr, 2), {u"2"}),
        u"The end lacks 2 padding characters “=”. The repair adds them.");
    // The last argument is the count that picks the form; 1 takes the singular form.
    EXPECT_EQ(Filled(Translated("Diagnosis", "末尾少了 %1 个填充字符 “=”。修复时补上。", nullptr, 1), {u"1"}),
        u"The end lacks 1 padding character “=”. The repair adds it.");
}
