// A host program of another project: the application object, step 1 of the README's section on
// hosting the family's windows (Qt in Spanish, each layer's links, the session opened from the
// command line), an article window, and the session's end. Exit code 0 when the session opened. It
// links the host's own libraries `ui` and `db` beside the family's.
#include "articles/FrmArtAlta.h"
#include "db/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "lots/EnlaceComprobantes.h"
#include "platform/TraduccionesQt.h"
#include "propio/db.h"
#include "propio/ui.h"
#include "session/ControlAcceso.h"
#include "session/EnlacesCapas.h"
#include "session/ModInicio.h"
#include "stock/EnlaceComprobantes.h"
#include "voucher_detail/EnlaceComprobantes.h"
#include "voucher_detail/EnlaceControles.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rt::AdoptaCastellanoYRegionalEnQt();
    sesion::EnlazaCapasInferiores();
    lookup::EnlazaConSesion();
    lots::EnlazaClsCmnCptes();
    stock::EnlazaClsCmnCptes();
    voucher_detail::EnlazaClsCmnCptes();
    voucher_detail::EnlazaControlesClsCmnCptes();

    bool ultimoValor = false;
    QString parametros;  // empty: the process's command line
    QString cadena;
    long cursor = 3;
    sesion::VerificaConexion(ultimoValor, parametros, cadena, cursor);
    const bool abierta = db::gDB().gOpenFlag;
    if (abierta) {
        const articulos::FrmArtAlta ventana;
    }
    sesion::FinalizaAplicacion();
    std::printf("%s: %s (%s)\n", anfitrion::TituloPrincipal(),
                abierta ? "sesion abierta y cerrada" : "la sesion no se abrio", anfitrion::BaseDeDatos());
    // The checkout's warning set stays on its own targets: it refuses this C-style cast as an error,
    // which the host's own code may still write.
    return (int)!abierta;
}
