/*
 * Records each program run as a row of CONTROL_ACCESO and stamps that row when the program ends.
 * RegistraIngresoTarea fills in the session user if it is empty, finds the user's task name, then
 * builds the row field by field with AgregaCampo, turns it into a script with ArmaSentenciaSQL,
 * runs it and keeps the new row's ID in gIdControlAcceso. RegistraEgreso updates the row with that
 * ID, so it only finds the right row after a successful ingress. Each ingress step is trapped on
 * its own, so a failure lets the later steps run on whatever values the earlier ones left.
 */
#include "ControlAcceso.h"

#include "CamposSQL.h"
#include "Dll_Display.h"
#include "Formatos.h"
#include "SessionState.h"
#include "Textos.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QDateTime>

namespace sesion {
namespace {

// The family's main program keeps no session row of its own.
const QString ProgramaPrincipal = QStringLiteral("KV512RZ");

// Widths of the session row's text columns.
constexpr int LargoMaquina = 50;
constexpr int LargoUsuario = 30;
constexpr int LargoFormulario = 50;
constexpr int LargoTarea = 50;

// One step of the session record: a failing step is passed over and the next one runs.
void Paso(const rt::pasos::Paso& paso) { rt::pasos::ejecutaIgnorando({paso}); }

// The local date and time to the minute, as the row keeps it.
rt::Variant AhoraAlMinuto()
{
    const QDateTime ahora = QDateTime::currentDateTime();
    // Seconds are dropped: 14:37:52 becomes 14:37:00, for both the ingress and the egress times.
    return rt::Variant(QDateTime(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute())));
}

// Returns the Nombre of the first menu entry among the current user's tasks whose Proceso contains
// `proceso`. With no such row, a database user equal to the database name or the supervisor gets
// the executable name, and anyone else gets "".
QString TareaDelUsuario(const QString& proceso)
{
    db::DB_Dll& base = db::gDB();
    const QString sentencia =
        QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
        QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
        QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + base.SQLValue(session().gUsuarioActual + u' ', TipoTexto) +
        QStringLiteral(") AND (TA_MENU.Proceso LIKE ") +
        base.SQLValue(QStringLiteral("%") + proceso + QStringLiteral("%"), TipoTexto) + QStringLiteral(")");
    ado::Recordset rs;
    QString tarea;
    rt::pasos::ejecutaIgnorando({
        [&] { base.AbrirRecordset(sentencia, rs); },
        [&] {
            if (!rs.Eof()) {
                tarea = zz::gUtil().ObtieneTextoCampo(rs[QStringLiteral("Nombre")]);
            } else if (MismoTexto(base.gUsuario, base.gDBName) || MismoTexto(base.gUsuario, UsuarioSupervisor)) {
                tarea = rt::App().EXEName;
            }
        },
        [&] { base.CierraRecordset(rs); },
    });
    return tarea;
}

// The ID the database gave the row just inserted on the shared connection.
long IdInsertado()
{
    ado::Recordset rs;
    db::gDB().AbrirRecordset(QStringLiteral("SELECT @@IDENTITY AS ID"), rs);
    // An empty answer gives 0, the same value a failed insert leaves.
    const long id = rs.Eof() ? 0 : static_cast<long>(zz::gUtil().ObtieneNumeroCampo(rs[0]));
    db::gDB().CierraRecordset(rs);
    return id;
}

}  // namespace

void RegistraIngresoTarea(QString& Ejecutable)
{
    SessionState& s = session();
    db::DB_Dll& base = db::gDB();
    const QString proceso = Ejecutable.isEmpty() ? rt::App().EXEName : Ejecutable;
    Paso([&] {
        if (s.gUsuarioActual.isEmpty()) s.gUsuarioActual = base.gUsuario;
    });
    const QString tarea = TareaDelUsuario(proceso);
    // The main program stops here, after the user has been filled in and the task looked up, and
    // writes no row.
    if (MismoTexto(rt::App().EXEName, ProgramaPrincipal)) return;

    const auto mayuscula = [](const QString& texto) { return rt::UCase(rt::Trim(texto)); };
    // A value wider than its column is written cut to it: the row is kept, never refused whole.
    const auto corta = [](const QString& texto, int largo) { return zz::gUtil().CortaTexto(texto, largo); };
    Paso([&] {
        AgregaCampo(QStringLiteral("Maquina"), corta(mayuscula(zz::gEquipo().ObtieneNombreEquipo()), LargoMaquina),
                    TipoTexto, true);
        AgregaCampo(QStringLiteral("Usuario"), corta(mayuscula(s.gUsuarioActual), LargoUsuario), TipoTexto, false);
        AgregaCampo(QStringLiteral("Formulario"), corta(mayuscula(proceso), LargoFormulario), TipoTexto, false);
        AgregaCampo(QStringLiteral("Tarea"), corta(mayuscula(tarea), LargoTarea), TipoTexto, false);
        AgregaCampo(QStringLiteral("Ingreso"), CuerpoLiteral(AhoraAlMinuto()), TipoTexto, false);
        // Unlike Usuario, this field keeps the user's own case and spaces, and is only cut to
        // width.
        AgregaCampo(QStringLiteral("NombreUsuario"), corta(s.gUsuarioActual, LargoUsuario), TipoTexto, false);
    });
    // The script is reset to a single empty entry before the insert is built into it.
    s.gScriptSQL.assign(1, QString());
    Paso([&] { ArmaSentenciaSQL(s.gCampos, s.gScriptSQL, QStringLiteral("Control_Acceso"), false, QString(), false); });
    // This starts as true, so if the step below throws, the ID is never read and gIdControlAcceso
    // keeps its earlier value.
    bool huboError = true;
    Paso([&] {
        long codigo = 0;
        QString ejecutado;
        QString mensaje;
        GActualizarDatoScript(s.gScriptSQL, huboError, codigo, false, false, ejecutado, mensaje, true);
    });
    // @@IDENTITY is read on the shared connection right after the insert, before any other insert
    // can run on it.
    if (!huboError) Paso([&] { s.gIdControlAcceso = IdInsertado(); });
}

void RegistraEgreso()
{
    try {
        db::DB_Dll& base = db::gDB();
        // The EGRESO IS NULL test means only the first egress of a row is stamped; later calls
        // change nothing.
        base.EjecutaConsultaSQL(QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = ") +
                                base.SQLValue(AhoraAlMinuto(), TipoTexto) +
                                QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ") +
                                QString::number(session().gIdControlAcceso));
    } catch (const rt::RuntimeError& e) {
        // Unlike the ingress, a failure here is shown to the user, with the application title.
        ui::MsgBox(e.Description, ui::vbOKOnly, rt::App().Title);
    }
}

void FinalizaAplicacion()
{
    // The egress is written first, while the database object still exists; releaseGDB below
    // destroys it.
    RegistraEgreso();
    zz::releaseSharedIni();
    zz::releaseSharedUtil();
    LiberaDisplay();
    zz::releaseSharedCamposForm();
    db::releaseGDB();
    zz::releaseSharedEquipo();
    zz::releaseSharedAuxInicio();
}

}  // namespace sesion
