// A host program that opens the family's session as the README's first step says, with a window of
// its own already on screen: the session from the command line, then its end. Writes
// "sesion abierta" and ends with 0 when the sign-in returned; a sign-in that fails or is cancelled
// never returns here.
#include "lookup/Lib_ClsCons3.h"
#include "platform/TraduccionesQt.h"
#include "session/ControlAcceso.h"
#include "session/EnlacesCapas.h"
#include "session/ModInicio.h"

#include <QApplication>
#include <QLabel>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rt::AdoptaCastellanoYRegionalEnQt();
    sesion::EnlazaCapasInferiores();
    lookup::EnlazaConSesion();
    QLabel propia(QStringLiteral("Programa anfitrión"));
    propia.setWindowTitle(QStringLiteral("Anfitrion"));
    propia.show();

    bool ultimoValor = false;
    QString parametros;  // empty: the process's command line
    QString cadena;
    long cursor = 3;
    sesion::VerificaConexion(ultimoValor, parametros, cadena, cursor);
    std::puts("sesion abierta");
    std::fflush(stdout);
    sesion::FinalizaAplicacion();
    return 0;
}
