#include "picture/metafile/MetafileCanvas.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <cmath>
#include <numbers>

#include "picture/metafile/CharacterSets.h"
#include "picture/metafile/gdi/Text.h"

// The canvas's text: the selected font at the mapping's scale, in a frame of its own at the
// reference point, each character as what it stands for.

QFont TMetafileCanvas::TextFont(double AScaleX, double AScaleY) const
{
    const TLogFont& logFont = FState.Font;
    QFont font(logFont.Face.isEmpty() ? gdi::DefaultFace() : logFont.Face);
    // A negative height is the em's, a positive one the cell's, of which the em is about 85 %.
    const double emHeight = logFont.Height < 0 ? -double(logFont.Height) : logFont.Height * 0.85;
    const double pixels = std::clamp(emHeight * AScaleY, 1.0, 4000.0);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    const int weight = logFont.Weight == 0 ? gdi::RegularWeight : logFont.Weight;
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight / 10 * 10, 100, 900)));
    font.setItalic(logFont.Italic);
    font.setUnderline(logFont.Underline);
    font.setStrikeOut(logFont.StrikeOut);
    if (logFont.Width > 0) { // condensed or widened as the width asks
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0)
            font.setStretch(static_cast<int>(std::clamp(100.0 * logFont.Width * AScaleX / average, 1.0, 4000.0)));
    }
    return font;
}

namespace {

// Characters as they are drawn, each in the selected face or in one of Unicode characters; a
// character of the text may become two units (a pictograph beyond the first plane), each unit
// knowing the unit of the text it came from.
struct TShownText {
    QString Characters;
    std::vector<bool> InFallback;
    std::vector<qsizetype> From;
};

// AText as drawn in AFont of ALogFont. A symbol-encoded face draws each character by its own code
// where it has a glyph for it; any other character, and every character in any other face, is
// drawn as what it stands for, in a face that has it.
TShownText Shown(const QString& AText, const TLogFont& ALogFont, const QFont& AFont)
{
    const bool symbolSet = ALogFont.CharSet == SymbolCharSet;
    const bool faceCodes = QFontDatabase::writingSystems(QFontInfo(AFont).family()).contains(QFontDatabase::Symbol);
    const QRawFont raw = faceCodes ? QRawFont::fromFont(AFont) : QRawFont();
    TShownText shown;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        const char16_t code = faceCodes ? SymbolCode(c) : 0;
        const bool inFace = !faceCodes || (code != 0 && raw.supportsCharacter(QChar(code)));
        const char32_t drawn = faceCodes && inFace ? code : ShownCharacter(c, ALogFont.Face, symbolSet);
        const bool pair = QChar::requiresSurrogates(drawn);
        if (pair)
            shown.Characters.append(QChar(QChar::highSurrogate(drawn)));
        shown.Characters.append(QChar(pair ? QChar::lowSurrogate(drawn) : char16_t(drawn)));
        for (int k = 0; k <= int(pair); ++k) {
            shown.InFallback.push_back(!inFace);
            shown.From.push_back(i);
        }
    }
    return shown;
}

// The text as it stands: glyph numbers.
TShownText Unchanged(const QString& AText)
{
    TShownText shown {AText, std::vector<bool>(size_t(AText.size()), false), {}};
    for (qsizetype i = 0; i < AText.size(); ++i)
        shown.From.push_back(i);
    return shown;
}

// The units of the character at AAt: two for a surrogate pair, else one.
qsizetype UnitsOf(const QString& AText, qsizetype AAt)
{
    return AText[AAt].isHighSurrogate() && AAt + 1 < AText.size() && AText[AAt + 1].isLowSurrogate() ? 2 : 1;
}

// The advance of the character at AAt, a character of one unit measured without shaping.
double Advance(const QFontMetricsF& AMetrics, const QString& AText, qsizetype AAt)
{
    const qsizetype units = UnitsOf(AText, AAt);
    return units == 1 ? AMetrics.horizontalAdvance(AText[AAt]) : AMetrics.horizontalAdvance(AText.mid(AAt, units));
}

} // namespace

QTransform TMetafileCanvas::TextFrame(const QTransform& AToOutput, QPointF AReference, QSizeF& AScale) const
{
    // The escapement, in tenths of a degree, turns from the logical x axis towards the negative y
    // axis: counter-clockwise on the screen where y points down, clockwise where it points up.
    const double angle = FState.Font.Escapement / 10.0 * std::numbers::pi / 180;
    const QPointF along(std::cos(angle), -std::sin(angle)), down(std::sin(angle), std::cos(angle));
    QTransform linear(AToOutput.m11(), AToOutput.m12(), AToOutput.m21(), AToOutput.m22(), 0, 0);
    // A page that neither turns nor shears never makes text run backwards; one that does turns
    // and shears the text with it.
    if (linear.m12() == 0 && linear.m21() == 0)
        linear = QTransform(std::abs(linear.m11()), 0, 0, linear.m22(), 0, 0);
    const QPointF x = linear.map(along), mappedDown = linear.map(down);
    // Glyphs are never mirrored: their downward axis lies clockwise of the baseline on the screen.
    const QPointF y = x.x() * mappedDown.y() - x.y() * mappedDown.x() < 0 ? -mappedDown : mappedDown;
    AScale = QSizeF(std::hypot(x.x(), x.y()), std::hypot(y.x(), y.y()));
    const QPointF origin = AToOutput.map(AReference);
    return QTransform(x.x() / AScale.width(), x.y() / AScale.width(), y.x() / AScale.height(), y.y() / AScale.height(), origin.x(), origin.y());
}

