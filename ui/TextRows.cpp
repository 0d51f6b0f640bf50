#include "ui/TextRows.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int64_t Unit = 64;

// The values of AFresh in place of AValues[AFirst, AEnd).
template <class TValue>
void Splice(std::vector<int64_t>& AValues, std::ptrdiff_t AFirst, std::ptrdiff_t AEnd, const std::vector<TRow>& AFresh, TValue AValue)
{
    const auto replaced = AEnd - AFirst;
    const auto freshCount = static_cast<std::ptrdiff_t>(AFresh.size());
    const auto from = AValues.begin() + AFirst;
    if (freshCount > replaced)
        AValues.insert(from + replaced, static_cast<size_t>(freshCount - replaced), 0);
    else
        AValues.erase(from + freshCount, from + replaced);
    std::transform(AFresh.begin(), AFresh.end(), AValues.begin() + AFirst, AValue);
}

} // namespace

TAdvances::TAdvances(const QFont& AFont)
    : FMetrics(AFont)
    , FBasic(0x10000, -1)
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
    return FBasic[ACharacter] = Measure(QString(QChar(ACharacter)));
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
    WrapAll();
    FDocument.Subscribe(*this);
}

TTextRows::~TTextRows()
{
    FDocument.Unsubscribe(*this);
}

TRow TTextRows::NextRow(int64_t AStart, int64_t& ANext, int64_t& ASeen) const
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
        // A run of characters already measured that are no blanks, line breaks or surrogates
        // takes the shortest way: a Base64 line is one such run.
        for (int64_t advance; i < size && text[i] > u' ' && text[i] < 0xD800 && (advance = FAdvances.Measured(text[i])) >= 0 && x + advance <= limit; ++i)
            x += advance;
        if (i == size)
            break;
        const char16_t c = text[i];
        int length = 1;
        int64_t advance;
        // Letters, digits and signs of the basic plane take the short way; a Base64 line is all such.
        if (c > u' ' && c < 0xD800) {
            advance = FAdvances.Basic(c);
        } else {
            if (c == u'\r') {
                ANext = i + 1 < size && text[i + 1] == u'\n' ? i + 2 : i + 1;
                ASeen = std::min(i + 2, size);
                return {AStart, i, x};
            }
            advance = FAdvances.At(whole, i, x, length);
        }
        if (x + advance > limit && i > AStart) {
            ASeen = i + length;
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
    ANext = -1;
    ASeen = size;
    return {AStart, size, x};
}

void TTextRows::WrapOne() const
{
    int64_t seen = 0;
    const TRow row = NextRow(FNext, FNext, seen);
    FStarts.push_back(row.Start);
    if (FWrapWidth < 0)
        FWidths.push_back(row.Width);
    FSeen = std::max(FSeen, seen);
}

bool TTextRows::WrapMore(int64_t ACharacters)
{
    if (FNext < 0)
        return false;
    const int64_t until = ACharacters >= INT64_MAX - FNext ? INT64_MAX : FNext + std::max<int64_t>(ACharacters, 1);
    while (FNext >= 0 && FNext < until)
        WrapOne();
    return FNext >= 0;
}

void TTextRows::WrapAll()
{
    FStarts.clear();
    FWidths.clear();
    FNext = 0;
    FSeen = 0;
    WrapMore(FirstPiece);
}

void TTextRows::SetWrapWidth(int64_t AWidth)
{
    if (AWidth == FWrapWidth)
        return;
    FWrapWidth = AWidth;
    WrapAll();
}

int64_t TTextRows::RowCount() const
{
    const auto rows = static_cast<int64_t>(FStarts.size());
    if (FNext < 0)
        return rows;
    // The rest at the length the wrapped rows have on average: at least one more row.
    const int64_t rest = static_cast<int64_t>(FDocument.Text().size()) - FNext;
    return rows + std::max<int64_t>(1, rest / std::max<int64_t>(1, FNext / rows));
}

