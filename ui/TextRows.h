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
    // Far beyond a row's width: what Plain answers for any other character.
    static constexpr int32_t NotPlain = int32_t(1) << 30;
    // The advance of a character already measured that is no blank, line break or surrogate,
    // which is what a Base64 line is made of; NotPlain for any other.
    int32_t Plain(char16_t ACharacter) const { return FPlain[ACharacter]; }
    int LineHeight() const { return FLineHeight; }
    int Ascent() const { return FAscent; }

private:
    int32_t Measure(const QString& ACharacter) const;
    int32_t MeasureBasic(char16_t ACharacter);
    // Tabs and surrogates.
    int64_t Special(const String& AText, int64_t AIndex, int64_t AX, int& ALength);

    QFontMetricsF FMetrics;
    std::vector<int32_t> FBasic; // the basic plane, -1 where not yet measured
    std::vector<int32_t> FPlain; // the basic plane, as Plain answers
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

// The rows are kept as segments of the text, each starting where a row does: a counted one knows how
// many rows start in it (its rows themselves are wrapped again when asked for, a block at a time), a
// gap only estimates them. Wrapping starts with a piece at the start of the text and goes on a piece
// at a time by WrapMore; a row asked for in a gap is wrapped at once from the start of its line,
// which a line's wrap alone depends on, and the rows before it counted later. Until every gap is
// counted, RowCount and the indexes of rows beyond the first gap are estimates, which change as the
// gaps are counted; positions are exact all along.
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

    // Whether every row is counted; where the first gap starts, -1 once there is none.
    bool Wrapped() const { return WrappedTo() < 0; }
    int64_t WrappedTo() const;
    // Counts about ACharacters more of the first gap; false once there is no gap.
    bool WrapMore(int64_t ACharacters);

    int64_t RowCount() const { return FRowCount; }
    // The row AIndex (below RowCount, or ClampRow's answer).
    TRow Row(int64_t AIndex) const;
    // ARow within the rows there are.
    int64_t ClampRow(int64_t ARow) const;
    // The row that shows APosition: the last row starting at or before it.
    int64_t RowOf(int64_t APosition) const;
    // The x of APosition within its row ARow.
    int64_t XOf(int64_t ARow, int64_t APosition) const;
    // The position within ARow nearest to AX.
    int64_t PositionAt(int64_t ARow, int64_t AX) const;
    // Of the rows counted so far while wrapping is off; the wrap width while it is on.
    int64_t MaxWidth() const;
    TAdvances& Advances() { return FAdvances; }

private:
    struct TSegment {
        int64_t Start;
        int64_t Rows;
        bool Counted;
        int64_t Widest; // of its rows, when counted
        int64_t BreakFree = 0; // a gap's characters from its start known to hold no CR
    };
    using TSegments = std::vector<TSegment>;

    // Where rows end: one past the text, so that a last empty row starting at its end is a row.
    int64_t End() const { return static_cast<int64_t>(FDocument.Text().size()) + 1; }
    int64_t EndOf(size_t ASegment) const { return ASegment + 1 < FSegments.size() ? FSegments[ASegment + 1].Start : End(); }
    bool IsLineStart(int64_t APosition) const;
    // Adds to AX the advances of plain characters from AFrom on, ABlock at a time while the next
    // ABlock are all plain and fit below ALimit; answers where it stopped.
    template <int64_t ABlock>
    int64_t SumPlain(const char16_t* AText, int64_t AFrom, int64_t ASize, int64_t ALimit, int64_t& AX) const;
    // The row starting at AStart; ANext receives where the next row starts, or End() after the last.
    TRow NextRow(int64_t AStart, int64_t& ANext) const;
    static constexpr size_t SumBlock = 16;
    // The advances of the blocks of SumBlock characters from AFrom towards ATo into FBlockSums,
    // NotPlain for a block with a character not plain or not measured yet.
    void SumBlocks(int64_t AFrom, int64_t ATo) const;
    // Gives AAdd the rows from the row start AFrom towards ATo, as NextRow would give them, as far
    // as the blocks' sums tell them; answers where the next row starts.
    template <class TAdd>
    int64_t WrapSummed(int64_t AFrom, int64_t ATo, TAdd&& AAdd) const;
    // Wraps rows from the row start AFrom, adding them to ABlocks, until one starts at or beyond
    // AUntil or the text ends; answers where the next row starts (End() after the last).
    int64_t Wrap(int64_t AFrom, int64_t AUntil, TSegments& ABlocks) const;
    // Adds ARow to the last of ABlocks, or to a new one when that one is long enough.
    void Add(TSegments& ABlocks, const TRow& ARow) const;
    // A gap of the characters [AStart, AEnd), its rows estimated from ALike, the rows counted
    // just before it, or from all counted.
    TSegment Gap(int64_t AStart, int64_t AEnd, const TSegments& ALike) const;
    // AGap, the end of the gap AOf, knowing as much of its line breaks as AOf did.
    static TSegment Rest(TSegment AGap, const TSegment& AOf);
    // The segment that holds APosition, and the one that holds the row AIndex.
    size_t SegmentAt(int64_t APosition) const;
    size_t SegmentOfRow(int64_t AIndex) const;
    // Counts the rows of the gap ASegment from the start of APosition's line (or of the gap) to a few
    // rows past APosition's and past the row AIndex, leaving gaps before and after.
    void Open(size_t ASegment, int64_t APosition, int64_t AIndex) const;
    // The rows of the counted segment ASegment.
    const std::vector<TRow>& RowsOf(size_t ASegment) const;
    // Replaces the segments [AFirst, AEnd) by AWith; merges neighbouring gaps and small counted
    // segments, and counts the rows again.
    void Splice(size_t AFirst, size_t AEnd, const TSegments& AWith) const;
    void WrapAnew();

    const TTextDocument& FDocument;
    int64_t FWrapWidth = -1;
    mutable TSegments FSegments;       // never none; the first starts at 0
    mutable std::vector<int64_t> FFirstRows; // the index of each segment's first row
    mutable int64_t FRowCount = 0;
    mutable int64_t FCountedCharacters = 0, FCountedRows = 0; // for the estimates
    // The rows of the counted segment last asked for, which painting asks for again and again.
    mutable int64_t FCachedStart = -1, FCachedEnd = -1;
    mutable std::vector<TRow> FCachedRows;
    mutable TAdvances FAdvances;
    mutable std::vector<int32_t> FBlockSums; // kept for the next long line: fresh pages cost more than the sums
};
