#include "text/TextDocument.h"

#include <algorithm>

#include "platform/Characters.h"

namespace {

// Text is looked at in blocks of a fixed count without stopping early within them, which
// compilers turn into vector code; a Base64 line is megabytes long. The clones for AVX2, chosen
// where the program loads, are twice as fast as the baseline's 16-byte vectors.
constexpr size_t Block = 64;

// The first CR or LF from AFrom on, or AEnd.
__attribute__((target_clones("avx2", "default"))) const char16_t* FirstLineBreak(const char16_t* AFrom, const char16_t* AEnd)
{
    for (; AEnd - AFrom >= static_cast<std::ptrdiff_t>(Block); AFrom += Block) {
        unsigned breaks = 0;
        for (size_t k = 0; k < Block; ++k)
            breaks |= unsigned(AFrom[k] == u'\r') | unsigned(AFrom[k] == u'\n');
        if (breaks)
            break;
    }
    return std::find_if(AFrom, AEnd, IsLineBreak);
}

bool HasLineBreak(std::u16string_view AText)
{
    return FirstLineBreak(AText.data(), AText.data() + AText.size()) != AText.data() + AText.size();
}

// The length of AText once each lone CR and lone LF is a CR LF: every break takes two characters.
// Counted a block at a time in narrow counters, which vector code adds side by side.
__attribute__((target_clones("avx2", "default"))) size_t SizeWithCrLf(std::u16string_view AText)
{
    const char16_t* text = AText.data();
    const size_t size = AText.size();
    if (size == 0)
        return 0;
    size_t breaks = 0, pairs = 0, i = 0;
    for (; size - i > Block; i += Block) { // the character after the block is there to look at
        unsigned blockBreaks = 0, blockPairs = 0;
        for (size_t k = 0; k < Block; ++k) {
            const bool cr = text[i + k] == u'\r';
            blockBreaks += unsigned(cr) | unsigned(text[i + k] == u'\n');
            blockPairs += unsigned(cr) & unsigned(text[i + k + 1] == u'\n');
        }
        breaks += blockBreaks;
        pairs += blockPairs;
    }
    for (; i + 1 < size; ++i) {
        const bool cr = text[i] == u'\r';
        breaks += size_t(cr) | size_t(text[i] == u'\n');
        pairs += size_t(cr) & size_t(text[i + 1] == u'\n');
    }
    breaks += IsLineBreak(text[size - 1]);
    return size + breaks - 2 * pairs;
}

// Copies AText to ATarget, a block at a time while its blocks hold no CR or LF; answers whether
// AText held none, having copied part of it when it did.
__attribute__((target_clones("avx2", "default"))) bool CopyWithoutLineBreak(std::u16string_view AText, char16_t* ATarget)
{
    const char16_t* from = AText.data();
    const char16_t* const end = from + AText.size();
    for (; end - from >= static_cast<std::ptrdiff_t>(Block); from += Block, ATarget += Block) {
        unsigned breaks = 0;
        for (size_t k = 0; k < Block; ++k) {
            breaks |= unsigned(from[k] == u'\r') | unsigned(from[k] == u'\n');
            ATarget[k] = from[k];
        }
        if (breaks)
            return false;
    }
    if (std::any_of(from, end, IsLineBreak))
        return false;
    std::copy(from, end, ATarget);
    return true;
}

// AText with [AStart, AEnd) replaced by AInserted characters that AWrite puts at the pointer it is
// given, into AResult, a new buffer that grows as the text's own would; false, and AResult of no
// use, when AWrite answers false.
template <class TWrite>
bool Spliced(const String& AText, size_t AStart, size_t AEnd, size_t AInserted, TWrite&& AWrite, String& AResult)
{
    bool written = false;
    const size_t size = AText.size() - (AEnd - AStart) + AInserted;
    AResult.reserve(std::max(size, 2 * AText.capacity()));
    AResult.resize_and_overwrite(size, [&](char16_t* ATarget, size_t) {
        written = AWrite(ATarget + AStart);
        if (!written)
            return size_t(0);
        std::copy(AText.begin(), AText.begin() + static_cast<std::ptrdiff_t>(AStart), ATarget);
        std::copy(AText.begin() + static_cast<std::ptrdiff_t>(AEnd), AText.end(), ATarget + AStart + AInserted);
        return size;
    });
    return written;
}

// Writes AText to ATarget, each line break as CR LF: blocks without a break are copied whole,
// the block with one a character at a time, so that dense breaks cost no more than sparse ones.
void CopyWithCrLf(std::u16string_view AText, char16_t* ATarget)
{
    const char16_t* from = AText.data();
    const char16_t* const end = from + AText.size();
    while (from < end) {
        const char16_t* lineBreak = FirstLineBreak(from, end);
        ATarget = std::copy(from, lineBreak, ATarget);
        const char16_t* const blockEnd = lineBreak + std::min<std::ptrdiff_t>(Block, end - lineBreak);
        for (from = lineBreak; from < blockEnd; ++from) {
            if (!IsLineBreak(*from)) {
                *ATarget++ = *from;
                continue;
            }
            if (*from == u'\r' && from + 1 < end && from[1] == u'\n')
                ++from;
            *ATarget++ = u'\r';
            *ATarget++ = u'\n';
        }
    }
}

} // namespace

