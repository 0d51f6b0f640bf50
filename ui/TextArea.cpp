#include "ui/TextArea.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QTextBlock>
#include <QTextCursor>

#include "ui/QtString.h"

TMemo::TMemo(QWidget* AParent, TWrap AWrap)
    : QWidget(AParent)
    , FEdit(new QPlainTextEdit(this))
{
    FEdit->setTabChangesFocus(true);
    FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (AWrap == TWrap::Wrap) {
        FEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        FEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        FEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        FEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
        FEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FEdit);
    setFocusProxy(FEdit);
}

String TMemo::Text() const
{
    String text = FromQString(FEdit->toPlainText());
    String result;
    result.reserve(text.size());
    for (const char16_t c : text) {
        if (c == u'\n')
            result += u"\r\n";
        else
            result.push_back(c);
    }
    return result;
}

void TMemo::TLines::Clear()
{
    FMemo.FEdit->clear();
}

void TMemo::TLines::Add(const String& AText)
{
    QString line = ToQString(AText);
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    line.replace(u'\r', u'\n');
    QTextCursor cursor(FMemo.FEdit->document());
    cursor.movePosition(QTextCursor::End);
    // The last block is empty exactly when the text is empty or ends in a line break.
    if (FMemo.FEdit->document()->lastBlock().length() > 1)
        line.prepend(u'\n');
    line.append(u'\n');
    cursor.insertText(line);
}

void TMemo::TLines::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        FMemo.FEdit->setUpdatesEnabled(false);
}

void TMemo::TLines::EndUpdate()
{
    if (--FUpdateCount == 0)
        FMemo.FEdit->setUpdatesEnabled(true);
}
