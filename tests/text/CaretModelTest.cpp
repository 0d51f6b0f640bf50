#include <gtest/gtest.h>

#include "text/CaretModel.h"

// The caret and the anchor only ever land on character boundaries, however they are moved, and
// follow the text's changes; moves forget the row end and the column kept while moving up and down.
TEST(CaretModelTest, MovesLandOnCharacterBoundariesAndFollowChanges)
{
    TTextDocument document;
    document.Replace(0, 0, u"ab\r\nc\U0001F600d", TEditKind::Lines); // a b CR LF c (pair) d
    TCaretModel caret(document);
    struct TCase {
        const char* Name;
        int64_t Anchor, Position;
        int64_t SnappedAnchor, SnappedPosition;
    };
    const TCase cases[] = {
        {"inside CR LF", 1, 3, 1, 2},
        {"inside a pair", 6, 0, 5, 0},
        {"beyond the end", -4, 100, 0, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        caret.Select(c.Anchor, c.Position);
        EXPECT_EQ(caret.Anchor(), c.SnappedAnchor);
        EXPECT_EQ(caret.Position(), c.SnappedPosition);
        caret.MoveTo(c.Position, false);
        EXPECT_EQ(caret.Anchor(), caret.Position());
    }
    caret.SetAtRowEnd(true);
    caret.SetDesiredX(40);
    caret.MoveTo(4, true);
    EXPECT_FALSE(caret.AtRowEnd());
    EXPECT_LT(caret.DesiredX(), 0);

    caret.Select(1, 7); // "b" to "d"
    document.Replace(0, 1, u"xyz", TEditKind::Edit);
    caret.Follow({0, 1, 3});
    EXPECT_EQ(caret.Anchor(), 3);
    EXPECT_EQ(caret.Position(), 9);
    EXPECT_EQ(caret.SelectionStart(), 3);
}
