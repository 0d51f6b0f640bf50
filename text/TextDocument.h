#pragma once
// The text of a text area, apart from any view of it: CR LF line breaks, edits, one level of undo
// (a run of typed characters undone together), the positions a caret may take and word
// boundaries. Views follow it by subscribing to its changes.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/String.h"

// One change: the characters [Start, End) of the text before it became Inserted characters.
struct TTextChange {
    int64_t Start;
    int64_t End;
    int64_t Inserted;
    // The inserted characters are known to hold no CR or LF (a Base64 paste), which spares the
    // rows a search for line breaks through megabytes.
    bool BreakFree = false;

    // Where a position of the text before the change is after it: after the change it moves with
    // the text; where text is only inserted it stays.
    int64_t Follow(int64_t APosition) const;
};

class TTextSubscriber {
public:
    virtual ~TTextSubscriber() = default;
    // Before the change is made: the document still holds the old text.
    virtual void TextChanging(const TTextChange& AChange) { (void)AChange; }
    virtual void TextChanged(const TTextChange& AChange) = 0;
};

enum class TEditKind {
    Lines,  // by the program: clears what could be undone
    Typing, // one typed character: runs of them are undone together
    Edit,   // any other edit by the user
};

class TTextDocument {
public:
    const String& Text() const { return FText; }
    int64_t Size() const { return static_cast<int64_t>(FText.size()); }

    // Subscribers hear of changes in the order they subscribed; following the text changes
    // nothing of it.
    void Subscribe(TTextSubscriber& ASubscriber) const { FSubscribers.push_back(&ASubscriber); }
    void Unsubscribe(TTextSubscriber& ASubscriber) const;

    // Replaces [AStart, AEnd) by AWith as it is; the caller puts both on character boundaries.
    // AWith is no part of the text: a text replaced whole moves to the undo.
    void Replace(int64_t AStart, int64_t AEnd, std::u16string_view AWith, TEditKind AKind);
    // The same with every line break of AWith made CR LF on its way into the text, with no copy
    // between; answers the characters put in.
    int64_t ReplaceWithCrLf(int64_t AStart, int64_t AEnd, std::u16string_view AWith, TEditKind AKind);
    // Removes the whole text, which an undo brings back, and gives back its memory.
    void Clear();
    // Appends AText as a line of its own, each of its line breaks made CR LF, followed by CR LF;
    // an empty document takes the text over without copying it.
    void AddLine(String&& AText);

    bool CanUndo() const { return FUndo.has_value(); }
    // Takes the last edit back (a second undo takes the undo back); answers the text it put in
    // its place, as [start, end), or nothing when there was nothing to undo.
    std::optional<std::pair<int64_t, int64_t>> Undo();

    // APosition clamped to the text, moved back to the start of a CR LF or a surrogate pair
    // when it falls inside one.
    int64_t Snap(int64_t APosition) const;
    int64_t NextBoundary(int64_t APosition) const;
    int64_t PreviousBoundary(int64_t APosition) const;
    // The run of blanks or of other characters around APosition, within its line.
    int64_t WordStart(int64_t APosition) const;
    int64_t WordEnd(int64_t APosition) const;

    // Every line break of AText, CR LF, a lone CR or a lone LF, as CR LF.
    static String WithCrLf(const String& AText);

private:
    // The inserted characters are in the text until the undo takes them out: only their count is kept.
    struct TUndo {
        int64_t Start;
        String Removed;
        int64_t Inserted;
    };

    // The one way the text changes: subscribers hear before and after, the undo is kept.
    template <class TApply>
    void Change(const TTextChange& AChange, TEditKind AKind, TApply&& AApply);
    void Keep(const TTextChange& AChange, TEditKind AKind);

    String FText;
    mutable std::vector<TTextSubscriber*> FSubscribers;
    std::optional<TUndo> FUndo;
    bool FUndoMergesTyping = false;
};
