#include "inspect/Snippets.h"

#include <QCoreApplication>

#include <optional>
#include <string>

#include "inspect/DataKind.h"
#include "picture/PictureKind.h"

namespace {

// The family name an @font-face rule is given, for the user to replace by the one the page uses.
QByteArray FontFamilyPlaceholder()
{
    return QCoreApplication::translate("TBase64Checker", "字体名").toUtf8();
}

QByteArray Joined(std::initializer_list<QByteArrayView> AParts)
{
    QByteArray joined;
    qsizetype size = 0;
    for (const QByteArrayView part : AParts)
        size += part.size();
    joined.reserve(size);
    for (const QByteArrayView part : AParts)
        joined.append(part);
    return joined;
}

// The width and height between the parts, where the header tells them and the data is whole.
QByteArray SizeAttributes(std::optional<TPixelSize> ASize, const char* ABefore, const char* ABetween, const char* AAfter)
{
    if (!ASize)
        return {};
    return Joined({ABefore, std::to_string(ASize->Width), ABetween, std::to_string(ASize->Height), AAfter});
}

} // namespace

TSnippets SnippetsOf(std::string_view AFirstBytes, QByteArrayView ABase64, bool ACut)
{
    TSnippets snippets;
    const TDataKind kind = DataKindOf(AFirstBytes);
    snippets.Address = Joined({"data:", kind.MediaType, ";base64,", ABase64});
    const std::optional<TPixelSize> size = ACut ? std::nullopt : PixelSizeOf(AFirstBytes);
    if (kind.Family == TDataFamily::Font) {
        snippets.Css = Joined({"@font-face { font-family: \"", FontFamilyPlaceholder(), "\"; src: url(\"", snippets.Address, "\") format(\"", kind.FontFormat, "\"); }"});
    } else if (kind.Family == TDataFamily::Picture) {
        snippets.Css = Joined({"background-image: url(\"", snippets.Address, "\");", SizeAttributes(size, " width: ", "px; height: ", "px;")});
        snippets.Img = Joined({"<img src=\"", snippets.Address, "\"", SizeAttributes(size, " width=\"", "\" height=\"", "\""), " alt=\"\">"});
    }
    return snippets;
}
