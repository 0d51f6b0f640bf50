#pragma once
// A multi-line text area. Its text separates lines by CR LF, whatever the widget inside keeps.
#include <QWidget>

#include "commands/MainView.h"

class QPlainTextEdit;

class TMemo : public QWidget {
    Q_OBJECT
public:
    enum class TWrap { Wrap, NoWrap };
    TMemo(QWidget* AParent, TWrap AWrap);

    TMemoLines& Lines() { return FLines; }
    String Text() const;

private:
    class TLines : public TMemoLines {
    public:
        explicit TLines(TMemo& AMemo) : FMemo(AMemo) {}
        void Clear() override;
        void Add(const String& AText) override;
        void BeginUpdate() override;
        void EndUpdate() override;

    private:
        TMemo& FMemo;
        int FUpdateCount = 0;
    };

    QPlainTextEdit* FEdit;
    TLines FLines {*this};
};
