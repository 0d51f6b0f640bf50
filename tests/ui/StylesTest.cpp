/*
 * Checks that SetStyle puts a named style sheet on the whole application, and that an unknown name
 * throws EStyleNotFound with its message while the sheet already set stays unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/Styles.h"

TEST(StylesTest, LunaIsFoundByNameAndAppliedToTheApplication)
{
    qApp->setStyleSheet(QString());
    ASSERT_NO_THROW(SetStyle(u"Luna"));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("QPushButton")));
    qApp->setStyleSheet(QString());
}

TEST(StylesTest, MissingNameIsReportedAndTheLookIsKept)
{
    qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    try {
        SetStyle(u"Aero");
        FAIL() << "no error";
    } catch (const EStyleNotFound& error) {
        EXPECT_EQ(error.Message(), u"Style 'Aero' not found");
    }
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
    qApp->setStyleSheet(QString());
}