TRow TTextRows::Row(int64_t AIndex) const
{
    const auto index = static_cast<size_t>(ClampRow(AIndex));
    const String& text = FDocument.Text();
    const int64_t start = FStarts[index];
    // A row ends where the next starts, less the line break between them.
    int64_t end = index + 1 < FStarts.size() ? FStarts[index + 1] : FNext;
    if (end < 0)
        end = static_cast<int64_t>(text.size());
    else if (end - 2 >= start && text[static_cast<size_t>(end - 2)] == u'\r' && text[static_cast<size_t>(end - 1)] == u'\n')
        end -= 2;
    else if (end - 1 >= start && text[static_cast<size_t>(end - 1)] == u'\r')
        end -= 1;
    int64_t width = 0;
    if (FWrapWidth < 0) {
        width = FWidths[index];
    } else {
        for (int64_t i = start; i < end;) { // no wider than the wrap width
            int length = 1;
            width += FAdvances.At(text, i, width, length);
            i += length;
        }
    }
    return {start, end, width};
}

int64_t TTextRows::ClampRow(int64_t ARow) const
{
    while (ARow >= static_cast<int64_t>(FStarts.size()) && FNext >= 0)
        WrapOne();
    return std::clamp<int64_t>(ARow, 0, static_cast<int64_t>(FStarts.size()) - 1);
}

int64_t TTextRows::WrappedRowOf(int64_t APosition) const
{
    const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), APosition);
    return std::max<int64_t>(0, (after - FStarts.begin()) - 1);
}

int64_t TTextRows::RowOf(int64_t APosition) const
{
    while (FNext >= 0 && FNext <= APosition)
        WrapOne();
    return WrappedRowOf(APosition);
}

void TTextRows::TextChanged(const TTextChange& AChange)
{
    // The rows are still those of the text before the change. A change after all the characters
    // they depend on leaves them as they are.
    const bool wasWrapped = FNext < 0;
    if (!wasWrapped && AChange.Start >= FSeen)
        return;
    const int64_t oldNext = FNext, oldSeen = FSeen;
    // Wrapping restarts one row early: a change at a row's start can pull text up into the row above.
    int64_t first = WrappedRowOf(AChange.Start);
    if (first > 0 && Row(first - 1).End == FStarts[static_cast<size_t>(first)])
        --first;
    const int64_t delta = AChange.Inserted - (AChange.End - AChange.Start);
    const int64_t changedEnd = AChange.Start + AChange.Inserted;

    // Old rows that start after the change wrap the same again once a new row starts where one
    // of them does; from there on the old rows are kept, shifted. Past the rows wrapped before, or
    // a piece beyond the change, the rest is left to be wrapped later.
    auto kept = std::lower_bound(FStarts.begin() + first + 1, FStarts.end(), AChange.End);
    std::vector<TRow> fresh;
    int64_t next = FStarts[static_cast<size_t>(first)];
    int64_t seen = 0;
    FSeen = 0;
    bool cut = false; // the rows end before the text does
    do {
        fresh.push_back(NextRow(next, next, seen));
        FSeen = std::max(FSeen, seen);
        if (next < 0) {
            kept = FStarts.end();
            break;
        }
        if (next >= changedEnd) {
            while (kept != FStarts.end() && *kept + delta < next)
                ++kept;
            if (kept != FStarts.end() && *kept + delta == next)
                break;
            if (!wasWrapped && kept == FStarts.end() && next >= oldNext + delta) {
                cut = true;
                break;
            }
        }
        if (next > AChange.Start + FirstPiece) {
            kept = FStarts.end();
            cut = true;
            break;
        }
    } while (true);
    if (next < 0) {
        FNext = -1;
    } else if (cut) {
        FNext = next;
    } else if (!wasWrapped) { // met a kept row: those beyond it are as they were, shifted
        FNext = oldNext + delta;
        FSeen = std::max(FSeen, oldSeen + delta);
    }

    for (auto start = kept; start != FStarts.end(); ++start)
        *start += delta;
    const auto keptIndex = kept - FStarts.begin();
    Splice(FStarts, first, keptIndex, fresh, [](const TRow& ARow) { return ARow.Start; });
    if (FWrapWidth < 0)
        Splice(FWidths, first, keptIndex, fresh, [](const TRow& ARow) { return ARow.Width; });
}

int64_t TTextRows::XOf(int64_t ARow, int64_t APosition)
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

int64_t TTextRows::PositionAt(int64_t ARow, int64_t AX)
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
    return FWidths.empty() ? 0 : *std::max_element(FWidths.begin(), FWidths.end());
}
