/*
 * Exposes a TMemo to Qt's accessibility through a single object that answers as a widget, as text
 * and as editable text. Reads go to the memo's document and caret. Every edit or selection change
 * goes through the memo's own SetSelection, InsertText and DeleteText, so it is handled like the
 * user's own edits. A factory hands this object out only for TMemo objects, and the installer
 * registers that factory once. Positions are the memo's int64_t character offsets narrowed to int.
 */
#include "ui/TextAreaAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/QtString.h"
#include "ui/TextArea.h"

namespace {

class TMemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit TMemoAccessible(TMemo* AMemo)
        : QAccessibleWidget(AMemo, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType AType) override
    {
        if (AType == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (AType == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(AType);
    }

    // Value returns the whole text. Name falls back to the object name when no accessible name is
    // set.
    QString text(QAccessible::Text AKind) const override
    {
        if (AKind == QAccessible::Value)
            return ToQString(Memo()->Text());
        if (AKind == QAccessible::Name && QAccessibleWidget::text(AKind).isEmpty())
            return Memo()->objectName();
        return QAccessibleWidget::text(AKind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // ---- text
    void selection(int AIndex, int* AStart, int* AEnd) const override
    {
        // There is at most one selection, index 0, and only while it is non-empty. Any other
        // request gets 0 and 0.
        const bool any = AIndex == 0 && selectionCount() == 1;
        *AStart = any ? static_cast<int>(Memo()->SelectionStart()) : 0;
        *AEnd = any ? static_cast<int>(Memo()->SelectionEnd()) : 0;
    }
    int selectionCount() const override { return Memo()->SelectionEnd() > Memo()->SelectionStart() ? 1 : 0; }
    void addSelection(int AStart, int AEnd) override { Memo()->SetSelection(AStart, AEnd); }
    void removeSelection(int AIndex) override
    {
        if (AIndex == 0)
            Memo()->SetSelection(Memo()->CaretPosition(), Memo()->CaretPosition());
    }
    void setSelection(int AIndex, int AStart, int AEnd) override
    {
        if (AIndex == 0)
            Memo()->SetSelection(AStart, AEnd);
    }
    int cursorPosition() const override { return static_cast<int>(Memo()->CaretPosition()); }
    void setCursorPosition(int APosition) override { Memo()->SetSelection(APosition, APosition); }
    QString text(int AStart, int AEnd) const override
    {
        const String& text = Memo()->Document().Text();
        // Both ends are clamped: negatives become 0, the end is never before the start, and both
        // stay within the text. With 10 characters, (8, 20) gives characters 8 and 9, and (5, 3)
        // gives an empty string.
        const auto start = std::clamp<size_t>(static_cast<size_t>(std::max(0, AStart)), 0, text.size());
        const auto end = std::clamp<size_t>(static_cast<size_t>(std::max(0, AEnd)), start, text.size());
        return ToQString(text.substr(start, end - start));
    }
    int characterCount() const override { return static_cast<int>(Memo()->Document().Text().size()); }
    QRect characterRect(int AOffset) const override
    {
        // The memo gives viewport coordinates, and Qt expects screen coordinates, so the top-left
        // corner is mapped and the size kept.
        const QRect box = Memo()->CharacterRect(AOffset);
        return QRect(Memo()->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    int offsetAtPoint(const QPoint& APoint) const override
    {
        const QPoint local = Memo()->viewport()->mapFromGlobal(APoint);
        // A point outside the viewport answers -1 rather than the nearest position.
        return Memo()->viewport()->rect().contains(local) ? static_cast<int>(Memo()->PositionAt(local)) : -1;
    }
    // The range is selected, which moves the caret to AEnd.
    void scrollToSubstring(int AStart, int AEnd) override { Memo()->SetSelection(AStart, AEnd); }
    QString attributes(int AOffset, int* AStart, int* AEnd) const override
    {
        *AStart = *AEnd = AOffset;
        // The text carries no attributes: an empty run at AOffset.
        return QString();
    }

    // ---- editable text
    void deleteText(int AStart, int AEnd) override { Memo()->DeleteText(AStart, AEnd); }
    void insertText(int AOffset, const QString& AText) override
    {
        // The insertion goes through the caret, so any selection is dropped first.
        Memo()->SetSelection(AOffset, AOffset);
        Memo()->InsertText(FromQString(AText));
    }
    void replaceText(int AStart, int AEnd, const QString& AText) override
    {
        // The range becomes the selection, and InsertText replaces it.
        Memo()->SetSelection(AStart, AEnd);
        Memo()->InsertText(FromQString(AText));
    }

private:
    TMemo* Memo() const { return static_cast<TMemo*>(widget()); }
};

QAccessibleInterface* TextAreaAccessibility(const QString& AClassName, QObject* AObject)
{
    // The class name filters cheaply, and qobject_cast confirms the object. A null result lets Qt
    // try its other factories.
    if (AClassName == QLatin1String("TMemo"))
        if (auto* memo = qobject_cast<TMemo*>(AObject))
            return new TMemoAccessible(memo);
    return nullptr;
}

} // namespace

void InstallTextAreaAccessibility()
{
    // A function-local static is initialized once, even with concurrent calls, so the factory is
    // never installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(TextAreaAccessibility);
        return true;
    }();
    (void)installed;
}
