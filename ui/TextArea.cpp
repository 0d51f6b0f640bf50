/*
 * A scrollable, editable text area that lays out and draws its text itself. FDocument holds the
 * text and its undo; FRows breaks it into rows using widths in 64ths of a pixel and, for a long
 * text, wraps a piece at a time on FWrapTimer; FCaret holds the caret and anchor; FAnnouncer is
 * subscribed to the document and told of each caret move. Edits go to the document, whose
 * TextChanged notice moves the caret and, unless a TLines update is open, refreshes scroll bars,
 * repaint and wrapping. Keys become commands through the standard shortcuts and the key map, then
 * Perform; mouse, input method, clipboard and drops end in MoveCaret, SetSelection or InsertText.
 * Painting walks only the visible rows.
 */
#include "ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStyleHints>

#include "platform/Characters.h"
#include "ui/QtString.h"
#include "ui/TextAreaAccessible.h"

namespace {

// Characters wrapped between events while a long text's rows are not all wrapped: a millisecond or so.
constexpr int64_t WrapPiece = int64_t(1) << 19;
constexpr int Margin = 2; // between the frame and the text, left, right and top
// Positions across a row are kept in 64ths of a pixel: pixels are multiplied by Unit going in and
// divided coming out, so 10 pixels is 640.
constexpr int64_t Unit = 64;

QString WithLf(const String& AText)
{
    QString text = ToQString(AText);
    // The clipboard gets bare line feeds: "a\r\nb" becomes "a\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Paints a row's characters at the places the rows give them: the highlight of a run of selected
// characters as one box, and the characters of the font's own glyphs as one glyph run per colour;
// only those the font lacks (drawn from another font) and surrogate pairs are drawn one by one.
class TRowPainter {
public:
    TRowPainter(QPainter& APainter, const QPalette& AColours, const QFont& AFont)
        : FPainter(APainter)
        , FColours(AColours)
        , FFont(QRawFont::fromFont(AFont))
    {
    }

    void Add(std::u16string_view ACharacter, const QRectF& ABox, int ABaseline, bool ASelected)
    {
        // A selected character next to the last selected one widens that box, so a selected run of
        // any length is filled with one rectangle.
        if (ASelected && FLastSelected)
            FHighlights.back().setRight(ABox.right());
        else if (ASelected)
            FHighlights.push_back(ABox);
        FLastSelected = ASelected;
        // Blanks still take part in the highlight above, but draw no glyph.
        if (IsBlank(ACharacter.front()))
            return;
        const QPointF at(ABox.left(), ABaseline);
        // FRuns is indexed by the bool: 0 for unselected, 1 for selected, which Paint draws in the
        // highlighted-text colour.
        TRun& run = FRuns[ASelected];
        quint32 glyph = 0;
        int glyphs = 1;
        const QChar character(ACharacter.front());
        // Glyph 0 is the font's missing glyph, so such characters, and surrogate pairs, go to
        // Others and are drawn with drawText, which lets Qt use another font.
        if (ACharacter.size() == 1 && FFont.glyphIndexesForChars(&character, 1, &glyph, &glyphs) && glyph != 0) {
            run.Glyphs.push_back(glyph);
            run.Positions.push_back(at);
        } else {
            run.Others.push_back({QString(reinterpret_cast<const QChar*>(ACharacter.data()), static_cast<qsizetype>(ACharacter.size())), at});
        }
    }

    // Paints what was added, and starts the next row.
    void Paint()
    {
        // Highlights are filled before any text, so they lie under it.
        for (const QRectF& box : FHighlights)
            FPainter.fillRect(box, FColours.highlight());
        FHighlights.clear();
        // Reset so that a selection ending one row does not widen the first box of the next.
        FLastSelected = false;
        for (int selected = 0; selected < 2; ++selected) {
            TRun& run = FRuns[selected];
            FPainter.setPen(selected ? FColours.highlightedText().color() : FColours.text().color());
            if (!run.Glyphs.isEmpty()) {
                QGlyphRun glyphs;
                glyphs.setRawFont(FFont);
                glyphs.setGlyphIndexes(run.Glyphs);
                glyphs.setPositions(run.Positions);
                // Positions are already in viewport coordinates, so the run is drawn from the
                // origin.
                FPainter.drawGlyphRun(QPointF(0, 0), glyphs);
            }
            for (const auto& [character, at] : run.Others)
                FPainter.drawText(at, character);
            run.Glyphs.clear();
            run.Positions.clear();
            run.Others.clear();
        }
    }

private:
    struct TRun {
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
        std::vector<std::pair<QString, QPointF>> Others;
    };

    QPainter& FPainter;
    const QPalette& FColours;
    const QRawFont FFont;
    QList<QRectF> FHighlights;
    bool FLastSelected = false;
    TRun FRuns[2]; // unselected, selected
};

} // namespace

TMemo::TMemo(QWidget* AParent, TWrap AWrap)
    : QAbstractScrollArea(AParent)
    , FWrap(AWrap)
    , FRows(FDocument, font())
    , FAnnouncer(this, FDocument, FCaret)
{
    FDocument.Subscribe(*this);
    FDocument.Subscribe(FAnnouncer);
    InstallTextAreaAccessibility();
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(AWrap == TWrap::Wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setSingleStep(20);
    // For no wrapping -1 is passed as it is, not multiplied by Unit.
    FRows.SetWrapWidth(WrapWidth() < 0 ? -1 : WrapWidth() * Unit);
    UpdateScrollBars();
}

int TMemo::WrapWidth() const
{
    // One pixel is kept for the caret after the last character.
    return FWrap == TWrap::Wrap ? std::max(1, viewport()->width() - 2 * Margin - 1) : -1;
}

// ---- changing the text

void TMemo::TextChanged(const TTextChange& AChange)
{
    // The caret is adjusted for the change before anything is refreshed.
    FCaret.Follow(AChange);
    Changed();
}

void TMemo::Changed()
{
    // Inside a TLines update nothing is refreshed per line; EndUpdate calls Changed once when the
    // count returns to zero.
    if (FUpdateCount > 0)
        return;
    UpdateScrollBars();
    viewport()->update();
    ContinueWrapping();
}

void TMemo::ContinueWrapping()
{
    // The zero-interval timer is started only while rows remain unwrapped and it is not already
    // running; each tick wraps one piece.
    if (!FRows.Wrapped() && !FWrapTimer.isActive())
        FWrapTimer.start(0, this);
}

void TMemo::InsertText(std::u16string_view AText)
{
    const int64_t start = SelectionStart();
    // The caret goes by the length ReplaceWithCrLf reports, not by AText's length.
    const int64_t inserted = FDocument.ReplaceWithCrLf(start, SelectionEnd(), AText, TEditKind::Edit);
    MoveCaret(start + inserted, false);
}

void TMemo::Type(const String& AText)
{
    const int64_t start = SelectionStart();
    FDocument.Replace(start, SelectionEnd(), AText, TEditKind::Typing);
    MoveCaret(start + static_cast<int64_t>(AText.size()), false);
}

void TMemo::DeleteText(int64_t AStart, int64_t AEnd)
{
    AStart = FDocument.Snap(AStart);
    // AEnd is kept at least AStart, so a reversed range becomes empty and deletes nothing.
    AEnd = FDocument.Snap(std::max(AEnd, AStart));
    if (AEnd == AStart)
        return;
    FDocument.Replace(AStart, AEnd, String(), TEditKind::Edit);
    MoveCaret(AStart, false);
}

void TMemo::TLines::Clear()
{
    // Undoable, so that the text a command cleared before it failed can be brought back; the
    // lines the program adds next end that undo as they end any other.
    FMemo.FDocument.Clear();
    FMemo.verticalScrollBar()->setValue(0);
    FMemo.horizontalScrollBar()->setValue(0);
}

void TMemo::TLines::Add(const String& AText)
{
    Add(String(AText));
}

void TMemo::TLines::Add(String&& AText)
{
    FMemo.FDocument.AddLine(std::move(AText));
}

void TMemo::TLines::BeginUpdate()
{
    // Updates nest: only the EndUpdate that brings the count back to zero refreshes.
    ++FMemo.FUpdateCount;
}

void TMemo::TLines::EndUpdate()
{
    if (--FMemo.FUpdateCount == 0)
        FMemo.Changed();
}

void TMemo::SelectAll()
{
    SetSelection(0, static_cast<int64_t>(FDocument.Text().size()));
}

String TMemo::SelectedText() const
{
    // Empty when there is no selection, as start and end are then equal.
    return FDocument.Text().substr(static_cast<size_t>(SelectionStart()), static_cast<size_t>(SelectionEnd() - SelectionStart()));
}

void TMemo::Copy() const
{
    if (SelectionEnd() > SelectionStart())
        QGuiApplication::clipboard()->setText(WithLf(SelectedText()));
}

void TMemo::Cut()
{
    if (SelectionEnd() == SelectionStart())
        return;
    Copy();
    DeleteText(SelectionStart(), SelectionEnd());
}

void TMemo::Paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const int64_t start = SelectionStart();
    int64_t inserted = 0;
    if (data && data->hasText()) {
        // Let go of before the caret moves and its line is wrapped: a pasted text may be hundreds
        // of megabytes.
        const QString text = data->text();
        inserted = FDocument.ReplaceWithCrLf(start, SelectionEnd(), StringView(text), TEditKind::Edit);
    }
    // Nothing inserted, for no text or an empty one, falls through to pasting a picture when a
    // handler is set and the clipboard has one.
    if (inserted > 0)
        MoveCaret(start + inserted, false);
    else if (CanPastePicture())
        OnPastePicture();
}

bool TMemo::CanPasteText() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool TMemo::CanPastePicture() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!OnPastePicture || !data)
        return false;
    const QStringList formats = data->formats();
    // Besides what hasImage recognises, any format named "image/..." counts.
    return data->hasImage() || std::any_of(formats.begin(), formats.end(), [](const QString& AFormat) { return AFormat.startsWith(u"image/"); });
}

