/*
 * Gives error messages their closing stop and shows them in a critical box. RunGuarded turns
 * whatever a handler throws into a message for a report callback.
 */
#include "ui/ErrorReport.h"

#include <QApplication>
#include <QMessageBox>
#include <new>

#include "platform/Exception.h"
#include "ui/QtString.h"

namespace {

// Stops that end a sentence of East Asian text, and the closing quotes and brackets that may follow them.
constexpr std::u16string_view EastAsianStops = u"。！？…｡．";
constexpr std::u16string_view Closings = u"”’」』）】》〉";

bool EndsInEastAsianStop(const String& AMessage)
{
    // Trailing closings are skipped first, so "！）" is found to end in "！". A message made only of
    // closings finds nothing and counts as not ending in a stop.
    const size_t last = AMessage.find_last_not_of(Closings);
    return last != String::npos && EastAsianStops.find(AMessage[last]) != std::u16string_view::npos;
}

} // namespace

String ErrorReportText(const String& AMessage)
{
    // "Failed" gains a ".", while "Failed." and "Failed!" keep their ending, since "!" has a lower
    // code than ".". East Asian stops have higher codes, hence the separate check.
    if (!AMessage.empty() && AMessage.back() > u'.' && !EndsInEastAsianStop(AMessage))
        return AMessage + u".";
    return AMessage;
}

void ShowErrorReport(QWidget* AParent, const String& AMessage)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), ToQString(ErrorReportText(AMessage)),
        QMessageBox::Ok, AParent);
    box.exec();
}

void RunGuarded(const std::function<void()>& AHandler, const TErrorReport& AReport)
{
    try {
        AHandler();
    } catch (const Exception& error) {
        AReport(error.Message());
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it must be caught before it to get its own
        // message.
        AReport(u"Out of memory");
    } catch (const std::exception& error) {
        AReport(Utf8ToString(error.what()));
    } catch (...) {
        AReport(u"Unknown error");
    }
}
