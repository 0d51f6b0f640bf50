#include "shrink/svg/SvgMinify.h"

#include <QSet>
#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <optional>

#include "picture/SvgReader.h"
#include "translations/Translated.h"

namespace {

const QLatin1String SvgNamespace("http://www.w3.org/2000/svg");

// Namespaces editors keep their own settings in, which no viewer draws.
constexpr std::array EditorNamespaces {
    "http://www.inkscape.org/namespaces/inkscape",
    "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd",
    "http://www.bohemiancoding.com/sketch/ns",
    "http://www.serif.com/",
    "http://www.figma.com/figma/ns",
};
// Illustrator's several all lie under one address.
const QLatin1String AdobeNamespaces("http://ns.adobe.com/");

// Characters of the percent-encoded text: a character percent-encoded, an entity for a quote
// ("&quot;" as "%26quot;"), what escaping "&" and "<" adds to them in text ("%26amp;" for
// "%26", "%26lt;" for "%3C"), and a CDATA section's own markup.
constexpr int PercentEscapeCost = 3;
constexpr int EntityCost = 8;
constexpr int AmpersandEscapeCost = 4;
constexpr int LessThanEscapeCost = 3;
constexpr int CdataCost = 16;

bool IsEditors(QStringView ANamespace)
{
    return ANamespace.startsWith(AdobeNamespaces)
        || std::any_of(EditorNamespaces.begin(), EditorNamespaces.end(), [&](const char* AUri) { return ANamespace == QLatin1String(AUri); });
}

bool IsXmlSpace(QChar AChar)
{
    return AChar == u' ' || AChar == u'\t' || AChar == u'\n' || AChar == u'\r';
}

// SVG's elements whose characters are drawn or read as text, where a space between words counts.
bool HoldsText(QStringView AName)
{
    static const QSet<QString> names {"text", "tspan", "textPath", "textArea", "tref", "style", "title", "desc", "flowRoot", "flowPara", "flowSpan"};
    return names.contains(AName.toString());
}

// Elements whose whitespace no drawing shows but their own readers may need: scripts (a line
// break ends a statement or a comment) and what SVG does not describe, such as XHTML.
bool KeepsWhitespace(const QXmlStreamReader& AReader)
{
    return AReader.namespaceUri() != SvgNamespace || AReader.name() == QLatin1String("script")
        || AReader.name() == QLatin1String("foreignObject");
}

// AText with each run of whitespace one space, and without any at either end where ATrimmed.
QString Collapsed(QStringView AText, bool ATrimmed)
{
    QString collapsed(AText.size(), Qt::Uninitialized);
    QChar* out = collapsed.data();
    qsizetype length = 0;
    for (const QChar c : AText) {
        const bool space = IsXmlSpace(c);
        if (space && (length == 0 ? ATrimmed : out[length - 1] == u' '))
            continue;
        out[length++] = space ? QChar(u' ') : c;
    }
    if (ATrimmed && length > 0 && out[length - 1] == u' ')
        --length;
    collapsed.truncate(length);
    return collapsed;
}

struct TOpenElement {
    bool Keeps = false; // its characters kept as they are, for what the element is
    bool Preserve = false; // xml:space="preserve", which keeps the whitespace of text
    bool Text = false; // inside an element that holds text
};

// A namespace declaration written, removed at the end where nothing kept uses its prefix.
struct TDeclaration {
    qsizetype Start;
    qsizetype End;
    QString Prefix;
};

class TMinifier {
public:
    explicit TMinifier(const QByteArray& AText)
        : FReader(AText)
    {
        FReader.setEntityExpansionLimit(0);
    }

