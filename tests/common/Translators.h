#pragma once
// Tests that install a translation leave the application as they found it: untranslated.
#include <QCoreApplication>
#include <QTranslator>

// Removes every translator installed as the application's child, as the program installs them.
inline void RemoveTranslators()
{
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>())
        delete translator; // which removes it from the application
}
