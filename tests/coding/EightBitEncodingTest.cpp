/*
 * Checks that the 8-bit encoding turns each byte into the character of the same code and back,
 * with any character above U+00FF written as "?".
 */
#include <gtest/gtest.h>

#include "coding/EightBitEncoding.h"

TEST(EightBitEncodingTest, MapsCharactersAndBytesOneToOne)
{
    const unsigned char bytes[] = {0x00, 0x41, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(TId8BitEncoding::GetString(bytes, sizeof bytes), String(u"\u0000A\u007F\u0080\u00FF", 5));

    const std::vector<unsigned char> expected = {0x41, 0xFF, '?', '?', 0x00};
    EXPECT_EQ(TId8BitEncoding::GetBytes(String(u"A\u00FF\u0100\u79FB\u0000", 5)), expected);
}
