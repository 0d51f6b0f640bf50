#pragma once
// The caret and the selection of a text area, apart from any view: the caret and the anchor where
// the selection began, both always on character boundaries of the document, moved only through
// here. A view keeps with it which side of a wrap the caret shows on and the column kept while
// moving up and down, which every other move forgets.
#include <algorithm>
#include <cstdint>

#include "text/TextDocument.h"

class TCaretModel {
public:
    explicit TCaretModel(const TTextDocument& ADocument) : FDocument(ADocument) {}

    int64_t Position() const { return FCaret; }
    int64_t Anchor() const { return FAnchor; }
    int64_t SelectionStart() const { return std::min(FAnchor, FCaret); }
    int64_t SelectionEnd() const { return std::max(FAnchor, FCaret); }
    bool HasSelection() const { return FAnchor != FCaret; }
    // At the end of a wrapped row rather than at the start of the next, where both are one place.
    bool AtRowEnd() const { return FAtRowEnd; }
    // The x kept while moving up and down; negative when none is.
    int64_t DesiredX() const { return FDesiredX; }

    // The caret to APosition, the anchor with it unless AExtend: snapped to a character boundary.
    void MoveTo(int64_t APosition, bool AExtend);
    // The anchor to AAnchor and the caret to APosition, both snapped.
    void Select(int64_t AAnchor, int64_t APosition);
    void SetAtRowEnd(bool AAtRowEnd) { FAtRowEnd = AAtRowEnd; }
    void SetDesiredX(int64_t AX) { FDesiredX = AX; }
    // Where caret and anchor are after AChange of the document.
    void Follow(const TTextChange& AChange);

private:
    const TTextDocument& FDocument;
    int64_t FAnchor = 0;
    int64_t FCaret = 0;
    bool FAtRowEnd = false;
    int64_t FDesiredX = -1;
};