    TSvgMinified Run()
    {
        TSvgMinified result;
        result.Refusal = Walk();
        if (result.Refusal == TSvgRefusal::None && FElementsWritten == 0)
            result.Refusal = TSvgRefusal::Malformed;
        if (result.Refusal != TSvgRefusal::None)
            return result;
        result.Text = WithoutUnusedDeclarations().toUtf8();
        result.Removed = std::move(FRemoved);
        return result;
    }

private:
    TSvgRefusal Walk()
    {
        int64_t elements = 0;
        while (!FReader.atEnd()) {
            switch (FReader.readNext()) {
            case QXmlStreamReader::StartDocument:
                if (!FReader.documentVersion().isEmpty())
                    Removed(TSvgRemoval::Declaration);
                break;
            case QXmlStreamReader::DTD:
                // An internal subset declares entities or defaults, which change what the text means.
                if (FReader.text().contains(u'['))
                    return TSvgRefusal::Declarations;
                Removed(TSvgRemoval::DocumentType);
                break;
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                return TSvgRefusal::Declarations;
            case QXmlStreamReader::Comment:
                if (FSkipped == 0)
                    Removed(TSvgRemoval::Comments);
                break;
            case QXmlStreamReader::StartElement:
                if (++elements > MaxSvgElements)
                    return TSvgRefusal::TooManyElements;
                if (static_cast<int>(FOpen.size()) + FSkipped >= MaxSvgMinifyDepth)
                    return TSvgRefusal::TooDeep;
                Started();
                break;
            case QXmlStreamReader::EndElement:
                Ended();
                break;
            case QXmlStreamReader::Characters:
                Characters();
                break;
            default:
                break;
            }
        }
        return FReader.hasError() ? TSvgRefusal::Malformed : TSvgRefusal::None;
    }

    void Removed(TSvgRemoval ARemoval)
    {
        if (std::find(FRemoved.begin(), FRemoved.end(), ARemoval) == FRemoved.end())
            FRemoved.push_back(ARemoval);
    }

    void Started()
    {
        if (FSkipped > 0) {
            ++FSkipped;
            return;
        }
        const bool metadata = FReader.namespaceUri() == SvgNamespace && FReader.name() == QLatin1String("metadata");
        if (metadata || IsEditors(FReader.namespaceUri())) {
            Removed(metadata ? TSvgRemoval::Metadata : TSvgRemoval::EditorElements);
            FSkipped = 1;
            return;
        }
        CloseStartTag();
        const TOpenElement parent = FOpen.empty() ? TOpenElement {} : FOpen.back();
        const bool keeps = parent.Keeps || KeepsWhitespace(FReader);
        FOut += u'<';
        FOut += FReader.qualifiedName();
        FUsedPrefixes.insert(FReader.prefix().toString());
        NamespaceDeclarations();
        const std::optional<bool> preserveSaid = Attributes(keeps);
        FOpen.push_back({keeps, preserveSaid.value_or(parent.Preserve), parent.Text || HoldsText(FReader.name())});
        FStartTagOpen = true;
        ++FElementsWritten;
    }

    void NamespaceDeclarations()
    {
        for (const QXmlStreamNamespaceDeclaration& declaration : FReader.namespaceDeclarations()) {
            const qsizetype start = FOut.size();
            FOut += declaration.prefix().isEmpty() ? QLatin1String(" xmlns") : QLatin1String(" xmlns:");
            FOut += declaration.prefix();
            AttributeValue(declaration.namespaceUri());
            if (!declaration.prefix().isEmpty())
                FDeclarations.push_back({start, FOut.size(), declaration.prefix().toString()});
        }
    }

    // Writes the attributes but editors', their whitespace collapsed unless AKeeps; answers
    // whether xml:space says to preserve, where it says anything.
    std::optional<bool> Attributes(bool AKeeps)
    {
        std::optional<bool> preserveSaid;
        for (const QXmlStreamAttribute& attribute : FReader.attributes()) {
            if (IsEditors(attribute.namespaceUri())) {
                Removed(TSvgRemoval::EditorAttributes);
                continue;
            }
            if (attribute.qualifiedName() == QLatin1String("xml:space"))
                preserveSaid = attribute.value() == QLatin1String("preserve");
            FOut += u' ';
            FOut += attribute.qualifiedName();
            FUsedPrefixes.insert(attribute.prefix().toString());
            const QString value = AKeeps ? attribute.value().toString() : Collapsed(attribute.value(), true);
            if (value != attribute.value())
                Removed(TSvgRemoval::Whitespace);
            AttributeValue(value);
        }
        return preserveSaid;
    }

