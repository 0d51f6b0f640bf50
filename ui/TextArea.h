#pragma once
// A multi-line text area that shows a multi-megabyte line at once: its text is held once, with
// CR LF line breaks, and only the rows in view are laid out and painted.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <functional>

#include "platform/String.h"
#include "text/CaretModel.h"
#include "text/KeyMap.h"
#include "text/TextDocument.h"
#include "ui/TextAreaAnnouncer.h"
#include "ui/TextRows.h"

class QMenu;

// The widget: keys, mouse, input methods, dropping, the caret, scrolling and painting. The text
// and its edits are the document's, the rows its layout, the announcements to assistive tools
// another subscriber's.
class TMemo : public QAbstractScrollArea, private TTextSubscriber {
    Q_OBJECT
public:
    enum class TWrap { Wrap, NoWrap };
    TMemo(QWidget* AParent, TWrap AWrap);

    // The text as lines, as the program adds them: each ended by CR LF; a run of changes between
    // BeginUpdate and EndUpdate repaints once, at the last EndUpdate.
    class TLines {
    public:
        explicit TLines(TMemo& AMemo) : FMemo(AMemo) {}
        void Clear();
        void Add(const String& AText);
        // The text is taken over, not copied.
        void Add(String&& AText);
        void BeginUpdate();
        void EndUpdate();

    private:
        TMemo& FMemo;
    };
    TLines& Lines() { return FLines; }
    const TTextDocument& Document() const { return FDocument; }
    String Text() const { return FDocument.Text(); }
    const TTextRows& Rows() const { return FRows; }
    // The width rows are wrapped to, in pixels; negative when wrapping is off.
    int WrapWidth() const;

    int64_t CaretPosition() const { return FCaret.Position(); }
    int64_t SelectionStart() const { return FCaret.SelectionStart(); }
    int64_t SelectionEnd() const { return FCaret.SelectionEnd(); }
    // Moves the caret to ACaret, selecting from AAnchor; both are put on character boundaries.
    void SetSelection(int64_t AAnchor, int64_t ACaret);
    String SelectedText() const;
    // Replaces the selection by AText, as typing or pasting does; line breaks become CR LF.
    void InsertText(std::u16string_view AText);
    void DeleteText(int64_t AStart, int64_t AEnd);

    void SelectAll();
    void Copy() const;
    void Cut();
    void Paste();
    // Whether the clipboard offers text, and a picture the owner would paste: told from the
    // formats it offers, without reading its data, which may be hundreds of megabytes.
    bool CanPasteText() const;
    bool CanPastePicture() const;
    void Undo();
    // The caret's rectangle, and the box of the character at APosition, in viewport coordinates.
    QRect CaretRect() const;
    QRect CharacterRect(int64_t APosition) const;
    // The position nearest to a point of the viewport.
    int64_t PositionAt(QPoint APoint, bool* AAtRowEnd = nullptr) const;

    // Called as the context menu is built, for the owner's own commands after the edit commands.
    std::function<void(QMenu&)> OnContextMenu;
    // Called by a paste when the clipboard holds a picture and no text, for the owner to paste it.
    std::function<void()> OnPastePicture;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void timerEvent(QTimerEvent* AEvent) override;
    void inputMethodEvent(QInputMethodEvent* AEvent) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    void scrollContentsBy(int ADx, int ADy) override;

private:
    // The caret and the selection follow the text; the view is brought up to date.
    void TextChanged(const TTextChange& AChange) override;
    void Type(const String& AText);
    void Changed();
    void MoveCaret(int64_t APosition, bool AExtend);
    // What follows any move of the caret: scrolled to (when asked), blinking anew, repainted,
    // announced to assistive tools.
    void CaretMoved(bool AScrollToIt);
    // To the row ARow (clamped), at the x kept while moving up and down.
    void MoveToRow(int64_t ARow, bool AExtend);
    // A command of the key map.
    void Perform(TKeyCommand ACommand);
    void EnsureCaretVisible();
    // Wraps the rows not yet wrapped between events.
    void ContinueWrapping();
    void UpdateScrollBars();
    void RestartBlink();
    // The row the caret is drawn on: at the end of a wrapped row rather than the next row's start
    // when it was put there.
    int64_t CaretRow() const;
    int VisibleRows() const;
    void AutoScroll();

    TWrap FWrap;
    TTextDocument FDocument;
    mutable TTextRows FRows; // its advance cache fills as rows are measured
    TCaretModel FCaret {FDocument};
    TTextAreaAnnouncer FAnnouncer;
    TLines FLines {*this};
    int FUpdateCount = 0;
    bool FCaretShown = false;
    bool FSelecting = false;
    QPoint FLastMouse;
    QBasicTimer FBlink;
    QBasicTimer FScrollTimer;
    QBasicTimer FWrapTimer; // wraps the rest of the rows a piece at a time
    QString FPreedit;
    int64_t FDropPosition = -1;
};
