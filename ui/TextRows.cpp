#include "ui/TextRows.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>
#include <system_error>
#include <thread>

namespace {

constexpr int64_t Unit = 64;
// Far wider than a character, and small enough that PlainBlock of them stay below NotPlain.
constexpr int32_t MaxAdvance = int32_t(1) << 20;
// Plain characters are summed this many at a time while the row has room for them all.
constexpr int64_t PlainBlock = 16;
// A counted segment spans about this many characters, which are wrapped again when its rows are asked for.
constexpr int64_t BlockCharacters = int64_t(1) << 16;
// Rows counted past the one asked for in a gap: a few screens, for scrolling and moving the caret.
constexpr int64_t IslandRows = 128;
// A way this long to the row asked for in a line (half a millisecond to wrap, a Base64 paste being
// a hundred times that) has its advances summed in blocks first, in pieces side by side; its rows
// are then found a block at a time.
constexpr int64_t SummedAhead = int64_t(1) << 20;
constexpr size_t MaxPieces = 8;

// The last CR in [AFrom, AEnd), or nullptr: blocks without one are passed over whole, in vector
// code, AVX2 where the program loads on a processor that has it.
__attribute__((target_clones("avx2", "default"))) const char16_t* LastCarriageReturn(const char16_t* AFrom, const char16_t* AEnd)
{
    constexpr std::ptrdiff_t Block = 64;
    for (; AEnd - AFrom >= Block; AEnd -= Block) {
        unsigned found = 0;
        for (std::ptrdiff_t k = 1; k <= Block; ++k)
            found |= unsigned(AEnd[-k] == u'\r');
        if (found)
            break;
    }
    for (const char16_t* at = AEnd; at > AFrom;)
        if (*--at == u'\r')
            return at;
    return nullptr;
}

} // namespace

TAdvances::TAdvances(const QFont& AFont)
    : FMetrics(AFont)
    , FBasic(0x10000, -1)
    , FPlain(0x10000, NotPlain)
    , FTabStop(8 * Measure(QStringLiteral(" ")))
    , FLineHeight(static_cast<int>(std::ceil(FMetrics.height())))
    , FAscent(static_cast<int>(std::ceil(FMetrics.ascent())))
{
}

int32_t TAdvances::Measure(const QString& ACharacter) const
{
    return static_cast<int32_t>(std::lround(FMetrics.horizontalAdvance(ACharacter) * Unit));
}

int32_t TAdvances::MeasureBasic(char16_t ACharacter)
{
    // Bounded, so that a block of plain characters sums to less than NotPlain.
    const int32_t advance = std::clamp(Measure(QString(QChar(ACharacter))), 0, MaxAdvance);
    if (ACharacter > u' ' && !IsSurrogate(ACharacter))
        FPlain[ACharacter] = advance;
    return FBasic[ACharacter] = advance;
}

int64_t TAdvances::Special(const String& AText, int64_t AIndex, int64_t AX, int& ALength)
{
    const char16_t c = AText[static_cast<size_t>(AIndex)];
    if (c == u'\t')
        return FTabStop > 0 ? FTabStop - AX % FTabStop : 0;
    if (IsHighSurrogate(c) && static_cast<size_t>(AIndex) + 1 < AText.size() && IsLowSurrogate(AText[static_cast<size_t>(AIndex) + 1])) {
        ALength = 2;
        const char16_t low = AText[static_cast<size_t>(AIndex) + 1];
        const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (low - 0xDC00);
        auto found = FOther.find(code);
        if (found == FOther.end()) {
            const QChar pair[2] = {QChar(c), QChar(low)};
            found = FOther.insert(code, Measure(QString(pair, 2)));
        }
        return *found;
    }
    return Measure(QString(QChar(c))); // a lone surrogate
}

TTextRows::TTextRows(const TTextDocument& ADocument, const QFont& AFont)
    : FDocument(ADocument)
    , FAdvances(AFont)
{
    WrapAnew();
    FDocument.Subscribe(*this);
}

TTextRows::~TTextRows()
{
    FDocument.Unsubscribe(*this);
}

