#include "translations/ProgramTranslation.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

TProgramLanguage ProgramLanguage(const QLocale& ALocale)
{
    // Cantonese is written in Chinese characters too; C and POSIX give the language C.
    switch (ALocale.language()) {
    case QLocale::Chinese:
    case QLocale::Cantonese:
    case QLocale::C:
        return TProgramLanguage::Chinese;
    default:
        return TProgramLanguage::English;
    }
}

bool InstallProgramTranslation(const QLocale& ALocale)
{
    return ProgramLanguage(ALocale) == TProgramLanguage::English && InstallEnglishTranslation();
}

bool InstallEnglishTranslation()
{
    // The executable's own folder, also where the program folder is another (installed under /usr).
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("tessaly_en"), QCoreApplication::applicationDirPath())
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
