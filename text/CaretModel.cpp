/*
 * Keeps a caret and its selection anchor on snapped document positions; each move clears the
 * remembered column and row-end flag, and each edit shifts both ends.
 */
#include "text/CaretModel.h"

void TCaretModel::MoveTo(int64_t APosition, bool AExtend)
{
    FCaret = FDocument.Snap(APosition);
    if (!AExtend)
        FAnchor = FCaret;
    FAtRowEnd = false;
    FDesiredX = -1;
}

void TCaretModel::Select(int64_t AAnchor, int64_t APosition)
{
    FAnchor = FDocument.Snap(AAnchor);
    MoveTo(APosition, true);
}

void TCaretModel::Follow(const TTextChange& AChange)
{
    FAnchor = AChange.Follow(FAnchor);
    FCaret = AChange.Follow(FCaret);
}
