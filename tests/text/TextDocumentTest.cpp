/*
 * Tests TTextDocument: edits and how undo groups them, line breaks turned into CR LF, caret
 * boundaries, word bounds, change notices and positions that follow a change. The table cases
 * replay steps on a fresh document and check the whole text after every step. The CR LF tests
 * compare the document against ReferenceWithCrLf, a character-by-character conversion, over random
 * and specially placed inputs. They then undo twice, to show that a replacement and its undo are
 * each one step. Some tests compare buffer addresses to show that large texts are moved into the
 * document and back out of the undo, not copied.
 */
#include <gtest/gtest.h>

#include "text/TextDocument.h"

#include <random>

namespace {

// One action on the document and the whole text expected after it. Start, End, With and Kind are
// read only by the actions that use them, so the Undo and Clear steps carry placeholders.
struct TStep {
    enum { Replace, Undo, Clear, AddLine } Action;
    int64_t Start = 0;
    int64_t End = 0;
    const char16_t* With = u"";
    TEditKind Kind = TEditKind::Edit;
    // Compared with Text() right after the step, so each case checks the document at every step
    // and not only at its end.
    const char16_t* Text; // after the step
};

// A named sequence of steps, replayed on a fresh document; SCOPED_TRACE shows the name when a step
// fails.
struct TEditCase {
    const char* Name;
    std::vector<TStep> Steps;
};

// Sends one step to the matching document call. AddLine gets a String built from With, and the
// result of Undo is dropped because only the text is checked.
void Apply(TTextDocument& ADocument, const TStep& AStep)
{
    switch (AStep.Action) {
    case TStep::Replace: ADocument.Replace(AStep.Start, AStep.End, AStep.With, AStep.Kind); break;
    case TStep::Undo: ADocument.Undo(); break;
    case TStep::Clear: ADocument.Clear(); break;
    case TStep::AddLine: ADocument.AddLine(String(AStep.With)); break;
    }
}

} // namespace

TEST(TextDocumentTest, EditsAndTheirUndo)
{
    using S = TStep;
    // The second Undo in the first case brings back all three typed characters at once, so an undo
    // right after an undo reverses it. Typing at 0 after "ab" does not continue the run that ended
    // at 2, so the undo removes only "x". Lines edits and AddLine leave nothing to undo, but Clear
    // does. In the CR LF case, AddLine puts a CR LF before "e" because the text no longer ends
    // with one.
    const TEditCase cases[] = {
        {"typed characters are undone together, and the undo undone",
            {{S::Replace, 0, 0, u"a", TEditKind::Typing, u"a"}, {S::Replace, 1, 1, u"b", TEditKind::Typing, u"ab"},
                {S::Replace, 2, 2, u"c", TEditKind::Typing, u"abc"}, {S::Undo, 0, 0, u"", {}, u""}, {S::Undo, 0, 0, u"", {}, u"abc"}}},
        {"typing elsewhere starts a new run",
            {{S::Replace, 0, 0, u"ab", TEditKind::Typing, u"ab"}, {S::Replace, 0, 0, u"x", TEditKind::Typing, u"xab"},
                {S::Undo, 0, 0, u"", {}, u"ab"}}},
        {"an edit ends a run of typing",
            {{S::Replace, 0, 0, u"ab", TEditKind::Typing, u"ab"}, {S::Replace, 1, 2, u"", TEditKind::Edit, u"a"},
                {S::Replace, 1, 1, u"c", TEditKind::Typing, u"ac"}, {S::Undo, 0, 0, u"", {}, u"a"}}},
        {"the program's lines leave nothing to undo",
            {{S::Replace, 0, 0, u"mine", TEditKind::Typing, u"mine"}, {S::AddLine, 0, 0, u"added", {}, u"mine\r\nadded\r\n"},
                {S::Undo, 0, 0, u"", {}, u"mine\r\nadded\r\n"}}},
        {"a cleared text comes back whole",
            {{S::AddLine, 0, 0, u"one", {}, u"one\r\n"}, {S::AddLine, 0, 0, u"two", {}, u"one\r\ntwo\r\n"}, {S::Clear, 0, 0, u"", {}, u""},
                {S::Undo, 0, 0, u"", {}, u"one\r\ntwo\r\n"}, {S::Undo, 0, 0, u"", {}, u""}}},
        {"added lines get CR LF, within them and after them",
            {{S::AddLine, 0, 0, u"a\nb\rc\r\nd", {}, u"a\r\nb\r\nc\r\nd\r\n"}, {S::Replace, 10, 12, u"", TEditKind::Edit, u"a\r\nb\r\nc\r\nd"},
                {S::AddLine, 0, 0, u"e", {}, u"a\r\nb\r\nc\r\nd\r\ne\r\n"}}},
        {"undo with nothing to undo changes nothing", {{S::Undo, 0, 0, u"", {}, u""}, {S::Replace, 0, 0, u"x", TEditKind::Lines, u"x"}, {S::Undo, 0, 0, u"", {}, u"x"}}},
    };
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTextDocument document;
        // ASSERT stops a case at the first wrong step, because every later step depends on the
        // text, and the failing step's index is printed.
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            Apply(document, c.Steps[i]);
            ASSERT_EQ(document.Text(), c.Steps[i].Text) << "step " << i;
        }
    }
}

