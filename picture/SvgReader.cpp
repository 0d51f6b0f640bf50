#include "picture/SvgReader.h"

#include <QByteArray>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t InflateChunk = 64 * 1024;

// The gzipped document inflated, if it inflates whole within MaxSvgBytes.
std::optional<QByteArray> Inflated(const unsigned char* AData, size_t ASize)
{
    z_stream stream {};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    QByteArray text;
    stream.next_in = const_cast<Bytef*>(AData);
    stream.avail_in = static_cast<uInt>(std::min<size_t>(ASize, UINT32_MAX));
    int result = Z_OK;
    while (result == Z_OK && text.size() <= MaxSvgBytes) {
        const qsizetype done = text.size();
        text.resize(done + static_cast<qsizetype>(InflateChunk));
        stream.next_out = reinterpret_cast<Bytef*>(text.data() + done);
        stream.avail_out = static_cast<uInt>(InflateChunk);
        result = inflate(&stream, Z_NO_FLUSH);
        text.resize(done + static_cast<qsizetype>(InflateChunk - stream.avail_out));
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the data ends before the stream does
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || text.size() > MaxSvgBytes)
        return std::nullopt;
    return text;
}

struct TElement {
    QString Target; // the id a <use> draws
    std::vector<int> Children;
    int64_t Characters = 0; // of its text and attribute values
    double Work = 0; // in nanoseconds, to read and lay out its characters
    bool Dashed = false; // whether it or an element it is in says a stroke's dashes
};

struct TDocument {
    std::vector<TElement> Elements;
    QHash<QString, int> Ids;
    int64_t StyleRules = 0;
    bool DashedSheet = false; // whether a style sheet says a stroke's dashes, for any element
};

bool SaysDashes(QStringView AText)
{
    return AText.contains(QLatin1String("dasharray"), Qt::CaseInsensitive);
}

// Selectors and declarations of a style sheet, each of which Qt matches or applies for every
// element: at most one per separator, so counting separators never counts fewer.
int64_t StyleRules(QStringView ASheet)
{
    return std::count_if(ASheet.begin(), ASheet.end(), [](QChar AChar) { return AChar == u'{' || AChar == u',' || AChar == u';'; });
}

// Adds the element the reader stands on, if it names nothing outside the document and no id twice.
bool Added(const QXmlStreamReader& AReader, std::vector<int>& AOpen, TDocument& ADocument)
{
    // Qt decodes an image's data (with unbounded decoders) or opens its "#fragment" as a file.
    if (AReader.name().compare(QLatin1String("image"), Qt::CaseInsensitive) == 0)
        return false;
    const int index = static_cast<int>(ADocument.Elements.size());
    if (!AOpen.empty())
        ADocument.Elements[static_cast<size_t>(AOpen.back())].Children.push_back(index);
    AOpen.push_back(index);
    TElement element;
    element.Dashed = AOpen.size() > 1 && ADocument.Elements[static_cast<size_t>(AOpen[AOpen.size() - 2])].Dashed;
    for (const QXmlStreamAttribute& attribute : AReader.attributes()) {
        element.Characters += attribute.value().size();
        element.Dashed = element.Dashed || (SaysDashes(attribute.name()) && attribute.value() != QLatin1String("none"))
            || (attribute.name() == QLatin1String("style") && SaysDashes(attribute.value()));
        // Qt draws a <use> of an id defined twice from one definition and we would count another.
        if (attribute.name() == QLatin1String("id") && ADocument.Ids.contains(attribute.value().toString()))
            return false;
        if (attribute.name() == QLatin1String("id"))
            ADocument.Ids.insert(attribute.value().toString(), index);
        if (attribute.name() != QLatin1String("href"))
            continue;
        if (!attribute.value().startsWith(u'#'))
            return false;
        if (AReader.name() == QLatin1String("use"))
            element.Target = attribute.value().mid(1).toString();
    }
    element.Work = static_cast<double>(element.Characters) * SvgCharacterNs;
    ADocument.Elements.push_back(std::move(element));
    return true;
}

