#include <gtest/gtest.h>

#include <QApplication>

// The window tests need an application object; they draw offscreen unless told otherwise.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaly"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