void TMemo::Undo()
{
    const auto restored = FDocument.Undo();
    // Undo gives the range to select again, or nothing when there was nothing to undo.
    if (!restored)
        return;
    SetSelection(restored->first, restored->second);
}

void TMemo::SetSelection(int64_t AAnchor, int64_t ACaret)
{
    FCaret.Select(AAnchor, ACaret);
    CaretMoved(true);
}

void TMemo::MoveCaret(int64_t APosition, bool AExtend)
{
    FCaret.MoveTo(APosition, AExtend);
    CaretMoved(true);
}

void TMemo::CaretMoved(bool AScrollToIt)
{
    // AutoScroll passes false, as it has already set the scroll bars itself.
    if (AScrollToIt)
        EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
    FAnnouncer.CaretMoved();
}

int64_t TMemo::CaretRow() const
{
    const int64_t caret = FCaret.Position();
    const int64_t row = FRows.RowOf(caret);
    // A wrap point is both the end of one row and the start of the next; with AtRowEnd set, the
    // caret is shown at the end of the upper row. With rows [0,10) and [10,20), a caret at 10
    // after End stays on row 0, after a click on row 1's start on row 1.
    if (FCaret.AtRowEnd() && row > 0 && FRows.Row(row - 1).End == caret && FRows.Row(row).Start == caret)
        return row - 1;
    return row;
}