bool IsText(QStringView AName)
{
    return AName == QLatin1String("text") || AName == QLatin1String("textArea");
}

// The document read so far, and what the elements open make of their characters.
struct TWalk {
    TDocument Document;
    std::vector<int> Open;
    int Style = -1; // the <style> element open, whose characters are a style sheet
    int Texts = 0; // the text elements open, whose characters are laid out
    int TextArea = -1; // the <textArea> open, and its characters, laid out again for every line
    int64_t TextAreaCharacters = 0;

    bool Started(const QXmlStreamReader& AReader)
    {
        if (static_cast<int64_t>(Document.Elements.size()) >= MaxSvgElements || !Added(AReader, Open, Document))
            return false;
        if (AReader.name() == QLatin1String("style"))
            Style = Open.back();
        if (AReader.name() == QLatin1String("textArea") && TextArea < 0)
            TextArea = Open.back();
        Texts += IsText(AReader.name());
        return true;
    }

    void Ended(const QXmlStreamReader& AReader)
    {
        Texts -= IsText(AReader.name());
        if (Open.back() == TextArea) {
            const double characters = static_cast<double>(TextAreaCharacters);
            Document.Elements[static_cast<size_t>(TextArea)].Work += characters * characters * SvgTextAreaPairNs;
            TextArea = -1;
            TextAreaCharacters = 0;
        }
        if (Open.back() == Style)
            Style = -1;
        Open.pop_back();
    }

    void Read(QStringView AText)
    {
        if (Open.empty())
            return;
        TElement& element = Document.Elements[static_cast<size_t>(Open.back())];
        element.Characters += AText.size();
        element.Work += static_cast<double>(AText.size()) * (Texts > 0 ? SvgTextCharacterNs : SvgCharacterNs);
        TextAreaCharacters += TextArea >= 0 ? AText.size() : 0;
        if (Style >= 0) {
            Document.StyleRules += StyleRules(AText);
            Document.DashedSheet = Document.DashedSheet || SaysDashes(AText);
        }
    }
};

// The document's elements, if it is well-formed and reads nothing but its own bytes: no processing
// instruction (Qt reads the file an xml-stylesheet names), no images and no DTD declarations.
// Editors write SVG without entities; a DOCTYPE that only names the SVG DTD is kept, as no one
// reads that DTD. No entity is ever expanded, not even inside the DTD, where a parameter entity
// would be expanded before the DTD is reported.
std::optional<TDocument> Document(const QByteArray& AText)
{
    TWalk walk;
    QXmlStreamReader reader(AText);
    reader.setEntityExpansionLimit(0);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!walk.Started(reader))
                return std::nullopt;
            break;
        case QXmlStreamReader::EndElement:
            walk.Ended(reader);
            break;
        case QXmlStreamReader::Characters:
            walk.Read(reader.text());
            break;
        case QXmlStreamReader::DTD:
            if (reader.text().contains(u'['))
                return std::nullopt;
            break;
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        default:
            break;
        }
    }
    if (reader.hasError() || walk.Document.Elements.empty())
        return std::nullopt;
    return std::move(walk.Document);
}

// What is drawn, every <use> counting what it draws again.
struct TDrawn {
    int64_t Elements = 0;
    int64_t Characters = 0;
    int64_t Dashed = 0; // elements stroked with dashes
    double Work = 0; // in nanoseconds, that drawing smaller does not lessen
};

// Adds what a child or the target of a <use> draws.
TDrawn& operator+=(TDrawn& ATotal, const TDrawn& APart)
{
    ATotal.Elements += APart.Elements;
    ATotal.Characters += APart.Characters;
    ATotal.Dashed += APart.Dashed;
    ATotal.Work += APart.Work;
    return ATotal;
}

