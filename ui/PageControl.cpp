/*
 * Keeps a tab bar and a list of page widgets in step by index: each AddPage appends one page and
 * one tab, and the bar's currentChanged shows the page of that index and hides the rest. Captions,
 * the count and the active index are read from the tab bar.
 */
#include "ui/PageControl.h"

#include <QTabBar>

namespace {
// The pages' rectangle within the control: 533 x 417, the rest is tab row and border.
constexpr QRect PageRect(4, 27, 533, 417);
constexpr QRect TabRowRect(4, 2, 533, 24);
} // namespace

TPageControl::TPageControl(QWidget* AParent)
    : QWidget(AParent)
    , FTabs(new QTabBar(this))
{
    FTabs->setObjectName(QStringLiteral("PageControl1Tabs"));
    FTabs->setGeometry(TabRowRect);
    FTabs->setDrawBase(false);
    FTabs->setExpanding(false);
    connect(FTabs, &QTabBar::currentChanged, this, &TPageControl::ShowPage);
    setFocusProxy(FTabs);
}

QWidget* TPageControl::AddPage(const QString& AName, const QString& ACaption)
{
    auto* page = new QWidget(this);
    page->setObjectName(AName);
    page->setGeometry(PageRect);
    page->setAutoFillBackground(true);
    FPages.append(page);
    FTabs->addTab(ACaption);
    // Later tabs do not change the current index, so without this the new page would keep whatever
    // visibility it was created with.
    ShowPage(FTabs->currentIndex());
    return page;
}

void TPageControl::SetPageCaption(int AIndex, const QString& ACaption)
{
    FTabs->setTabText(AIndex, ACaption);
}

QString TPageControl::PageCaption(int AIndex) const
{
    return FTabs->tabText(AIndex);
}

int TPageControl::PageCount() const
{
    return FTabs->count();
}

QWidget* TPageControl::ActivePage() const
{
    // value gives null when no tab is current and the index is -1.
    return FPages.value(FTabs->currentIndex());
}

void TPageControl::SetActivePage(int AIndex)
{
    FTabs->setCurrentIndex(AIndex);
}

void TPageControl::ShowPage(int AIndex)
{
    for (int i = 0; i < FPages.size(); ++i)
        FPages[i]->setVisible(i == AIndex);
}
