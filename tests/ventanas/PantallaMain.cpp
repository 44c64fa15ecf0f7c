// Entry point of the tests that look at windows as a user sees them: on the X server and window
// manager that tests/ventanas/con_pantalla.sh starts, in the fonts the system has, never offscreen.
// Otherwise as the other test programs: regional settings pinned to es_AR, a private key file for
// stored secrets, and "end the program" turned into an exception a test can catch.
#include "platform/App.h"
#include "platform/Regional.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != u"xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("these tests need an X server: run them through tests/ventanas/con_pantalla.sh\n", stderr);
        return 1;
    }
    const QTemporaryDir keyFolder;
    qputenv("IMPUTACIONES_KEYFILE", (keyFolder.path() + QStringLiteral("/clave.key")).toUtf8());
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    rt::setEndHandler([](int code) { throw rt::ProgramEnded{code}; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
