#include "ui/PlatformTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Loads qtbase translations for ALocale from Qt's translations folder into a translator owned by
// the application; if loading or installing fails, the translator is deleted and false returned.
bool InstallPlatformTranslations(const QLocale& ALocale)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(ALocale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}
