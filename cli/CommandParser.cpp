#include "cli/CommandParser.h"

#include <QCoreApplication>
#include <cstdio>

#include "cli/Console.h"

TCommandParser::TCommandParser(const QString& ACommand, const QString& ADescription)
    : FCommand(ACommand)
{
    setApplicationDescription(ADescription);
    addHelpOption();
    // The command's name stands first among the positional arguments, so that the usage line
    // names it.
    addPositionalArgument(ACommand, QCoreApplication::translate("cli", "The command."));
}

std::optional<int> TCommandParser::Parse(const QStringList& AArguments)
{
    if (!parse(AArguments))
        return UsageError(errorText());
    if (isSet(QStringLiteral("help"))) {
        // Named as the command is typed, not by the path it was started from.
        const QString help = helpText().replace(QCoreApplication::arguments().constFirst(), QStringLiteral("tessaly"));
        std::fputs(help.toUtf8().constData(), stdout);
        return ExitSuccess;
    }
    return std::nullopt;
}

int TCommandParser::UsageError(const QString& AMessage) const
{
    Complain(AMessage + u'\n' + QCoreApplication::translate("cli", "See: tessaly %1 --help").arg(FCommand));
    return ExitFailure;
}
