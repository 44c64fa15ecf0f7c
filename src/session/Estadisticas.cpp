/*
 * Opens two further databases of the session, each held in a DB_Dll made on first use and dropped
 * by a session reset. VerificaConexionVX closes and reopens the statistics database on the main
 * server step by step, ignoring failures, and derives gTimeOut from its stored TimeOut.
 * ConexionBaseRemota opens the remote database in one of two ways. With a server from the caller,
 * it records the point of sale's state in V_TA_TPV. Without one, it tries the configured primary
 * and then the secondary server, filling blank settings with defaults and writing them back. Each
 * of its steps goes through a retry/cancel dialog on failure.
 */
#include "Estadisticas.h"

#include "CamposSQL.h"
#include "Configuracion.h"
#include "Formatos.h"
#include "ModErrores.h"
#include "ModInicio.h"
#include "SessionState.h"
#include "Textos.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QDateTime>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace sesion {
namespace {

constexpr int TimeOutPredeterminado = 45;
constexpr int TimeOutRemoto = 360;
constexpr long CursorCliente = 3;
const QString PuertoExcluido = QStringLiteral("3306");
const QString RutinaRemota = QStringLiteral("Conexion Base Remota");

struct Bases {
    std::unique_ptr<db::DB_Dll> estadisticas;
    std::unique_ptr<db::DB_Dll> remota;
};

// Only the first call registers the reset hook, because the static flag is initialised once. The
// hook empties both pointers, so the next gDBEstadisticas or gDBRemota call makes a fresh object.
Bases& bases()
{
    static Bases b;
    static const bool enganchado = [] {
        onResetSession([] {
            bases().estadisticas.reset();
            bases().remota.reset();
        });
        return true;
    }();
    (void)enganchado;
    return b;
}

// The returned reference stays valid until a session reset drops the object.
db::DB_Dll& instancia(std::unique_ptr<db::DB_Dll>& lugar)
{
    if (!lugar) lugar = std::make_unique<db::DB_Dll>();
    return *lugar;
}

// A password setting may hold the library's stored form; plain text is taken as it stands.
QString LeeClave(const QString& clave, const QString& porDefecto)
{
    const QString valor = zz::gIni().LeeValorIni(ArchivoIni, SeccionEstadisticas, clave, porDefecto);
    const QString clara = zz::gUtil().Desencripta(valor);
    // When decryption yields nothing, the setting's own text is used, so an empty setting stays
    // empty.
    return clara.isEmpty() ? valor : clara;
}

QString LeeAjuste(const QString& clave, const QString& porDefecto = {})
{
    return zz::gIni().LeeValorIni(ArchivoIni, SeccionEstadisticas, clave, porDefecto);
}

// Runs one step of VerificaConexionVX: a failing step is passed over silently.
void PasoSilencioso(const rt::pasos::Paso& paso) { rt::pasos::ejecutaIgnorando({paso}); }

bool EstaAbierta(db::DB_Dll& base) { return base.gCnn.State() == ado::adStateOpen; }

// The whole-number value of a stored time-out; 0 for empty or non-numeric text. Values that are not
// a usable time-out (negative, beyond 16 bits) fail the step, so the default stays.
int TimeOutDeTexto(const QString& texto)
{
    // nearbyint rounds halves to even in the default rounding mode: "60.5" gives 60. "40000" is
    // beyond 32767 and throws.
    const double valor = std::nearbyint(rt::Val(texto));
    if (valor < 0 || valor > std::numeric_limits<short>::max())
        throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Desbordamiento"),
                               QStringLiteral("VerificaConexionVX"));
    return static_cast<int>(valor);
}

// Runs one step of ConexionBaseRemota under its trap: 3704 goes on, Retry repeats the step, any
// other answer ends the routine (false).
bool PasoRemoto(const std::function<void()>& paso)
{
    // Reintentar runs the same lambda again, so each step passed here must be safe to repeat.
    return rt::pasos::ejecutaPaso(paso, [](const rt::RuntimeError& e) {
        // An error for a closed object lets the routine go on to its next step, as if this step
        // had succeeded.
        if (e.Number == rt::err::AdoObjectClosed) return rt::pasos::Seguir::Siguiente;
        return MuestraError(e, ui::vbRetryCancel, RutinaRemota) == ui::vbRetry ? rt::pasos::Seguir::Reintentar
                                                                               : rt::pasos::Seguir::Salir;
    });
}

struct DatosRemotos {
    QString Servidor;
    QString BaseDatos;
    QString Usuario;
    QString Clave;
};