int TMemo::VisibleRows() const
{
    // At least one row even in a viewport shorter than a line: height 100 with a line height of 16
    // gives (100 - 2) / 16 = 6.
    return std::max(1, (viewport()->height() - Margin) / FRows.Advances().LineHeight());
}

QRect TMemo::CharacterRect(int64_t APosition) const
{
    APosition = FDocument.Snap(APosition);
    const int64_t row = APosition == FCaret.Position() ? CaretRow() : FRows.RowOf(APosition);
    const int64_t x = FRows.XOf(row, APosition) / Unit;
    int64_t width = 0;
    // At a row's end there is no character, the width stays 0, and the box below is one pixel
    // wide.
    if (APosition < FRows.Row(row).End) {
        int length = 1;
        width = FRows.Advances().At(FDocument.Text(), APosition, FRows.XOf(row, APosition), length) / Unit;
    }
    const int lineHeight = FRows.Advances().LineHeight();
    const int left = static_cast<int>(Margin + x - horizontalScrollBar()->value());
    const int top = static_cast<int>(Margin + (row - verticalScrollBar()->value()) * lineHeight);
    return QRect(left, top, static_cast<int>(std::max<int64_t>(1, width)), lineHeight);
}

QRect TMemo::CaretRect() const
{
    const QRect box = CharacterRect(FCaret.Position());
    return QRect(box.left(), box.top(), 1, box.height());
}

