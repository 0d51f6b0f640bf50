/*
 * Builds the Qt application, installs the platform and program translations and the style, then
 * creates the shell and the main window. It publishes the window through Form1, runs the event
 * loop, and clears the globals before returning the loop's status.
 */
#include "ui/Window.h"

#include <QApplication>

#include "platform/DesktopShell.h"
#include "platform/Exception.h"
#include "translations/ProgramTranslation.h"
#include "ui/ErrorReport.h"
#include "ui/PlatformTranslations.h"
#include "ui/QtString.h"
#include "ui/Styles.h"
#include "ui/Unit1.h"

int RunWindow(int argc, char* argv[])
{
    QApplication application(argc, argv);
    InstallPlatformTranslations(QLocale());
    InstallProgramTranslation(QLocale());
    // The main window is the program's one top-level window, so it alone stands on the taskbar.
    QApplication::setQuitOnLastWindowClosed(true);
    // A style that fails to load is only reported, with no parent window, and start-up goes on.
    try {
        SetStyle(u"Luna");
    } catch (const Exception& error) {
        ShowErrorReport(nullptr, error.Message());
    }
    QApplication::setApplicationName(QStringLiteral("Tessaly"));

    TDesktopShell shell;
    TForm1 form(shell);
    Form1 = &form;
    form.show();
    // Two arguments are the program's own name plus one file name.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() == 2)
        form.OpenFile(FromQString(arguments[1]));
    const int result = QApplication::exec();
    // Cleared while the window still exists, before it is destroyed at the end of the scope.
    Form1 = nullptr;
    SoftId.clear();
    SoftTitle.clear();
    return result;
}
