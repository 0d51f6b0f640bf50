#pragma once
// The program's own texts are written in Chinese; on a desktop of another language they are shown
// in English, translated from tessaly_en.qm, which lies beside the executable.
#include <QLocale>

enum class TProgramLanguage { Chinese, English };

// The language of the program's texts on a desktop of ALocale: Chinese on a Chinese desktop and
// where no language is set (C, POSIX), English on any other.
TProgramLanguage ProgramLanguage(const QLocale& ALocale);
// Installs the English translation where ALocale's language is English; answers whether it did.
bool InstallProgramTranslation(const QLocale& ALocale);
// Installs the English translation whatever the desktop's language (the command line speaks
// English); answers whether it was found.
bool InstallEnglishTranslation();