int64_t TMemo::PositionAt(QPoint APoint, bool* AAtRowEnd) const
{
    const int lineHeight = FRows.Advances().LineHeight();
    // A point in the top margin counts as the row above the first visible one; ClampRow keeps the
    // row within the text.
    const int64_t visibleRow = APoint.y() < Margin ? -1 : (APoint.y() - Margin) / lineHeight;
    const int64_t row = FRows.ClampRow(verticalScrollBar()->value() + visibleRow);
    // Undoes the margin and horizontal scroll, then converts the pixel x to Unit.
    const int64_t x = (APoint.x() - Margin + horizontalScrollBar()->value()) * Unit;
    const int64_t position = FRows.PositionAt(row, x);
    if (AAtRowEnd)
        *AAtRowEnd = position == FRows.Row(row).End;
    return position;
}

// ---- scrolling

void TMemo::UpdateScrollBars()
{
    const int visible = VisibleRows();
    // The vertical bar counts rows, not pixels: its value is the first visible row and its maximum
    // the row count less one page.
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<int64_t>(0, FRows.RowCount() - visible)));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    if (FWrap == TWrap::NoWrap) {
        // The widest row in pixels plus both margins and the caret's pixel; the bar's range is
        // what exceeds the viewport, clamped to int.
        const int64_t width = FRows.MaxWidth() / Unit + 2 * Margin + 1;
        horizontalScrollBar()->setRange(0, static_cast<int>(std::clamp<int64_t>(width - viewport()->width(), 0, INT32_MAX)));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }
}

void TMemo::EnsureCaretVisible()
{
    if (FUpdateCount > 0)
        return;
    const int64_t row = CaretRow(); // wraps the caret's line, which the scroll range then counts
    UpdateScrollBars();
    const int first = verticalScrollBar()->value();
    // Scrolls just far enough: a caret above the view becomes its first row, one below it its last
    // visible row.
    if (row < first)
        verticalScrollBar()->setValue(static_cast<int>(row));
    else if (row >= first + VisibleRows())
        verticalScrollBar()->setValue(static_cast<int>(row - VisibleRows() + 1));
    if (FWrap == TWrap::NoWrap) {
        const int64_t x = FRows.XOf(row, FCaret.Position()) / Unit + Margin;
        const int left = horizontalScrollBar()->value();
        const int width = viewport()->width();
        // Across, the view jumps a quarter of its width past the edge rather than a character: a
        // caret at x 900, a 400-pixel viewport scrolled to 400, sets the value to 900 - 400 + 100
        // = 600.
        if (x < left)
            horizontalScrollBar()->setValue(static_cast<int>(std::max<int64_t>(0, x - width / 4)));
        else if (x >= left + width - Margin)
            horizontalScrollBar()->setValue(static_cast<int>(x - width + width / 4));
    }
}

void TMemo::scrollContentsBy(int, int)
{
    // Rows are painted from the bars' values, so scrolling needs only a repaint.
    viewport()->update();
}

void TMemo::resizeEvent(QResizeEvent* AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    // Only wrapped rows depend on the width; they are wrapped again from the new width, continued
    // by the timer.
    if (FWrap == TWrap::Wrap)
        FRows.SetWrapWidth(int64_t(WrapWidth()) * Unit);
    UpdateScrollBars();
    ContinueWrapping();
}

void TMemo::AutoScroll()
{
    const QPoint point = FLastMouse;
    QScrollBar* bar = verticalScrollBar();
    // Run by FScrollTimer every 50 ms while a drag is outside the viewport: one row down or up, or
    // one single step across, per tick.
    if (point.y() < 0)
        bar->setValue(bar->value() - 1);
    else if (point.y() >= viewport()->height())
        bar->setValue(bar->value() + 1);
    if (FWrap == TWrap::NoWrap) {
        QScrollBar* across = horizontalScrollBar();
        if (point.x() < 0)
            across->setValue(across->value() - across->singleStep());
        else if (point.x() >= viewport()->width())
            across->setValue(across->value() + across->singleStep());
    }
    // The selection follows the mouse; the view has scrolled as far as it should.
    FCaret.MoveTo(PositionAt(point), true);
    CaretMoved(false);
}

