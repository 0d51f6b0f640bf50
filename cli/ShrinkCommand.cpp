/*
 * Runs the shrink command. It parses one FILE, or "-" for standard input, reads it whole and
 * shrinks the picture. The result is written to OUT only when the option is given. The outcome
 * line is printed last, so a read or write failure ends with a complaint and ExitFailure and
 * prints no outcome.
 */
#include <QCoreApplication>
#include <cstdio>

#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/InputFile.h"
#include "platform/Exception.h"
#include "platform/FileReplacement.h"
#include "shrink/Shrink.h"

namespace {

// "FILE: BEFORE -> AFTER bytes (saved N, P.P %); removed: a, b", or "FILE: BEFORE bytes kept: REASON".
QString Outcome(const QString& AName, size_t ABefore, const TShrunk& AShrunk)
{
    // A kept file reports the shrinker's reason instead of sizes.
    if (AShrunk.KeptBecause)
        return QCoreApplication::translate("cli", "%1: %2 bytes kept: %3").arg(AName).arg(ABefore).arg(QString::fromStdU16String(*AShrunk.KeptBecause));
    const size_t after = AShrunk.Bytes.size();
    // The saving is clamped at 0, so a result larger than the input never underflows the unsigned
    // subtraction.
    const size_t saved = ABefore > after ? ABefore - after : 0;
    // Example: 1000 bytes shrunk to 750 gives "saved 250, 25.0 %", the percentage shown with one
    // decimal.
    QString line = QCoreApplication::translate("cli", "%1: %2 -> %3 bytes (saved %4, %5 %)")
                       .arg(AName).arg(ABefore).arg(after).arg(saved).arg(100.0 * double(saved) / double(ABefore), 0, 'f', 1);
    if (!AShrunk.Removed.empty()) {
        QStringList removed;
        for (const String& name : AShrunk.Removed)
            removed << QString::fromStdU16String(name);
        line += QCoreApplication::translate("cli", "; removed: %1").arg(removed.join(QStringLiteral(", ")));
    }
    return line;
}

} // namespace

int ShrinkCommand(const QStringList& AArguments)
{
    TCommandParser parser(QStringLiteral("shrink"),
        QCoreApplication::translate("cli", "Makes a PNG or JPEG picture smaller without changing a pixel and says on standard "
                                           "output by how much and what was left out, or why the file is kept as it is. The "
                                           "smaller picture is written only to OUT. Exit status: 0 shrunk or kept, 2 a usage, "
                                           "read or write error."));
    const QCommandLineOption output(QStringList {QStringLiteral("o"), QStringLiteral("output")},
        QCoreApplication::translate("cli", "Write the smaller picture (the file's bytes where kept) to OUT: whole to a temporary "
                                           "file beside it, then renamed over it."),
        QStringLiteral("OUT"));
    parser.addOption(output);
    parser.addPositionalArgument(QStringLiteral("FILE"), QCoreApplication::translate("cli", "The picture to shrink; - for standard input."));
    // A value here means parsing already ended the command, and that value is its exit status.
    if (const std::optional<int> ended = parser.Parse(AArguments))
        return *ended;
    // Exactly one operand is accepted; none or several is a usage error.
    if (parser.Operands().size() != 1)
        return parser.UsageError(QCoreApplication::translate("cli", "shrink takes one FILE (or - for standard input)"));
    const QString name = parser.Operands().first();
    QString failure;
    TInputFile input;
    if (!input.Read(name, failure)) {
        Complain(failure);
        return ExitFailure;
    }
    // The shrinker is given an amount of work taken from ShrinkWorkFor on the input's size.
    const TShrunk shrunk = ShrinkPicture(input.Bytes(), ShrinkWorkFor(input.Bytes().size()));
    try {
        if (parser.isSet(output)) {
            // Without -o nothing is written; the outcome is still printed.
            TFileReplacement file(parser.value(output).toStdU16String());
            file.WriteBuffer(shrunk.Bytes.data(), static_cast<int64_t>(shrunk.Bytes.size()));
            // Commit comes only after the whole buffer is written. Any Exception from writing or
            // committing ends the command with its message.
            file.Commit();
        }
    } catch (const Exception& AError) {
        Complain(QString::fromStdU16String(AError.Message()));
        return ExitFailure;
    }
    std::printf("%s\n", Outcome(name, input.Bytes().size(), shrunk).toUtf8().constData());
    return ExitSuccess;
}