TEST(TextDocumentTest, ALineBreakAnywhereInALongAddedLineBecomesCrLf)
{
    // Long lines are checked in blocks: a break at every place of several of them, and past them.
    for (const char16_t lineBreak : {u'\r', u'\n'}) {
        // Each of the 300 places gets the break once. At 0 the expected text starts with CR LF. At
        // 299 it ends with two: the converted break and the one AddLine appends.
        for (size_t at = 0; at < 300; ++at) {
            String text(300, u'Q');
            text[at] = lineBreak;
            // The lone CR or LF becomes CR LF, and AddLine adds one more CR LF at the end.
            String expected = text.substr(0, at) + u"\r\n" + text.substr(at + 1) + u"\r\n";
            TTextDocument document;
            document.AddLine(std::move(text));
            ASSERT_EQ(document.Text(), expected) << "break at " << at;
        }
    }
}

TEST(TextDocumentTest, LinesAndClearMoveLargeTextsInsteadOfCopyingThem)
{
    TTextDocument document;
    String text(1 << 20, u'Q');
    // Room for the two characters of the CR LF that AddLine appends; the address checks below
    // expect the document to append in place and keep this buffer.
    text.reserve(text.size() + 2);
    // Taken before the move, so comparing it with Text().data() shows the document took over this
    // very buffer.
    const char16_t* data = text.data();
    document.AddLine(std::move(text));
    EXPECT_EQ(document.Text().data(), data);
    // (1 << 20) + 2 is the 1,048,576 Qs plus the appended CR LF.
    EXPECT_EQ(document.Size(), (1 << 20) + 2);
    document.Clear();
    EXPECT_EQ(document.Size(), 0);
    // Undo returns the range the restored text now occupies, here 0 to 1,048,578.
    const auto restored = document.Undo();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->first, 0);
    EXPECT_EQ(restored->second, (1 << 20) + 2);
    EXPECT_EQ(document.Text().data(), data) << "the undo kept the text itself";
}