    void Ended()
    {
        if (FSkipped > 0) {
            --FSkipped;
            return;
        }
        if (FStartTagOpen) {
            FOut += QLatin1String("/>");
            FStartTagOpen = false;
        } else {
            FOut += QLatin1String("</");
            FOut += FReader.qualifiedName();
            FOut += u'>';
        }
        FOpen.pop_back();
    }

    void Characters()
    {
        if (FSkipped > 0 || FOpen.empty())
            return;
        const TOpenElement& open = FOpen.back();
        QString text = FReader.text().toString();
        if (!open.Keeps && !(open.Text && open.Preserve)) {
            QString collapsed = Collapsed(text, false);
            // Between elements that hold no text, whitespace only lays out the source, even where
            // xml:space keeps it, which is said of text.
            if (!open.Text && collapsed == QLatin1String(" "))
                collapsed.clear();
            if (collapsed != text)
                Removed(TSvgRemoval::Whitespace);
            text = std::move(collapsed);
        }
        if (text.isEmpty())
            return;
        CloseStartTag();
        const qsizetype escapeCost = text.count(u'&') * AmpersandEscapeCost + text.count(u'<') * LessThanEscapeCost;
        if (FReader.isCDATA() && escapeCost > CdataCost) {
            FOut += QLatin1String("<![CDATA[");
            FOut += text;
            FOut += QLatin1String("]]>");
        } else
            TextContent(text);
    }

    void CloseStartTag()
    {
        if (FStartTagOpen)
            FOut += u'>';
        FStartTagOpen = false;
    }

    // Quoted with whichever quote costs fewer characters once percent-encoded ("'" costs nothing).
    void AttributeValue(QStringView AValue)
    {
        const qsizetype singles = AValue.count(u'\'');
        const qsizetype doubles = AValue.count(u'"');
        const qsizetype singleCost = 2 + singles * EntityCost + doubles * PercentEscapeCost;
        const qsizetype doubleCost = 2 * PercentEscapeCost + singles + doubles * EntityCost;
        const QChar quote = singleCost <= doubleCost ? u'\'' : u'"';
        const QLatin1String quoteEntity = quote == u'"' ? QLatin1String("&quot;") : QLatin1String("&apos;");
        FOut += u'=';
        FOut += quote;
        AppendEscaped(AValue, [&](qsizetype AIndex) {
            const QChar c = AValue[AIndex];
            if (c == u'&')
                return QLatin1String("&amp;");
            if (c == u'<')
                return QLatin1String("&lt;");
            if (c == quote)
                return quoteEntity;
            // Written as they are, they would be read as spaces.
            if (c == u'\t')
                return QLatin1String("&#9;");
            if (c == u'\n')
                return QLatin1String("&#10;");
            return c == u'\r' ? QLatin1String("&#13;") : QLatin1String();
        });
        FOut += quote;
    }

    void TextContent(QStringView AText)
    {
        const qsizetype before = FOut.size();
        // The character AOffset places before AText[AIndex], which may have been written before AText.
        const auto preceding = [&](qsizetype AIndex, qsizetype AOffset) {
            const qsizetype at = AIndex - AOffset;
            return at >= 0 ? AText[at] : before + at >= 0 ? FOut[before + at] : QChar();
        };
        AppendEscaped(AText, [&](qsizetype AIndex) {
            const QChar c = AText[AIndex];
            if (c == u'&')
                return QLatin1String("&amp;");
            if (c == u'<')
                return QLatin1String("&lt;");
            // "]]>" may not stand in text, even across two pieces of it.
            if (c == u'>' && preceding(AIndex, 1) == u']' && preceding(AIndex, 2) == u']')
                return QLatin1String("&gt;");
            return c == u'\r' ? QLatin1String("&#13;") : QLatin1String(); // a line feed otherwise
        });
    }

