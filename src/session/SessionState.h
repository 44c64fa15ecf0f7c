#pragma once
// The session-wide variables of the original (gUsuarioActual, gConfidencialidad, ...), kept in one
// object instead of scattered globals. Every subsystem reads them through session(); tests reset it
// between cases with resetSession(). The shared database object gDB lives with the database layer
// (db/DB_Dll.h) and is released by resetSession() through the hook it registers.
#include <QString>
#include <functional>

namespace sesion {

struct SessionState {
    // Start-up and sign-in.
    QString gUsuarioActual;
    QString gClaveUsuario;          // the user's password in clear, or "* *" while still to be taken
    bool gUsuarioAdministrador = false;
    QString gCaja;
    QString gParametroAdicional;
    QString gSeccionIni;
    bool gFlatToolbars = false;
    long gIdControlAcceso = 0;
    int gTimeOut = 45;
    QString gMenu;
    QString gUsuarioLogeado;

    // Configuration snapshot (loaded at start-up).
    QString gTablaConfiguracion = QStringLiteral("ta_configuracion");
    bool gConfidencialidad = false;
    QString gCantidadDecimales;
    QString gUnegocio = QStringLiteral("   1");
    QString gTituloClientes;
    QString gTituloProveedores;
    long gColorFondo = 0;
    long gColorLetra = 0;
};

SessionState& session();
// Clears every session variable and runs the registered release hooks (shared objects).
void resetSession();
void onResetSession(std::function<void()> hook);

}  // namespace sesion