TEST(TextDocumentTest, CaretPositionsKeepLineBreaksAndSurrogatePairsWhole)
{
    TTextDocument document;
    // Positions: a at 0, CR at 1, LF at 2, b at 3, the pair at 4 and 5, c at 6, and the end at 7.
    document.Replace(0, 0, u"a\r\nb\U0001F600c", TEditKind::Lines); // a CR LF b, a pair, c
    struct TCase {
        int64_t Position, Snapped, Next, Previous;
    };
    // Snap moves a position inside a CR LF or a pair back to its start (2 to 1, 5 to 4) and clamps
    // it to 0..7. Next and Previous step over a CR LF or a pair as one unit and stay put at either
    // end (7 stays 7, 0 stays 0).
    const TCase cases[] = {
        {-5, 0, 1, 0}, {0, 0, 1, 0}, {1, 1, 3, 0}, {2, 1, 3, 0}, {3, 3, 4, 1}, {4, 4, 6, 3}, {5, 4, 6, 3}, {6, 6, 7, 4}, {7, 7, 7, 6}, {99, 7, 7, 6},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(document.Snap(c.Position), c.Snapped) << c.Position;
        // The boundary functions are given snapped positions, so every input they get here is
        // itself a boundary.
        EXPECT_EQ(document.NextBoundary(document.Snap(c.Position)), c.Next) << c.Position;
        EXPECT_EQ(document.PreviousBoundary(document.Snap(c.Position)), c.Previous) << c.Position;
    }
}

TEST(TextDocumentTest, WordsAreRunsOfBlanksOrOfOtherCharactersWithinALine)
{
    TTextDocument document;
    // Positions: a0 b1, blanks at 2 and 3, c4 d5, CR LF at 6 and 7, e8 f9, the tab at 10, g11, and
    // the end at 12.
    document.Replace(0, 0, u"ab  cd\r\nef\tg", TEditKind::Lines);
    struct TCase {
        int64_t Position, Start, End;
    };
    // A position at a run's end starts the next run (2 gives 2..4). At a line end or the text end
    // it belongs to the run before it (6 gives 4..6, 12 gives 11..12). The tab alone makes the
    // blank run 10..11.
    const TCase cases[] = {
        {0, 0, 2}, {1, 0, 2}, {2, 2, 4}, {3, 2, 4}, {4, 4, 6}, {6, 4, 6}, {8, 8, 10}, {10, 10, 11}, {11, 11, 12}, {12, 11, 12},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(document.WordStart(c.Position), c.Start) << c.Position;
        EXPECT_EQ(document.WordEnd(c.Position), c.End) << c.Position;
    }
    // An empty document gives 0 for both the start and the end.
    TTextDocument empty;
    EXPECT_EQ(empty.WordStart(0), 0);
    EXPECT_EQ(empty.WordEnd(0), 0);
}

namespace {

// Records what it hears, and the text as it was at each moment.
class TListener : public TTextSubscriber {
public:
    // Subscribes as soon as it is constructed, so it hears every change until it is unsubscribed.
    explicit TListener(const TTextDocument& ADocument) : FDocument(ADocument) { ADocument.Subscribe(*this); }
    // Both hooks read the document's text at the moment of the call, so the '-' records hold the
    // text before the change and the '+' records the text after it.
    void TextChanging(const TTextChange& AChange) override { Heard.push_back({'-', AChange.Start, AChange.End, AChange.Inserted, FDocument.Text()}); }
    void TextChanged(const TTextChange& AChange) override { Heard.push_back({'+', AChange.Start, AChange.End, AChange.Inserted, FDocument.Text()}); }

    // When is '-' before a change and '+' after it. The defaulted == lets the whole list of
    // records be compared in one expectation.
    struct THeard {
        char When;
        int64_t Start, End, Inserted;
        String Text;
        bool operator==(const THeard&) const = default;
    };
    std::vector<THeard> Heard;

private:
    // A reference, so the listener must not outlive the document it reads.
    const TTextDocument& FDocument;
};

} // namespace

TEST(TextDocumentTest, SubscribersHearEachChangeBeforeAndAfterIt)
{
    TTextDocument document;
    TListener listener(document);
    document.Replace(0, 0, u"abc", TEditKind::Typing);
    document.Replace(1, 2, u"XY", TEditKind::Edit);
    document.Clear();
    using H = TListener::THeard;
    // Replacing 1..2 of "abc" with "XY" gives "aXYc" with Inserted 2. Clear is heard as a
    // replacement of 0..4 that inserts 0 characters.
    const std::vector<H> expected = {
        {'-', 0, 0, 3, u""}, {'+', 0, 0, 3, u"abc"}, {'-', 1, 2, 2, u"abc"}, {'+', 1, 2, 2, u"aXYc"}, {'-', 0, 4, 0, u"aXYc"}, {'+', 0, 4, 0, u""},
    };
    EXPECT_EQ(listener.Heard, expected);
    // After unsubscribing, the next change adds no record, so the count stays at six.
    document.Unsubscribe(listener);
    document.Replace(0, 0, u"z", TEditKind::Edit);
    EXPECT_EQ(listener.Heard.size(), expected.size());
}