// One configured remote server (sufijo "" primary, "1" secondary): empty keys take their defaults,
// which are written back; a retired server name is replaced by the primary default.
DatosRemotos LeeRemotoConfigurado(const QString& sufijo, const QString& servidorPredeterminado,
                                  const AjustesEstadisticas& ajustes)
{
    db::DB_Dll& vx = gDBEstadisticas();
    QString aux;
    DatosRemotos d{
        CfgVX(QStringLiteral("grServer") + sufijo, aux, vx), CfgVX(QStringLiteral("grdbname") + sufijo, aux, vx),
        CfgVX(QStringLiteral("gruser") + sufijo, aux, vx), CfgVX(QStringLiteral("grpass") + sufijo, aux, vx)};
    const QString datos = QStringLiteral("DATOS");
    // If the primary default is itself empty, a retired name becomes blank. completa then refills
    // it with the same empty default, and AbreRemota contacts nothing.
    if (sufijo.isEmpty()) {
        for (const QString& retirado : ajustes.ServidoresRetirados) {
            if (!retirado.trimmed().isEmpty() && MismoTexto(rt::Trim(d.Servidor), retirado.trimmed())) {
                d.Servidor = ajustes.ServidorRemoto;
                GrabaCfgVX(QStringLiteral("grServer"), d.Servidor, {}, false, datos, true, vx);
            }
        }
    }
    // Writes back only keys that were blank, under the suffixed key: a blank grdbname1 becomes
    // BaseRemota and is stored as grdbname1.
    const auto completa = [&](QString& valor, const QString& clave, const QString& porDefecto) {
        if (rt::Trim(valor).isEmpty()) {
            valor = porDefecto;
            GrabaCfgVX(clave + sufijo, valor, {}, false, datos, true, vx);
        }
    };
    completa(d.Servidor, QStringLiteral("grServer"), servidorPredeterminado);
    completa(d.BaseDatos, QStringLiteral("grdbname"), ajustes.BaseRemota);
    completa(d.Usuario, QStringLiteral("gruser"), ajustes.UsuarioRemoto);
    completa(d.Clave, QStringLiteral("grpass"), ajustes.ClaveRemota);
    return d;
}

// Opens gDBRemota on the given data; a blank server is no server: nothing is contacted.
bool AbreRemota(const DatosRemotos& d, bool fijaTimeOut)
{
    db::DB_Dll& remota = gDBRemota();
    // Checked before any field is set, so a blank server leaves gDBRemota's previous settings as
    // they were.
    if (rt::Trim(d.Servidor).isEmpty()) return false;
    // Only the configured-server path applies the session time-out before opening. Both paths get
    // TimeOutRemoto once open, through PreparaRemotaAbierta.
    if (fijaTimeOut) remota.gCnn.setCommandTimeout(session().gTimeOut);
    remota.gProveedor = db::DB_Dll::pSQLOLEDB();
    remota.gServidor = ObtieneIP(rt::Trim(d.Servidor));
    remota.gDBName = rt::Trim(d.BaseDatos);
    remota.gUsuario = rt::Trim(d.Usuario);
    remota.gUserPassWord = rt::Trim(d.Clave);
    rt::DoEvents();
    remota.OpenServerADODB(false, CursorCliente, QString(), true, false);
    return remota.gOpenFlag;
}

void PreparaRemotaAbierta()
{
    db::DB_Dll& remota = gDBRemota();
    remota.gCnn.setDefaultDatabase(remota.gDBName);
    remota.gCnn.setCommandTimeout(TimeOutRemoto);
}

// The code is normalised by FormateaCodigo and then quoted as an SQL text literal, so it can be
// joined into the UPDATE statements below.
QString LiteralCodigo(const QString& codigo) { return LiteralTexto(zz::gUtil().FormateaCodigo(codigo)); }

}  // namespace

