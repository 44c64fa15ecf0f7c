/*
 * Fills the status bar through a list of small steps run in order by rt::pasos::ejecuta, each
 * writing one panel's text or tool tip or one session value. An error raised inside a step is
 * answered with Siguiente, so the next step still runs. Server, user and database name come from
 * the shared database object, and the register's description is checked before it is shown, with a
 * row inserted when it is blank.
 */
#include "BarraEstado.h"

#include "SessionState.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <array>
#include <cmath>

namespace sesion {

namespace {

// Share of the bar's width of each panel, by position.
constexpr std::array<double, 7> kPartesDelAncho{0.05, 0.15, 0.15, 0.15, 0.1, 0.1, 0.3};
constexpr int kAnchoCaja = 4;
constexpr int kTipoTexto = 8;

// The seven shares add up to 1.0 (0.05 + 3 × 0.15 + 2 × 0.1 + 0.3).
void ReparteAncho(ctl::StatusBar& barra) { barra.setPanelShares({kPartesDelAncho.begin(), kPartesDelAncho.end()}); }

QString DescripcionCaja(const QString& tabla, const QString& caja)
{
    return db::gDB()
        .DatosTabla(tabla, caja, QStringLiteral("Descripcion"), QStringLiteral("IdCajas"), rt::Variant(kTipoTexto),
                    QString(), true, true)
        .toString();
}

void CreaCaja(const QString& caja)
{
    db::DB_Dll& base = db::gDB();
    // The code is trimmed and formatted to kAnchoCaja characters, while the description puts the
    // untrimmed text after "CAJA ".
    const QString codigo = zz::gUtil().FormateaCodigo(rt::Trim(caja), kAnchoCaja);
    const QString apostrofo = QStringLiteral("'");
    base.EjecutaConsultaSQL(QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES(") +
                            base.SQLValue(rt::Variant(codigo), apostrofo) + u',' +
                            base.SQLValue(rt::Variant(QStringLiteral("CAJA ") + caja), apostrofo) + u')');
}

void PonTexto(ctl::StatusBar& barra, const QString& clave, const QString& texto) { barra.Panels(clave).setText(texto); }

void PonAyuda(ctl::StatusBar& barra, const QString& clave)
{
    ctl::StatusBarPanel& panel = barra.Panels(clave);
    // The tool tip copies the panel's current text, so it has to come after that panel's PonTexto.
    panel.label()->setToolTip(panel.Text());
}

}  // namespace

void CargaBarraEstado(ctl::StatusBar& sbStatusBar, const QString& mensaje)
{
    SessionState& s = session();
    // The second step sets this when the server panel already has text; handed to ejecuta, it
    // leaves a bar filled before with only its new message.
    bool terminado = false;
    QString descripcion;
    const QString server = QStringLiteral("SERVER");
    const QString usuario = QStringLiteral("USUARIO");
    const QString baseDatos = QStringLiteral("BASEDEDATOS");
    const QString caja = QStringLiteral("CAJA");
    const std::vector<rt::pasos::Paso> pasos = {
        [&] { PonTexto(sbStatusBar, QStringLiteral("MENSAJE"), mensaje); },
        [&] { terminado = !sbStatusBar.Panels(server).Text().isEmpty(); },
        [&] { ReparteAncho(sbStatusBar); },
        [&] { PonTexto(sbStatusBar, server, QStringLiteral("Srv: ") + db::gDB().gServidor); },
        [&] {
            // The session's current user is shown; the database object's user is shown only when
            // that is empty.
            PonTexto(sbStatusBar, usuario,
                     QStringLiteral("Uid: ") + (s.gUsuarioActual.isEmpty() ? db::gDB().gUsuario : s.gUsuarioActual));
        },
        [&] { PonTexto(sbStatusBar, baseDatos, QStringLiteral("Db: ") + db::gDB().gDBName); },
        [&] { PonAyuda(sbStatusBar, baseDatos); },
        [&] {
            // A session with no register takes register 1 and keeps it.
            if (s.gCaja.isEmpty()) s.gCaja = QStringLiteral("1");
        },
        [&] { descripcion = DescripcionCaja(QStringLiteral("@Admin_V_TA_Cajas"), s.gCaja); },
        [&] {
            // A blank description from @Admin_V_TA_Cajas counts as a missing register; the
            // description shown is read afterwards from V_TA_Cajas.
            if (rt::Trim(descripcion).isEmpty()) CreaCaja(s.gCaja);
        },
        [&] { descripcion = DescripcionCaja(QStringLiteral("V_TA_Cajas"), s.gCaja); },
        [&] { PonTexto(sbStatusBar, caja, s.gCaja + u' ' + descripcion); },
        [&] {
            const rt::AppInfo& app = rt::App();
            // For Major 2, Minor 5, Revision 13 the panel reads V.2.5.13.
            PonTexto(sbStatusBar, QStringLiteral("VERSION"),
                     QStringLiteral("V.%1.%2.%3").arg(app.Major).arg(app.Minor).arg(app.Revision));
        },
        [&] { PonAyuda(sbStatusBar, server); },
        [&] { PonAyuda(sbStatusBar, usuario); },
        [&] { PonAyuda(sbStatusBar, baseDatos); },
        [&] { PonAyuda(sbStatusBar, caja); },
    };
    rt::pasos::ejecuta(
        pasos, [](const rt::RuntimeError&) { return rt::pasos::Seguir::Siguiente; }, terminado);
}

}  // namespace sesion
