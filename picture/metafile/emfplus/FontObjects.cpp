#include "picture/metafile/emfplus/EmfPlusObjects.h"

#include <QFontMetricsF>

#include "picture/metafile/gdi/Text.h"

// Font objects, and strings laid out in them as the outlines of their glyphs.
namespace emfplus {

namespace {

// Text is drawn as the outlines of its glyphs, at this size, scaled to the font's.
constexpr int OutlineSize = 100;
// Outline elements of one string at most: more than a play's work on edges could fill.
constexpr int MaxStringElements = 1 << 20;

// The text's lines, broken at line ends and, where AWidth is given, between words so that each
// fits it; each as its outlines, its baseline at 0, and its width. Each word is measured once and
// a line's width is the sum of its words' and spaces'.
std::vector<std::pair<QPainterPath, double>> TextLines(const QString& AText, const QFont& AFont, double AWidth)
{
    const QFontMetricsF metrics(AFont);
    const double space = metrics.horizontalAdvance(QLatin1Char(' '));
    std::vector<std::pair<QPainterPath, double>> lines;
    int elements = 0;
    auto add = [&](const QString& ALine, double ALineWidth) {
        QPainterPath outlines;
        outlines.addText(0, 0, AFont, ALine);
        elements += outlines.elementCount();
        lines.emplace_back(std::move(outlines), ALineWidth);
    };
    for (const QStringView paragraph : QStringView(AText).split(QLatin1Char('\n'))) {
        QString line;
        double width = 0;
        for (const QStringView word : paragraph.split(QLatin1Char(' '))) {
            if (elements > MaxStringElements)
                return lines;
            const double wordWidth = metrics.horizontalAdvance(word.toString());
            if (AWidth > 0 && !line.isEmpty() && width + space + wordWidth > AWidth) {
                add(line, width);
                line.clear();
                width = 0;
            }
            if (!line.isEmpty()) {
                line += QLatin1Char(' ');
                width += space;
            }
            line += word;
            width += wordWidth;
        }
        add(line, width);
    }
    return lines;
}

} // namespace

// Version, em size, unit, style flags, reserved, the face's length and the face.
TFontObject FontObject(const TRecord& AData)
{
    enum : uint32_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    const uint32_t style = AData.U32(12);
    return {std::abs(AData.F32(4)), AData.U32(8), bool(style & Bold), bool(style & Italic), bool(style & Underline), bool(style & StrikeOut),
        AData.Utf16(24, AData.U32(20))};
}

// The string in its layout box (from a point where the box is empty), placed as the format says,
// as the outlines of each line in logical units; AText at most MaxStringCharacters long. Filled line
// by line, a shape of many glyphs spans few rows.
std::vector<QPainterPath> StringOutlines(const QString& AText, const TFontObject& AFont, double AEm, const QRectF& ABox, const TStringFormat& AFormat)
{
    if (AEm <= 0 || !std::isfinite(AEm) || AText.isEmpty())
        return {};
    QFont font(AFont.Face.isEmpty() ? gdi::DefaultFace() : AFont.Face);
    font.setPixelSize(OutlineSize);
    font.setBold(AFont.Bold);
    font.setItalic(AFont.Italic);
    font.setUnderline(AFont.Underline);
    font.setStrikeOut(AFont.StrikeOut);
    const QFontMetricsF metrics(font);
    const double scale = AEm / OutlineSize;
    const auto lines = TextLines(AText, font, ABox.width() / scale);
    const double height = metrics.lineSpacing() * double(lines.size()) * scale;
    const double down = AFormat.Down == 1 ? (ABox.height() - height) / 2 : AFormat.Down == 2 ? ABox.height() - height : 0;
    std::vector<QPainterPath> placed;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double width = lines[i].second * scale;
        const double across = AFormat.Across == 1 ? (ABox.width() - width) / 2 : AFormat.Across == 2 ? ABox.width() - width : 0;
        const double baseline = ABox.top() + down + (metrics.ascent() + metrics.lineSpacing() * double(i)) * scale;
        placed.push_back((QTransform::fromScale(scale, scale) * QTransform::fromTranslate(ABox.left() + across, baseline)).map(lines[i].first));
    }
    return placed;
}

} // namespace emfplus
