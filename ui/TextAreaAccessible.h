#pragma once
// Lets screen readers and other assistive tools read and edit the text areas: their whole text,
// caret, selection, insertion and deletion, through Qt's accessibility interfaces.
#include <cstdint>

#include "text/TextDocument.h"

class TMemo;

// Registers the text areas' accessibility with Qt; calling it again does nothing.
void InstallTextAreaAccessibility();

// Tells assistive tools, while any listens, how a text area's document changed and where its
// caret went. It subscribes after the area itself, so the caret has followed a change when it
// hears of it.
class TTextAreaAnnouncer : public TTextSubscriber {
public:
    TTextAreaAnnouncer(TMemo* AArea, const TTextDocument& ADocument) : FArea(AArea), FDocument(ADocument) {}
    void TextChanging(const TTextChange& AChange) override;
    void TextChanged(const TTextChange& AChange) override;
    void CaretMoved(int64_t ACaret, int64_t ASelectionStart, int64_t ASelectionEnd) const;

private:
    // Changes of more characters than this are announced without their text: every event's
    // text crosses the bus to every listening tool.
    static constexpr int64_t LargeChange = 1 << 16;
    static bool Large(const TTextChange& AChange);

    TMemo* FArea;
    const TTextDocument& FDocument;
};