// What the document draws; none when a <use> draws itself, the elements drawn pass MaxSvgElements
// or the work that drawing smaller does not lessen passes half of SvgWorkBudgetNs.
std::optional<TDrawn> Drawn(const TDocument& ADocument)
{
    const std::vector<TElement>& elements = ADocument.Elements;
    enum TState : char { Unseen, Counting, Counted };
    std::vector<TState> state(elements.size(), Unseen);
    std::vector<TDrawn> drawn(elements.size());
    // Children before parents, without recursion: a stack of elements and whether they were opened.
    std::vector<std::pair<int, bool>> stack {{0, false}};
    while (!stack.empty()) {
        const auto [index, opened] = stack.back();
        stack.pop_back();
        const TElement& element = elements[static_cast<size_t>(index)];
        const auto target = element.Target.isEmpty() ? ADocument.Ids.end() : ADocument.Ids.find(element.Target);
        if (!opened) {
            if (state[static_cast<size_t>(index)] == Counted)
                continue;
            if (state[static_cast<size_t>(index)] == Counting)
                return std::nullopt;
            state[static_cast<size_t>(index)] = Counting;
            stack.push_back({index, true});
            for (const int child : element.Children)
                stack.push_back({child, false});
            if (target != ADocument.Ids.end())
                stack.push_back({*target, false});
            continue;
        }
        TDrawn total {1, element.Characters, element.Dashed || ADocument.DashedSheet, element.Work};
        for (const int child : element.Children)
            total += drawn[static_cast<size_t>(child)];
        if (target != ADocument.Ids.end()) {
            if (state[static_cast<size_t>(*target)] != Counted)
                return std::nullopt; // the target contains this <use>
            TDrawn used = drawn[static_cast<size_t>(*target)];
            used.Dashed = element.Dashed ? used.Elements : used.Dashed; // dashed as the <use> says
            total += used;
        }
        if (total.Elements > MaxSvgElements || total.Work > SvgWorkBudgetNs / 2)
            return std::nullopt;
        drawn[static_cast<size_t>(index)] = total;
        state[static_cast<size_t>(index)] = Counted;
    }
    TDrawn document = drawn[0];
    document.Work += static_cast<double>(ADocument.StyleRules) * static_cast<double>(elements.size()) * SvgStyleMatchNs;
    document.Work += static_cast<double>(document.Dashed) * SvgDashedStrokeNs;
    if (document.Work > SvgWorkBudgetNs / 2)
        return std::nullopt;
    return document;
}

} // namespace

bool IsGzipData(const unsigned char* AData, size_t ASize)
{
    return ASize >= 3 && AData[0] == 0x1F && AData[1] == 0x8B && AData[2] == 8;
}

TSvgPicture RenderSvg(const unsigned char* AData, size_t ASize, QSize ABox)
{
    std::optional<QByteArray> text;
    if (IsGzipData(AData, ASize))
        text = Inflated(AData, ASize);
    else if (static_cast<int64_t>(ASize) <= MaxSvgBytes)
        text = QByteArray(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
    if (!text)
        return {};
    const std::optional<TDocument> document = Document(*text);
    const std::optional<TDrawn> drawn = document ? Drawn(*document) : std::nullopt;
    if (!drawn)
        return {};
    QSvgRenderer renderer(*text);
    if (!renderer.isValid())
        return {};
    TSvgPicture picture;
    picture.Size = renderer.defaultSize();
    const QSizeF natural = picture.Size.isEmpty() ? QSizeF(ABox) : QSizeF(picture.Size);
    double scale = std::min({1.0, ABox.width() / natural.width(), ABox.height() / natural.height()});
    const double pixels = natural.width() * natural.height() * scale * scale;
    const double elements = static_cast<double>(drawn->Elements) + static_cast<double>(drawn->Characters) / SvgCharactersPerElement
        + static_cast<double>(drawn->Dashed) * SvgDashedElements;
    const double drawWork = pixels * elements * SvgElementPixelNs;
    const double drawBudget = SvgWorkBudgetNs - drawn->Work;
    if (drawWork > drawBudget)
        scale *= std::sqrt(drawBudget / drawWork);
    const QSize size(std::max(1, static_cast<int>(natural.width() * scale)), std::max(1, static_cast<int>(natural.height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    picture.Image = std::move(image);
    return picture;
}