// ---- painting

void TMemo::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(viewport()->rect(), colours.base());
    painter.setFont(font());
    TAdvances& advances = FRows.Advances();
    const String& text = FDocument.Text();
    const int lineHeight = advances.LineHeight();
    const int width = viewport()->width();
    const int64_t scrolledX = horizontalScrollBar()->value();
    const int64_t selectionStart = SelectionStart();
    const int64_t selectionEnd = SelectionEnd();
    const int64_t first = verticalScrollBar()->value();
    // One row past VisibleRows for a last row shown in part.
    const int64_t last = std::min<int64_t>(FRows.RowCount(), first + VisibleRows() + 1);
    TRowPainter rowPainter(painter, colours, font());
    // The loop also stops at the first row index that ClampRow would change.
    for (int64_t r = first; r < last && FRows.ClampRow(r) == r; ++r) {
        const TRow row = FRows.Row(r);
        const int top = static_cast<int>(Margin + (r - first) * lineHeight);
        const int baseline = top + advances.Ascent();
        int64_t x = 0;
        // x is summed from the row's start because each advance is measured at its x; characters
        // left of the view are measured but not added, and the row stops at the first one past the
        // right edge.
        for (int64_t i = row.Start; i < row.End;) {
            int length = 1;
            const int64_t advance = advances.At(text, i, x, length);
            const qreal left = Margin + qreal(x) / Unit - qreal(scrolledX);
            if (left > width)
                break;
            if (left + qreal(advance) / Unit >= 0) {
                // The selection is half-open: its start is included, its end not.
                const bool selected = i >= selectionStart && i < selectionEnd;
                const QRectF box(left, top, qreal(advance) / Unit, lineHeight);
                rowPainter.Add(std::u16string_view(text).substr(static_cast<size_t>(i), static_cast<size_t>(length)), box, baseline, selected);
            }
            x += advance;
            i += length;
        }
        rowPainter.Paint();
    }
    // Text still being composed by an input method is drawn at the caret over the base colour,
    // underlined, and hides the caret.
    if (!FPreedit.isEmpty()) {
        const QRect caret = CaretRect();
        const QRectF box(caret.left(), caret.top(), painter.fontMetrics().horizontalAdvance(FPreedit) + 1, lineHeight);
        painter.fillRect(box, colours.base());
        painter.setPen(colours.text().color());
        painter.drawText(QPointF(box.left(), caret.top() + advances.Ascent()), FPreedit);
        painter.drawLine(QLineF(box.left(), box.bottom() - 1, box.right(), box.bottom() - 1));
    }
    if (hasFocus() && FCaretShown && FPreedit.isEmpty())
        painter.fillRect(CaretRect(), colours.text());
    if (FDropPosition >= 0)
        painter.fillRect(QRect(CharacterRect(FDropPosition).topLeft(), QSize(1, lineHeight)), colours.text());
}

void TMemo::RestartBlink()
{
    FCaretShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        FBlink.start(flash / 2, this);
    else
        FBlink.stop();
}

void TMemo::timerEvent(QTimerEvent* AEvent)
{
    if (AEvent->timerId() == FBlink.timerId()) {
        FCaretShown = !FCaretShown;
        viewport()->update(CaretRect());
    } else if (AEvent->timerId() == FScrollTimer.timerId()) {
        AutoScroll();
    } else if (AEvent->timerId() == FWrapTimer.timerId()) {
        // A piece of the rows between events, so that the window answers while a long text wraps.
        // Counting rows before the view changes their indexes: the row at its top stays there.
        const int64_t top = FUpdateCount == 0 ? FRows.Row(verticalScrollBar()->value()).Start : 0;
        // WrapMore answers false once all rows are wrapped, which ends the ticks.
        if (!FRows.WrapMore(WrapPiece))
            FWrapTimer.stop();
        if (FUpdateCount == 0) {
            UpdateScrollBars();
            verticalScrollBar()->setValue(static_cast<int>(FRows.RowOf(top)));
        }
    } else {
        QAbstractScrollArea::timerEvent(AEvent);
    }
}

