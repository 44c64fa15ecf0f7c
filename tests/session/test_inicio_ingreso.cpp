// The sign-in: stored password hashes checked without regard to case, the database's own user, the
// "no password given" marker, the three tries in the connection dialog, and a switch of database.
#include "InicioFixture.h"

#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Ingreso.h"
#include "session/LineaComandos.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace iniciotest {
namespace {

// PrimerFallo appears once, when the password from the command line fails. FalloDialogo appears
// for each failed try in the dialog, and Demasiados appears after the third.
const QString PrimerFallo =
    QStringLiteral("Atencion! | El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente");
const QString FalloDialogo = QStringLiteral("Atencion | Usuario o Clave incorrecta");
const QString Demasiados = QStringLiteral(
    "Atencion! | Demasiados intentos para iniciar sesion!\r\nComuniquese con el administrador de sistemas");

TEST_F(Inicio, TresClavesErroneasTerminanElProgramaTrasSusMensajes)
{
    // Five OK answers are queued, one for each message box expected below. allAnswersUsed then
    // checks that no box was skipped.
    for (int i = 0; i < 5; ++i) dialogos->answer(ui::vbOK);
    // Each conecta stands for one try in the dialog, as the three FalloDialogo messages show.
    for (int i = 0; i < 3; ++i) conecta(QStringLiteral("DEMO"), QStringLiteral("mala"));

    EXPECT_EQ(codigoDeFin(linea(QStringLiteral("DEMO"), QStringLiteral("otra"))), rt::exitcode::SignInFailed);
    EXPECT_EQ(mensajes(), (QStringList{PrimerFallo, FalloDialogo, FalloDialogo, FalloDialogo, Demasiados}));
    EXPECT_TRUE(dialogos->allAnswersUsed());
    // Each failed dialog try leaves one audit row, so there are three. No session row is written.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'A' AND "
                                    "SYSTEMUSER = 'Intento de inicio de sesion fallido'")),
              3);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
}

TEST_F(Inicio, UnaClaveCorrectaEnElDialogoIniciaLaSesion)
{
    dialogos->answer(ui::vbOK);
    QString claveMostrada;
    // The handler records the password the dialog opened with and then accepts a different one.
    // Returning 1 is the dialog's result.
    dialogos->handleModal([&claveMostrada](QDialog& d) {
        auto& f = dynamic_cast<db::frmAcceso&>(d);
        claveMostrada = f.TxtUserPassword->text();
        f.TxtUserPassword->setText(QStringLiteral("DEMO"));  // letter case does not count
        f.bcAceptar_Click();
        return 1;
    });
    inicia(linea(QStringLiteral("DEMO"), QStringLiteral("mala")));
    // The dialog opens with the password that failed on the command line.
    EXPECT_EQ(claveMostrada, QStringLiteral("mala"));
    EXPECT_EQ(mensajes(), QStringList{PrimerFallo});
    // The password is kept as typed, in upper case, and still signs in.
    EXPECT_EQ(sesion::session().gClaveUsuario, QStringLiteral("DEMO"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE Usuario = 'DEMO'")), 1);
}

TEST_F(Inicio, UnNombreConBlancosSeRecortaUnaVezYQuedaEnLaAuditoriaYEnLaFilaDeSesion)
{
    // Typed with trailing blanks the name is wider than the audit and session columns (30): kept
    // whole, the failed attempt went unaudited and the right password signed in with no session row.
    const QString conBlancos = QStringLiteral("OPERADOR") + QString(25, u' ');
    dialogos->answer(ui::vbOK);
    dialogos->answer(ui::vbOK);
    conecta(conBlancos, QStringLiteral("mala"));
    conecta(conBlancos, QStringLiteral("operador"));
    inicia(linea(QStringLiteral("OPERADOR"), QStringLiteral("otra")));

    EXPECT_EQ(mensajes(), (QStringList{PrimerFallo, FalloDialogo}));
    EXPECT_TRUE(dialogos->allAnswersUsed());
    EXPECT_EQ(sesion::session().gUsuarioActual, QStringLiteral("OPERADOR"));
    // length(Usuario) = 8 shows the 25 trailing blanks were dropped before the audit row was
    // written.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES WHERE Usuario = 'OPERADOR' AND "
                                    "length(Usuario) = 8 AND SYSTEMUSER = 'Intento de inicio de sesion fallido'")),
              1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE Usuario = 'OPERADOR' AND "
                                    "NombreUsuario = 'OPERADOR' AND length(NombreUsuario) = 8")),
              1);
}

