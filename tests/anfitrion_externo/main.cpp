// A host program of another project: the application object, step 1 of the README's section on
// hosting the family's windows (Qt in Spanish, each layer's links, the session opened from the
// command line), an article window, and the session's end. Exit code 0 when the session opened and
// every library found its resources. It links the host's own libraries `ui` and `db` beside the family's, each
// with resources named and placed as the family's once were, and the family's schema scripts.
#include "SchemaLoader.h"
#include "articles/FrmArtAlta.h"
#include "db/DB_Dll.h"
#include "lookup/Lib_ClsCons3.h"
#include "lots/EnlaceComprobantes.h"
#include "platform/RuntimeError.h"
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
#include <QImage>
#include <cstdio>

namespace {

// What is wrong with the host's resources and the family's, once the article window built its
// command bar: each library finds its own, and only its own, in one program.
QStringList problemasDeRecursos()
{
    QStringList problemas;
    if (anfitrion::TamanoIconoPropio() != QSize(3, 2))
        problemas << QStringLiteral("No se encuentra el icono del anfitrion");
    if (!anfitrion::GuionPropio().contains(QStringLiteral("ANFITRION_PROPIA")))
        problemas << QStringLiteral("No se encuentra el guion del anfitrion");
    if (QImage(QStringLiteral(":/imputaciones/barra/00.png")).isNull())
        problemas << QStringLiteral("No se encuentran las imagenes de la barra de comandos");
    try {
        for (const QString& guion : schema::schemaScripts())
            if (guion.contains(QStringLiteral("anfitrion")))
                problemas << QStringLiteral("El esquema de la familia corre un guion del anfitrion: ") + guion;
    } catch (const rt::RuntimeError& e) {
        problemas << e.Description;
    }
    return problemas;
}

}  // namespace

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
    QStringList problemas;
    if (abierta) {
        const articulos::FrmArtAlta ventana;
        problemas = problemasDeRecursos();
    }
    sesion::FinalizaAplicacion();
    std::printf("%s: %s (%s)\n", anfitrion::TituloPrincipal(),
                abierta ? "sesion abierta y cerrada" : "la sesion no se abrio", anfitrion::BaseDeDatos());
    for (const QString& problema : problemas) std::fprintf(stderr, "%s\n", qUtf8Printable(problema));
    // The checkout's warning set stays on its own targets: it refuses this C-style cast as an error,
    // which the host's own code may still write.
    return (int)(!abierta || !problemas.isEmpty());
}