void TMemo::focusInEvent(QFocusEvent* AEvent)
{
    QAbstractScrollArea::focusInEvent(AEvent);
    RestartBlink();
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* AEvent)
{
    QAbstractScrollArea::focusOutEvent(AEvent);
    FBlink.stop();
    // Hidden at once, so an unfocused area shows no caret.
    FCaretShown = false;
    viewport()->update();
}

// ---- keyboard

namespace {

// The desktop's standard shortcuts for the commands that have one.
const std::pair<QKeySequence::StandardKey, TEditCommand> StandardKeys[] = {
    {QKeySequence::SelectAll, TEditCommand::SelectAll},
    {QKeySequence::Copy, TEditCommand::Copy},
    {QKeySequence::Cut, TEditCommand::Cut},
    {QKeySequence::Paste, TEditCommand::Paste},
    {QKeySequence::Undo, TEditCommand::Undo},
};

std::optional<TKey> KeyOf(int AKey)
{
    switch (AKey) {
    case Qt::Key_Left: return TKey::Left;
    case Qt::Key_Right: return TKey::Right;
    case Qt::Key_Up: return TKey::Up;
    case Qt::Key_Down: return TKey::Down;
    case Qt::Key_PageUp: return TKey::PageUp;
    case Qt::Key_PageDown: return TKey::PageDown;
    case Qt::Key_Home: return TKey::Home;
    case Qt::Key_End: return TKey::End;
    case Qt::Key_Backspace: return TKey::Backspace;
    case Qt::Key_Delete: return TKey::Delete;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TKey::Return;
    default: return std::nullopt;
    }
}

// The command of a key press: a standard shortcut, else the key map's binding of the key.
std::optional<TKeyCommand> CommandOf(QKeyEvent* AEvent)
{
    // Compares against each standard key as the platform binds it, before the key map is
    // consulted.
    for (const auto& [sequence, command] : StandardKeys)
        if (AEvent == sequence)
            return TKeyCommand {command};
    const std::optional<TKey> key = KeyOf(AEvent->key());
    if (!key)
        return std::nullopt;
    // Only Shift and Control reach the key map; other modifiers do not change the command of these
    // keys.
    return CommandOf(*key, AEvent->modifiers() & Qt::ShiftModifier, AEvent->modifiers() & Qt::ControlModifier);
}

} // namespace

void TMemo::keyPressEvent(QKeyEvent* AEvent)
{
    if (const std::optional<TKeyCommand> command = CommandOf(AEvent)) {
        Perform(*command);
        AEvent->accept();
        return;
    }
    const QString typed = AEvent->text();
    // Surrogates pass, so a character outside the Basic Multilingual Plane arrives as its pair.
    const bool printable = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
    const bool control = AEvent->modifiers() & Qt::ControlModifier;
    // Control with a key not mapped above is left to the window's shortcuts, while Control with
    // Alt is typed, as AltGr is reported so on some keyboards.
    if (!printable || (control && !(AEvent->modifiers() & Qt::AltModifier))) {
        AEvent->ignore();
        return;
    }
    Type(FromQString(typed));
    AEvent->accept();
}

void TMemo::MoveToRow(int64_t ARow, bool AExtend)
{
    // The remembered x keeps the column over short rows: moving down from x 120 across a row 40
    // wide lands at its end, and the next row down is back at 120.
    const int64_t x = FCaret.DesiredX() >= 0 ? FCaret.DesiredX() : FRows.XOf(CaretRow(), FCaret.Position());
    const int64_t row = FRows.ClampRow(ARow);
    MoveCaret(FRows.PositionAt(row, x), AExtend);
    FCaret.SetDesiredX(x);
}