bool TTextRows::IsLineStart(int64_t APosition) const
{
    // After a CR LF, or after a lone CR.
    const String& text = FDocument.Text();
    const auto at = static_cast<size_t>(APosition);
    if (APosition <= 0)
        return true;
    if (text[at - 1] == u'\n')
        return at >= 2 && text[at - 2] == u'\r';
    return text[at - 1] == u'\r' && (at == text.size() || text[at] != u'\n');
}

template <int64_t ABlock>
int64_t TTextRows::SumPlain(const char16_t* AText, int64_t AFrom, int64_t ASize, int64_t ALimit, int64_t& AX) const
{
    for (; ASize - AFrom >= ABlock; AFrom += ABlock) {
        // Four sums side by side rather than one long chain of additions.
        int64_t sums[4] = {};
        for (int64_t k = 0; k < ABlock; ++k)
            sums[k % 4] += FAdvances.Plain(AText[AFrom + k]);
        const int64_t sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
        if (sum >= TAdvances::NotPlain || AX + sum > ALimit)
            break;
        AX += sum;
    }
    return AFrom;
}

TRow TTextRows::NextRow(int64_t AStart, int64_t& ANext) const
{
    const String& whole = FDocument.Text();
    const int64_t size = static_cast<int64_t>(whole.size());
    const char16_t* text = whole.data();
    const int64_t limit = FWrapWidth >= 0 ? FWrapWidth : INT64_MAX;
    int64_t x = 0;
    int64_t lastBlank = -1;   // the last blank of the row so far
    int64_t widthToBlank = 0; // the row's width up to and with that blank
    int64_t i = AStart;
    while (i < size) {
        // Plain characters take the shortest way, a block at a time while the row has room for
        // the block: a Base64 line is all such.
        i = SumPlain<PlainBlock>(text, i, size, limit, x);
        i = SumPlain<PlainBlock / 4>(text, i, size, limit, x);
        for (int64_t advance; i < size && (advance = FAdvances.Plain(text[i])) < TAdvances::NotPlain && x + advance <= limit; ++i)
            x += advance;
        if (i == size)
            break;
        const char16_t c = text[i];
        int length = 1;
        int64_t advance;
        if (c == u'\r') {
            ANext = i + 1 < size && text[i + 1] == u'\n' ? i + 2 : i + 1;
            return {AStart, i, x};
        }
        advance = FAdvances.At(whole, i, x, length);
        if (x + advance > limit && i > AStart) {
            if (!IsBlank(c) && lastBlank >= 0) {
                ANext = lastBlank + 1;
                return {AStart, lastBlank + 1, widthToBlank};
            }
            ANext = i;
            return {AStart, i, x};
        }
        x += advance;
        if (IsBlank(c)) {
            lastBlank = i;
            widthToBlank = x;
        }
        i += length;
    }
    ANext = End();
    return {AStart, size, x};
}

void TTextRows::SumBlocks(int64_t AFrom, int64_t ATo) const
{
    const char16_t* text = FDocument.Text().data() + AFrom;
    FBlockSums.resize(static_cast<size_t>((ATo - AFrom) / SumBlock));
    const auto sum = [this, text](size_t AFirst, size_t AEnd) {
        for (size_t block = AFirst; block < AEnd; ++block) {
            const char16_t* characters = text + block * SumBlock;
            int64_t sums[4] = {};
            for (size_t k = 0; k < SumBlock; ++k)
                sums[k % 4] += FAdvances.Plain(characters[k]);
            FBlockSums[block] = static_cast<int32_t>(std::min<int64_t>((sums[0] + sums[1]) + (sums[2] + sums[3]), TAdvances::NotPlain));
        }
    };
    const size_t blocks = FBlockSums.size();
    const size_t pieces = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MaxPieces);
    const auto pieceStart = [&](size_t APiece) { return blocks * APiece / pieces; };
    // The workers only read the text and the advances measured so far; nothing is measured meanwhile.
    std::vector<std::thread> workers;
    try {
        for (size_t k = 1; k < pieces; ++k)
            workers.emplace_back(sum, pieceStart(k), pieceStart(k + 1));
    } catch (const std::system_error&) {
        // The pieces left without a worker are summed here.
    }
    sum(pieceStart(0), pieceStart(1));
    sum(pieceStart(workers.size() + 1), blocks);
    for (std::thread& worker : workers)
        worker.join();
}

