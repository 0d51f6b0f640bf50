#include <QCoreApplication>
#include <cerrno>
#include <unistd.h>

#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/InputFile.h"
#include "coding/Base64Encoding.h"
#include "commands/TextToFile.h"
#include "platform/Exception.h"
#include "platform/FileReplacement.h"
#include "platform/MemoryStream.h"
#include "platform/PointerStream.h"

namespace {

// The bytes of the text: strictly as the middle button decodes, or leniently as the right-hand one.
void Decode(std::string_view AText, bool ALenient, TMemoryStream& ABytes)
{
    if (ALenient) {
        TPointerStream text(AText.data(), static_cast<int64_t>(AText.size()));
        DecodeBase64Stream(text, ABytes);
    } else {
        DecodeStrictly(AText, ABytes);
    }
}

// The bytes written whole under the name, replacing what had it only once all is written.
void WriteFile(const QString& AName, std::string_view ABytes)
{
    TFileReplacement file(AName.toStdU16String());
    file.WriteBuffer(ABytes.data(), static_cast<int64_t>(ABytes.size()));
    file.Commit();
}

} // namespace

int DecodeCommand(const QStringList& AArguments)
{
    TCommandParser parser(QStringLiteral("decode"),
        QCoreApplication::translate("cli", "Decodes Base64 text into its bytes: strictly, four characters at a time, as the "
                                           "window's middle button does, or with --lenient skipping line breaks, blanks and "
                                           "anything else that is no Base64, as the right-hand button does. The bytes go to "
                                           "OUT, or to standard output when that is no terminal. Exit status: 0 written, 2 "
                                           "a usage, read or write error."));
    const QCommandLineOption lenient(QStringLiteral("lenient"), QCoreApplication::translate("cli", "Skip whatever is no Base64 character, wherever it stands."));
    const QCommandLineOption output(QStringList {QStringLiteral("o"), QStringLiteral("output")},
        QCoreApplication::translate("cli", "Write the bytes to OUT: whole to a temporary file beside it, then renamed over it."), QStringLiteral("OUT"));
    parser.addOptions({lenient, output});
    parser.addPositionalArgument(QStringLiteral("FILE"), QCoreApplication::translate("cli", "The text to decode; standard input when none or -."), QStringLiteral("[FILE]"));
    if (const std::optional<int> ended = parser.Parse(AArguments))
        return *ended;
    if (parser.Operands().size() > 1)
        return parser.UsageError(QCoreApplication::translate("cli", "decode takes at most one FILE"));
    const bool toFile = parser.isSet(output);
    // Checked before anything is read, so that a terminal is never waited on for text.
    if (!toFile && ::isatty(STDOUT_FILENO))
        return parser.UsageError(QCoreApplication::translate("cli", "the decoded bytes would go to the terminal; give -o OUT or redirect standard output"));
    const QString name = parser.Operands().value(0, QStringLiteral("-"));
    QString failure;
    const std::optional<TInputFile> input = TInputFile::Read(name, failure);
    if (!input) {
        Complain(failure);
        return ExitFailure;
    }
    try {
        TMemoryStream bytes;
        Decode(input->Bytes(), parser.isSet(lenient), bytes);
        const std::string_view decoded(reinterpret_cast<const char*>(bytes.Memory()), static_cast<size_t>(bytes.Size()));
        if (toFile) {
            WriteFile(parser.value(output), decoded);
        } else if (!WriteAll(STDOUT_FILENO, decoded)) {
            ComplainAbout(QCoreApplication::translate("cli", "standard output"), errno);
            return ExitFailure;
        }
    } catch (const Exception& AError) {
        Complain(QString::fromStdU16String(AError.Message()));
        return ExitFailure;
    }
    return ExitSuccess;
}
