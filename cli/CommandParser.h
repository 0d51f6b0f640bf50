#pragma once
// A command's options read from its arguments: "--help" shown, and a usage error said, by the
// command itself through this one place.
#include <QCommandLineParser>
#include <optional>

class TCommandParser : public QCommandLineParser {
public:
    // ADescription: what the command does; its operands are added after.
    TCommandParser(const QString& ACommand, const QString& ADescription);

    // The exit status when the command ends here: after its help, or a usage error said on
    // standard error; none when it goes on.
    std::optional<int> Parse(const QStringList& AArguments);
    // A usage error, said with a pointer to the command's help; the exit status.
    int UsageError(const QString& AMessage) const;
    // The arguments after the command's name.
    QStringList Operands() const { return positionalArguments().mid(1); }

private:
    QString FCommand;
};
