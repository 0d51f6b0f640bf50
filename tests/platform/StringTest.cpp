/*
 * Tests String's UTF-8 conversions and Format. A round trip keeps every UTF-16 code unit,
 * including a surrogate pair, and malformed input becomes U+FFFD. Format replaces each %s in
 * order.
 */
#include <gtest/gtest.h>

#include "platform/String.h"

TEST(StringTest, Utf8RoundTripKeepsEveryCodeUnit)
{
    const String text = u"Tessaly，移动开发 \u00e9 \U0001F600 end";
    EXPECT_EQ(Utf8ToString(StringToUtf8(text)), text);
    EXPECT_EQ(StringToUtf8(u"\u00e9"), "\xC3\xA9");
}

TEST(StringTest, MalformedUtf8BecomesReplacementCharacters)
{
    struct TCase {
        std::string Input;
        String Expected;
    } cases[] = {
        {"\xC3", u"\uFFFD"},             // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},   // overlong lead byte
        {"\xE0\x80\xAF", u"\uFFFD"},     // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD"},     // a surrogate's code
        {"a\xFF" "b", u"a\uFFFDb"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Input);
        EXPECT_EQ(Utf8ToString(c.Input), c.Expected);
    }
}

TEST(StringTest, FormatFillsPlaceholdersInOrder)
{
    EXPECT_EQ(Format(u"Cannot open file \"%s\". %s", {u"/a b/c", u"No such file or directory"}),
        u"Cannot open file \"/a b/c\". No such file or directory");
    // A placeholder with no argument left stays as written, and a % without s is copied unchanged.
    EXPECT_EQ(Format(u"%s and %s", {u"one"}), u"one and %s");
    EXPECT_EQ(Format(u"100%", {u"x"}), u"100%");
}
