// Test entry point: an application object offscreen, regional settings pinned to es_AR, and a
// handler that turns "end the program" into an exception a test can catch.
#include "platform/App.h"
#include "platform/Regional.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    rt::setEndHandler([](int code) { throw rt::ProgramEnded{code}; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