TEST_F(Inicio, LaMarcaSinClavePideLaClaveYCerrarElDialogoTermina)
{
    // A password equal to the database name means "none given": nothing signs the user in by itself.
    dialogos->answer(ui::vbOK);
    // The password starts as "?" so the check below proves the dialog showed an empty password,
    // not that the handler never ran.
    QString claveMostrada = QStringLiteral("?");
    dialogos->handleModal([&claveMostrada](QDialog& d) {
        auto& f = dynamic_cast<db::frmAcceso&>(d);
        claveMostrada = f.TxtUserPassword->text();
        f.bcCancelar_Click();
        return 0;
    });
    // Cancelling the dialog ends the program with SignInCancelled, and no session row is written.
    EXPECT_EQ(codigoDeFin(linea(QStringLiteral("DEMO"), QStringLiteral("empresa"))), rt::exitcode::SignInCancelled);
    EXPECT_EQ(claveMostrada, QString());
    EXPECT_EQ(mensajes(), QStringList{PrimerFallo});
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
}

// A password file the start-up cannot take: a message that names it and says why, then the sign-in
// asks for the password.
struct CasoArchivoClave {
    // One case of the password-file warning: the file's name, its content and mode, and the
    // expected warning text.
    const char* nombre;
    const char* relativa;   // the file's name inside the test's folder
    const char* contenido;  // written with `modo` unless null
    mode_t modo;
    const char* aviso;  // %1: the file's name
};

// Adds to the sign-in fixture the two environment variables this test sets, plus a private folder
// for the password file.
class ArchivoDeClave : public Inicio, public ::testing::WithParamInterface<CasoArchivoClave> {
protected:
    // The variables the test sets, each put back as it was.
    struct Variable {
        // nombre is declared before valor and estaba, so their default initializers read it once
        // it is already set.
        const char* nombre;
        QByteArray valor = qgetenv(nombre);
        bool estaba = qEnvironmentVariableIsSet(nombre);
        // When the fixture is destroyed, the old value is put back, or the variable is removed if
        // it was not set before.
        ~Variable() { estaba ? (void)qputenv(nombre, valor) : (void)qunsetenv(nombre); }
    };
    const Variable clave{sesion::VariableClave};
    const Variable archivo{sesion::VariableArchivoClave};
    QTemporaryDir carpeta;
};

TEST_P(ArchivoDeClave, SeAvisaNombrandoloYElIngresoPideLaClave)
{
    const CasoArchivoClave& caso = GetParam();
    const QString ruta = carpeta.filePath(QString::fromUtf8(caso.relativa));
    // The file is written only when contenido is given. The null cases cover a missing file and a
    // missing folder.
    if (caso.contenido) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.contenido);
        f.close();
        // chmod sets the exact mode, so the permission check does not depend on the process umask.
        ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), caso.modo), 0);
    }
    // The direct password variable is cleared so the file is the only place a password could come
    // from.
    qunsetenv(sesion::VariableClave);
    qputenv(sesion::VariableArchivoClave, QFile::encodeName(ruta));

    dialogos->answer(ui::vbOK);
    dialogos->answer(ui::vbOK);
    conecta(QStringLiteral("DEMO"), QStringLiteral("demo"));
    // The command line gives no @Password, so the rejected file leaves no password and the first
    // check fails.
    inicia(QStringLiteral(" ; @server=") + base.server() + QStringLiteral("; @dbname=EMPRESA; @usuario=DEMO;"));

    // The warning comes first and names the full path, then the usual first failure. After that,
    // the dialog try with "demo" signs DEMO in.
    EXPECT_EQ(mensajes(),
              (QStringList{QStringLiteral("Atencion! | ") + QString::fromUtf8(caso.aviso).arg(ruta), PrimerFallo}));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE Usuario = 'DEMO'")), 1);
}

// The missing-file and missing-folder cases share this text.
const char* const NoExiste = "No se toma la contraseña de %1: no existe; la contraseña se pedirá al ingresar.";