QPointF TMetafileCanvas::TextStart(double AWidth, const QFontMetricsF& AMetrics) const
{
    double x = 0, y = 0;
    switch (FState.TextAlign & gdi::AlignHorizontal) {
    case gdi::AlignRight: x = -AWidth; break;
    case gdi::AlignCentre: x = -AWidth / 2; break;
    default: break;
    }
    switch (FState.TextAlign & gdi::AlignVertical) {
    case gdi::AlignBottom: y = -AMetrics.descent(); break;
    case gdi::AlignBaseline: break;
    default: y = AMetrics.ascent(); break; // top
    }
    return QPointF(x, y);
}

QString TMetafileCanvas::AnsiText(QByteArrayView ABytes, std::vector<double>& ADx) const
{
    return DecodeCharacterSet(ABytes, FState.Font.CharSet, ADx);
}

void TMetafileCanvas::TextOut(QPointF AReference, const QString& AText, const std::vector<double>& ADx, std::optional<QRectF> AClipBox,
    std::optional<QRectF> AOpaqueBox, bool AGlyphIndices)
{
    const QTransform toOutput = LogicalToDevice() * FDevice;
    if (!Apply(AClipBox))
        return;
    if (AOpaqueBox)
        FillVisible(*AOpaqueBox, FState.BkColour);
    if (AText.isEmpty())
        return;
    const bool updateCurrent = FState.TextAlign & gdi::AlignUpdateCurrent;
    if (updateCurrent)
        AReference = FState.Current;

    QSizeF scale;
    const QTransform frame = TextFrame(toOutput, AReference, scale);
    const double sx = scale.width();
    const QFont font = TextFont(sx, scale.height());
    const QFontMetricsF metrics(font);
    const TShownText shown = AGlyphIndices ? Unchanged(AText) : Shown(AText, FState.Font, font);
    const QString& text = shown.Characters;
    QFont fallback = font;
    fallback.setFamily(gdi::DefaultFace());
    const QFontMetricsF fallbackMetrics(fallback);
    const QRawFont glyphFont = AGlyphIndices ? QRawFont::fromFont(font) : QRawFont();
    std::vector<double> advances;
    double width = 0, least = 0, most = 0; // the run's advance, and how far its glyphs start either way
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A unit's advance is that of the text's unit it came from, once; a pair measured whole.
        const qsizetype from = shown.From[size_t(i)];
        const bool again = i > 0 && shown.From[size_t(i - 1)] == from;
        double advance;
        if (again)
            advance = 0;
        else if (from < qsizetype(ADx.size()))
            advance = ADx[static_cast<size_t>(from)] * sx;
        else if (AGlyphIndices)
            advance = glyphFont.isValid() ? glyphFont.advancesForGlyphIndexes(QList<quint32> {text[i].unicode()}).value(0).x() : 0;
        else
            advance = Advance(shown.InFallback[size_t(i)] ? fallbackMetrics : metrics, text, i);
        advances.push_back(advance);
        width += advance;
        least = std::min(least, width);
        most = std::max(most, width);
    }
    QPointF at = TextStart(width, metrics);
    FPainter.setTransform(frame);
    FPainter.setFont(font);
    if (FState.Opaque && !AOpaqueBox)
        FillVisible(QRectF(at.x(), at.y() - metrics.ascent(), width, metrics.height()), FState.BkColour);
    // Each glyph covers about its em square; the run's glyphs lie between its extremes and a glyph
    // beyond them. Nothing of a run outside the clip is drawn.
    const double em = font.pixelSize();
    const QRectF run(at.x() + least - em, at.y() - metrics.ascent() - em, most - least + 2 * em, metrics.height() + 2 * em);
    const int64_t glyphPixels = std::min<int64_t>(PixelsWithinClip(frame.mapRect(run)), static_cast<int64_t>(std::ceil(em * em)));
    if (!FBudget.SpendDrawing(glyphPixels * text.size(), TPlayBudget::RichPixel, TPlayBudget::GlyphSetUp * text.size()))
        return;
    FPainter.setPen(FState.TextColour);
    if (AGlyphIndices) {
        // The font's own glyphs, each at its advance: no layout, no substitution of characters.
        if (glyphFont.isValid()) {
            QGlyphRun run;
            run.setRawFont(glyphFont);
            QList<quint32> glyphs;
            QList<QPointF> positions;
            for (qsizetype i = 0; i < text.size(); ++i) {
                glyphs.append(text[i].unicode());
                positions.append(at);
                at.rx() += advances[static_cast<size_t>(i)];
            }
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            run.setUnderline(font.underline());
            run.setStrikeOut(font.strikeOut());
            FPainter.drawGlyphRun(QPointF(0, 0), run);
        }
    } else {
        // Runs of characters of one face, or each character at its own advance where they are given.
        for (qsizetype i = 0; i < text.size();) {
            const bool inFallback = shown.InFallback[size_t(i)];
            qsizetype end = i + UnitsOf(text, i);
            while (ADx.empty() && end < text.size() && shown.InFallback[size_t(end)] == inFallback)
                end += UnitsOf(text, end);
            FPainter.setFont(inFallback ? fallback : font);
            FPainter.drawText(at, text.mid(i, end - i));
            for (; i < end; ++i)
                at.rx() += advances[static_cast<size_t>(i)];
        }
    }
    if (updateCurrent)
        FState.Current = toOutput.inverted().map(frame.map(QPointF(at.x(), 0)));
}
