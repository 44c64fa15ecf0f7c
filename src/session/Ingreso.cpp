/*
 * Decides whether the session's user may sign in and runs the start-up sign-in around that check.
 * The database's own user is checked against the database login's password, and any other user
 * against the stored password of a TA_USUARIOS row. IngresoUsuario first checks the session's
 * credentials as they stand, with no dialog. If that fails, it shows the connection dialog up to
 * three times, refilling it each round and checking the session again. UsuarioValido writes
 * gUsuarioActual and the administrator flags as side effects. Cancelling or a third failure ends
 * the program through rt::End.
 */
#include "Ingreso.h"

#include "CamposSQL.h"
#include "Formatos.h"
#include "ModErrores.h"
#include "SessionState.h"
#include "Textos.h"
#include "db/DB_Dll.h"
#include "db/frmAcceso.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QComboBox>
#include <QLineEdit>
#include <memory>

namespace sesion {
namespace {

// The number of dialog rounds; the failure of the last one ends the program with SignInFailed.
constexpr int IntentosIngreso = 3;

bool SinClave(const QString& clave) { return clave == MarcaSinClave; }

// The database's own user signs in with the database login's password, never without one.
bool ClaveDeLaBase(const db::DB_Dll& base, const QString& clave)
{
    // All four conditions are needed: a non-blank database name, a stored login password, a real
    // password given, and a MismoTexto match. With an empty gUserPassWord this user can never sign
    // in.
    return !rt::Trim(base.gDBName).isEmpty() && !base.gUserPassWord.isEmpty() && !SinClave(clave) &&
           MismoTexto(clave, base.gUserPassWord);
}

void LlenaDialogo(db::frmAcceso& dialogo)
{
    const db::DB_Dll& base = db::gDB();
    const SessionState& s = session();
    dialogo.TxtDbName->setText(base.gDBName);
    dialogo.TxtServidor->setText(base.gServidor);
    dialogo.TxtUserId->setText(s.gUsuarioActual);
    // The no-password marker is shown as an empty field so the user types the password rather than
    // seeing the marker.
    dialogo.TxtUserPassword->setText(SinClave(s.gClaveUsuario) ? QString() : s.gClaveUsuario);
    dialogo.CboPlataformaDB->setCurrentIndex(0);
}

bool ValidaSesion()
{
    SessionState& s = session();
    // The session's own fields go by reference, so the stored user name is trimmed in place.
    return UsuarioValido(s.gUsuarioActual, s.gClaveUsuario);
}

}  // namespace

bool UsuarioValido(QString& UsuarioIngresado, QString& ClaveIngresada)
{
    db::DB_Dll& base = db::gDB();
    SessionState& s = session();
    // The name is trimmed once and used trimmed everywhere after (the check, the session, the audit
    // rows): kept whole, a name typed with trailing blanks overflowed the audit row's column.
    UsuarioIngresado = rt::Trim(UsuarioIngresado);
    // The database's own user is recognised by name alone, before any query. A wrong password
    // returns false without touching gUsuarioActual.
    if (MismoTexto(UsuarioIngresado, base.gDBName)) {
        if (!ClaveDeLaBase(base, ClaveIngresada)) return false;
        s.gUsuarioActual = UsuarioIngresado;
        return true;
    }
    const QString sentencia = QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") +
                              LiteralTexto(UsuarioIngresado) +
                              QStringLiteral(" AND (SISTEMA = 'kv512rz' OR SISTEMA = 'MIRK')");
    ado::Recordset rs;
    // Forward-only and read-only; only the first matching row is read.
    base.AbrirRecordset(sentencia, rs, &base.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    bool valido = false;
    if (!rs.Eof()) {
        const zz::Utilidades& u = zz::gUtil();
        // The user is recorded as soon as a row exists, even when the password then fails.
        s.gUsuarioActual = UsuarioIngresado;
        const QString guardada = u.ObtieneTextoCampo(rs[QStringLiteral("Password")]);
        // No password given never matches; the row's flags are taken all the same.
        valido = !SinClave(ClaveIngresada) && u.VerificaClave(guardada, ClaveIngresada);
        const bool administrador = u.ObtieneBooleanoCampo(rs[QStringLiteral("Administrador")]);
        s.gUsuarioAdministrador = administrador;
        base.gEsAdmin = administrador;
    }
    // Closed on both paths, whether or not a row was found.
    base.CierraRecordset(rs);
    return valido;
}

ResultadoIngreso IngresoUsuario(QString& Servidor, QString& DBName)
{
    SessionState& s = session();
    db::DB_Dll& base = db::gDB();
    // The start time that every diagnostic entry measures from.
    const float desde = Timer();
    const QString detalle = QStringLiteral("Usuario=");

    if (ValidaSesion()) {
        LogDiagnostico(QStringLiteral("VerificaConexion UsuarioValido ok"), desde, detalle + s.gUsuarioActual);
        return ResultadoIngreso::Ingresado;
    }
    LogDiagnostico(QStringLiteral("VerificaConexion UsuarioValido fallo"), desde, detalle + s.gUsuarioActual);
    ui::MsgBox(QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"),
               ui::vbCritical, QStringLiteral("Atencion!"));

    // One dialog object serves all rounds and is freed on return.
    const auto dialogo = std::make_unique<db::frmAcceso>();
    for (int intento = 1; intento <= IntentosIngreso; ++intento) {
        LlenaDialogo(*dialogo);
        ui::ShowModal(*dialogo);
        if (!dialogo->Aceptar) rt::End(rt::exitcode::SignInCancelled);
        if (ValidaSesion()) {
            const QString baseElegida = dialogo->TxtDbName->text();
            const QString servidorElegido = dialogo->TxtServidor->text();
            // The same database and server means the current connection is kept. Anything else is
            // written into gDB and the caller's strings so the start-up connects again.
            if (MismoTexto(baseElegida, base.gDBName) && MismoTexto(servidorElegido, base.gServidor)) {
                LogDiagnostico(QStringLiteral("VerificaConexion UsuarioValido ok"), desde, detalle + s.gUsuarioActual);
                return ResultadoIngreso::Ingresado;
            }
            base.gDBName = baseElegida;
            base.gServidor = servidorElegido;
            DBName = baseElegida;
            Servidor = servidorElegido;
            return ResultadoIngreso::OtraConexion;
        }
        ui::MsgBox(QStringLiteral("Usuario o Clave incorrecta"), ui::vbInformation, QStringLiteral("Atencion"));
        // Each failed round leaves an audit row before the next round.
        RegistraAccionCpte(QString(), QString(), QStringLiteral("0"), true, false, false,
                           QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
    }
    ui::MsgBox(
        QStringLiteral("Demasiados intentos para iniciar sesion!\r\nComuniquese con el administrador de sistemas"),
        ui::vbCritical, QStringLiteral("Atencion!"));
    // Reached only after every round has failed.
    rt::End(rt::exitcode::SignInFailed);
}

}  // namespace sesion
