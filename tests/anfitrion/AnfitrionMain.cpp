// A host program of the family, started as the README's section on hosting the family's windows
// tells: the application object, then step 1's calls (Qt in Spanish and in the regional settings,
// each layer's links), on the real display that tests/ventanas/con_pantalla.sh gives. Its tests
// start the session and open each window as the README says. Started with "--dialogo-xls" it is
// instead the process that opens the history's export dialog and writes what the dialog shows; with
// "--dialogo-propio", the same for a file dialog of the host's own.
#include "DialogoXls.h"

#include "lookup/Lib_ClsCons3.h"
#include "lots/EnlaceComprobantes.h"
#include "platform/App.h"
#include "platform/TraduccionesQt.h"
#include "session/EnlacesCapas.h"
#include "stock/EnlaceComprobantes.h"
#include "voucher_detail/EnlaceComprobantes.h"
#include "voucher_detail/EnlaceControles.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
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
    // Step 1 of the README, before anything else.
    rt::AdoptaCastellanoYRegionalEnQt();
    sesion::EnlazaCapasInferiores();
    lookup::EnlazaConSesion();
    lots::EnlazaClsCmnCptes();
    stock::EnlazaClsCmnCptes();
    voucher_detail::EnlazaClsCmnCptes();
    voucher_detail::EnlazaControlesClsCmnCptes();
    if (argc > 1 && std::strcmp(argv[1], "--dialogo-xls") == 0) return anfitrion::MuestraDialogoXls();
    if (argc > 1 && std::strcmp(argv[1], "--dialogo-propio") == 0) return anfitrion::MuestraDialogoPropio();
    // A host's program ends the process; a test wants to see that it would.
    rt::setEndHandler([](int code) { throw rt::ProgramEnded{code}; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
