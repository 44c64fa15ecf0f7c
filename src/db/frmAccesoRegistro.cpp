// The connection dialog's registration of the typed connection, its companion program and the
// desktop shortcut.
#include "frmAcceso.h"

#include "AccesoDirecto.h"
#include "DB_Dll.h"
#include "EnlacesSesion.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/Procesos.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/data/ConnectionString.h"
#include "platform/maker/SharedObjects.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <array>

namespace db {

namespace {

using rt::pasos::Paso;
using rt::pasos::Seguir;

// The companion program of the family that a registration starts when it lies in the program folder.
const QString kProgramaOdbc = QStringLiteral("ODBC");
// Title shared by the message boxes of the desktop-shortcut routine that report an existing
// shortcut or a created one.
const QString kTituloAccesoDirecto = QStringLiteral("Acceso Directo");

// Errors a registration passes over (closing a connection that is already closed gives 3704).
bool esErrorPasado(long numero)
{
    // Only these five numbers are passed over; every other error number makes esErrorPasado false
    // and reaches the caller's message.
    static constexpr std::array<long, 5> pasados = {3704, 1056, -2147023840, 440, 20480};
    return std::find(pasados.begin(), pasados.end(), numero) != pasados.end();
}

// Shows the error's number and description in an OK-only box; both registration sequences call it
// only for numbers that esErrorPasado does not list.
void MensajeErrorRegistro(const rt::RuntimeError& error)
{
    ui::MsgBox(QStringLiteral("SQL Server start failed.  \rSQL-DMO error:  ") + QString::number(error.Number) + u' ' +
                   error.Description,
               ui::vbOKOnly);
}

// Raises an invalid-procedure-call runtime error carrying the description and routine name, so the
// step runner's handler shows it; callers set terminado before calling it.
[[noreturn]] void falla(const QString& descripcion, const QString& rutina)
{
    throw rt::RuntimeError(rt::err::InvalidProcedureCall, descripcion, rutina);
}

}  // namespace

// ---- Registration ------------------------------------------------------------------------------

void frmAcceso::CmdRegistrar_Click()
{
    // The session's shared database object: its connection is used for the test opens, and its
    // session fields may be overwritten below.
    DB_Dll& base = gDB();
    QString clave;
    bool terminado = false;
    bool registrado = false;
    // The steps run in order through rt::pasos::ejecuta with terminado as the stop flag; once
    // registrado is set, the fallback steps that follow return at once.
    const std::vector<Paso> registro = {
        [&] { clave = ClaveConexion(TxtDbName->text(), TxtServidor->text()); },
        [&] {
            // Clearing the server makes it the sign of a match: DatosBase leaves the found entry
            // as it was when no key matches, so an empty server afterwards means the key is new.
            encontrado_.Servidor.clear();
            DatosBase(clave);
            // Trimmed, so a stored server of spaces only counts as no match.
            if (!rt::Trim(encontrado_.Servidor).isEmpty()) {
                ui::MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), ui::vbInformation,
                           QStringLiteral("Atencion"));
                terminado = true;
            }
        },
        [&] {
            // A name that the file could not give back is refused before anything is tested or written.
            if (!TextoRegistrable(TxtServidor->text()) || !TextoRegistrable(TxtDbName->text())) {
                ui::MsgBox(MensajeNombreNoRegistrable, ui::vbInformation, QStringLiteral("Atencion"));
                terminado = true;
            }
        },
        [&] {
            const rt::Currency puerto = zz::gUtil().ConvierteAMoneda(TxtPuerto->text());
            // A port that converts to zero becomes 1433; any other value is kept as its trimmed
            // text in puerto_.
            puerto_ = puerto.isZero() ? QStringLiteral("1433") : rt::Trim(puerto.toString());
        },
        [&] {
            // Trimmed in place, so the test, the session fields and the registered entry all see
            // the same values.
            for (QLineEdit* caja : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
                caja->setText(rt::Trim(caja->text()));
        },
        [&] {
            // The first test uses the upper-cased database name as database, user and password
            // over the pSQLOLEDB provider; when it opens, the typed user is never tried.
            const QString db = TxtDbName->text().toUpper();
            if (!ExisteBaseDeDatos(TxtServidor->text(), db, db, db, DB_Dll::pSQLOLEDB())) return;
            RegistrarBase(clave, TxtDbName->text(), TxtDbName->text(), TxtDbName->text(), TxtServidor->text(), false);
            registrado = true;
        },
        [&] {
            // Only after the first test failed: a session connection marked open is closed before
            // the typed credentials are tried.
            if (registrado) return;
            if (base.gOpenFlag) base.gCnn.Close();
        },
        [&] {
            if (registrado) return;
            // The typed values replace the session's server, user, password and database so that
            // OpenServerADODB uses them; they are not restored afterwards.
            base.gServidor = TxtServidor->text();
            base.gUsuario = TxtUserId->text();
            base.gUserPassWord = TxtUserPassword->text();
            base.gDBName = TxtDbName->text();
            base.OpenServerADODB(false, ado::adUseClient, QString(), true, true);
        },
        [&] {
            if (registrado) return;
            // gOpenFlag, as left by OpenServerADODB, tells whether the typed user could connect.
            if (!base.gOpenFlag) {
                ui::MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                               QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                           ui::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
                terminado = true;
                return;
            }
            RegistrarBase(clave, TxtDbName->text(), TxtDbName->text(), TxtDbName->text(), TxtServidor->text(), false);
        },
    };
    // Any other error shows its message and the registration goes on with the companion program.
    rt::pasos::ejecuta(
        registro,
        [&](const rt::RuntimeError& error) {
            // Listed errors move on to the next step; any other error shows its message and leaves
            // this sequence without setting terminado.
            if (esErrorPasado(error.Number)) return Seguir::Siguiente;
            MensajeErrorRegistro(error);
            return Seguir::Salir;
        },
        terminado);
    // Only a refusal or a failed connection stops here; a sequence left through an error still
    // reaches the closing steps.
    if (terminado) return;

