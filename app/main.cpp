// The program: its one main window. Loading the window opens the session from the command line
// (connection, sign-in, session row); closing it ends the process.
#include "lookup/Lib_ClsCons3.h"
#include "lots/EnlaceComprobantes.h"
#include "platform/TraduccionesQt.h"
#include "session/EnlacesCapas.h"
#include "stock/EnlaceComprobantes.h"
#include "voucher_detail/EnlaceComprobantes.h"
#include "voucher_detail/EnlaceControles.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/SalidaPorSenales.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Imputaciones"));
    QApplication::setApplicationVersion(QStringLiteral(IMPUTACIONES_VERSION));
    // Qt's own dialogs (the export's file dialog) speak the program's language and write its dates.
    rt::AdoptaCastellanoYRegionalEnQt();
    // Each layer hands its services to the layers below it before anything runs.
    sesion::EnlazaCapasInferiores();
    lookup::EnlazaConSesion();
    lots::EnlazaClsCmnCptes();
    stock::EnlazaClsCmnCptes();
    voucher_detail::EnlazaClsCmnCptes();
    voucher_detail::EnlazaControlesClsCmnCptes();
    workbench::FrmRastreoImputes ventana;
    // Logout, shutdown and Ctrl+C end the program through its own shutdown (lock released, egress written);
    // during the start-up (connection, sign-in) through the start-up's own way out, its dialogs cancelled.
    const workbench::SalidaPorSenales senales([&ventana] { ventana.PideSalida(); });
    ventana.Form_Load();
    ventana.show();
    return app.exec();
}
