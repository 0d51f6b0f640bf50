#include <gtest/gtest.h>

#include "FakeView.h"
#include "commands/WebPages.h"

TEST(WebPagesTest, AddressCarriesIdentifierAndVersionReadAtEachClick)
{
    TFakeView view;
    OpenUpdatePage(view);
    OpenTextToolPage(view);
    view.Version = u"2.00";
    OpenUpdatePage(view);

    using R = TRecordingShell::TRequest;
    const std::vector<R> expected = {
        {R::Address, u"http://tessaly.example/?v=VANTOREL1.02.20200605"},
        {R::Address, u"http://texttools.example/?v=VANTOREL1.02.20200605"},
        {R::Address, u"http://tessaly.example/?v=VANTOREL2.00"},
    };
    EXPECT_EQ(view.Shell_.Requests, expected);
}
