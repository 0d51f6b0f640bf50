#include "text/TextDocument.h"

#include <algorithm>

#include "platform/Characters.h"

namespace {

// A clone for AVX2 as well, chosen where the program loads: twice as fast as the baseline's
// 16-byte vectors on a 10 MB text.
__attribute__((target_clones("avx2", "default"))) bool HasLineBreak(const String& AText)
{
    // A Base64 line is megabytes long: checked in blocks of a fixed count without stopping early
    // within them, which compilers turn into vector code, so that the check runs at memory speed.
    constexpr size_t Block = 64;
    const char16_t* text = AText.data();
    const size_t size = AText.size();
    size_t i = 0;
    for (; i + Block <= size; i += Block) {
        unsigned breaks = 0;
        for (size_t k = 0; k < Block; ++k)
            breaks |= unsigned(text[i + k] == u'\r') | unsigned(text[i + k] == u'\n');
        if (breaks)
            return true;
    }
    for (; i < size; ++i)
        if (IsLineBreak(text[i]))
            return true;
    return false;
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
void TTextDocument::Change(const TTextChange& AChange, std::u16string_view AWith, TEditKind AKind, TApply&& AApply)
{
    for (TTextSubscriber* subscriber : FSubscribers)
        subscriber->TextChanging(AChange);
    Keep(AChange, AWith, AKind);
    AApply();
    for (TTextSubscriber* subscriber : FSubscribers)
        subscriber->TextChanged(AChange);
}

void TTextDocument::Keep(const TTextChange& AChange, std::u16string_view AWith, TEditKind AKind)
{
    if (AKind == TEditKind::Lines) {
        FUndo.reset();
    } else if (AKind == TEditKind::Typing && FUndoMergesTyping && FUndo && AChange.Start == AChange.End
               && FUndo->Start + static_cast<int64_t>(FUndo->Inserted.size()) == AChange.Start) {
        FUndo->Inserted += AWith;
    } else if (AChange.Start == 0 && AChange.End == Size() && AWith.empty()) {
        FUndo = TUndo {0, std::move(FText), String()}; // the whole text moves over, not copied
        FText.clear();
    } else {
        const auto start = static_cast<size_t>(AChange.Start);
        FUndo = TUndo {AChange.Start, FText.substr(start, static_cast<size_t>(AChange.End - AChange.Start)), String(AWith)};
    }
    FUndoMergesTyping = AKind == TEditKind::Typing;
}

void TTextDocument::Replace(int64_t AStart, int64_t AEnd, std::u16string_view AWith, TEditKind AKind)
{
    // The removed part may have moved to the undo already; replace takes no more than is there.
    Change({AStart, AEnd, static_cast<int64_t>(AWith.size())}, AWith, AKind,
        [&] { FText.replace(static_cast<size_t>(AStart), static_cast<size_t>(AEnd - AStart), AWith.data(), AWith.size()); });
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
        Change({0, 0, static_cast<int64_t>(AText.size())}, String(), TEditKind::Lines, [&] { FText.swap(AText); });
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
    const int64_t end = undo.Start + static_cast<int64_t>(undo.Inserted.size());
    const TTextChange change {undo.Start, end, static_cast<int64_t>(undo.Removed.size())};
    if (Size() == 0) // a cleared text comes back itself, not a copy
        Change(change, String(), TEditKind::Lines, [&] { FText.swap(undo.Removed); });
    else
        Change(change, undo.Removed, TEditKind::Lines, [&] { FText.replace(static_cast<size_t>(undo.Start), undo.Inserted.size(), undo.Removed); });
    FUndo = TUndo {undo.Start, std::move(undo.Inserted), Text().substr(static_cast<size_t>(undo.Start), static_cast<size_t>(change.Inserted))};
    FUndoMergesTyping = false;
    return std::pair {FUndo->Start, FUndo->Start + static_cast<int64_t>(FUndo->Inserted.size())};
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
    result.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i];
        if (IsLineBreak(c)) {
            result += u"\r\n";
            if (c == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n')
                ++i;
        } else {
            result.push_back(c);
        }
    }
    return result;
}
