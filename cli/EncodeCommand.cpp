/*
 * Writes a file's bytes as a single Base64 line on standard output, or as a data address, CSS rule
 * or img tag built from that line. Plain Base64 without --shrink takes a streaming path that reads
 * and encodes one piece at a time. Every other form reads the whole file, shrinks it when asked,
 * encodes it into memory, and builds the snippet from the bytes and the text. Any Exception ends
 * the command with status 2.
 */
#include <QCoreApplication>
#include <algorithm>

#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/InputFile.h"
#include "cli/OutputStream.h"
#include "coding/MimeEncoder.h"
#include "inspect/Base64Payloads.h"
#include "inspect/Snippets.h"
#include "inspect/Truncation.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"
#include "platform/PointerStream.h"
#include "picture/PictureKind.h"
#include "shrink/Shrink.h"
#include "shrink/svg/SvgAddress.h"

namespace {

// Bytes encoded a piece at a time, whole groups of three, so that the text is the same as the
// whole's and both stay in cache.
constexpr int64_t EncodedPiece = 3 << 16;

// The Base64 text of the bytes, as the first button writes it into Memo1, in its bytes.
void Encode(std::string_view ABytes, TStream& AText)
{
    // One encoder serves every piece. A piece of 3 << 16 = 196608 bytes, a multiple of three,
    // encodes to 262144 characters with no padding, so only the final piece can end in '='.
    TIdEncoderMIME encoder(nullptr);
    TMemoryStream piece;
    for (size_t at = 0; at < ABytes.size(); at += EncodedPiece) {
        // The last piece takes whatever remains; for example, 200000 bytes give one full piece and
        // a tail of 3392 bytes.
        TPointerStream bytes(ABytes.data() + at, std::min<int64_t>(EncodedPiece, static_cast<int64_t>(ABytes.size() - at)));
        // The memory stream is emptied and reused for each piece rather than made anew.
        piece.SetSize(0);
        encoder.Encode(bytes, piece, -1);
        AText.WriteBuffer(piece.Memory(), piece.Size());
    }
}

// The inspector's snippet of the form asked for; empty where it offers none for such data. Where
// AShrink asks for it, an SVG document's data address is its shortest (safe inside the snippets'
// double quotes).
QByteArray Snippet(std::string_view ABytes, QByteArrayView ABase64, const QString& AForm, bool AShrink)
{
    // The snippets see at most the first KeptBytes bytes, and are told whether TruncationOf finds
    // the data cut short.
    const TSnippets snippets = SnippetsOf(ABytes.substr(0, KeptBytes), ABase64, TruncationOf(ABytes).has_value());
    // Any form other than data or css gets the img snippet; base64 never reaches this function.
    QByteArray snippet = AForm == QStringLiteral("data") ? snippets.Address : AForm == QStringLiteral("css") ? snippets.Css : snippets.Img;
    // The kind is judged from the first KindSignatureBytes bytes, and only an SVG document has its
    // address swapped.
    if (AShrink && std::string_view(PictureKindOf(ABytes.substr(0, KindSignatureBytes)).Name) == "SVG") {
        const std::string address = ShortestSvgAddress(QByteArray(ABytes.data(), static_cast<qsizetype>(ABytes.size()))).Address;
        // Every occurrence of the plain data address inside the snippet becomes the shortest one.
        snippet.replace(snippets.Address, QByteArray::fromStdString(address));
    }
    return snippet;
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
    const QCommandLineOption shrink(QStringLiteral("shrink"),
        QCoreApplication::translate("cli", "Encode the picture made smaller first, as tessaly shrink makes it; an SVG document's "
                                           "data address in its shortest form."));
    parser.addOptions({form, shrink});
    parser.addPositionalArgument(QStringLiteral("FILE"), QCoreApplication::translate("cli", "The file to encode; - for standard input."));
    if (const std::optional<int> ended = parser.Parse(AArguments))
        return *ended;
    const QString as = parser.value(form);
    // This check comes before the file is opened, so a bad form ends with a usage error and
    // nothing is read.
    if (!QStringList {QStringLiteral("base64"), QStringLiteral("data"), QStringLiteral("css"), QStringLiteral("img")}.contains(as))
        return parser.UsageError(QCoreApplication::translate("cli", "--as takes base64, data, css or img, not \"%1\"").arg(as));
    if (parser.Operands().size() != 1)
        return parser.UsageError(QCoreApplication::translate("cli", "encode takes one FILE (or - for standard input)"));
    const QString name = parser.Operands().first();
    QString failure;
    try {
        TStandardOutput output;
        // ReadPieces hands over full pieces of EncodedPiece bytes, except the last, so the
        // streamed line equals the whole file's encoding.
        if (as == QStringLiteral("base64") && !parser.isSet(shrink)) {
            // Read a piece at a time, which keeps a large file's bytes and text in cache.
            if (!TInputFile::ReadPieces(name, EncodedPiece, failure, [&](std::string_view APiece) { Encode(APiece, output); })) {
                Complain(failure);
                return ExitFailure;
            }
        } else {
            TInputFile input;
            if (!input.Read(name, failure)) {
                Complain(failure);
                return ExitFailure;
            }
            std::optional<TShrunk> shrunk;
            // The shrink effort is chosen from the input's size.
            if (parser.isSet(shrink))
                shrunk = ShrinkPicture(input.Bytes(), ShrinkWorkFor(input.Bytes().size()));
            const std::string_view bytes = shrunk ? std::string_view(shrunk->Bytes) : input.Bytes();
            TMemoryStream text;
            Encode(bytes, text);
            const QByteArrayView base64(text.Memory(), static_cast<qsizetype>(text.Size()));
            const QByteArray snippet = as == QStringLiteral("base64") ? base64.toByteArray() : Snippet(bytes, base64, as, parser.isSet(shrink));
            // An empty snippet means the inspector offers no such form for this data; base64
            // passes even when empty, since an empty file encodes to nothing.
            if (snippet.isEmpty() && as != QStringLiteral("base64")) {
                Complain(name + QCoreApplication::translate("cli", ": no %1 for this kind of data (css is made for pictures and fonts, img for pictures)").arg(as));
                return ExitFailure;
            }
            output.WriteBuffer(snippet.constData(), snippet.size());
        }
        // The closing newline follows either path; the early returns above write none.
        output.WriteBuffer("\n", 1);
    } catch (const Exception& AError) {
        Complain(QString::fromStdU16String(AError.Message()));
        return ExitFailure;
    }
    return ExitSuccess;
}