AjustesEstadisticas LeeAjustesEstadisticas()
{
    AjustesEstadisticas a;
    a.Usuario = LeeAjuste(QStringLiteral("Usuario"), BaseEstadisticas);
    a.Clave = LeeClave(QStringLiteral("Clave"), QStringLiteral("KZ_FOLRIMBAVUNE"));
    a.ServidorRemoto = LeeAjuste(QStringLiteral("ServidorRemoto"));
    a.ServidorRemoto1 = LeeAjuste(QStringLiteral("ServidorRemotoSecundario"));
    a.BaseRemota = LeeAjuste(QStringLiteral("BaseRemota"), BaseEstadisticas);
    a.UsuarioRemoto = LeeAjuste(QStringLiteral("UsuarioRemoto"), BaseEstadisticas);
    a.ClaveRemota = LeeClave(QStringLiteral("ClaveRemota"), QStringLiteral("TORNAVELOCES"));
    // split drops empty pieces and each name is trimmed. A piece of only spaces is kept as an
    // empty entry, which LeeRemotoConfigurado skips.
    for (const QString& s :
         LeeAjuste(QStringLiteral("ServidoresRetirados")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        a.ServidoresRetirados << s.trimmed();
    return a;
}

db::DB_Dll& gDBEstadisticas() { return instancia(bases().estadisticas); }
db::DB_Dll& gDBRemota() { return instancia(bases().remota); }

void VerificaConexionVX()
{
    SessionState& s = session();
    // Set first, so any step that fails below still leaves the default.
    s.gTimeOut = TimeOutPredeterminado;
    db::DB_Dll& vx = gDBEstadisticas();

    // Each step runs under its own ignore trap, so a failure skips only that step. If reading the
    // settings fails, the open below still runs with whatever fields the object already holds.
    PasoSilencioso([&] {
        if (EstaAbierta(vx)) vx.gCnn.Close();
    });
    PasoSilencioso([&] {
        const AjustesEstadisticas ajustes = LeeAjustesEstadisticas();
        vx.gProveedor = db::DB_Dll::pSQLOLEDB();
        // The main database's server, but with a fixed database name and the configured login.
        vx.gServidor = db::gDB().gServidor;
        vx.gDBName = BaseEstadisticas;
        vx.gUsuario = ajustes.Usuario;
        vx.gUserPassWord = ajustes.Clave;
    });
    PasoSilencioso([&] { vx.OpenServerADODB(false, CursorCliente, QString(), true, false); });
    // Only the open flag decides: when the open failed, nothing is read and the time-out stays at
    // 45.
    if (!vx.gOpenFlag) {
        s.gTimeOut = TimeOutPredeterminado;
        return;
    }
    PasoSilencioso([&] { vx.gCnn.setDefaultDatabase(BaseEstadisticas); });
    PasoSilencioso([&] {
        QString aux;
        // When TimeOutDeTexto throws, gTimeOut keeps 45 from above. A text that reads as 0 goes on
        // to the next step.
        s.gTimeOut = TimeOutDeTexto(CfgVX(QStringLiteral("TimeOut"), aux, vx));
    });
    // A stored value that reads as 0 ("", "abc", "0") is saved back as 0 under the BaseDeDatos
    // group, and the session uses 45.
    PasoSilencioso([&] {
        if (s.gTimeOut == 0) {
            GrabaCfgVX(QStringLiteral("TimeOut"), rt::Variant(0), QString(), false, QStringLiteral("BaseDeDatos"), true,
                       vx);
            s.gTimeOut = TimeOutPredeterminado;
        }
    });
    // A failed step 8 must not leave the "no time-out" value behind.
    if (s.gTimeOut == 0) s.gTimeOut = TimeOutPredeterminado;
}

bool ConexionBaseRemota(QString& Servidor, QString& BaseDatos, QString& Usuario, QString& Clave,
                        QString& CodigoPuntoVenta, QString& Puerto)
{
    // A port matching PuertoExcluido, after ObtieneValorCampo and trimming, returns false before
    // the remote object is touched.
    if (rt::Trim(zz::gUtil().ObtieneValorCampo(rt::Variant(Puerto)).toString()) == PuertoExcluido) return false;

    db::DB_Dll& remota = gDBRemota();
    // Cancelling the error dialog here returns false before the flag is cleared.
    if (!PasoRemoto([&] {
            if (EstaAbierta(remota)) remota.gCnn.Close();
        }))
        return false;
    // Cleared, so the flag reflects only the open attempted below.
    remota.gOpenFlag = false;

    if (rt::Trim(Servidor).isEmpty()) {
        // The configured remote statistics server: primary settings, then the secondary ones.
        AjustesEstadisticas ajustes;
        if (!PasoRemoto([&] { ajustes = LeeAjustesEstadisticas(); })) return false;
        // The primary (empty suffix) is tried first and the secondary only when the primary does
        // not open. The first one that opens ends the loop with the result of preparing it.
        for (const QString& sufijo : {QString(), QStringLiteral("1")}) {
            DatosRemotos datos;
            const QString porDefecto = sufijo.isEmpty() ? ajustes.ServidorRemoto : ajustes.ServidorRemoto1;
            if (!PasoRemoto([&] { datos = LeeRemotoConfigurado(sufijo, porDefecto, ajustes); })) return false;
            bool abierta = false;
            if (!PasoRemoto([&] { abierta = AbreRemota(datos, true); })) return false;
            if (abierta) {
                return PasoRemoto(PreparaRemotaAbierta);
            }
        }
        // Neither server opened, or both were blank.
        return false;
    }

    bool abierta = false;
    if (!PasoRemoto([&] { abierta = AbreRemota(DatosRemotos{Servidor, BaseDatos, Usuario, Clave}, false); }))
        return false;
    // A given point-of-sale code is marked CONECTADO = 1 after a successful open. After a failed
    // one it gets CONECTADO = 0 with the server time as ULTIMA_DETECCION. Both updates run on the
    // main database gDB, not on the remote one.
    const bool conPuntoVenta = !rt::Trim(CodigoPuntoVenta).isEmpty();
    if (abierta) {
        if (!PasoRemoto(PreparaRemotaAbierta)) return false;
        // Cancel on a failing step ends the routine with false, as everywhere in it.
        return !conPuntoVenta || PasoRemoto([&] {
            db::gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = ") +
                                         LiteralCodigo(CodigoPuntoVenta));
        });
    }
    // The outcome of this update is ignored: the routine returns false whether it succeeds, fails
    // or is cancelled.
    if (conPuntoVenta)
        PasoRemoto([&] {
            const QDateTime ahora = FechaServidor();
            db::gDB().EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = ") +
                                         db::gDB().SQLValue(rt::Variant(ahora), TipoTexto) +
                                         QStringLiteral(" WHERE CODIGO = ") + LiteralCodigo(CodigoPuntoVenta));
        });
    return false;
}

}  // namespace sesion