    // Appends AText, each character for which AEntity gives an entity written as that entity; in
    // runs, as a document may be megabytes of text.
    template <typename TEntity>
    void AppendEscaped(QStringView AText, TEntity AEntity)
    {
        qsizetype plain = 0; // where the characters not yet appended start
        for (qsizetype i = 0; i < AText.size(); ++i) {
            const QLatin1String entity = AEntity(i);
            if (entity.isEmpty())
                continue;
            FOut += AText.mid(plain, i - plain);
            FOut += entity;
            plain = i + 1;
        }
        FOut += AText.mid(plain);
    }

    QString WithoutUnusedDeclarations()
    {
        QString text;
        text.reserve(FOut.size());
        qsizetype from = 0;
        for (const TDeclaration& declaration : FDeclarations) {
            if (FUsedPrefixes.contains(declaration.Prefix))
                continue;
            Removed(TSvgRemoval::UnusedNamespaces);
            text += QStringView(FOut).mid(from, declaration.Start - from);
            from = declaration.End;
        }
        text += QStringView(FOut).mid(from);
        return text;
    }

    QXmlStreamReader FReader;
    QString FOut;
    std::vector<TOpenElement> FOpen;
    int FSkipped = 0; // elements open inside a removed one, itself included
    bool FStartTagOpen = false; // "/>" closes it if nothing is written before its end
    int64_t FElementsWritten = 0;
    std::vector<TDeclaration> FDeclarations;
    QSet<QString> FUsedPrefixes;
    std::vector<TSvgRemoval> FRemoved;
};

} // namespace

TSvgMinified MinifiedSvg(const QByteArray& AText)
{
    TSvgMinified result;
    if (IsGzipData(reinterpret_cast<const unsigned char*>(AText.constData()), static_cast<size_t>(AText.size())))
        result.Refusal = TSvgRefusal::Gzipped;
    else if (AText.size() > MaxSvgBytes)
        result.Refusal = TSvgRefusal::TooLong;
    else
        result = TMinifier(AText).Run();
    return result;
}

String SvgRemovalName(TSvgRemoval ARemoval)
{
    switch (ARemoval) {
    case TSvgRemoval::Declaration:
        return Translated("SvgAddress", "XML 声明");
    case TSvgRemoval::DocumentType:
        return Translated("SvgAddress", "文档类型声明");
    case TSvgRemoval::Comments:
        return Translated("SvgAddress", "注释");
    case TSvgRemoval::Metadata:
        return Translated("SvgAddress", "元数据");
    case TSvgRemoval::EditorElements:
        return Translated("SvgAddress", "编辑器的元素");
    case TSvgRemoval::EditorAttributes:
        return Translated("SvgAddress", "编辑器的属性");
    case TSvgRemoval::UnusedNamespaces:
        return Translated("SvgAddress", "用不到的命名空间声明");
    case TSvgRemoval::Whitespace:
        return Translated("SvgAddress", "多余的空白");
    }
    return {};
}

String SvgRefusalName(TSvgRefusal ARefusal)
{
    switch (ARefusal) {
    case TSvgRefusal::None:
        return {};
    case TSvgRefusal::Gzipped:
        return Translated("SvgAddress", "数据是 gzip 压缩的");
    case TSvgRefusal::TooLong:
        return Translated("SvgAddress", "文本太长");
    case TSvgRefusal::Malformed:
        return Translated("SvgAddress", "不是完好的 XML");
    case TSvgRefusal::Declarations:
        return Translated("SvgAddress", "含有 DTD 声明、实体或处理指令");
    case TSvgRefusal::TooDeep:
        return Translated("SvgAddress", "元素嵌套太深");
    case TSvgRefusal::TooManyElements:
        return Translated("SvgAddress", "元素太多");
    case TSvgRefusal::NotDrawn:
        return Translated("SvgAddress", "SVG 阅读器不画它");
    case TSvgRefusal::DrawnDifferently:
        return Translated("SvgAddress", "缩短后画得不一样");
    }
    return {};
}
