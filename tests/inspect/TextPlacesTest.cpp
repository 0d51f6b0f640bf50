#include <gtest/gtest.h>

#include "inspect/Base64Diagnosis.h"

namespace {

// Every place of a text with each kind of line end, and its end.
constexpr std::u16string_view Text = u"a\r\nb\rc\nd";
struct TPlace {
    int64_t Line;
    int64_t Column;
};
constexpr TPlace Places[] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}};

} // namespace

TEST(TextPlacesTest, LinesAndColumnsWhetherThePositionsWereGivenOrNot)
{
    const struct {
        const char* Name;
        int64_t Offset;
        std::vector<int64_t> Given; // of the part that starts at Offset
    } cases[] = {
        {"none given", 0, {}},
        {"every one given", 0, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"some given, with absent ones", 0, {-1, 6, 2, 2, 4}},
        {"a part, none given", 3, {}},
        {"a part, some given", 3, {1, 4, -1}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const TTextPlaces places(Text, test.Offset, test.Given);
        for (int64_t position = 0; position + test.Offset < static_cast<int64_t>(std::size(Places)); ++position) {
            SCOPED_TRACE(position);
            const TPlace& expected = Places[position + test.Offset];
            EXPECT_EQ(places.Line(position), expected.Line);
            EXPECT_EQ(places.Column(position), expected.Column);
        }
    }
    EXPECT_EQ(TTextPlaces(Text, 0, {5}).Of(5), u"第 3 行第 1 列");
}

TEST(TextPlacesTest, LineEndsAtEveryPlaceOfLongLinesAreCounted)
{
    // Lines of every length around the eight characters read at a time, each kind of line end
    // anywhere, the text ending in each; every place against a count character by character.
    std::u16string text;
    for (size_t length = 0; length < 40; ++length)
        text += std::u16string(length, u'x') + (length % 3 == 0 ? u"\r\n" : length % 3 == 1 ? u"\r" : u"\n");
    for (const std::u16string& whole : {text, text + u"\r", text.substr(0, text.size() - 1)}) {
        const TTextPlaces places(whole);
        int64_t line = 1;
        int64_t lineStart = 0;
        for (size_t at = 0; at <= whole.size(); ++at) {
            SCOPED_TRACE(at);
            ASSERT_EQ(places.Line(static_cast<int64_t>(at)), line);
            ASSERT_EQ(places.Column(static_cast<int64_t>(at)), static_cast<int64_t>(at) - lineStart + 1);
            if (at < whole.size() && (whole[at] == u'\n' || (whole[at] == u'\r' && (at + 1 == whole.size() || whole[at + 1] != u'\n')))) {
                ++line;
                lineStart = static_cast<int64_t>(at + 1);
            }
        }
    }
}
