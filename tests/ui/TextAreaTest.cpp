#include <gtest/gtest.h>

#include "ui/TextArea.h"

TEST(TextAreaTest, LinesAreSeparatedAndEndedByCrLf)
{
    TMemo memo(nullptr, TMemo::TWrap::Wrap);
    EXPECT_EQ(memo.Text(), u"");
    memo.Lines().Add(u"x");
    EXPECT_EQ(memo.Text(), u"x\r\n");
    memo.Lines().Add(u"");
    memo.Lines().Add(u"a\nb\r\nc\rd");
    EXPECT_EQ(memo.Text(), u"x\r\n\r\na\r\nb\r\nc\r\nd\r\n");
    memo.Lines().Clear();
    EXPECT_EQ(memo.Text(), u"");
    memo.Lines().Add(u"");
    EXPECT_EQ(memo.Text(), u"\r\n");
}

TEST(TextAreaTest, UpdatesNestAndRepaintAtTheLastEnd)
{
    TMemo memo(nullptr, TMemo::TWrap::NoWrap);
    QWidget* inner = memo.focusProxy();
    ASSERT_NE(inner, nullptr);
    memo.Lines().BeginUpdate();
    memo.Lines().BeginUpdate();
    memo.Lines().Add(u"line");
    memo.Lines().EndUpdate();
    EXPECT_FALSE(inner->updatesEnabled());
    memo.Lines().EndUpdate();
    EXPECT_TRUE(inner->updatesEnabled());
    EXPECT_EQ(memo.Text(), u"line\r\n");
}