TEST(TextDocumentTest, PositionsFollowTheText)
{
    struct TCase {
        TTextChange Change;
        int64_t Position, Followed;
    };
    // A change is {Start, End, Inserted}. A position after the replaced part moves by Inserted
    // minus the removed length: 6 after {4,4,3} goes to 9, and 10 after {2,6,0} goes to 10 - 4 =
    // 6.
    const TCase cases[] = {
        {{4, 4, 3}, 2, 2},  // before an insertion
        {{4, 4, 3}, 4, 4},  // where text is only inserted: stays
        {{4, 4, 3}, 6, 9},  // after it
        {{2, 6, 1}, 4, 2},  // inside a replaced part: to its start
        {{2, 6, 1}, 6, 3},  // at its end: moves with the text
        {{2, 6, 0}, 10, 6}, // after a removal
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Change.Follow(c.Position), c.Followed) << c.Change.Start << ".." << c.Change.End << " " << c.Position;
}

namespace {

// Each line break as CR LF, a character at a time.
String ReferenceWithCrLf(std::u16string_view AText)
{
    String result;
    for (size_t i = 0; i < AText.size(); ++i) {
        if (AText[i] == u'\r' || AText[i] == u'\n') {
            result += u"\r\n";
            // Skips the LF of a CR LF so the pair gives one CR LF, not two. The bool adds 0 or 1.
            i += AText[i] == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n';
        } else {
            result += AText[i];
        }
    }
    return result;
}

} // namespace

TEST(TextDocumentTest, ReplacingWithCrLfEqualsTheReferenceAndIsUndoneWhole)
{
    // Texts long enough for several blocks of the vector scans, breaks anywhere and in runs.
    std::mt19937 random(5);
    // Mostly Qs, with CR, LF and blanks. The size minus one below leaves out the literal's
    // terminating null.
    const char16_t alphabet[] = u"QQQQQQQQ\r\n\r\n x";
    for (int trial = 0; trial < 300; ++trial) {
        // Lengths run from 0 to 399; random characters fill them on the next line.
        String with(random() % 400, u' ');
        for (char16_t& c : with)
            c = alphabet[random() % (std::size(alphabet) - 1)];
        if (trial % 3 == 0) { // breaks only as CR LF already, or none, which are copied as they are
            with = String(random() % 400, u'Q');
            // Among the trials that are multiples of 3, the even ones get CR LF pairs every 2 to
            // 10 characters, and the odd ones stay all Qs.
            for (size_t i = 0; i + 1 < with.size() && trial % 2 == 0; i += 2 + random() % 9)
                with.replace(i, 2, u"\r\n");
        }
        TTextDocument document;
        const String before = u"first\r\nsecond";
        document.Replace(0, 0, before, TEditKind::Lines);
        // start is 0..6 and end up to 2 beyond it, so the range stays within the 13 characters and
        // can fall between the CR (5) and the LF (6).
        const int64_t start = random() % 7, end = start + random() % 3;
        // Returns the length of the text as inserted, after the breaks were converted.
        const int64_t inserted = document.ReplaceWithCrLf(start, end, with, TEditKind::Edit);
        const String expected = before.substr(0, start) + ReferenceWithCrLf(with) + before.substr(end);
        ASSERT_EQ(document.Text(), expected) << "trial " << trial;
        ASSERT_EQ(inserted, static_cast<int64_t>(ReferenceWithCrLf(with).size()));
        // The first undo restores start..end and returns that range. The second undo reverses it
        // and returns start..start + inserted, where the converted text sits again.
        ASSERT_EQ(document.Undo(), std::pair(start, end));
        ASSERT_EQ(document.Text(), before);
        ASSERT_EQ(document.Undo(), std::pair(start, start + inserted));
        ASSERT_EQ(document.Text(), expected);
    }
}

