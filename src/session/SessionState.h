#pragma once
// The session-wide variables of the original (gUsuarioActual, gConfidencialidad, ...), kept in one
// object instead of scattered globals. Every subsystem reads them through session(); tests reset it
// between cases with resetSession(). The shared database object gDB lives with the database layer
// (db/DB_Dll.h) and is released by resetSession() through the hook it registers.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace sesion {

// gClaveUsuario holds this while no password was given; the sign-in then asks for it.
inline constexpr QLatin1StringView MarcaSinClave{"* *"};

// One entry of the item list that the voucher grid totals build by group: item text and amount.
struct ItemSerieLote {
    QString Item;
    QString Importe;  // the amount written as text
};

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
    bool gUtilizarFechaDia = false;  // UTILIZARFECHADIA = "SI"
    long gColorFondo = 0;
    long gColorLetra = 0;

    // Filled by the voucher grid totals; absent until that routine first runs.
    std::optional<std::vector<ItemSerieLote>> gItemsSerieLote;
};

SessionState& session();
// Clears every session variable and runs the registered release hooks (shared objects).
void resetSession();
void onResetSession(std::function<void()> hook);

}  // namespace sesion