template <class TAdd>
int64_t TTextRows::WrapSummed(int64_t AFrom, int64_t ATo, TAdd&& AAdd) const
{
    SumBlocks(AFrom, ATo);
    const char16_t* text = FDocument.Text().data() + AFrom;
    int64_t x = 0, rowStart = AFrom;
    for (size_t block = 0; block < FBlockSums.size(); ++block) {
        const int64_t sum = FBlockSums[block];
        if (sum >= TAdvances::NotPlain)
            break;
        if (x + sum <= FWrapWidth) {
            x += sum;
            continue;
        }
        // The row ends in this block, before its first character that does not fit, which is plain.
        const char16_t* characters = text + block * SumBlock;
        size_t fitting = 0;
        int64_t fittingWidth = 0;
        for (int64_t advance; x + (advance = FAdvances.Plain(characters[fitting])) <= FWrapWidth; ++fitting) {
            x += advance;
            fittingWidth += advance;
        }
        const int64_t end = AFrom + static_cast<int64_t>(block * SumBlock + fitting);
        if (end == rowStart) // a character wider than the row: NextRow says
            break;
        AAdd(TRow {rowStart, end, x});
        rowStart = end;
        x = sum - fittingWidth; // the rest of the block starts the next row
        if (x > FWrapWidth) // rows shorter than the rest of a block: NextRow goes on
            break;
    }
    return rowStart;
}

void TTextRows::Add(TSegments& ABlocks, const TRow& ARow) const
{
    if (ABlocks.empty() || !ABlocks.back().Counted || ARow.Start - ABlocks.back().Start >= BlockCharacters)
        ABlocks.push_back({ARow.Start, 0, true, 0});
    ++ABlocks.back().Rows;
    ABlocks.back().Widest = std::max(ABlocks.back().Widest, ARow.Width);
}

int64_t TTextRows::Wrap(int64_t AFrom, int64_t AUntil, TSegments& ABlocks) const
{
    int64_t next = AFrom;
    do
        Add(ABlocks, NextRow(next, next));
    while (next < AUntil && next != End());
    return next;
}

TTextRows::TSegment TTextRows::Gap(int64_t AStart, int64_t AEnd, const TSegments& ALike) const
{
    // At the length of the rows just counted before it, which the rest of a text is likely to
    // resemble, else of all counted: at least one row.
    int64_t characters = FCountedCharacters, rows = FCountedRows;
    const auto counted = std::find_if(ALike.begin(), ALike.end(), [](const TSegment& ASegment) { return ASegment.Counted; });
    if (counted != ALike.end()) {
        characters = AStart - counted->Start;
        rows = 0;
        for (auto segment = counted; segment != ALike.end(); ++segment)
            rows += segment->Rows;
    }
    const double perRow = rows > 0 ? std::max(1.0, double(characters) / double(rows)) : double(Unit);
    return {AStart, std::clamp<int64_t>(static_cast<int64_t>(double(AEnd - AStart) / perRow), 1, std::max<int64_t>(1, AEnd - AStart)), false, 0};
}

TTextRows::TSegment TTextRows::Rest(TSegment AGap, const TSegment& AOf)
{
    AGap.BreakFree = std::max<int64_t>(0, AOf.Start + AOf.BreakFree - AGap.Start);
    return AGap;
}

