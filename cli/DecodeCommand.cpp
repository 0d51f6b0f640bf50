/*
 * Decodes Base64 text into bytes and writes them to standard output or to a replacement of the
 * output file. The text is read whole, from a file or from standard input, before any output is
 * opened. The chosen decoder then pushes its bytes into whichever stream was made. An Exception
 * raised along the way is reported and gives status 2, and the output file is committed only after
 * decoding has finished.
 */
#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <unistd.h>

#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/InputFile.h"
#include "cli/OutputStream.h"
#include "coding/Base64Encoding.h"
#include "commands/TextToFile.h"
#include "platform/Exception.h"
#include "platform/FileReplacement.h"

namespace {

// Decoded bytes are handed on in pieces of about this size.
constexpr size_t DecodedPiece = 1 << 20;

// The bytes of the text as the right-hand button's decoding reads it, chunk by chunk with its
// state carried over, handed on a piece at a time.
void DecodeLeniently(std::string_view AText, TStream& ABytes)
{
    constexpr size_t Chunk = TBase64Encoding::ViewPieceSize;
    // The buffer holds one chunk past the piece size, because filled is below DecodedPiece before
    // each chunk is added and Base64 decodes a chunk's characters to fewer bytes than their count.
    const auto piece = std::make_unique_for_overwrite<unsigned char[]>(DecodedPiece + Chunk);
    size_t filled = 0;
    // The state outlives each chunk, so a group of four characters split across a chunk boundary
    // is still decoded whole.
    TBase64Encoding::TState state;
    const auto* text = reinterpret_cast<const unsigned char*>(AText.data());
    for (size_t at = 0; at < AText.size(); at += Chunk) {
        filled += static_cast<size_t>(TBase64Encoding::DecodeChunk(text + at, static_cast<int>(std::min(Chunk, AText.size() - at)), piece.get() + filled, state));
        // Writes when the piece is full or after the last chunk; empty text never enters the loop
        // and writes nothing.
        if (filled >= DecodedPiece || at + Chunk >= AText.size()) {
            ABytes.WriteBuffer(piece.get(), static_cast<int64_t>(filled));
            filled = 0;
        }
    }
}

// The bytes of the text: strictly as the middle button decodes, or leniently as the right-hand one.
void Decode(std::string_view AText, bool ALenient, TStream& ABytes)
{
    if (ALenient)
        DecodeLeniently(AText, ABytes);
    else
        DecodeStrictly(AText, ABytes);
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
    // Operands leaves out the command's own name, so a single operand is the FILE.
    if (parser.Operands().size() > 1)
        return parser.UsageError(QCoreApplication::translate("cli", "decode takes at most one FILE"));
    const bool toFile = parser.isSet(output);
    // Checked before anything is read, so that a terminal is never waited on for text.
    if (!toFile && ::isatty(STDOUT_FILENO))
        return parser.UsageError(QCoreApplication::translate("cli", "the decoded bytes would go to the terminal; give -o OUT or redirect standard output"));
    // With no FILE, or with "-", standard input is read.
    const QString name = parser.Operands().value(0, QStringLiteral("-"));
    QString failure;
    TInputFile input;
    // A read failure is reported with its file name and cause before any output exists.
    if (!input.Read(name, failure)) {
        Complain(failure);
        return ExitFailure;
    }
    try {
        if (toFile) {
            TFileReplacement file(parser.value(output).toStdU16String());
            Decode(input.Bytes(), parser.isSet(lenient), file);
            // Skipped when Decode throws, so OUT is replaced only after all of the text has been
            // decoded.
            file.Commit();
        } else {
            TStandardOutput standardOutput;
            Decode(input.Bytes(), parser.isSet(lenient), standardOutput);
        }
    } catch (const Exception& AError) {
        Complain(QString::fromStdU16String(AError.Message()));
        return ExitFailure;
    }
    return ExitSuccess;
}
