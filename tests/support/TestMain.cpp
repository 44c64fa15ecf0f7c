// Test entry point: an application object offscreen, regional settings pinned to es_AR, a private
// key file for stored secrets, and a handler that turns "end the program" into an exception a test can catch.
#include "platform/App.h"
#include "platform/Regional.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Stored-secret keys of a test run never touch the real home folder.
    const QTemporaryDir keyFolder;
    qputenv("IMPUTACIONES_KEYFILE", (keyFolder.path() + QStringLiteral("/clave.key")).toUtf8());
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    rt::setEndHandler([](int code) { throw rt::ProgramEnded{code}; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
