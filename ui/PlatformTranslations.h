#pragma once
// The platform's own words (dialogs, message boxes, the text areas' edit menu) in the desktop's
// language, from Qt's translations; the program's own texts have theirs (translations/).
#include <QLocale>

// Installs Qt's translation for ALocale, where one is installed; answers whether it was.
bool InstallPlatformTranslations(const QLocale& ALocale);