int64_t TTextChange::Follow(int64_t APosition) const
{
    if (APosition > End || (APosition == End && End > Start))
        return APosition + Inserted - (End - Start);
    return std::min(APosition, Start);
}

void TTextDocument::Unsubscribe(TTextSubscriber& ASubscriber) const
{
    FSubscribers.erase(std::remove(FSubscribers.begin(), FSubscribers.end(), &ASubscriber), FSubscribers.end());
}

template <class TApply>
void TTextDocument::Change(const TTextChange& AChange, TEditKind AKind, TApply&& AApply)
{
    for (TTextSubscriber* subscriber : FSubscribers)
        subscriber->TextChanging(AChange);
    Keep(AChange, AKind);
    AApply();
    for (TTextSubscriber* subscriber : FSubscribers)
        subscriber->TextChanged(AChange);
}

void TTextDocument::Keep(const TTextChange& AChange, TEditKind AKind)
{
    if (AKind == TEditKind::Lines) {
        FUndo.reset();
    } else if (AKind == TEditKind::Typing && FUndoMergesTyping && FUndo && AChange.Start == AChange.End
               && FUndo->Start + FUndo->Inserted == AChange.Start) {
        FUndo->Inserted += AChange.Inserted;
    } else if (AChange.Start == 0 && AChange.End == Size()) {
        FUndo = TUndo {0, std::move(FText), AChange.Inserted}; // the whole text moves over, not copied
        FText.clear();
    } else {
        const auto start = static_cast<size_t>(AChange.Start);
        FUndo = TUndo {AChange.Start, FText.substr(start, static_cast<size_t>(AChange.End - AChange.Start)), AChange.Inserted};
    }
    FUndoMergesTyping = AKind == TEditKind::Typing;
}

void TTextDocument::Replace(int64_t AStart, int64_t AEnd, std::u16string_view AWith, TEditKind AKind)
{
    // The removed part may have moved to the undo already; replace takes no more than is there.
    Change({AStart, AEnd, static_cast<int64_t>(AWith.size())}, AKind,
        [&] { FText.replace(static_cast<size_t>(AStart), static_cast<size_t>(AEnd - AStart), AWith.data(), AWith.size()); });
}

int64_t TTextDocument::ReplaceWithCrLf(int64_t AStart, int64_t AEnd, std::u16string_view AWith, TEditKind AKind)
{
    const auto start = static_cast<size_t>(AStart), end = static_cast<size_t>(AEnd);
    if (AKind != TEditKind::Typing)
        FUndo.reset(); // replaced by this edit's: its memory goes before the new text takes some
    if (FText.size() - (end - start) + AWith.size() > FText.capacity()) {
        // Outgrowing its room, the text is written anew anyway: AWith is copied in the pass that
        // looks for its line breaks, and counted before only when it has one (Base64 has none).
        String text;
        const auto copy = [&](char16_t* ATarget) { return CopyWithoutLineBreak(AWith, ATarget); };
        if (Spliced(FText, start, end, AWith.size(), copy, text)) {
            Change({AStart, AEnd, static_cast<int64_t>(AWith.size()), true}, AKind, [&] { FText = std::move(text); });
            return static_cast<int64_t>(AWith.size());
        }
    }
    const size_t inserted = SizeWithCrLf(AWith);
    Change({AStart, AEnd, static_cast<int64_t>(inserted)}, AKind, [&] {
        // The removed part may have moved to the undo already: no more is taken than is there.
        const size_t size = FText.size(), to = std::min(end, size), from = std::min(start, to);
        const size_t tail = size - to, changed = from + inserted + tail;
        // The room is made by moving the rest along and filled once, without zeros first.
        FText.resize_and_overwrite(std::max(size, changed), [&](char16_t* AText, size_t) {
            std::char_traits<char16_t>::move(AText + from + inserted, AText + to, tail);
            CopyWithCrLf(AWith, AText + from);
            return changed;
        });
    });
    return static_cast<int64_t>(inserted);
}

