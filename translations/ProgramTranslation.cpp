#include "translations/ProgramTranslation.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include "platform/ProgramFolder.h"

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
    const String folder = ProgramFolder();
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("tessaly_en"), QString::fromUtf16(folder.data(), static_cast<qsizetype>(folder.size())))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