INSTANTIATE_TEST_SUITE_P(
    Inicio, ArchivoDeClave,
    ::testing::Values(CasoArchivoClave{"LegiblePorOtros", "clave", "demo\n", 0644,
                                       "No se toma la contraseña de %1: otros usuarios pueden leerlo (permisos 0644). "
                                       "Use un archivo suyo que sólo usted pueda leer (chmod 600); la contraseña se "
                                       "pedirá al ingresar."},
                      // Taken, an empty file would show only as a wrong password.
                      CasoArchivoClave{"Vacio", "clave", "", 0600,
                                       "No se toma la contraseña de %1: está vacío; la contraseña se pedirá al "
                                       "ingresar."},
                      CasoArchivoClave{"Inexistente", "clave", nullptr, 0, NoExiste},
                      CasoArchivoClave{"EnCarpetaInexistente", "falta/clave", nullptr, 0, NoExiste}),
    [](const ::testing::TestParamInfo<CasoArchivoClave>& caso) { return std::string(caso.param.nombre); });

TEST_F(Inicio, OtraBaseElegidaEnElDialogoReconectaYValidaAllí)
{
    // OTRA gets a DEMO row with Administrador 0. The inner braces end the connection's scope
    // before the start-up runs.
    base.addDatabase(QStringLiteral("OTRA"));
    {
        const auto c = conexion(QStringLiteral("OTRA"));
        c->Execute(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, Administrador) VALUES ('DEMO', '%1', 0)")
                       .arg(zz::gUtil().HashClave(QStringLiteral("demo"))));
    }
    dialogos->answer(ui::vbOK);
    dialogos->handleModal([](QDialog& d) {
        auto& f = dynamic_cast<db::frmAcceso&>(d);
        f.TxtDbName->setText(QStringLiteral("OTRA"));
        f.TxtUserPassword->setText(QStringLiteral("demo"));
        f.bcAceptar_Click();
        return 1;
    });
    inicia(linea(QStringLiteral("DEMO"), QStringLiteral("mala")));

    // After the switch, the connection names OTRA, and its login password equals the database
    // name, as in the fixtures below.
    EXPECT_EQ(db::gDB().gDBName, QStringLiteral("OTRA"));
    EXPECT_EQ(db::gDB().gUserPassWord, QStringLiteral("OTRA"));
    // DEMO is an administrator in the first database, so a false flag shows that the row was read
    // from OTRA.
    EXPECT_FALSE(sesion::session().gUsuarioAdministrador) << "flags of the new database's row";
    // The session row is written in OTRA, and none is written in the first database.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO"), QStringLiteral("OTRA")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
}

TEST_F(Inicio, UnErrorQueInterrumpeElIngresoNoIniciaLaSesion)
{
    // Error 5 lets the start-up go on with its next step, and an unfinished sign-in still ends the
    // program; any other error ends it at once.
    for (const long numero : {long{rt::err::InvalidProcedureCall}, long{rt::err::ApplicationBase1}}) {
        SCOPED_TRACE(numero);
        // Each pass starts from a fresh session so the first pass's state cannot change the
        // second.
        sesion::resetSession();
        dialogos->answer(ui::vbOK);
        dialogos->handleModal(
            [numero](QDialog&) -> int { throw rt::RuntimeError(numero, QStringLiteral("Falla en el dialogo")); });
        EXPECT_EQ(codigoDeFin(linea(QStringLiteral("DEMO"), QStringLiteral("mala"))), rt::exitcode::StartUpError);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
    }
}

TEST_F(Inicio, ConLaBaseYaAbiertaSeIgnoranLosParametrosYSeValidaElUsuario)
{
    db::DB_Dll& principal = db::gDB();
    principal.gServidor = base.server();
    principal.gDBName = principal.gUsuario = principal.gUserPassWord = base.database();
    // The main database is opened before the start-up, with login and password equal to the
    // database name.
    principal.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(principal.gOpenFlag);
    sesion::session().gUsuarioActual = QStringLiteral("OPERADOR");
    sesion::session().gClaveUsuario = QStringLiteral("operador");

    inicia(QStringLiteral("@server=otro; @dbname=NINGUNA; @usuario=DEMO; @Password=demo;"));
    // The command line names another server and database, but the open connection is kept.
    EXPECT_EQ(principal.gDBName, QStringLiteral("EMPRESA"));
    EXPECT_EQ(sesion::session().gUsuarioActual, QStringLiteral("OPERADOR"));
    // The user already in the session is the one validated, and a session row is written for that
    // user.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE Usuario = 'OPERADOR'")), 1);
}

// UsuarioValido on the open demo database.
struct CasoUsuario {
    // One UsuarioValido case: name, password, the expected result, and the administrator flag
    // expected afterwards.
    const char* usuario;
    const char* clave;
    bool valido;
    int administrador;  // -1: flags untouched
};