void TTextDocument::Clear()
{
    Replace(0, Size(), String(), TEditKind::Edit);
    FText.shrink_to_fit(); // gives back the memory of a large text before the next one comes
}

void TTextDocument::AddLine(String&& AText)
{
    if (HasLineBreak(AText))
        AText = WithCrLf(AText);
    const int64_t end = Size();
    if (end == 0) {
        AText += u"\r\n"; // in place when the text was made with room for it
        Change({0, 0, static_cast<int64_t>(AText.size())}, TEditKind::Lines, [&] { FText.swap(AText); });
        return;
    }
    const bool ended = FText.ends_with(u"\r\n");
    const size_t size = FText.size() + (ended ? 0 : 2) + AText.size() + 2;
    if (size > FText.capacity())
        FText.reserve(std::max(size, FText.capacity() + FText.capacity() / 2));
    if (!ended)
        Replace(end, end, u"\r\n", TEditKind::Lines);
    const int64_t at = Size();
    Replace(at, at, AText, TEditKind::Lines);
    const int64_t last = Size();
    Replace(last, last, u"\r\n", TEditKind::Lines);
}

std::optional<std::pair<int64_t, int64_t>> TTextDocument::Undo()
{
    if (!FUndo)
        return std::nullopt;
    TUndo undo = std::move(*FUndo);
    const int64_t end = undo.Start + undo.Inserted;
    const TTextChange change {undo.Start, end, static_cast<int64_t>(undo.Removed.size())};
    String taken; // what the undo takes out, for undoing the undo
    Change(change, TEditKind::Lines, [&] {
        if (undo.Start == 0 && end == Size()) { // a text replaced whole comes back itself, not a copy
            taken = std::move(FText);
            FText = std::move(undo.Removed);
        } else {
            taken = FText.substr(static_cast<size_t>(undo.Start), static_cast<size_t>(undo.Inserted));
            FText.replace(static_cast<size_t>(undo.Start), static_cast<size_t>(undo.Inserted), undo.Removed);
        }
    });
    FUndo = TUndo {undo.Start, std::move(taken), change.Inserted};
    FUndoMergesTyping = false;
    return std::pair {undo.Start, undo.Start + change.Inserted};
}

int64_t TTextDocument::Snap(int64_t APosition) const
{
    const auto size = Size();
    APosition = std::clamp<int64_t>(APosition, 0, size);
    if (APosition > 0 && APosition < size) {
        const char16_t before = FText[static_cast<size_t>(APosition - 1)];
        const char16_t after = FText[static_cast<size_t>(APosition)];
        const bool insideLineBreak = before == u'\r' && after == u'\n';
        const bool insidePair = IsHighSurrogate(before) && IsLowSurrogate(after);
        if (insideLineBreak || insidePair)
            --APosition;
    }
    return APosition;
}

int64_t TTextDocument::NextBoundary(int64_t APosition) const
{
    const auto size = Size();
    if (APosition >= size)
        return size;
    // Snap moves a position inside a CR LF or a surrogate pair back to its start.
    return APosition + 2 <= size && Snap(APosition + 1) == APosition ? APosition + 2 : APosition + 1;
}

int64_t TTextDocument::PreviousBoundary(int64_t APosition) const
{
    return APosition <= 0 ? 0 : Snap(APosition - 1);
}

int64_t TTextDocument::WordStart(int64_t APosition) const
{
    if (FText.empty())
        return 0;
    APosition = std::clamp<int64_t>(APosition, 0, Size());
    if (APosition >= Size())
        --APosition;
    const bool blank = IsBlank(FText[static_cast<size_t>(APosition)]);
    while (APosition > 0) {
        const char16_t c = FText[static_cast<size_t>(APosition - 1)];
        if (IsLineBreak(c) || IsBlank(c) != blank)
            break;
        --APosition;
    }
    return APosition;
}

int64_t TTextDocument::WordEnd(int64_t APosition) const
{
    const auto size = Size();
    APosition = std::max<int64_t>(0, APosition);
    if (APosition >= size)
        return size;
    const bool blank = IsBlank(FText[static_cast<size_t>(APosition)]);
    while (APosition < size) {
        const char16_t c = FText[static_cast<size_t>(APosition)];
        if (IsLineBreak(c) || IsBlank(c) != blank)
            break;
        ++APosition;
    }
    return APosition;
}

String TTextDocument::WithCrLf(const String& AText)
{
    if (!HasLineBreak(AText))
        return AText;
    String result;
    const size_t size = SizeWithCrLf(AText);
    result.resize_and_overwrite(size, [&](char16_t* ATarget, size_t) {
        CopyWithCrLf(AText, ATarget);
        return size;
    });
    return result;
}
