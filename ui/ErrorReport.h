#pragma once
// The standard error report, and the one boundary that keeps errors out of Qt's event loop.
#include <functional>

#include "platform/String.h"

class QWidget;

// The message as the report shows it: a "." is added when the last character's code is above
// that of "." (a letter, a digit, a quote mark), unless the message ends in a stop of East Asian
// text (“。”, “！”, “？”, “…”), closing quotes or brackets after it allowed.
String ErrorReportText(const String& AMessage);

// A critical message box captioned with the application title, with an OK button.
void ShowErrorReport(QWidget* AParent, const String& AMessage);

using TErrorReport = std::function<void(const String&)>;

// Runs AHandler; whatever escapes it is handed to AReport as a message.
void RunGuarded(const std::function<void()>& AHandler, const TErrorReport& AReport);