    // The handler below returns Siguiente for every error, so each closing step runs whatever the
    // one before did, and the list is refreshed last.
    const std::vector<Paso> cierre = {
        [&] {
            // The companion program is started only when it is there; it gets the registered
            // connection as its one argument and nobody waits for it.
            auto odbc = rt::ProgramaDeLaCarpeta(kProgramaOdbc, rt::App().Path);
            // Without the program in the program folder this step does nothing.
            if (!odbc) return;
            odbc->argumentos = {QStringLiteral("Server=") + TxtServidor->text() + QStringLiteral(";DB=") +
                                TxtDbName->text() + u';'};
            // Started detached, so the dialog goes on at once.
            rt::IniciaDesprendido(*odbc);
        },
        [&] { base.gCnn.Close(); },
        [&] { llenarlist(); },
    };
    rt::pasos::ejecuta(cierre, [](const rt::RuntimeError& error) {
        if (!esErrorPasado(error.Number)) MensajeErrorRegistro(error);
        return Seguir::Siguiente;
    });
}

bool frmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                  const QString& Password, const QString& Proveedor)
{
    DB_Dll& base = gDB();
    // Starts true and only an error turns it false, so true means every step, the open included,
    // raised nothing.
    bool existe = true;
    // Typed values are quoted so that a ';' in them cannot add keywords of its own.
    const auto valor = [](const QString& v) { return ado::ConnectionString::quoteValue(v); };
    const std::vector<Paso> pasos = {
        [&] {
            // The session's own connection is reused for the test, so whatever it has open is
            // closed first.
            if (base.gOpenFlag && base.gCnn.State() != ado::adStateClosed) base.gCnn.Close();
        },
        [&] {
            const QString cadena = QStringLiteral("PROVIDER=") + valor(Proveedor) + QStringLiteral(";Server=") +
                                   valor(Servidor) + QStringLiteral(";Database =") + valor(Dbname) +
                                   QStringLiteral(";UId=") + valor(Usuario) + QStringLiteral(";Pwd=") +
                                   valor(Password) + u';';
            base.gCnn.Open(cadena);
        },
        [&] {
            // Closed after a successful open as well, so only the outcome is kept.
            if (base.gCnn.State() != ado::adStateClosed) base.gCnn.Close();
        },
    };
    // Every error marks the connection as failed yet the remaining steps still run, so the close
    // step follows a failed open.
    rt::pasos::ejecuta(pasos, [&](const rt::RuntimeError&) {
        existe = false;
        return Seguir::Siguiente;
    });
    return existe;
}

bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto)
{
    const auto programa = rt::ProgramaDeLaCarpeta(Archivo, rt::App().Path);
    QProcess proceso;
    if (programa) {
        proceso.setProgram(programa->programa);
        proceso.setArguments(programa->argumentos);
        proceso.setWorkingDirectory(rt::App().Path);
        proceso.start();
    }
    // A program that is not in the folder and one that does not start give the same message.
    if (!programa || !proceso.waitForStarted()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    // Polls in 50 ms slices and processes events between them, so the window repaints and its
    // buttons still respond while the program runs.
    while (proceso.state() != QProcess::NotRunning) {
        proceso.waitForFinished(50);
        QCoreApplication::processEvents();
    }
    return true;
}

// ---- Desktop shortcut --------------------------------------------------------------------------

void frmAcceso::CmdLineaComando_Click()
{
    QString escritorio;
    QString nombre;
    QString archivo;
    QString programa;
    QStringList argumentos;
    bool terminado = false;
    const std::vector<Paso> pasos = {
        [&] {
            escritorio = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            // mkpath creates the desktop folder when it is missing; an empty location or a failed
            // creation ends the routine with an error message.
            if (escritorio.isEmpty() || !QDir().mkpath(escritorio)) {
                terminado = true;
                falla(QStringLiteral("No se encontro la carpeta del escritorio."), QStringLiteral("CmdLineaComando"));
            }
        },
        [&] { nombre = rt::Trim(rt::App().Title).isEmpty() ? rt::App().EXEName : rt::Trim(rt::App().Title); },
        [&] {
            QString archivoSeguro = nombre;
            // '/' is replaced so the title cannot name a subfolder: a title "Ventas/Caja" gives
            // "Ventas_Caja.desktop".
            archivoSeguro.replace(u'/', u'_');
            archivo = QDir(escritorio).filePath(archivoSeguro + QStringLiteral(".desktop"));
            programa = QDir(rt::App().Path).filePath(rt::App().EXEName);
        },
        [&] {
            // An existing shortcut is never overwritten; the NewOnly open below also fails should
            // the file appear in between.
            if (!QFileInfo::exists(archivo)) return;
            ui::MsgBox(QStringLiteral("El acceso directo ya existe."), ui::vbInformation, kTituloAccesoDirecto);
            terminado = true;
        },
        [&] {
            // A value the session line cannot carry would start the program with other values.
            for (const QLineEdit* caja : {TxtServidor, TxtDbName, TxtUserId}) {
                if (!TextoParaLineaDeSesion(caja->text())) {
                    terminado = true;
                    falla(QStringLiteral("el servidor, la base de datos y el usuario no pueden contener \";\", \"=\" "
                                         "ni saltos de linea."),
                          QStringLiteral("CmdLineaComando"));
                }
            }
            // The server, database and user travel together as a single argument.
            argumentos = {LineaAccesoDirecto(TxtServidor->text(), TxtDbName->text(), TxtUserId->text())};
        },
        [&] {
            QFile salida(archivo);
            // Opening, writing and flushing are checked in turn; the first failure stops the
            // routine with the file's error text.
            if (!salida.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
                salida.write(EntradaEscritorio(nombre, programa, argumentos, programa).toUtf8()) < 0 ||
                !salida.flush()) {
                terminado = true;
                falla(QStringLiteral("no se pudo escribir ") + archivo + QStringLiteral(": ") + salida.errorString(),
                      QStringLiteral("CmdLineaComando"));
            }
            // Desktops start only launchers marked executable.
            salida.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ReadOther);
        },
        [&] {
            // Reached only when no earlier step set terminado.
            ui::MsgBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."), ui::vbInformation,
                       kTituloAccesoDirecto);
        },
    };
    rt::pasos::ejecuta(
        pasos,
        [](const rt::RuntimeError& error) {
            // Every error shows its description; the failing steps set terminado beforehand, so
            // nothing after them runs.
            ui::MsgBox(QStringLiteral("Se ha producido un error: ") + error.Description, ui::vbCritical,
                       QStringLiteral("Error"));
            return Seguir::Siguiente;
        },
        terminado);
}

}  // namespace db