void TTextRows::Splice(size_t AFirst, size_t AEnd, const TSegments& AWith) const
{
    TSegments spliced;
    spliced.reserve(FSegments.size() - (AEnd - AFirst) + AWith.size());
    spliced.insert(spliced.end(), FSegments.begin(), FSegments.begin() + static_cast<std::ptrdiff_t>(AFirst));
    spliced.insert(spliced.end(), AWith.begin(), AWith.end());
    spliced.insert(spliced.end(), FSegments.begin() + static_cast<std::ptrdiff_t>(AEnd), FSegments.end());
    // Neighbouring gaps become one, and so do neighbouring counted segments that span no more than
    // a block together: their number stays bounded by the text's length.
    FSegments.clear();
    for (size_t s = 0; s < spliced.size(); ++s) {
        const TSegment& segment = spliced[s];
        if (!FSegments.empty()) {
            TSegment& last = FSegments.back();
            const int64_t end = s + 1 < spliced.size() ? spliced[s + 1].Start : End();
            const bool gaps = !last.Counted && !segment.Counted;
            if (gaps || (last.Counted && segment.Counted && end - last.Start <= BlockCharacters)) {
                if (gaps && last.Start + last.BreakFree == segment.Start)
                    last.BreakFree += segment.BreakFree;
                last.Rows += segment.Rows;
                last.Widest = std::max(last.Widest, segment.Widest);
                continue;
            }
        }
        FSegments.push_back(segment);
    }
    FFirstRows.resize(FSegments.size());
    FRowCount = FCountedCharacters = FCountedRows = 0;
    for (size_t s = 0; s < FSegments.size(); ++s) {
        FFirstRows[s] = FRowCount;
        FRowCount += FSegments[s].Rows;
        if (FSegments[s].Counted) {
            FCountedCharacters += EndOf(s) - FSegments[s].Start;
            FCountedRows += FSegments[s].Rows;
        }
    }
}

void TTextRows::WrapAnew()
{
    FCachedStart = -1;
    TSegments first;
    const int64_t next = Wrap(0, FirstPiece, first);
    Splice(0, FSegments.size(), first);
    if (next != End())
        Splice(FSegments.size(), FSegments.size(), {Gap(next, End(), first)});
}

void TTextRows::SetWrapWidth(int64_t AWidth)
{
    if (AWidth == FWrapWidth)
        return;
    FWrapWidth = AWidth;
    WrapAnew();
}

int64_t TTextRows::WrappedTo() const
{
    const auto gap = std::find_if(FSegments.begin(), FSegments.end(), [](const TSegment& ASegment) { return !ASegment.Counted; });
    return gap == FSegments.end() ? -1 : gap->Start;
}

bool TTextRows::WrapMore(int64_t ACharacters)
{
    const auto gap = std::find_if(FSegments.begin(), FSegments.end(), [](const TSegment& ASegment) { return !ASegment.Counted; });
    if (gap == FSegments.end())
        return false;
    const auto index = static_cast<size_t>(gap - FSegments.begin());
    const int64_t start = gap->Start, end = EndOf(index);
    TSegments counted;
    const int64_t next = Wrap(start, start + std::clamp<int64_t>(ACharacters, 1, end - start), counted);
    if (next < end)
        counted.push_back(Rest(Gap(next, end, counted), *gap));
    Splice(index, index + 1, counted);
    return !Wrapped();
}

size_t TTextRows::SegmentAt(int64_t APosition) const
{
    const auto after = std::upper_bound(FSegments.begin(), FSegments.end(), APosition, [](int64_t APoint, const TSegment& ASegment) { return APoint < ASegment.Start; });
    return static_cast<size_t>(std::max<std::ptrdiff_t>(1, after - FSegments.begin()) - 1);
}

size_t TTextRows::SegmentOfRow(int64_t AIndex) const
{
    const auto after = std::upper_bound(FFirstRows.begin(), FFirstRows.end(), AIndex);
    return static_cast<size_t>(std::max<std::ptrdiff_t>(1, after - FFirstRows.begin()) - 1);
}

