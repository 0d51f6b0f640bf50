#pragma once
// Pages chosen by a row of tabs drawn as buttons. The pages are the control's own children, all
// at one fixed place below the tabs; only the active one is shown.
#include <QWidget>

class QTabBar;

class TPageControl : public QWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* AParent);

    // A new page named AName, at the end of the row.
    QWidget* AddPage(const QString& AName, const QString& ACaption);
    void SetPageCaption(int AIndex, const QString& ACaption);
    QString PageCaption(int AIndex) const;
    int PageCount() const;
    QWidget* Page(int AIndex) const { return FPages.at(AIndex); }
    QWidget* ActivePage() const;
    void SetActivePage(int AIndex);
    QTabBar* Tabs() const { return FTabs; }

private:
    void ShowPage(int AIndex);

    QTabBar* FTabs;
    QList<QWidget*> FPages;
};
