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
