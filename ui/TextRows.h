#pragma once
// The rows on screen of a text area's document: a row is the part of a line that fits the wrap
// width, found from cached per-character advances, and kept up to date as the document changes.
// Widths are in 1/64 pixel.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/Characters.h"
#include "platform/String.h"
#include "text/TextDocument.h"

// Advances of the characters of one font, measured once per character.
class TAdvances {
public:
    explicit TAdvances(const QFont& AFont);
    // The advance of the character (or surrogate pair) at AText[AIndex] drawn at AX; tabs reach
    // the next stop. ALength receives 1, or 2 for a pair.
    int64_t At(const String& AText, int64_t AIndex, int64_t AX, int& ALength)
    {
        const char16_t c = AText[static_cast<size_t>(AIndex)];
        ALength = 1;
        if (c != u'\t' && !IsSurrogate(c))
            return Basic(c);
        return Special(AText, AIndex, AX, ALength);
    }
    // The advance of a character of the basic plane that is no tab and no surrogate.
    int64_t Basic(char16_t ACharacter)
    {
        const int32_t advance = FBasic[ACharacter];
        return advance >= 0 ? advance : MeasureBasic(ACharacter);
    }
    int LineHeight() const { return FLineHeight; }
    int Ascent() const { return FAscent; }

private:
    int32_t Measure(const QString& ACharacter) const;
    int32_t MeasureBasic(char16_t ACharacter);
    // Tabs and surrogates.
    int64_t Special(const String& AText, int64_t AIndex, int64_t AX, int& ALength);

    QFontMetricsF FMetrics;
    std::vector<int32_t> FBasic; // the basic plane, -1 where not yet measured
    QHash<char32_t, int32_t> FOther;
    int64_t FTabStop;
    int FLineHeight;
    int FAscent;
};

struct TRow {
    int64_t Start;
    int64_t End; // before the line break, if the row ends its line
    int64_t Width;
};

class TTextRows : public TTextSubscriber {
public:
    // Subscribes to ADocument, which outlives the rows.
    TTextRows(const TTextDocument& ADocument, const QFont& AFont);
    ~TTextRows() override;

    const String& Text() const { return FDocument.Text(); }
    // Re-wraps only as far as the rows change.
    void TextChanged(const TTextChange& AChange) override;
    // A negative width turns wrapping off; each line is then one row.
    void SetWrapWidth(int64_t AWidth);
    int64_t WrapWidth() const { return FWrapWidth; }

    int64_t RowCount() const { return static_cast<int64_t>(FRows.size()); }
    const TRow& Row(int64_t AIndex) const { return FRows[static_cast<size_t>(AIndex)]; }
    // The row that shows APosition: the last row starting at or before it.
    int64_t RowOf(int64_t APosition) const;
    // The x of APosition within its row ARow.
    int64_t XOf(int64_t ARow, int64_t APosition);
    // The position within ARow nearest to AX.
    int64_t PositionAt(int64_t ARow, int64_t AX);
    int64_t MaxWidth() const;
    TAdvances& Advances() { return FAdvances; }

private:
    // The row starting at AStart; ANext receives where the next row starts, or -1 after the last.
    TRow NextRow(int64_t AStart, int64_t& ANext);
    void WrapAll();

    const TTextDocument& FDocument;
    std::vector<TRow> FRows;
    int64_t FWrapWidth = -1;
    TAdvances FAdvances;
};
