#include "cli/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "cli/Commands.h"
#include "cli/Console.h"
#include "translations/ProgramTranslation.h"

namespace {

struct TCommand {
    const char* Name;
    int (*Run)(const QStringList& AArguments);
};

constexpr TCommand Commands[] = {{"encode", EncodeCommand}, {"decode", DecodeCommand}, {"inspect", InspectCommand}, {"shrink", ShrinkCommand}};

const TCommand* CommandNamed(const char* AName)
{
    for (const TCommand& command : Commands)
        if (std::strcmp(command.Name, AName) == 0)
            return &command;
    return nullptr;
}

void PrintHelp()
{
    const QString help = QCoreApplication::translate("cli",
        "Usage: tessaly [FILE]\n"
        "       tessaly encode [--shrink] [--as=base64|data|css|img] FILE|-\n"
        "       tessaly decode [--lenient] [-o OUT] [FILE|-]\n"
        "       tessaly inspect [--json] [--max-bytes=N] [--node-modules] PATH...\n"
        "       tessaly shrink [-o OUT] FILE|-\n"
        "\n"
        "Without a command, the window opens, with FILE's Base64 in its text area when one is given.\n"
        "\n"
        "Commands (no display needed; \"tessaly COMMAND --help\" for each one's options):\n"
        "  encode   a file's bytes as one line of Base64, a data address, CSS or an <img> tag\n"
        "  decode   Base64 text back into its bytes, strictly or leniently\n"
        "  inspect  every Base64 payload in files and folders, and what is wrong with each\n"
        "  shrink   a PNG or JPEG picture in fewer bytes with the same pixels\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help.\n"
        "  -v, --version  Show the version.\n");
    std::fputs(help.toUtf8().constData(), stdout);
}

} // namespace

bool WantsCommandLine(int argc, char* argv[])
{
    if (argc == 1)
        return false;
    if (CommandNamed(argv[1]) || argv[1][0] == '-')
        return true;
    return argc > 2 || !QFileInfo(QFile::decodeName(argv[1])).isFile();
}

int RunCommandLine(int argc, char* argv[])
{
    // The commands read and write bytes and draw nothing: a core application serves them, without
    // the Gui one's loading of the platform and its font database (half the time of a small
    // inspect). Anything that should ask for the platform still needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the command line's own messages: the platform's remarks on its
    // setting up (no runtime folder in a bare environment) are no business of its users.
    qInstallMessageHandler([](QtMsgType AType, const QMessageLogContext&, const QString& AMessage) {
        if (AType == QtCriticalMsg || AType == QtFatalMsg)
            std::fprintf(stderr, "%s\n", AMessage.toLocal8Bit().constData());
    });
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaly"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));
    InstallEnglishTranslation();
    const QStringList arguments = QCoreApplication::arguments();
    const QString first = arguments.value(1);
    if (const TCommand* command = CommandNamed(argv[1]))
        return command->Run(arguments);
    if (first == QStringLiteral("--help") || first == QStringLiteral("-h")) {
        PrintHelp();
        return ExitSuccess;
    }
    if (first == QStringLiteral("--version") || first == QStringLiteral("-v")) {
        std::printf("tessaly %s\n", TESSALY_VERSION);
        return ExitSuccess;
    }
    Complain(first.startsWith(u'-') ? QCoreApplication::translate("cli", "unknown option \"%1\"; see tessaly --help").arg(first)
                                    : QCoreApplication::translate("cli", "\"%1\" is neither a command nor a file; see tessaly --help").arg(first));
    return ExitFailure;
}