void TTextRows::Open(size_t ASegment, int64_t APosition, int64_t AIndex) const
{
    const TSegment gap = FSegments[ASegment];
    const int64_t end = EndOf(ASegment);
    const char16_t* text = FDocument.Text().data();
    // A line's rows start at its start; a gap starts at a row's start. The CR of a CR LF around
    // APosition belongs to its line, whose start is found before it.
    const char16_t* before = text + std::max(gap.Start, APosition - 1);
    const char16_t* from = std::min(text + gap.Start + gap.BreakFree, before);
    const char16_t* lineBreak = LastCarriageReturn(from, before);
    // From a few screens of short lines before, within a piece, so that the rows in view above
    // APosition's are counted with it.
    const char16_t* near = text + std::max<int64_t>(from - text, APosition - FirstPiece);
    for (int64_t lines = 1; lineBreak && lines < IslandRows; ++lines) {
        const char16_t* earlier = LastCarriageReturn(std::min(near, lineBreak), lineBreak);
        if (!earlier)
            break;
        lineBreak = earlier;
    }
    const int64_t lineStart = lineBreak ? lineBreak - text + (lineBreak[1] == u'\n' ? 2 : 1) : gap.Start;
    TSegments opened;
    if (lineStart > gap.Start) {
        // Its share of the gap's estimate, no more than it takes for the row AIndex to fall after it.
        const double share = double(lineStart - gap.Start) / double(end - gap.Start);
        const int64_t rowsBefore = std::max<int64_t>(1, AIndex - FFirstRows[ASegment]);
        opened.push_back({gap.Start, std::clamp<int64_t>(static_cast<int64_t>(share * double(gap.Rows)), 1, rowsBefore), false, 0, std::min(gap.BreakFree, lineStart - gap.Start)});
    }
    const int64_t wanted = AIndex - FFirstRows[ASegment] - (opened.empty() ? 0 : opened.front().Rows);
    int64_t next = lineStart, rows = 0, rowsToPosition = -1;
    const auto add = [&](const TRow& ARow, int64_t ANext) {
        Add(opened, ARow);
        ++rows;
        next = ANext;
        if (rowsToPosition < 0 && next > APosition)
            rowsToPosition = rows;
    };
    if (FWrapWidth >= 0 && APosition - lineStart >= SummedAhead) // a pasted Base64 line
        next = WrapSummed(lineStart, APosition, [&](const TRow& ARow) { add(ARow, ARow.End); });
    do {
        int64_t after;
        const TRow row = NextRow(next, after);
        add(row, after);
    } while (next < end && (rowsToPosition < 0 || rows <= std::max(rowsToPosition, wanted) + IslandRows) && (rowsToPosition < 0 || next - APosition < FirstPiece));
    if (next < end)
        opened.push_back(Rest(Gap(next, end, opened), gap));
    Splice(ASegment, ASegment + 1, opened);
}

const std::vector<TRow>& TTextRows::RowsOf(size_t ASegment) const
{
    const int64_t start = FSegments[ASegment].Start, end = EndOf(ASegment);
    if (FCachedStart != start || FCachedEnd != end) {
        FCachedRows.clear();
        int64_t next = start;
        do
            FCachedRows.push_back(NextRow(next, next));
        while (next < end);
        FCachedStart = start;
        FCachedEnd = end;
    }
    return FCachedRows;
}

TRow TTextRows::Row(int64_t AIndex) const
{
    AIndex = ClampRow(AIndex);
    size_t segment = SegmentOfRow(AIndex);
    while (!FSegments[segment].Counted) {
        // Where the row would be were the gap's rows of equal length.
        const int64_t start = FSegments[segment].Start, end = EndOf(segment);
        const double share = double(AIndex - FFirstRows[segment]) / double(FSegments[segment].Rows);
        const int64_t position = std::clamp<int64_t>(start + static_cast<int64_t>(share * double(end - start)), start, end - 1);
        Open(segment, position, AIndex);
        AIndex = ClampRow(AIndex);
        segment = SegmentOfRow(AIndex);
    }
    const std::vector<TRow>& rows = RowsOf(segment);
    return rows[static_cast<size_t>(std::min<int64_t>(AIndex - FFirstRows[segment], static_cast<int64_t>(rows.size()) - 1))];
}

int64_t TTextRows::ClampRow(int64_t ARow) const
{
    return std::clamp<int64_t>(ARow, 0, FRowCount - 1);
}

int64_t TTextRows::RowOf(int64_t APosition) const
{
    APosition = std::clamp<int64_t>(APosition, 0, End() - 1);
    size_t segment = SegmentAt(APosition);
    if (!FSegments[segment].Counted) {
        // The row is estimated where it would be were the gap's rows of equal length.
        const double share = double(APosition - FSegments[segment].Start) / double(EndOf(segment) - FSegments[segment].Start);
        Open(segment, APosition, FFirstRows[segment] + static_cast<int64_t>(share * double(FSegments[segment].Rows)));
        segment = SegmentAt(APosition);
    }
    const std::vector<TRow>& rows = RowsOf(segment);
    const auto after = std::upper_bound(rows.begin(), rows.end(), APosition, [](int64_t APoint, const TRow& ARow) { return APoint < ARow.Start; });
    return FFirstRows[segment] + std::max<int64_t>(0, (after - rows.begin()) - 1);
}

