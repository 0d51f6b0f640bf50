/*
 * Drives the TMemo text area and its TTextRows through real key, mouse, input method, drag,
 * clipboard and accessibility events in a shown window, and checks the text and rows it ends with.
 * The fixture builds a fresh window and wrapping memo per test, and Open can rebuild it without
 * wrapping. The row tests compare rows that were wrapped in pieces, or re-wrapped after edits,
 * against a second TTextDocument and TTextRows that wrap a copy of the same text in one go. Any
 * drift between incremental and full wrapping then shows up as a different row start, end or
 * width. Line breaks are held as CR LF inside the memo and reach the clipboard as LF.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTimer>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <random>

#include "ContextMenu.h"
#include "ui/QtString.h"
#include "ui/TextArea.h"

namespace {

// A text area in a shown window of its own, at the size Memo1 has.
class TextAreaTest : public testing::Test {
protected:
    // Each test starts with a wrapping memo. Tests that need another mode call Open again; it
    // replaces the window, and the old memo goes with it as the window's child.
    void SetUp() override { Open(TMemo::TWrap::Wrap); }

    // The memo is a child of the window, so the window owns it and FMemo is only a pointer. The
    // wait makes sure no event is sent before the window is active and the memo has focus.
    void Open(TMemo::TWrap AWrap)
    {
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(600, 300);
        FMemo = new TMemo(FWindow.get(), AWrap);
        FMemo->setGeometry(2, 15, 529, 178);
        FWindow->show();
        QApplication::setActiveWindow(FWindow.get());
        FMemo->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    }

    // Sends a press and a release straight to the memo. AKey is an int so callers can pass Qt::Key
    // values as they are.
    void Key(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) { QTest::keyClick(FMemo, Qt::Key(AKey), AModifiers); }
    // Each character of the UTF-8 text is sent as its own key click.
    void Type(const char* AText) { QTest::keyClicks(FMemo, QString::fromUtf8(AText)); }
    // Mouse events go to the viewport, the widget the rows are drawn on, not to the memo's frame.
    void Press(QPoint APoint) { QTest::mousePress(FMemo->viewport(), Qt::LeftButton, {}, APoint); }
    // Gives the vertical middle of the character at APosition, at or just left of its left edge.
    // It takes the rect's centre and moves it left by half the rect's width, so a click there
    // falls on the boundary before that character.
    QPoint PointOf(int64_t APosition) const { return FMemo->CharacterRect(APosition).center() - QPoint(FMemo->CharacterRect(APosition).width() / 2, 0); }

    // Owns the window and, through it, the memo.
    std::unique_ptr<QWidget> FWindow;
    // Not owned here; it stays valid until FWindow is reset or destroyed.
    TMemo* FMemo = nullptr;
};

// Returns the system clipboard's text, so the tests can check what copy and cut put there.
QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}

// Counts the paintings of a widget.
class TPaintCounter : public QObject {
public:
    // Installs itself on the widget, so every event the widget gets passes through eventFilter
    // first.
    explicit TPaintCounter(QWidget* AWidget) { AWidget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        // Adds one for each paint event. Returning false lets the widget handle every event as
        // usual, so counting changes nothing on screen.
        Paints += AEvent->type() == QEvent::Paint;
        return false;
    }
    int Paints = 0;
};

// Builds ALength units, each picked by the generator's value modulo the alphabet's size; for
// example, a 7-unit alphabet and a draw of 20 pick index 6. A fixed seed gives the same text on
// every run.
String RandomText(std::mt19937& ARandom, size_t ALength, const char16_t* AAlphabet)
{
    const std::u16string_view alphabet(AAlphabet);
    String text;
    for (size_t i = 0; i < ALength; ++i)
        text.push_back(alphabet[ARandom() % alphabet.size()]);
    return text;
}

// The width of a row as a fresh measurement sees it, character by character.
qreal MeasuredWidth(const QFont& AFont, const String& AText)
{
    // Sums advances one character at a time instead of measuring the string, so no shaping between
    // neighbours enters. The row test compares this sum with WrapWidth.
    const QFontMetricsF metrics(AFont);
    qreal width = 0;
    for (char16_t c : AText)
        width += metrics.horizontalAdvance(QChar(c));
    return width;
}

} // namespace

// Every added line gets a CR LF after it, even an empty one and the last one. LF, lone CR and CR
// LF inside an added string all become CR LF, so "a\nb\r\nc\rd" turns into four lines.
TEST_F(TextAreaTest, LinesAreSeparatedAndEndedByCrLf)
{
    EXPECT_EQ(FMemo->Text(), u"");
    FMemo->Lines().Add(u"x");
    EXPECT_EQ(FMemo->Text(), u"x\r\n");
    FMemo->Lines().Add(u"");
    FMemo->Lines().Add(u"a\nb\r\nc\rd");
    EXPECT_EQ(FMemo->Text(), u"x\r\n\r\na\r\nb\r\nc\r\nd\r\n");
    FMemo->Lines().Clear();
    EXPECT_EQ(FMemo->Text(), u"");
    FMemo->Lines().Add(u"");
    EXPECT_EQ(FMemo->Text(), u"\r\n");
}

// Nested BeginUpdate calls hold off painting until the outer EndUpdate. The processEvents after
// each Add gives the viewport every chance to paint, so a count of zero means painting really was
// held back.
TEST_F(TextAreaTest, ARunOfChangesRepaintsOnceAtTheLastEndUpdate)
{
    // Flushes the paints left from showing the window, so they are not counted.
    QApplication::processEvents();
    TPaintCounter counter(FMemo->viewport());
    FMemo->Lines().BeginUpdate();
    FMemo->Lines().BeginUpdate();
    for (int i = 0; i < 3; ++i) {
        FMemo->Lines().Add(u"line");
        QApplication::processEvents();
    }
    // The inner EndUpdate alone must not repaint.
    FMemo->Lines().EndUpdate();
    QApplication::processEvents();
    EXPECT_EQ(counter.Paints, 0);
    // Only the outermost EndUpdate repaints, and only once for all three adds.
    FMemo->Lines().EndUpdate();
    QApplication::processEvents();
    EXPECT_EQ(counter.Paints, 1);
    EXPECT_EQ(FMemo->Text(), u"line\r\nline\r\nline\r\n");
}

// Checks every row of three random texts against the wrap rules. Rows follow one another with no
// gap or overlap except the CR LF at a line's end. They fit WrapWidth, hold no break character,
// and the last one ends at the text's end.
TEST_F(TextAreaTest, RowsCoverTheTextInOrderAndFitTheViewport)
{
    // A fixed seed keeps the random texts, and so any failure, the same from run to run.
    std::mt19937 random(7);
    struct TCase {
        const char* Name;
        String Text;
        // True where the text has blanks to break at, so a wrapped row must end at or beside a
        // blank. False where rows may break anywhere, so each wrapped row must be full.
        bool BreaksAtBlanks;
    } cases[] = {
        {"a Base64 line without blanks", RandomText(random, 20000, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"), false},
        {"words", RandomText(random, 20000, u"aaaaaaWWWWWmmii     "), true},
        {"Chinese and lines", RandomText(random, 5000, u"移动开发必备工具AB ") + u"\r\n\r\n" + RandomText(random, 3000, u"xyz"), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FMemo->Lines().Clear();
        FMemo->Lines().Add(c.Text);
        const TTextRows& rows = FMemo->Rows();
        const String& text = FMemo->Text();
        ASSERT_GT(rows.RowCount(), 10);
        int64_t expectedStart = 0;
        for (int64_t r = 0; r < rows.RowCount(); ++r) {
            const TRow& row = rows.Row(r);
            // Each row starts where the one before it ended, or two units later when that row
            // ended its line at a CR LF.
            ASSERT_EQ(row.Start, expectedStart) << "row " << r;
            ASSERT_LE(row.Start, row.End);
            const String shown = text.substr(row.Start, row.End - row.Start);
            // Half a unit of slack allows for rounding differences between the memo's measurement
            // and this one.
            ASSERT_LE(MeasuredWidth(FMemo->font(), shown), FMemo->WrapWidth() + 0.5) << "row " << r;
            ASSERT_EQ(shown.find_first_of(u"\r\n"), String::npos);
            // compare stops at the text's end, so a last row that ends there does not count as a
            // line end.
            const bool endsLine = text.compare(row.End, 2, u"\r\n") == 0;
            // A row is wrapped when another row follows and no CR LF lies between them, meaning
            // its line goes on past the row's end.
            const bool wrapped = r + 1 < rows.RowCount() && !endsLine;
            if (wrapped && c.BreaksAtBlanks && shown.find(u' ') != String::npos) {
                // In a break between words, either the row ends with a blank or the next character
                // is one.
                EXPECT_TRUE(shown.back() == u' ' || text[row.End] == u' ') << "row " << r << " breaks inside a word";
            }
            // A wrapped row of a run without blanks broke only because the next character would
            // not fit. Adding that character must therefore exceed the width, with half a unit of
            // slack the other way.
            if (wrapped && !c.BreaksAtBlanks && shown.find(u' ') == String::npos) { // full: one more would not fit
                EXPECT_GT(MeasuredWidth(FMemo->font(), text.substr(row.Start, row.End - row.Start + 1)), FMemo->WrapWidth() - 0.5);
            }
            // For example, a row ending at 98 before a CR LF makes the next row start at 100,
            // while a wrapped row ending at 98 makes it start at 98.
            expectedStart = endsLine ? row.End + 2 : row.End;
        }
        // The text made by Add ends with a CR LF, so the last row is the empty one after it and
        // ends at text.size().
        EXPECT_EQ(rows.Row(rows.RowCount() - 1).End, static_cast<int64_t>(text.size()));
    }
}

// Makes 400 random edits and wraps the whole text afresh after each one. The edited rows must
// match the fresh rows in count, starts, ends and widths, so re-wrapping only around an edit never
// drifts from a full wrap.
TEST(TextRowsTest, EditsReWrapExactlyAsAFreshWrapWould)
{
    std::mt19937 random(11);
    const QFont font = QApplication::font();
    TTextDocument document;
    TTextRows rows(document, font);
    // The fresh wrap below is given the same 200 * 64.
    rows.SetWrapWidth(200 * 64);
    // The first load and each fresh copy are given as TEditKind::Lines, and the changes as
    // TEditKind::Edit.
    document.Replace(0, 0, RandomText(random, 4000, u"abcdefgh  ABC\r\n"), TEditKind::Lines);
    for (int edit = 0; edit < 400; ++edit) {
        const auto size = static_cast<int64_t>(rows.Text().size());
        // The range starts anywhere and spans 0 to 39 units, with the end clipped to the size. For
        // example, size 100, start 90 and a draw of 25 give end 100.
        int64_t start = random() % (size + 1);
        int64_t end = std::min<int64_t>(size, start + random() % 40);
        // Keep CR LF pairs whole, as the text area does.
        if (start > 0 && rows.Text()[start - 1] == u'\r')
            --start;
        // The same for the end: an end just after a CR moves one further. The check end < size
        // keeps the end from moving past the text.
        if (end > 0 && end < size && rows.Text()[end - 1] == u'\r')
            ++end;
        // Inserts 0 to 29 units of letters and blanks, and about one edit in five also adds a CR
        // LF, so edits add lines too.
        String with = RandomText(random, random() % 30, u"abc XYZ");
        if (random() % 5 == 0)
            with += u"\r\n";
        document.Replace(start, end, with, TEditKind::Edit);

        // A new document and a new set of rows for each edit, so the reference shares no state
        // with the incremental one.
        TTextDocument copy;
        TTextRows fresh(copy, font);
        fresh.SetWrapWidth(200 * 64);
        copy.Replace(0, 0, rows.Text(), TEditKind::Lines);
        // The first difference stops the test and names the edit; under the fixed seed it can be
        // replayed.
        ASSERT_EQ(rows.RowCount(), fresh.RowCount()) << "edit " << edit;
        for (int64_t r = 0; r < rows.RowCount(); ++r) {
            ASSERT_EQ(rows.Row(r).Start, fresh.Row(r).Start) << "edit " << edit << " row " << r;
            ASSERT_EQ(rows.Row(r).End, fresh.Row(r).End) << "edit " << edit << " row " << r;
            ASSERT_EQ(rows.Row(r).Width, fresh.Row(r).Width) << "edit " << edit << " row " << r;
        }
    }
}

// A row asked for far into a long line is found from its advances summed a block at a time, side
// by side: the rows there are those of a wrap in one go, also where rows are shorter than a block,
// a character is wider than a row, or blanks and tabs break the blocks.
TEST(TextRowsTest, ARowFarIntoALongLineIsThatOfAWrapInOneGo)
{
    // A fixed seed, and a text of 3 << 19 plus 5, which is 1572869 units.
    std::mt19937 random(13);
    const QFont font = QApplication::font();
    const String base64 = RandomText(random, (3 << 19) + 5, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    String broken = base64;
    // Puts a blank at odd indices and a tab at even ones, every 70001 units from 1000. So 1000
    // gets a tab, 71001 a blank, and 142002 a tab.
    for (size_t i = 1000; i < broken.size(); i += 70001)
        broken[i] = i % 2 ? u' ' : u'\t';
    // The widths run from 1, where a character is wider than a row, up to 529 * 64.
    for (const int64_t width : {int64_t(1), int64_t(40), int64_t(35 * 64), int64_t(200 * 64), int64_t(529 * 64)}) {
        for (const String* text : std::initializer_list<const String*> {&base64, &broken}) {
            SCOPED_TRACE(testing::Message() << "width " << width << (text == &broken ? ", with blanks" : ""));
            TTextDocument document;
            TTextRows rows(document, font);
            rows.SetWrapWidth(width);
            // rows is left unwrapped, so RowOf has to find the far row on its own. fresh is fully
            // wrapped first.
            document.Replace(0, 0, *text, TEditKind::Lines);
            TTextDocument copy;
            TTextRows fresh(copy, font);
            fresh.SetWrapWidth(width);
            copy.Replace(0, 0, *text, TEditKind::Lines);
            // A budget of INT64_MAX wraps the whole text in one call.
            fresh.WrapMore(INT64_MAX);
            // Tries the text's end and three quarters of the way in; for 1572869 units that is
            // 1179651.
            for (const int64_t position : {int64_t(text->size()), int64_t(text->size() * 3 / 4)}) {
                const int64_t row = rows.RowOf(position), freshRow = fresh.RowOf(position);
                ASSERT_EQ(row, freshRow) << "a line's rows are counted from its start";
                // The position's row and up to 39 rows before it, stopping at row 0, must match in
                // start, end and width.
                for (int64_t k = 0; k < 40 && k <= freshRow; ++k) {
                    ASSERT_EQ(rows.Row(row - k).Start, fresh.Row(freshRow - k).Start) << "row " << k << " before " << position << "'s";
                    ASSERT_EQ(rows.Row(row - k).End, fresh.Row(freshRow - k).End) << "row " << k << " before " << position << "'s";
                    ASSERT_EQ(rows.Row(row - k).Width, fresh.Row(freshRow - k).Width) << "row " << k << " before " << position << "'s";
                }
            }
        }
    }
}

namespace {

// A text of ALength units or so: words of the alphabet, blanks or none, line breaks, and pairs of
// units beyond the first plane.
String MixedText(std::mt19937& ARandom, size_t ALength, bool ABlanks)
{
    String text;
    while (text.size() < ALength) {
        // Of each twelve draws, one adds a CR LF, one a surrogate pair, one two blanks or two plus
        // signs, and the other nine a word of 1 to 9 units. The last addition can overshoot
        // ALength, so the text may end a little longer.
        switch (ARandom() % 12) {
        case 0: text += u"\r\n"; break;
        case 1: text += u"\U0001F600"; break;
        case 2: text += ABlanks ? u"  " : u"++"; break;
        default: text += RandomText(ARandom, 1 + ARandom() % 9, ABlanks ? u"abcWWmi\u79FB " : u"ABCxyz019/\u79FB"); break;
        }
    }
    return text;
}

// Compares the row counts first, so both sets of rows can be indexed up to the same count. It then
// stops at the first row that differs in start, end or width.
void ExpectSameRows(const TTextRows& ARows, const TTextRows& AFresh)
{
    ASSERT_EQ(ARows.RowCount(), AFresh.RowCount());
    for (int64_t r = 0; r < ARows.RowCount(); ++r) {
        ASSERT_EQ(ARows.Row(r).Start, AFresh.Row(r).Start) << "row " << r;
        ASSERT_EQ(ARows.Row(r).End, AFresh.Row(r).End) << "row " << r;
        ASSERT_EQ(ARows.Row(r).Width, AFresh.Row(r).Width) << "row " << r;
    }
}

} // namespace

// Rows wrapped a piece at a time, and edited while only some are, end as a wrap in one go of the
// text as it ends.
TEST(TextRowsTest, AWrapFinishedInPiecesEqualsAWrapInOneGo)
{
    std::mt19937 random(21);
    const QFont font = QApplication::font();
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE(trial);
        // Widths run from 40 to 439 times 64; for example, a draw of 405 gives (40 + 5) * 64 =
        // 2880.
        const int64_t width = (40 + random() % 400) * 64;
        TTextDocument document;
        TTextRows rows(document, font);
        // Every sixth trial passes -1 instead, and the fresh wrap below gets the same value, so
        // that mode is covered too.
        rows.SetWrapWidth(trial % 6 == 0 ? -1 : width);
        // A text of three first pieces, with blanks in even trials, is more than the load wraps at
        // once.
        document.Replace(0, 0, MixedText(random, 3 * TTextRows::FirstPiece, trial % 2 == 0), TEditKind::Lines);
        ASSERT_FALSE(rows.Wrapped());
        int64_t pastedAt = 0;
        for (int step = 0; step < 12; ++step) {
            // Wraps a random further amount, possibly nothing, so edits meet the rows at many
            // stages of wrapping.
            rows.WrapMore(random() % 5000);
            // Rows asked for beyond those counted, as the view asks for the caret's and those in view.
            rows.RowOf(random() % (rows.Text().size() + 1));
            rows.Row(random() % rows.RowCount());
            // An edit anywhere: among the rows wrapped, near their end, or beyond.
            const auto size = static_cast<int64_t>(rows.Text().size());
            // How far the wrap has got, or the whole size once everything is wrapped.
            const int64_t wrapped = rows.Wrapped() ? size : rows.WrappedTo();
            // The three kinds of start take turns: anywhere, within the first 2000 units, or
            // within 50 units of where the wrap stopped, clamped to the text.
            int64_t start = step % 3 == 0 ? int64_t(random() % (size + 1))
                : step % 3 == 1         ? int64_t(random() % 2000)
                                        : std::clamp<int64_t>(wrapped - 50 + random() % 100, 0, size);
            int64_t end = std::min<int64_t>(size, start + random() % 60);
            // Both ends are snapped with the document's Snap, as the caret model does with every
            // position it takes.
            start = document.Snap(start);
            end = document.Snap(end);
            String with = MixedText(random, random() % 40, random() % 2 == 0);
            // Step 5 appends two pieces' worth of text, so one edit adds more than a piece.
            if (step == 5)
                with += MixedText(random, 2 * TTextRows::FirstPiece, true); // a paste of more than a piece
            if (step == 8) // into the line pasted before, whose gap is known free of line breaks
                start = end = document.Snap(pastedAt + random() % (3 * TTextRows::FirstPiece));
            if (step == 7) { // a Base64 paste, which the rows are told holds no line break
                pastedAt = start;
                // Three pieces of characters with no blanks and no line breaks.
                document.ReplaceWithCrLf(start, end, RandomText(random, 3 * TTextRows::FirstPiece, u"ABCxyz019/"), TEditKind::Edit);
                // Asks for a row past the pasted run before any further wrapping.
                rows.RowOf(start + 3 * TTextRows::FirstPiece);
            } else {
                document.Replace(start, end, with, TEditKind::Edit);
            }
        }
        // Finishes the wrap in random slices of 1 to 70000 until WrapMore returns false.
        while (rows.WrapMore(1 + random() % 70000)) {
        }
        ASSERT_TRUE(rows.Wrapped());
        TTextDocument copy;
        TTextRows fresh(copy, font);
        fresh.SetWrapWidth(trial % 6 == 0 ? -1 : width);
        copy.Replace(0, 0, rows.Text(), TEditKind::Lines);
        // The reference: the same width, with the whole text wrapped in one call.
        fresh.WrapMore(INT64_MAX);
        ExpectSameRows(rows, fresh);
    }
}

// Right after a long text arrives only its first rows are wrapped: the caret, the selection and
// scrolling are exact all the same, and the rest is wrapped between events.
TEST_F(TextAreaTest, CaretSelectionAndScrollingBeforeTheWrapIsFinished)
{
    std::mt19937 random(5);
    // Forty first pieces of Base64 characters with no blanks or breaks make one line far longer
    // than the load wraps at once.
    const String text = RandomText(random, 40 * TTextRows::FirstPiece, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    FMemo->Lines().Add(text);
    const TTextRows& rows = FMemo->Rows();
    // The load stops after the first rows, so the rest of the test runs on a partly wrapped text.
    ASSERT_FALSE(rows.Wrapped());
    // Ctrl+End must reach the true end and scroll to the bottom, even though the rows there are
    // not wrapped yet.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(FMemo->CaretPosition(), static_cast<int64_t>(FMemo->Text().size()));
    EXPECT_EQ(FMemo->verticalScrollBar()->value(), FMemo->verticalScrollBar()->maximum());
    // The scroll range already counts every row: maximum plus one page equals the row count.
    EXPECT_EQ(FMemo->verticalScrollBar()->maximum() + FMemo->verticalScrollBar()->pageStep(), rows.RowCount());
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(FMemo->verticalScrollBar()->value(), 0);

    FMemo->Lines().Clear();
    FMemo->Lines().Add(text);
    ASSERT_FALSE(rows.Wrapped());
    // PageDown, Shift+Down and Shift+End move through rows that are not wrapped yet.
    Key(Qt::Key_PageDown);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_End, Qt::ShiftModifier);
    const int64_t caret = FMemo->CaretPosition();
    // RowOf puts a position at a row's end on the next row, hence the minus one.
    EXPECT_EQ(caret, rows.Row(rows.RowOf(caret) - 1).End); // the end of the row the caret is on, where the next starts
    EXPECT_GT(FMemo->SelectionEnd(), FMemo->SelectionStart());
    // Left to itself, the window wraps the rest between events and the scroll range becomes exact.
    ASSERT_FALSE(rows.Wrapped());
    // Runs up to 500 rounds of events, stopping once the wrap done between events has finished.
    for (int i = 0; i < 500 && !rows.Wrapped(); ++i)
        QApplication::processEvents();
    ASSERT_TRUE(rows.Wrapped());
    EXPECT_EQ(FMemo->verticalScrollBar()->maximum() + FMemo->verticalScrollBar()->pageStep(), rows.RowCount());
    // Finishing the wrap does not move the caret.
    EXPECT_EQ(FMemo->CaretPosition(), caret);

    FMemo->Lines().Clear();
    FMemo->Lines().Add(text);
    // Select all and copy on a fresh load.
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    // The memo holds the line plus its CR LF, and the clipboard gets one LF for the pair, so the
    // length is text.size() + 1.
    EXPECT_EQ(QApplication::clipboard()->text().size(), qsizetype(text.size() + 1)); // the line's CR LF as LF
}

// A long paste shows the caret at once, its line wrapped alone, while the rows before it are
// counted between events: the caret's row, its place on screen and the rows in view are those of a
// wrap in one go, at once, after typing before the count is done, and once it is done.
TEST_F(TextAreaTest, APasteShowsTheCaretAtOnceAsAWrapInOneGoWould)
{
    std::mt19937 random(9);
    struct TCase {
        const char* Name;
        // The clipboard text as set, before the memo turns its breaks into CR LF.
        QString Pasted;
    } cases[] = {
        {"a long Base64 line", ToQString(RandomText(random, 40 * TTextRows::FirstPiece, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))},
        {"a million line feeds", QString(1 << 20, u'\n')},
        {"a long line with a lone CR and a lone LF at the edges of segments", [&] {
             QString text = ToQString(RandomText(random, 40 * TTextRows::FirstPiece, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"));
             // A lone CR at the last unit of the first piece and a lone LF at the first unit of
             // the third piece.
             text[TTextRows::FirstPiece - 1] = u'\r';
             text[2 * TTextRows::FirstPiece] = u'\n';
             return text;
         }()},
        {"short lines of words", ToQString(RandomText(random, 40 * TTextRows::FirstPiece, u"ab cd efgh\n"))},
    };
    const TTextRows& rows = FMemo->Rows();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FMemo->Lines().Clear();
        FMemo->Lines().Add(u"words before");
        FMemo->Lines().Add(u"and after");
        // An empty selection at 5, between "words" and the blank, so the paste lands inside the
        // first line.
        FMemo->SetSelection(5, 5);
        QGuiApplication::clipboard()->setText(c.Pasted);
        Key(Qt::Key_V, Qt::ControlModifier);
        // Types one character right after the paste, while the rows are still being counted.
        Type("x"); // an edit before the rows are all counted

        // The wrap in one go of the text as it is.
        TTextDocument copy;
        TTextRows fresh(copy, FMemo->font());
        // The reference wraps at the memo's own width and font.
        fresh.SetWrapWidth(rows.WrapWidth());
        copy.Replace(0, 0, FMemo->Text(), TEditKind::Lines);
        fresh.WrapMore(INT64_MAX);
        const int64_t caret = FMemo->CaretPosition();
        const int64_t freshRow = fresh.RowOf(caret);
        // Checks that the caret's row is on screen and the caret has the same x as in the
        // reference. It also checks that every row in view matches the reference row at the same
        // distance from the caret's row.
        const auto expectSameView = [&](const char* AWhen) {
            SCOPED_TRACE(AWhen);
            const int64_t row = rows.RowOf(caret);
            const int64_t top = FMemo->verticalScrollBar()->value();
            ASSERT_GE(row, top);
            // Counts the caret's row from the top row shown. For example, caret row 1000 with the
            // view's top at 990 gives 10, so reference row freshRow - 10 must be the one on top.
            const int64_t onScreen = row - top;
            EXPECT_LT(onScreen, FMemo->verticalScrollBar()->pageStep());
            EXPECT_EQ(rows.XOf(row, caret), fresh.XOf(freshRow, caret));
            for (int64_t r = top; r < top + FMemo->verticalScrollBar()->pageStep(); ++r) {
                const TRow shown = rows.Row(r);
                // Rows are matched by their distance from the caret, not by index. Until the count
                // is done the indices may differ from the reference's, but the layout may not.
                const TRow expected = fresh.Row(freshRow - onScreen + (r - top));
                ASSERT_EQ(shown.Start, expected.Start) << "row " << r;
                ASSERT_EQ(shown.End, expected.End) << "row " << r;
            }
        };
        expectSameView("at once");
        // Kept so the test can check that the caret stays in place on screen once the rows before
        // it are counted.
        const QRect caretAtOnce = FMemo->CaretRect();
        EXPECT_TRUE(FMemo->viewport()->rect().contains(caretAtOnce.topLeft()));
        // Runs up to 5000 rounds of events for the count to finish.
        for (int i = 0; i < 5000 && !rows.Wrapped(); ++i)
            QApplication::processEvents();
        ASSERT_TRUE(rows.Wrapped());
        expectSameView("once counted");
        EXPECT_EQ(FMemo->CaretRect(), caretAtOnce);
        // Only now must the caret's row index equal the reference's.
        EXPECT_EQ(rows.RowOf(caret), freshRow);
        EXPECT_EQ(rows.RowCount(), fresh.RowCount());
        EXPECT_EQ(FMemo->verticalScrollBar()->maximum() + FMemo->verticalScrollBar()->pageStep(), rows.RowCount());
    }
    FMemo->Lines().Clear();
}

TEST_F(TextAreaTest, TypingEnterAndPasteKeepCrLf)
{
    Type("abc");
    // Return inserts a CR LF.
    Key(Qt::Key_Return);
    // The clipboard holds an LF, a lone CR and a CR LF, and each one becomes a single CR LF.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny\rz\r\nw"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(FMemo->Text(), u"abc\r\nx\r\ny\r\nz\r\nw");
    EXPECT_EQ(FMemo->CaretPosition(), static_cast<int64_t>(FMemo->Text().size()));

    // The first Backspace removes the w.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace); // the line break goes as one
    EXPECT_EQ(FMemo->Text(), u"abc\r\nx\r\ny\r\nz");
    Key(Qt::Key_Home, Qt::ControlModifier);
    // Delete at the very start removes the a.
    Key(Qt::Key_Delete);
    EXPECT_EQ(FMemo->Text(), u"bc\r\nx\r\ny\r\nz");
    Key(Qt::Key_Tab); // moves the focus, types nothing
    EXPECT_EQ(FMemo->Text(), u"bc\r\nx\r\ny\r\nz");
}

TEST_F(TextAreaTest, PastedLineBreaksOfAnyCountBecomeCrLf)
{
    // Each paste is 1 << 20, that is 1048576, units of breaks.
    constexpr qsizetype Count = 1 << 20;
    struct TCase {
        const char* Name;
        QString Pasted;
        int64_t Rows;
    } cases[] = {
        {"line feeds", QString(Count, u'\n'), Count + 1},
        {"carriage returns", QString(Count, u'\r'), Count + 1},
        {"CR LF pairs", QString(Count / 2, u'\r').replace(u'\r', QStringLiteral("\r\n")), Count / 2 + 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FMemo->Lines().Clear();
        FMemo->Lines().Add(u"ab");
        FMemo->SetSelection(1, 1);
        QGuiApplication::clipboard()->setText(c.Pasted);
        Key(Qt::Key_V, Qt::ControlModifier);
        // The paste's rows minus one is its count of line breaks: Count for LFs or CRs, and Count
        // / 2 for CR LF pairs, where each pair is one break.
        const int64_t breaks = c.Rows - 1;
        String expected = u"a";
        for (int64_t i = 0; i < breaks; ++i)
            expected += u"\r\n";
        EXPECT_TRUE(FMemo->Text() == expected + u"b\r\n"); // not printed: megabytes
        // The caret ends after the a and all the CR LFs; for example, 3 breaks give 1 + 6 = 7.
        EXPECT_EQ(FMemo->CaretPosition(), 1 + 2 * breaks);
        EXPECT_TRUE(FMemo->viewport()->rect().contains(FMemo->CaretRect().topLeft()));
        // The rows before the caret are counted between events; its row's index is exact then.
        for (int i = 0; i < 5000 && !FMemo->Rows().Wrapped(); ++i)
            QApplication::processEvents();
        // Row 0 holds "a", so the caret, at the start of the last pasted row, is on row breaks.
        EXPECT_EQ(FMemo->Rows().RowOf(FMemo->CaretPosition()), breaks);
        // One undo takes back the whole paste.
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(FMemo->Text(), u"ab\r\n");
    }
}

TEST_F(TextAreaTest, SelectionAndClipboardThroughKeys)
{
    FMemo->Lines().Add(u"first line");
    FMemo->Lines().Add(u"second");
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(FMemo->SelectedText(), u"fi");
    Key(Qt::Key_End, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier); // over the line break
    Key(Qt::Key_Right, Qt::ShiftModifier);
    // The selection holds the CR LF as two units.
    EXPECT_EQ(FMemo->SelectedText(), u"first line\r\ns");
    Key(Qt::Key_C, Qt::ControlModifier);
    // Copy puts an LF on the clipboard in place of the CR LF.
    EXPECT_EQ(Clipboard(), QStringLiteral("first line\ns"));

    Key(Qt::Key_Down, Qt::ShiftModifier); // to the empty last line
    EXPECT_EQ(FMemo->SelectedText(), u"first line\r\nsecond\r\n");

    // Select all, then cut, empties the memo and again puts LF on the clipboard.
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(FMemo->Text(), u"");
    EXPECT_EQ(Clipboard(), QStringLiteral("first line\nsecond\n"));
    // Undo brings back the cut text.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FMemo->Text(), u"first line\r\nsecond\r\n");
}

TEST_F(TextAreaTest, UndoTakesBackTheLastEditAndASecondUndoRedoesIt)
{
    Type("hello");
    Type(" world");
    EXPECT_EQ(FMemo->Text(), u"hello world");
    Key(Qt::Key_Z, Qt::ControlModifier); // a run of typing is one edit
    EXPECT_EQ(FMemo->Text(), u"");
    // An undo straight after an undo puts the same edit back.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FMemo->Text(), u"hello world");

    // Backspace is its own edit, separate from the typing, so undo brings back only the d.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FMemo->Text(), u"hello world");

    // Adding through Lines is not recorded as an edit.
    FMemo->Lines().Add(u"by the program");
    Key(Qt::Key_Z, Qt::ControlModifier); // nothing of the user's is left to undo
    EXPECT_EQ(FMemo->Text(), u"hello world\r\nby the program\r\n");
}

TEST_F(TextAreaTest, InputMethodCommitInsertsChinese)
{
    Type("ab");
    Key(Qt::Key_Left);
    // An input method event that carries only a preedit string.
    QInputMethodEvent composing(QStringLiteral("zhong"), {});
    QApplication::sendEvent(FMemo, &composing);
    EXPECT_EQ(FMemo->Text(), u"ab"); // composing text is shown, not inserted
    QInputMethodEvent commit;
    // The commit string goes in at the caret, which Left put between a and b.
    commit.setCommitString(QStringLiteral("中文"));
    QApplication::sendEvent(FMemo, &commit);
    EXPECT_EQ(FMemo->Text(), u"a中文b");
    // The caret ends after the two committed characters: 1 + 2 = 3.
    EXPECT_EQ(FMemo->CaretPosition(), 3);
    // The input method sees the same text and caret through inputMethodQuery, which is called
    // through QWidget, where it is public.
    EXPECT_EQ(static_cast<QWidget*>(FMemo)->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("a中文b"));
    EXPECT_EQ(static_cast<QWidget*>(FMemo)->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
}

TEST_F(TextAreaTest, ClickDragAndDoubleClickSelect)
{
    FMemo->Lines().Add(u"alpha beta gamma");
    FMemo->Lines().Add(u"delta");
    // Presses at 6, the b of "beta", and drags to 10, just after its a.
    Press(PointOf(6));
    QTest::mouseMove(FMemo->viewport(), PointOf(10));
    // The move reports the left button as held, as the moves of a drag do.
    QMouseEvent move(QEvent::MouseMove, PointOf(10), FMemo->viewport()->mapToGlobal(PointOf(10)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FMemo->viewport(), &move);
    QTest::mouseRelease(FMemo->viewport(), Qt::LeftButton, {}, PointOf(10));
    EXPECT_EQ(FMemo->SelectedText(), u"beta");

    // A double click inside "gamma", at 13, selects the whole word from 11 to 16.
    QTest::mouseDClick(FMemo->viewport(), Qt::LeftButton, {}, PointOf(13));
    EXPECT_EQ(FMemo->SelectedText(), u"gamma");

    // Shift+click extends from the word's start at 11. The CR LF sits at 16 and 17 and "delta"
    // starts at 18, so 20 is before its l.
    QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf(20));
    EXPECT_EQ(FMemo->SelectionStart(), 11);
    EXPECT_EQ(FMemo->SelectionEnd(), 20);
}

TEST_F(TextAreaTest, DraggingBelowTheViewScrollsAndExtendsTheSelection)
{
    // 100 lines, many more than the view can hold.
    for (int i = 0; i < 100; ++i)
        FMemo->Lines().Add(u"line");
    Press(PointOf(0));
    // A point ten units in and 20 below the viewport's bottom.
    const QPoint below(10, FMemo->viewport()->height() + 20);
    // A move with the button held below the view starts the auto-scroll.
    QMouseEvent move(QEvent::MouseMove, below, FMemo->viewport()->mapToGlobal(below), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FMemo->viewport(), &move);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FMemo->verticalScrollBar()->value() > 0; })); // the auto-scroll timer fired
    QTest::mouseRelease(FMemo->viewport(), Qt::LeftButton, {}, below);
    // Beyond the rows the view showed, whatever the font's height: each row holds "line" and CR LF.
    EXPECT_GT(FMemo->SelectionEnd(), 6 * FMemo->verticalScrollBar()->pageStep());
}

TEST_F(TextAreaTest, NavigationKeysAndScrolling)
{
    // Each line is ten digits plus a CR LF, 12 units, so line n starts at 12 n.
    for (int i = 0; i < 60; ++i)
        FMemo->Lines().Add(u"0123456789");
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(FMemo->CaretPosition(), 12 + 2); // same column, next line
    Key(Qt::Key_End);
    // The end of the second line comes before its CR LF: 12 + 10 = 22.
    EXPECT_EQ(FMemo->CaretPosition(), 22);
    Key(Qt::Key_Home);
    // Home goes to the start of the line, 12.
    EXPECT_EQ(FMemo->CaretPosition(), 12);
    Key(Qt::Key_PageDown);
    EXPECT_GT(FMemo->verticalScrollBar()->value(), 0);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(FMemo->CaretPosition(), static_cast<int64_t>(FMemo->Text().size()));
    EXPECT_EQ(FMemo->verticalScrollBar()->value(), FMemo->verticalScrollBar()->maximum());
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(FMemo->verticalScrollBar()->value(), 0);

    // Clicks back at the top before turning the wheel.
    QTest::mouseClick(FMemo->viewport(), Qt::LeftButton, {}, PointOf(0));
    // A vertical angle delta of -120, one notch, scrolls down from the top.
    QWheelEvent wheel(QPointF(20, 20), FMemo->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(FMemo->viewport(), &wheel);
    EXPECT_GT(FMemo->verticalScrollBar()->value(), 0);
}

TEST_F(TextAreaTest, WithoutWrappingALongLineScrollsAcross)
{
    // Rebuilds the window with a memo that does not wrap, replacing the one SetUp made.
    Open(TMemo::TWrap::NoWrap);
    FMemo->Lines().Add(String(3000, u'W'));
    EXPECT_EQ(FMemo->Rows().RowCount(), 2); // the line and the empty one after its break
    // 3000 W characters are far wider than the view, so the horizontal range goes past 1000.
    EXPECT_GT(FMemo->horizontalScrollBar()->maximum(), 1000);
    EXPECT_TRUE(FMemo->horizontalScrollBar()->isVisible());
    Key(Qt::Key_End);
    EXPECT_EQ(FMemo->CaretPosition(), 3000);
    // End on the long line scrolls all the way right to show the caret.
    EXPECT_EQ(FMemo->horizontalScrollBar()->value(), FMemo->horizontalScrollBar()->maximum());
}

TEST_F(TextAreaTest, DroppedTextIsInsertedWhereItFalls)
{
    FMemo->Lines().Add(u"ab");
    QMimeData data;
    // The dropped LF becomes a CR LF, as in a paste.
    data.setText(QStringLiteral("1\n2"));
    // Entering with text over position 1 must be accepted.
    QDragEnterEvent enter(PointOf(1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FMemo->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(PointOf(1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FMemo->viewport(), &drop);
    // The text goes in at 1, between a and b.
    EXPECT_EQ(FMemo->Text(), u"a1\r\n2b\r\n");

    QMimeData file;
    // Data holding only a file URL and no text.
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
    QDragEnterEvent fileEnter(PointOf(1), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FMemo->viewport(), &fileEnter);
    EXPECT_FALSE(fileEnter.isAccepted()); // left to the window
}

TEST_F(TextAreaTest, AssistiveToolsReadAndEditTheText)
{
    // The accessible name below comes from this object name.
    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->Lines().Add(u"hello");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(FMemo);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Memo1"));
    QAccessibleTextInterface* text = accessible->textInterface();
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(editable, nullptr);
    // The count includes the CR LF as two units: 5 + 2 = 7.
    EXPECT_EQ(text->characterCount(), 7);
    EXPECT_EQ(text->text(0, 5), QStringLiteral("hello"));

    // Inserts at 5, before the CR LF.
    editable->insertText(5, QStringLiteral(" world"));
    EXPECT_EQ(FMemo->Text(), u"hello world\r\n");
    // Sets selection number 0 to run from 0 to 5.
    text->setSelection(0, 0, 5);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 5));
    EXPECT_EQ(FMemo->SelectedText(), u"hello");
    // Deleting 0 to 6 removes "hello ", which leaves "world" and its CR LF.
    editable->deleteText(0, 6);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("world\r\n"));
    text->setCursorPosition(2);
    EXPECT_EQ(FMemo->CaretPosition(), 2);
    // The middle of character 3's rect maps back to offset 3.
    EXPECT_EQ(text->offsetAtPoint(text->characterRect(3).center()), 3);
}

TEST_F(TextAreaTest, ContextMenuOffersTheEditCommands)
{
    FMemo->Lines().Add(u"menu");
    // The clipboard is emptied, so Paste must be off.
    QGuiApplication::clipboard()->clear();
    QStringList shown;
    // Lists the text of each action that is not a separator, without its & markers, and marks
    // disabled actions "(off)".
    WithContextMenu(*FMemo, [&](QMenu& AMenu) {
        for (QAction* action : AMenu.actions())
            if (!action->isSeparator())
                shown << action->text().remove(u'&') + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        AMenu.actions().last()->trigger(); // Select All
    });
    // With no selection and no edit yet, only Select All is on.
    EXPECT_EQ(shown.join(u", "), QStringLiteral("Undo (off), Cut (off), Copy (off), Paste (off), Delete (off), Select All"));
    EXPECT_EQ(FMemo->SelectedText(), u"menu\r\n");
}
