/*
 * Announces document changes in two steps. Before the change, the text about to be removed is
 * sent, read while it is still in the document. After the change, the inserted text is sent, read
 * from the updated document. A change over LargeChange on either side sends neither text, only the
 * caret's position afterwards. Nothing is sent while no assistive tool is active. CaretMoved sends
 * the caret and then the selection.
 */
#include "ui/TextAreaAnnouncer.h"

#include <QAccessible>
#include <algorithm>

namespace {

QString Part(const TTextDocument& ADocument, int64_t AStart, int64_t ACount)
{
    // The QString copies ACount UTF-16 units read straight from the document's buffer at AStart.
    // Callers keep the range within the text.
    return QString(reinterpret_cast<const QChar*>(ADocument.Text().data() + AStart), static_cast<qsizetype>(ACount));
}

} // namespace

void TTextAreaAnnouncer::TextChanging(const TTextChange& AChange)
{
    if (!QAccessible::isActive() || AChange.End == AChange.Start || Large(AChange))
        return;
    QAccessibleTextRemoveEvent removed(FArea, static_cast<int>(AChange.Start), Part(FDocument, AChange.Start, AChange.End - AChange.Start));
    QAccessible::updateAccessibility(&removed);
}

void TTextAreaAnnouncer::TextChanged(const TTextChange& AChange)
{
    if (!QAccessible::isActive())
        return;
    if (Large(AChange)) {
        // Megabytes are not sent to every listening tool: the caret's event tells them to read
        // again what they need, through the text interface.
        QAccessibleTextCursorEvent cursor(FArea, static_cast<int>(FCaret.Position()));
        QAccessible::updateAccessibility(&cursor);
        return;
    }
    // A pure deletion was already announced in TextChanging.
    if (AChange.Inserted == 0)
        return;
    QAccessibleTextInsertEvent inserted(FArea, static_cast<int>(AChange.Start), Part(FDocument, AChange.Start, AChange.Inserted));
    QAccessible::updateAccessibility(&inserted);
}

bool TTextAreaAnnouncer::Large(const TTextChange& AChange)
{
    // Replacing 10 characters by 70000 counts as large, since 70000 exceeds 65536.
    return std::max(AChange.End - AChange.Start, AChange.Inserted) > LargeChange;
}

void TTextAreaAnnouncer::CaretMoved() const
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent cursor(FArea, static_cast<int>(FCaret.Position()));
    QAccessible::updateAccessibility(&cursor);
    QAccessibleTextSelectionEvent selection(FArea, static_cast<int>(FCaret.SelectionStart()), static_cast<int>(FCaret.SelectionEnd()));
    QAccessible::updateAccessibility(&selection);
}
