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
    // The advance of a character of the basic plane, -1 while it is not yet measured.
    int64_t Measured(char16_t ACharacter) const { return FBasic[ACharacter]; }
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

// Rows are wrapped from the start of the text as far as they are asked for, and further a piece at a
// time by WrapMore; until all are, RowCount is an estimate from the rows wrapped so far, and every
// row asked for is wrapped exactly first.
class TTextRows : public TTextSubscriber {
public:
    // The characters wrapped at once when the text or the width changes: a few screens of rows.
    static constexpr int64_t FirstPiece = int64_t(1) << 16;

    // Subscribes to ADocument, which outlives the rows.
    TTextRows(const TTextDocument& ADocument, const QFont& AFont);
    ~TTextRows() override;

    const String& Text() const { return FDocument.Text(); }
    // Re-wraps only as far as the rows change, and a changed text no further than a piece beyond
    // the change.
    void TextChanged(const TTextChange& AChange) override;
    // A negative width turns wrapping off; each line is then one row.
    void SetWrapWidth(int64_t AWidth);
    int64_t WrapWidth() const { return FWrapWidth; }

    // Whether every row is wrapped; where the rows wrapped so far end (the start of the first row
    // not yet wrapped), -1 once all are.
    bool Wrapped() const { return FNext < 0; }
    int64_t WrappedTo() const { return FNext; }
    // Wraps about ACharacters more of the text; false once all of it is wrapped.
    bool WrapMore(int64_t ACharacters);

    int64_t RowCount() const;
    // The row AIndex (below RowCount, or ClampRow's answer).
    TRow Row(int64_t AIndex) const;
    // ARow within the rows there are: wrapped as far as it takes to know.
    int64_t ClampRow(int64_t ARow) const;
    // The row that shows APosition: the last row starting at or before it.
    int64_t RowOf(int64_t APosition) const;
    // The x of APosition within its row ARow.
    int64_t XOf(int64_t ARow, int64_t APosition);
    // The position within ARow nearest to AX.
    int64_t PositionAt(int64_t ARow, int64_t AX);
    // Of the rows wrapped so far while wrapping is off; the wrap width while it is on.
    int64_t MaxWidth() const;
    TAdvances& Advances() { return FAdvances; }

private:
    // The row starting at AStart; ANext receives where the next row starts, or -1 after the last,
    // and ASeen the end of the characters looked at to find it.
    TRow NextRow(int64_t AStart, int64_t& ANext, int64_t& ASeen) const;
    // Wraps the next row.
    void WrapOne() const;
    // Wraps the first piece of the text anew.
    void WrapAll();
    // The wrapped row that shows APosition, wrapping nothing more.
    int64_t WrappedRowOf(int64_t APosition) const;

    const TTextDocument& FDocument;
    int64_t FWrapWidth = -1;
    // Where the rows wrapped so far start, from the start: all of them once FNext is -1, and
    // never none. A row's end and width are found again when asked for: eight bytes a row, so
    // that a text of millions of short lines fits.
    mutable std::vector<int64_t> FStarts;
    // Their widths, kept only while wrapping is off, when the widest decides the scroll range.
    mutable std::vector<int64_t> FWidths;
    mutable int64_t FNext = -1; // where the first row not yet wrapped starts
    mutable int64_t FSeen = 0;  // the end of the characters the wrapped rows depend on
    mutable TAdvances FAdvances;
};