void TTextRows::TextChanged(const TTextChange& AChange)
{
    // The segments are still those of the text before the change.
    FCachedStart = -1;
    const int64_t delta = AChange.Inserted - (AChange.End - AChange.Start);
    const int64_t changedEnd = AChange.Start + AChange.Inserted;
    const size_t count = FSegments.size();
    const auto oldStart = [&](size_t ASegment) { return ASegment < count ? FSegments[ASegment].Start : End() - delta; };
    const size_t changed = SegmentAt(AChange.Start);
    const TSegment segment = FSegments[changed];

    // A change within a gap that starts a line, clear of the line break before the next segment,
    // only makes it longer or shorter.
    const int64_t room = changed + 1 == count ? 1 : 2;
    if (!segment.Counted && segment.Start < AChange.Start && IsLineStart(segment.Start) && AChange.End <= oldStart(changed + 1) - room) {
        for (size_t s = changed + 1; s < count; ++s)
            FSegments[s].Start += delta;
        TSegment longer = Gap(segment.Start, EndOf(changed), {});
        longer.BreakFree = std::min(segment.BreakFree, AChange.Start - segment.Start);
        Splice(changed, changed + 1, {longer});
        return;
    }

    // A change can pull text up into the row above, or at a row's start into the one above that;
    // not across a line break.
    size_t first = changed;
    for (int back = 0; back < 2 && first > 0 && !(IsLineStart(FSegments[first].Start) && FSegments[first].Start < AChange.Start); ++back)
        --first;
    const int64_t from = FSegments[first].Start;
    bool countedToChange = true;
    for (size_t s = first; s <= changed; ++s)
        countedToChange = countedToChange && FSegments[s].Counted;
    const int64_t cutAt = (countedToChange ? AChange.Start : from) + FirstPiece;

    // Old segments that start after the change wrap the same again once a new row starts where one
    // of them does; from there on they are kept, shifted. Past a piece beyond the change the rest of
    // the line is left to a gap.
    size_t kept = first + 1;
    while (kept < count && FSegments[kept].Start < AChange.End)
        ++kept;
    TSegments fresh;
    int64_t next = from;
    for (;;) {
        Add(fresh, NextRow(next, next));
        if (next == End()) {
            kept = count;
            break;
        }
        if (next >= changedEnd) {
            while (kept < count && FSegments[kept].Start + delta < next)
                ++kept;
            if (kept < count && FSegments[kept].Start + delta == next)
                break;
        }
        if (next > cutAt) {
            while (kept < count && (FSegments[kept].Start + delta < next || !IsLineStart(FSegments[kept].Start + delta)))
                ++kept;
            fresh.push_back(Gap(next, kept < count ? FSegments[kept].Start + delta : End(), fresh));
            if (AChange.BreakFree && next >= AChange.Start)
                fresh.back().BreakFree = std::max<int64_t>(0, changedEnd - next);
            break;
        }
    }
    for (size_t s = kept; s < count; ++s)
        FSegments[s].Start += delta;
    Splice(first, kept, fresh);
}

int64_t TTextRows::XOf(int64_t ARow, int64_t APosition) const
{
    const TRow row = Row(ARow);
    int64_t x = 0;
    for (int64_t i = row.Start; i < std::min(APosition, row.End);) {
        int length = 1;
        x += FAdvances.At(Text(), i, x, length);
        i += length;
    }
    return x;
}

int64_t TTextRows::PositionAt(int64_t ARow, int64_t AX) const
{
    const TRow row = Row(ARow);
    int64_t x = 0;
    int64_t i = row.Start;
    while (i < row.End) {
        int length = 1;
        const int64_t advance = FAdvances.At(Text(), i, x, length);
        if (AX < x + advance / 2)
            return i;
        x += advance;
        i += length;
    }
    return row.End;
}

int64_t TTextRows::MaxWidth() const
{
    if (FWrapWidth >= 0)
        return FWrapWidth;
    int64_t widest = 0;
    for (const TSegment& segment : FSegments)
        widest = std::max(widest, segment.Widest);
    return widest;
}