class UsuarioValido : public Inicio, public ::testing::WithParamInterface<CasoUsuario> {
protected:
    // Adds users that only certain cases use. VIEJO's password is stored with Encripta, not
    // HashClave. PERSONAL and O'BRIEN carry a SISTEMA value, and SINCLAVE has an empty password.
    // The apostrophe is doubled inside the SQL literal. The main database is then opened the same
    // way the program opens it.
    void SetUp() override
    {
        Inicio::SetUp();
        const auto c = conexion();
        const zz::Utilidades& u = zz::gUtil();
        c->Execute(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, Administrador) VALUES ('VIEJO', '%1', 1)")
                       .arg(u.Encripta(QStringLiteral("Secreto"))));
        c->Execute(
            QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA) VALUES ('PERSONAL', '%1', 'RRHH')")
                .arg(u.HashClave(QStringLiteral("clave"))));
        c->Execute(
            QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA) VALUES ('O''BRIEN', '%1', 'MIRK')")
                .arg(u.HashClave(QStringLiteral("x"))));
        c->Execute(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password) VALUES ('SINCLAVE', '')"));
        db::DB_Dll& principal = db::gDB();
        principal.gServidor = base.server();
        principal.gDBName = principal.gUsuario = principal.gUserPassWord = base.database();
        principal.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(principal.gOpenFlag);
    }
};

TEST_P(UsuarioValido, SoloLaClaveGuardadaDeLaFilaDelUsuario)
{
    const CasoUsuario& caso = GetParam();
    sesion::SessionState& s = sesion::session();
    // Both flags are set to true and the user to "ANTES", so the test can see whether the call
    // overwrote them.
    s.gUsuarioAdministrador = true;
    db::gDB().gEsAdmin = true;
    s.gUsuarioActual = QStringLiteral("ANTES");
    QString usuario = QString::fromUtf8(caso.usuario);
    QString clave = QString::fromUtf8(caso.clave);

    // The name is passed by reference and comes back trimmed.
    EXPECT_EQ(sesion::UsuarioValido(usuario, clave), caso.valido);
    if (caso.administrador >= 0) {
        EXPECT_EQ(s.gUsuarioAdministrador, caso.administrador == 1);
        EXPECT_EQ(db::gDB().gEsAdmin, caso.administrador == 1);
        EXPECT_EQ(s.gUsuarioActual, usuario) << "the name trimmed once, as the caller gets it back";
        EXPECT_EQ(usuario, rt::Trim(QString::fromUtf8(caso.usuario)));
    } else {
        EXPECT_TRUE(s.gUsuarioAdministrador);
        EXPECT_EQ(s.gUsuarioActual, caso.valido ? usuario : QStringLiteral("ANTES"));
    }
    EXPECT_TRUE(mensajes().isEmpty());
}

// The password is checked without regard to case, and "* *" or an empty password is never
// accepted. PERSONAL is refused while O'BRIEN is accepted, which points to the SISTEMA value. A
// name holding SQL text matches no row. The database's own login is valid when the password equals
// the database name in any case, and it leaves the flags alone.
INSTANTIATE_TEST_SUITE_P(
    Inicio, UsuarioValido,
    ::testing::Values(CasoUsuario{"DEMO", "demo", true, 1}, CasoUsuario{"DEMO", "DeMo", true, 1},
                      CasoUsuario{"demo", "demo", true, 1}, CasoUsuario{" DEMO ", "demo", true, 1},
                      CasoUsuario{"OPERADOR", "operador", true, 0}, CasoUsuario{"OPERADOR", "demo", false, 0},
                      CasoUsuario{"DEMO", "", false, 1}, CasoUsuario{"DEMO", "* *", false, 1},
                      CasoUsuario{"OPERADOR", "* *", false, 0}, CasoUsuario{"VIEJO", "secreto", true, 1},
                      CasoUsuario{"PERSONAL", "clave", false, -1}, CasoUsuario{"O'BRIEN", "X", true, 0},
                      CasoUsuario{"SINCLAVE", "", false, 0}, CasoUsuario{"NADIE", "demo", false, -1},
                      CasoUsuario{"DEMO' OR '1'='1", "demo", false, -1}, CasoUsuario{"empresa", "EMPRESA", true, -1},
                      CasoUsuario{"EMPRESA", "otra", false, -1}, CasoUsuario{"EMPRESA", "* *", false, -1},
                      CasoUsuario{"EMPRESA", "", false, -1}));

}  // namespace
}  // namespace iniciotest
