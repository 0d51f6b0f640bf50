#include <QCoreApplication>
#include <cerrno>
#include <unistd.h>

#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/InputFile.h"
#include "coding/MimeEncoder.h"
#include "inspect/Base64Payloads.h"
#include "inspect/Snippets.h"
#include "inspect/Truncation.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"
#include "platform/PointerStream.h"

namespace {

// The Base64 text of the bytes, as the first button writes it into Memo1, in its bytes.
void Encode(std::string_view ABytes, TMemoryStream& AText)
{
    TPointerStream bytes(ABytes.data(), static_cast<int64_t>(ABytes.size()));
    TIdEncoderMIME encoder(nullptr);
    encoder.Encode(bytes, AText, -1);
}

// The inspector's snippet of the form asked for; empty where it offers none for such data.
QByteArray Snippet(std::string_view ABytes, QByteArrayView ABase64, const QString& AForm)
{
    const TSnippets snippets = SnippetsOf(ABytes.substr(0, KeptBytes), ABase64, TruncationOf(ABytes).has_value());
    return AForm == QStringLiteral("data") ? snippets.Address : AForm == QStringLiteral("css") ? snippets.Css : snippets.Img;
}

} // namespace

int EncodeCommand(const QStringList& AArguments)
{
    TCommandParser parser(QStringLiteral("encode"),
        QCoreApplication::translate("cli", "Writes the file's bytes as one line of Base64 to standard output, exactly as the "
                                           "window's first button (本地Tessaly编码) puts it into its text area."));
    const QCommandLineOption form(QStringLiteral("as"),
        QCoreApplication::translate("cli", "What the line holds: base64 (the default), data (a data address, its media type "
                                           "from the bytes), css (a picture's background-image with its size, a font's "
                                           "@font-face rule) or img (an <img> tag with the picture's width and height)."),
        QStringLiteral("form"), QStringLiteral("base64"));
    parser.addOption(form);
    parser.addPositionalArgument(QStringLiteral("FILE"), QCoreApplication::translate("cli", "The file to encode; - for standard input."));
    if (const std::optional<int> ended = parser.Parse(AArguments))
        return *ended;
    const QString as = parser.value(form);
    if (!QStringList {QStringLiteral("base64"), QStringLiteral("data"), QStringLiteral("css"), QStringLiteral("img")}.contains(as))
        return parser.UsageError(QCoreApplication::translate("cli", "--as takes base64, data, css or img, not \"%1\"").arg(as));
    if (parser.Operands().size() != 1)
        return parser.UsageError(QCoreApplication::translate("cli", "encode takes one FILE (or - for standard input)"));
    const QString name = parser.Operands().first();
    QString failure;
    const std::optional<TInputFile> input = TInputFile::Read(name, failure);
    if (!input) {
        Complain(failure);
        return ExitFailure;
    }
    try {
        TMemoryStream text;
        Encode(input->Bytes(), text);
        std::string_view line(reinterpret_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
        QByteArray snippet;
        if (as != QStringLiteral("base64")) {
            snippet = Snippet(input->Bytes(), QByteArrayView(line.data(), static_cast<qsizetype>(line.size())), as);
            if (snippet.isEmpty()) {
                Complain(name + QCoreApplication::translate("cli", ": no %1 for this kind of data (css is made for pictures and fonts, img for pictures)").arg(as));
                return ExitFailure;
            }
            line = std::string_view(snippet.constData(), static_cast<size_t>(snippet.size()));
        }
        if (!WriteAll(STDOUT_FILENO, line) || !WriteAll(STDOUT_FILENO, "\n")) {
            ComplainAbout(QCoreApplication::translate("cli", "standard output"), errno);
            return ExitFailure;
        }
    } catch (const Exception& AError) {
        Complain(name + QStringLiteral(": ") + QString::fromStdU16String(AError.Message()));
        return ExitFailure;
    }
    return ExitSuccess;
}