void TMemo::Perform(TKeyCommand ACommand)
{
    const bool extend = ACommand.Extends;
    const bool selected = SelectionEnd() > SelectionStart();
    switch (ACommand.Command) {
    case TEditCommand::SelectAll: SelectAll(); break;
    case TEditCommand::Copy: Copy(); break;
    case TEditCommand::Cut: Cut(); break;
    case TEditCommand::Paste: Paste(); break;
    case TEditCommand::Undo: Undo(); break;
    // Without Shift a selection collapses to the side moved to.
    case TEditCommand::CharLeft: MoveCaret(selected && !extend ? SelectionStart() : FDocument.PreviousBoundary(FCaret.Position()), extend); break;
    case TEditCommand::CharRight: MoveCaret(selected && !extend ? SelectionEnd() : FDocument.NextBoundary(FCaret.Position()), extend); break;
    case TEditCommand::WordLeft:
        MoveCaret(selected && !extend ? SelectionStart() : FDocument.WordStart(FDocument.PreviousBoundary(FCaret.Position())), extend);
        break;
    case TEditCommand::WordRight: MoveCaret(selected && !extend ? SelectionEnd() : FDocument.WordEnd(FCaret.Position()), extend); break;
    case TEditCommand::RowUp: MoveToRow(CaretRow() - 1, extend); break;
    case TEditCommand::RowDown: MoveToRow(CaretRow() + 1, extend); break;
    case TEditCommand::PageUp:
        // The view scrolls by a page and the caret follows by the same count of rows, so it keeps
        // its place on screen where the text allows.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - VisibleRows());
        MoveToRow(CaretRow() - VisibleRows(), extend);
        break;
    case TEditCommand::PageDown:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + VisibleRows());
        MoveToRow(CaretRow() + VisibleRows(), extend);
        break;
    case TEditCommand::RowStart: MoveCaret(FRows.Row(CaretRow()).Start, extend); break;
    case TEditCommand::TextStart: MoveCaret(0, extend); break;
    case TEditCommand::RowEnd:
        MoveCaret(FRows.Row(CaretRow()).End, extend);
        // At a wrap point the caret stays at the end of this row rather than the start of the
        // next, and the view is checked again for that row.
        FCaret.SetAtRowEnd(true);
        EnsureCaretVisible();
        break;
    case TEditCommand::TextEnd: MoveCaret(static_cast<int64_t>(FDocument.Text().size()), extend); break;
    // Without a selection Backspace deletes back to the previous boundary, so the units between
    // two boundaries go together.
    case TEditCommand::DeleteBack: DeleteText(selected ? SelectionStart() : FDocument.PreviousBoundary(FCaret.Position()), selected ? SelectionEnd() : FCaret.Position()); break;
    case TEditCommand::DeleteForward: DeleteText(selected ? SelectionStart() : FCaret.Position(), selected ? SelectionEnd() : FDocument.NextBoundary(FCaret.Position())); break;
    // Lines are stored with CR LF, as Copy's conversion back to LF shows.
    case TEditCommand::NewLine: InsertText(u"\r\n"); break;
    }
}

void TMemo::inputMethodEvent(QInputMethodEvent* AEvent)
{
    if (!AEvent->commitString().isEmpty() || AEvent->replacementLength() > 0) {
        if (AEvent->replacementLength() > 0) {
            // replacementStart counts from the caret; the replaced span is selected, so InsertText
            // overwrites it with the commit string.
            const int64_t start = FCaret.Position() + AEvent->replacementStart();
            FCaret.Select(start, FDocument.Snap(start) + AEvent->replacementLength());
        }
        InsertText(StringView(AEvent->commitString()));
    }
    // Text still being composed is only shown, never put in the document, until it is committed.
    FPreedit = AEvent->preeditString();
    viewport()->update();
    AEvent->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery AQuery) const
{
    // Around the caret, its own row: enough for input methods, small even on a huge line.
    const TRow row = FRows.Row(CaretRow());
    switch (AQuery) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(viewport()->mapTo(this, CaretRect().topLeft()), CaretRect().size());
    case Qt::ImFont:
        return font();
    case Qt::ImSurroundingText:
        return ToQString(FDocument.Text().substr(static_cast<size_t>(row.Start), static_cast<size_t>(row.End - row.Start)));
    case Qt::ImCursorPosition:
        return static_cast<int>(FCaret.Position() - row.Start);
    case Qt::ImAnchorPosition:
        return static_cast<int>(std::clamp(FCaret.Anchor(), row.Start, row.End) - row.Start);
    case Qt::ImCurrentSelection:
        return ToQString(SelectedText());
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(AQuery);
    }
}