TEST(TextDocumentTest, ATextReplacedWholeMovesToTheUndoAndBack)
{
    TTextDocument document;
    // 1,048,576 Qs plus the CR LF that AddLine appends: 1,048,578 characters.
    document.AddLine(String(1 << 20, u'Q'));
    const char16_t* old = document.Text().data();
    // A million lone LFs, each of which becomes CR LF, so the whole text becomes 2 << 20
    // characters.
    const String pasted(1 << 20, u'\n');
    document.ReplaceWithCrLf(0, document.Size(), pasted, TEditKind::Edit);
    EXPECT_EQ(document.Size(), 2 << 20);
    // The address of the converted text, to recognise it when the second undo brings it back.
    const char16_t* fresh = document.Text().data();
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Text().data(), old) << "the replaced text came back itself";
    EXPECT_EQ(document.Size(), (1 << 20) + 2);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Text().data(), fresh) << "the pasted text came back itself";
    EXPECT_EQ(document.Text(), ReferenceWithCrLf(pasted));
}

// A paste goes into the text in one of two ways: into a new buffer when the text outgrows its room,
// copied as it is until a break turns up, or in place where the text has room. Breaks of each kind
// at every place of the first vector blocks, and around 64 K, come out as CR LF either way, and
// the undo gives back the text as it was.
TEST(TextDocumentTest, APasteBecomesCrLfWhereverItsBreaksFallAndIsUndoneExactly)
{
    const String before = u"first\r\nsecond";
    struct TPlace {
        size_t Length, At;
    };
    std::vector<TPlace> places;
    // 150-character pastes with the break at each of the first 140 places.
    for (size_t at = 0; at < 140; ++at)
        places.push_back({150, at});
    // Pastes just over a million characters long with the break at 65,534, 65,535 or 65,536.
    for (const size_t at : {size_t(65534), size_t(65535), size_t(65536)})
        places.push_back({(1 << 20) + 5, at});
    places.push_back({(1 << 20) + 5, 1 << 20}); // no break: copied as it is
    for (const bool room : {false, true}) {
        for (const std::u16string_view lineBreak : {u"\r", u"\n", u"\r\n"}) {
            for (const TPlace& place : places) {
                SCOPED_TRACE(testing::Message() << (room ? "in place" : "anew") << ", break " << int(lineBreak.back()) << " at " << place.At << " of " << place.Length);
                String pasted(place.Length, u'Q');
                // A CR LF break replaces one Q with two characters, so that paste is one character
                // longer.
                if (place.At < place.Length)
                    pasted.replace(place.At, 1, lineBreak);
                TTextDocument document;
                if (room) // a long text replaced leaves its room behind
                    document.Replace(0, 0, String(3 << 20, u'R'), TEditKind::Lines);
                // Lines edits leave nothing to undo, so in both ways the undos below end at this
                // short text.
                document.Replace(0, document.Size(), before, TEditKind::Lines);
                // 7..10 is "sec" in "first\r\nsecond".
                const int64_t inserted = document.ReplaceWithCrLf(7, 10, pasted, TEditKind::Edit);
                const String expected = before.substr(0, 7) + ReferenceWithCrLf(pasted) + before.substr(10);
                ASSERT_TRUE(document.Text() == expected); // not printed: megabytes
                // The inserted length is the new text's size minus the old size, plus the 3
                // characters that were removed.
                ASSERT_EQ(inserted, static_cast<int64_t>(expected.size() - before.size() + 3));
                ASSERT_EQ(document.Undo(), std::pair(int64_t(7), int64_t(10)));
                ASSERT_EQ(document.Text(), before);
                ASSERT_EQ(document.Undo(), std::pair(int64_t(7), 7 + inserted));
                ASSERT_TRUE(document.Text() == expected);
            }
        }
    }
}

