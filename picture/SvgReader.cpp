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
    int Parent;
    QString Target; // the id a <use> draws
    std::vector<int> Children;
};

// The elements, if the document is well-formed and refers to nothing outside itself.
std::optional<std::vector<TElement>> Elements(const QByteArray& AText, QHash<QString, int>& AIds)
{
    std::vector<TElement> elements;
    std::vector<int> open;
    QXmlStreamReader reader(AText);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::EndElement) {
            open.pop_back();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (static_cast<int64_t>(elements.size()) >= MaxSvgElements)
            return std::nullopt;
        const int index = static_cast<int>(elements.size());
        const int parent = open.empty() ? -1 : open.back();
        elements.push_back({parent, {}, {}});
        if (parent >= 0)
            elements[static_cast<size_t>(parent)].Children.push_back(index);
        open.push_back(index);
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            if (attribute.name() == QLatin1String("id"))
                AIds.insert(attribute.value().toString(), index);
            if (attribute.name() != QLatin1String("href"))
                continue;
            if (!attribute.value().startsWith(u'#'))
                return std::nullopt;
            if (reader.name() == QLatin1String("use"))
                elements.back().Target = attribute.value().mid(1).toString();
        }
    }
    if (reader.hasError() || elements.empty())
        return std::nullopt;
    return elements;
}

// The elements drawn, every <use> counting what it draws; none when a <use> draws itself or the
// count passes MaxSvgElements.
std::optional<int64_t> ExpandedCount(const std::vector<TElement>& AElements, const QHash<QString, int>& AIds)
{
    enum TState : char { Unseen, Counting, Counted };
    std::vector<TState> state(AElements.size(), Unseen);
    std::vector<int64_t> count(AElements.size(), 0);
    // Children before parents, without recursion: a stack of elements and whether they were opened.
    std::vector<std::pair<int, bool>> stack {{0, false}};
    while (!stack.empty()) {
        const auto [index, opened] = stack.back();
        stack.pop_back();
        const TElement& element = AElements[static_cast<size_t>(index)];
        const auto target = element.Target.isEmpty() ? AIds.end() : AIds.find(element.Target);
        if (!opened) {
            if (state[static_cast<size_t>(index)] == Counted)
                continue;
            if (state[static_cast<size_t>(index)] == Counting)
                return std::nullopt;
            state[static_cast<size_t>(index)] = Counting;
            stack.push_back({index, true});
            for (const int child : element.Children)
                stack.push_back({child, false});
            if (target != AIds.end())
                stack.push_back({*target, false});
            continue;
        }
        int64_t total = 1;
        for (const int child : element.Children)
            total += count[static_cast<size_t>(child)];
        if (target != AIds.end()) {
            if (state[static_cast<size_t>(*target)] != Counted)
                return std::nullopt; // the target contains this <use>
            total += count[static_cast<size_t>(*target)];
        }
        if (total > MaxSvgElements)
            return std::nullopt;
        count[static_cast<size_t>(index)] = total;
        state[static_cast<size_t>(index)] = Counted;
    }
    return count[0];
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
    QHash<QString, int> ids;
    const std::optional<std::vector<TElement>> elements = Elements(*text, ids);
    const std::optional<int64_t> drawn = elements ? ExpandedCount(*elements, ids) : std::nullopt;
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
    if (pixels * static_cast<double>(*drawn) > static_cast<double>(SvgDrawBudget))
        scale *= std::sqrt(static_cast<double>(SvgDrawBudget) / (pixels * static_cast<double>(*drawn)));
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
