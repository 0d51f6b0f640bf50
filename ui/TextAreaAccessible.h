#pragma once
// Lets screen readers and other assistive tools read and edit the text areas: their whole text,
// caret, selection, insertion and deletion, through Qt's accessibility interfaces.
#include <cstdint>

#include "text/TextDocument.h"

class QWidget;

// Registers the text areas' accessibility with Qt; calling it again does nothing.
void InstallTextAreaAccessibility();

// Tells assistive tools, while any listens, how a text area's document changed and where its
// caret went.
class TTextAreaAnnouncer : public TTextSubscriber {
public:
    TTextAreaAnnouncer(QWidget* AArea, const TTextDocument& ADocument) : FArea(AArea), FDocument(ADocument) {}
    void TextChanging(const TTextChange& AChange) override;
    void TextChanged(const TTextChange& AChange) override;
    void CaretMoved(int64_t ACaret, int64_t ASelectionStart, int64_t ASelectionEnd);

private:
    QWidget* FArea;
    const TTextDocument& FDocument;
};
