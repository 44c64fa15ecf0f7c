#pragma once
// The session-wide variables of the original (gUsuarioActual, gConfidencialidad, ...), kept in one
// object instead of scattered globals. Every subsystem reads them through session(); tests reset it
// between cases with resetSession(). The shared database object gDB lives with the database layer
// (db/DB_Dll.h) and is released by resetSession() through the hook it registers.
#include "platform/Currency.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sesion {

// gClaveUsuario holds this while no password was given; the sign-in then asks for it.
inline constexpr QLatin1StringView MarcaSinClave{"* *"};

// One entry of the item list that the voucher grid totals build by group: item text and amount.
struct ItemSerieLote {
    QString Item;
    QString Importe;  // the amount written as text
};

// One pair of the statement field list: the column and its value already written as SQL literal.
struct CampoSQL {
    QString Campo;
    QString Valor;
};
// The field list; nullopt while not allocated.
using ListaCampos = std::optional<std::vector<CampoSQL>>;

struct SessionState {
    // Start-up and sign-in.
    QString gUsuarioActual;
    QString gClaveUsuario;  // the user's password in clear, or "* *" while still to be taken
    bool gUsuarioAdministrador = false;
    QString gCaja;
    QString gParametroAdicional;
    QString gSeccionIni;
    double gFlatToolbars = 0;  // numeric value of the "FlatToolbars" setting
    long gIdControlAcceso = 0;
    int gTimeOut = 45;
    QString gMenu;
    QString gUsuarioLogeado;

    // Configuration snapshot (loaded at start-up).
    QString gTablaConfiguracion;  // empty until the first read or the snapshot names it
    bool gConfidencialidad = false;
    QString gCantidadDecimales;
    QString gUnegocio;
    QString gTituloClientes;
    QString gTituloProveedores;
    bool gUtilizarFechaDia = false;  // UTILIZARFECHADIA = "SI"
    long gColorFondo = 0;
    long gColorLetra = 0;
    bool gMostrarStockEnConsultas = false;
    QString gArchivoDocTareas;
    bool gExigeClaveConsultaLikeArticulos = false;
    bool gUsaConsultaLike = false;
    bool gUsaMultiplesMonedas = false;
    bool gUsaFacturaProforma = false;
    bool gUsaCentroCosto = false;
    bool gUsaStockUdKg = false;
    QString gClasePUsa;
    QString gUnidadM3;
    QString gUnidadBL;
    QString gUnidadKG;
    short gPeriodo = 0;
    bool gRazonSocialPorUneg = false;
    bool gValidaCodigoBarra = false;
    bool gModuloOrdenDeTrabajo = false;
    bool gVentasModificaCPrecio = false;
    bool gComprasModificaCPrecio = false;
    bool gMaderera = false;
    QString gMadTiras;
    QString gMadP2;
    QString gMadML;
    QString gMadM2;
    QString gMadHojas;
    QString gMadMLP2;
    QString gMadM2P2;
    QString gMadMLM2;
    QString gCuentaCtroDist;
    rt::Currency gMaxDto;
    rt::Currency gMaxDtoProforma;
    bool gPideClaveStockNeg = false;
    bool gPideClaveMarkUpBase = false;
    bool gPideClaveLimiteCredito = false;
    bool gBloqueoActivo = false;
    bool gLoteAutomaticoIng = false;
    bool gLoteAutomaticoIngOP = false;
    short gCondIvaEmpresa = 0;
    QString gCondicionIvaTexto;
    QString gTopDefault;

    // Configuration store cache (used only by the family's sales programs): TABLE|GROUP|KEY ->
    // (value, second value); nullopt until first used.
    std::optional<std::map<QString, std::pair<QString, QString>>> gCfgCache;
    bool gCfgCacheCargada = false;

    // Statement builder: the shared field list and the session record's statement list.
    ListaCampos gCampos;
    std::vector<QString> gScriptSQL;
    // Batch-process name written into audit rows; set only by batch processes of the family.
    QString gProcesoLote;

    // Filled by the voucher grid totals; absent until that routine first runs.
    std::optional<std::vector<ItemSerieLote>> gItemsSerieLote;
};

SessionState& session();
// Clears every session variable and runs the registered release hooks (shared objects).
void resetSession();
void onResetSession(std::function<void()> hook);

}  // namespace sesion
