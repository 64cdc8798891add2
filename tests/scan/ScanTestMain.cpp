// The scanner pumps messages through the application, so every test runs
// inside one Qt application and one toolkit application.
#include <QApplication>

#include <gtest/gtest.h>

#include "toolkit/Application.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    tk::TApplication application;
    return RUN_ALL_TESTS();
}
