#include "ui/TextRows.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int64_t Unit = 64;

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
    FRows.push_back(NextRow(FNext, FNext, seen));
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
    FRows.clear();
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
    const auto rows = static_cast<int64_t>(FRows.size());
    if (FNext < 0)
        return rows;
    // The rest at the length the wrapped rows have on average: at least one more row.
    const int64_t rest = static_cast<int64_t>(FDocument.Text().size()) - FNext;
    return rows + std::max<int64_t>(1, rest / std::max<int64_t>(1, FNext / rows));
}

const TRow& TTextRows::Row(int64_t AIndex) const
{
    return FRows[static_cast<size_t>(ClampRow(AIndex))];
}

int64_t TTextRows::ClampRow(int64_t ARow) const
{
    while (ARow >= static_cast<int64_t>(FRows.size()) && FNext >= 0)
        WrapOne();
    return std::clamp<int64_t>(ARow, 0, static_cast<int64_t>(FRows.size()) - 1);
}

int64_t TTextRows::WrappedRowOf(int64_t APosition) const
{
    const auto after = std::upper_bound(FRows.begin(), FRows.end(), APosition, [](int64_t APos, const TRow& ARow) {
        return APos < ARow.Start;
    });
    return std::max<int64_t>(0, (after - FRows.begin()) - 1);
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
    if (first > 0 && FRows[static_cast<size_t>(first - 1)].End == FRows[static_cast<size_t>(first)].Start)
        --first;
    const int64_t delta = AChange.Inserted - (AChange.End - AChange.Start);
    const int64_t changedEnd = AChange.Start + AChange.Inserted;

    // Old rows that start after the change wrap the same again once a new row starts where one
    // of them does; from there on the old rows are kept, shifted. Past the rows wrapped before, or
    // a piece beyond the change, the rest is left to be wrapped later.
    auto kept = std::lower_bound(FRows.begin() + first + 1, FRows.end(), AChange.End, [](const TRow& ARow, int64_t APosition) {
        return ARow.Start < APosition;
    });
    std::vector<TRow> fresh;
    int64_t next = FRows[static_cast<size_t>(first)].Start;
    int64_t seen = 0;
    FSeen = 0;
    bool cut = false; // the rows end before the text does
    do {
        fresh.push_back(NextRow(next, next, seen));
        FSeen = std::max(FSeen, seen);
        if (next < 0) {
            kept = FRows.end();
            break;
        }
        if (next >= changedEnd) {
            while (kept != FRows.end() && kept->Start + delta < next)
                ++kept;
            if (kept != FRows.end() && kept->Start + delta == next)
                break;
            if (!wasWrapped && kept == FRows.end() && next >= oldNext + delta) {
                cut = true;
                break;
            }
        }
        if (next > AChange.Start + FirstPiece) {
            kept = FRows.end();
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

    for (auto row = kept; row != FRows.end(); ++row) {
        row->Start += delta;
        row->End += delta;
    }
    const auto from = FRows.begin() + first;
    const auto keptIndex = kept - FRows.begin();
    const auto replaced = keptIndex - first;
    const auto freshCount = static_cast<std::ptrdiff_t>(fresh.size());
    if (freshCount > replaced)
        FRows.insert(from + replaced, freshCount - replaced, TRow {});
    else
        FRows.erase(from + freshCount, from + replaced);
    std::copy(fresh.begin(), fresh.end(), FRows.begin() + first);
}

int64_t TTextRows::XOf(int64_t ARow, int64_t APosition)
{
    const TRow& row = Row(ARow);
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
    const TRow& row = Row(ARow);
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
    int64_t width = 0;
    for (const TRow& row : FRows)
        width = std::max(width, row.Width);
    return width;
}