// ---- mouse

void TMemo::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton) {
        AEvent->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    bool atRowEnd = false;
    const int64_t position = PositionAt(AEvent->position().toPoint(), &atRowEnd);
    // With Shift the selection is extended from the anchor to the click.
    MoveCaret(position, AEvent->modifiers() & Qt::ShiftModifier);
    // Whether the click fell at a row's end decides, at a wrap point, which row the caret is drawn
    // on.
    FCaret.SetAtRowEnd(atRowEnd);
    FSelecting = true;
    FLastMouse = AEvent->position().toPoint();
}

void TMemo::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (!FSelecting)
        return;
    FLastMouse = AEvent->position().toPoint();
    if (viewport()->rect().contains(FLastMouse)) {
        FScrollTimer.stop();
        MoveCaret(PositionAt(FLastMouse), true);
    } else if (!FScrollTimer.isActive()) {
        // Outside the viewport the 50 ms timer keeps scrolling and extending the selection while
        // the mouse stays still.
        FScrollTimer.start(50, this);
    }
}

void TMemo::mouseReleaseEvent(QMouseEvent*)
{
    FSelecting = false;
    FScrollTimer.stop();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    const int64_t position = PositionAt(AEvent->position().toPoint());
    SetSelection(FDocument.WordStart(position), FDocument.WordEnd(position));
}

void TMemo::contextMenuEvent(QContextMenuEvent* AEvent)
{
    const bool selected = SelectionEnd() > SelectionStart();
    QMenu menu(this);
    // In the words of Qt's own text editors, which its translations give in the desktop's language.
    const auto word = [](const char* AText) { return QCoreApplication::translate("QWidgetTextControl", AText); };
    menu.addAction(word("&Undo"), QKeySequence::Undo, this, &TMemo::Undo)->setEnabled(FDocument.CanUndo());
    menu.addSeparator();
    menu.addAction(word("Cu&t"), QKeySequence::Cut, this, &TMemo::Cut)->setEnabled(selected);
    menu.addAction(word("&Copy"), QKeySequence::Copy, this, &TMemo::Copy)->setEnabled(selected);
    menu.addAction(word("&Paste"), QKeySequence::Paste, this, &TMemo::Paste)->setEnabled(CanPasteText() || CanPastePicture());
    // Delete has no shortcut, unlike the other entries.
    menu.addAction(word("Delete"), this, [this] { DeleteText(SelectionStart(), SelectionEnd()); })->setEnabled(selected);
    menu.addSeparator();
    menu.addAction(word("Select All"), QKeySequence::SelectAll, this, &TMemo::SelectAll)->setEnabled(!FDocument.Text().empty());
    if (OnContextMenu)
        OnContextMenu(menu);
    menu.exec(AEvent->globalPos());
}

// ---- dropping text

void TMemo::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Files dropped here are for the window, which encodes them.
    if (AEvent->mimeData()->hasText() && !AEvent->mimeData()->hasUrls())
        AEvent->acceptProposedAction();
    else
        AEvent->ignore();
}

void TMemo::dragMoveEvent(QDragMoveEvent* AEvent)
{
    // The drop marker follows the pointer and is drawn by paintEvent as a one-pixel line.
    FDropPosition = PositionAt(AEvent->position().toPoint());
    viewport()->update();
    AEvent->acceptProposedAction();
}

void TMemo::dragLeaveEvent(QDragLeaveEvent*)
{
    FDropPosition = -1;
    viewport()->update();
}

void TMemo::dropEvent(QDropEvent* AEvent)
{
    const int64_t position = PositionAt(AEvent->position().toPoint());
    FDropPosition = -1;
    // Moved without extending, so the selection collapses and the dropped text goes in at the
    // point, replacing nothing.
    FCaret.MoveTo(position, false);
    InsertText(StringView(AEvent->mimeData()->text()));
    setFocus(Qt::OtherFocusReason);
    AEvent->acceptProposedAction();
}
