/*
 * Checks Filled on a table of formats: %1 and %2 take their arguments in any order, substituted
 * text is never scanned again, and a lone %, %0 or a placeholder with no argument stays literal.
 */
#include <gtest/gtest.h>

#include "translations/Translated.h"

TEST(FilledTest, EachPlaceTakesItsArgumentOnceInAnyOrder)
{
    struct TCase {
        const char16_t* Format;
        const char16_t* Filled;
    } cases[] = {
        {u"第 %1 行第 %2 列", u"第 3 行第 %2x 列"},          // an argument's own placeholder stays
        {u"%2 before %1", u"%2x before 3"},
        {u"%1%1", u"33"},
        {u"%3 is missing", u"%3 is missing"},               // no third argument: kept as written
        {u"100% sure, %", u"100% sure, %"},
        {u"%0 and %%1", u"%0 and %3"},
        {u"", u""},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(StringToUtf8(item.Format));
        EXPECT_EQ(Filled(item.Format, {u"3", u"%2x"}), item.Filled);
    }
}
