#pragma once
// Tells assistive tools, while any listens, how a text area's document changed and where its caret
// went: the events name the area's object, and read the document and the caret model alone.
#include <QObject>
#include <cstdint>

#include "text/CaretModel.h"
#include "text/TextDocument.h"

// It subscribes after the area itself, so the caret has followed a change when it hears of it.
class TTextAreaAnnouncer : public TTextSubscriber {
public:
    TTextAreaAnnouncer(QObject* AArea, const TTextDocument& ADocument, const TCaretModel& ACaret)
        : FArea(AArea)
        , FDocument(ADocument)
        , FCaret(ACaret)
    {
    }
    void TextChanging(const TTextChange& AChange) override;
    void TextChanged(const TTextChange& AChange) override;
    void CaretMoved() const;

private:
    // Changes of more characters than this are announced without their text: every event's
    // text crosses the bus to every listening tool.
    static constexpr int64_t LargeChange = 1 << 16;
    static bool Large(const TTextChange& AChange);

    QObject* FArea;
    const TTextDocument& FDocument;
    const TCaretModel& FCaret;
};
