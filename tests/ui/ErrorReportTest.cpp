/*
 * Checks two parts of error reporting: ErrorReportText, which decides whether a message gets a
 * final period, and RunGuarded, which runs a handler and turns anything it throws into a message
 * for a report callback. The cases fix the punctuation rule for Latin and East Asian endings, and
 * the mapping from each kind of exception to its text.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Exception.h"
#include "ui/ErrorReport.h"

namespace {

// One message and the text ErrorReportText is expected to make of it.
struct TShownCase {
    String Message;
    String Shown;
};

void ExpectShown(std::initializer_list<TShownCase> ACases)
{
    for (const TShownCase& c : ACases) {
        // Names the message so a failing case can be told apart within the list.
        SCOPED_TRACE(StringToUtf8(c.Message));
        EXPECT_EQ(ErrorReportText(c.Message), c.Shown);
    }
}

} // namespace

TEST(ErrorReportTest, PeriodIsAddedAfterCharactersAboveThePeriod)
{
    // A period follows letters, digits and a closing typographic quote. A final '.', straight
    // quote, '!' or ')' gets none, '?' does get one, and an empty message stays empty.
    ExpectShown({
        {u"Unsupported stream format", u"Unsupported stream format."},
        {u"JPEG error #42", u"JPEG error #42."},
        {u"Cannot open file \"/tmp/a.png\". No such file or directory", u"Cannot open file \"/tmp/a.png\". No such file or directory."},
        {u"Ends in a typographic quote\u201D", u"Ends in a typographic quote\u201D."},
        {u"Already ended.", u"Already ended."},
        {u"Ends in a quote mark\"", u"Ends in a quote mark\""},
        {u"Exclaims!", u"Exclaims!"},
        {u"(bracketed)", u"(bracketed)"},
        {u"Asks?", u"Asks?."},
        {u"", u""},
    });
}

TEST(ErrorReportTest, NoPeriodFollowsAStopOfEastAsianText)
{
    // Per these cases, a full-width stop, question or exclamation mark, or an ellipsis, ends the
    // message, even when a closing quote or bracket follows it.
    ExpectShown({
        {u"文本已经改动，已重新检查，请再试一次。", u"文本已经改动，已重新检查，请再试一次。"},
        {u"真的要覆盖吗？", u"真的要覆盖吗？"},
        {u"写不进去！", u"写不进去！"},
        {u"正在读取…", u"正在读取…"},
        {u"文件说：“已损坏。”", u"文件说：“已损坏。”"},
        {u"（数据不完整。）", u"（数据不完整。）"},
        // Without a stop, a period is added as to any message.
        {u"内存不足", u"内存不足."},
        {u"读不出 “a.png”", u"读不出 “a.png”."},
        {u"”", u"”."},
    });
}

// Each case yields at most one report, and none when the handler returns normally. EXPECT_NO_THROW
// confirms nothing leaves RunGuarded.
TEST(ErrorReportTest, EverythingThatEscapesAHandlerIsReportedAsAMessage)
{
    struct TCase {
        const char* Name;
        std::function<void()> Handler;
        std::vector<String> Reports;
    } cases[] = {
        {"nothing escapes", [] {}, {}},
        {"our error", [] { throw Exception(u"Bitmap image is not valid"); }, {u"Bitmap image is not valid"}},
        {"memory exhausted", [] { throw std::bad_alloc(); }, {u"Out of memory"}},
        {"standard error", [] { throw std::runtime_error("r\xC3\xA9sum\xC3\xA9"); }, {u"r\u00e9sum\u00e9"}},
        {"anything else", [] { throw 42; }, {u"Unknown error"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<String> reports;
        // The "standard error" case shows what() is read as UTF-8: the two-byte sequences become
        // single é characters.
        EXPECT_NO_THROW(RunGuarded(c.Handler, [&](const String& AMessage) { reports.push_back(AMessage); }));
        EXPECT_EQ(reports, c.Reports);
    }
}
