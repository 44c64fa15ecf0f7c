// The start-up from a command line to an open session on the embedded demo company: connection
// settings, statistics database and its time-out, query-definition file, session row and shutdown.
#include "InicioFixture.h"

#include "lookup/Lib_ClsCons3.h"
#include "platform/maker/SharedObjects.h"
#include "session/ControlAcceso.h"
#include "session/Estadisticas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace iniciotest {
namespace {

TEST_F(Inicio, LaLineaDeComandosAbreLaSesionYLaSalidaCierraSuRegistro)
{
    // Runs the start-up for user DEMO. The checks below read only the process-wide objects it
    // fills: the session, the main database, the statistics database and the lookup service.
    inicia(linea(QStringLiteral("DEMO"), QStringLiteral("demo")));

    const sesion::SessionState& s = sesion::session();
    db::DB_Dll& principal = db::gDB();
    EXPECT_TRUE(principal.gOpenFlag);
    EXPECT_EQ(principal.gServidor, base.server());
    EXPECT_EQ(principal.gUsuario, QStringLiteral("EMPRESA"));
    EXPECT_EQ(s.gUsuarioActual, QStringLiteral("DEMO"));
    EXPECT_TRUE(s.gUsuarioAdministrador);
    EXPECT_TRUE(principal.gEsAdmin);
    EXPECT_EQ(s.gCaja, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(s.gFlatToolbars, 1.0);
    // Both the session value and the main connection's command time-out are checked, so a time-out
    // that is read but never applied to the connection fails here.
    EXPECT_EQ(s.gTimeOut, 45);
    EXPECT_EQ(principal.gCnn.CommandTimeout(), 45);
    EXPECT_EQ(principal.gCnn.IsolationLevel(), ado::adXactReadUncommitted);
    // Any box shown during the start-up is joined into the failure text, one per line, so an
    // unexpected message is printed whole.
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sesion::gDisplay().Ventana(), nullptr);

    // Statistics database: open, and its missing time-out key written as 0 ("use 45").
    EXPECT_TRUE(sesion::gDBEstadisticas().gOpenFlag);
    // The row is looked up by both key and group, so a TIMEOUT row under another group would not
    // satisfy this check.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT' AND GRUPO = 'BaseDeDatos'"),
              Estadisticas)
            .toString(),
        QStringLiteral("0"));

    // Lookup service pointed at a fresh query-definition file.
    const lookup::Lib_ClsCons3& cons = lookup::gCons();
    EXPECT_TRUE(cons.gUsarMascarasConsultas);
    EXPECT_EQ(cons.gConnString, principal.gConnString);
    // The file is created under the lower-case name in the program folder. In the test below, an
    // upper-case file that is already there is kept instead.
    EXPECT_EQ(cons.gRutaMascaraConsultas, programa.path() + QStringLiteral("/consultas.qrx"));
    EXPECT_EQ(QFileInfo(cons.gRutaMascaraConsultas).size(), 13222);

    // One open session row with the user's task.
    ASSERT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 1);
    const auto c = conexion();
    // With the count asserted to be one, the first row of this unfiltered query is the session's
    // own row.
    ado::Recordset fila = c->Execute(QStringLiteral("SELECT * FROM CONTROL_ACCESO"));
    EXPECT_EQ(fila[QStringLiteral("ID")].toLong(), s.gIdControlAcceso);
    // Keeps the equality above from passing on an id that was never set and a zero read back.
    EXPECT_NE(s.gIdControlAcceso, 0);
    EXPECT_EQ(fila[QStringLiteral("Usuario")].toString(), QStringLiteral("DEMO"));
    EXPECT_EQ(fila[QStringLiteral("NombreUsuario")].toString(), QStringLiteral("DEMO"));
    EXPECT_EQ(fila[QStringLiteral("Formulario")].toString(), QStringLiteral("IMPUTACIONES"));
    EXPECT_EQ(fila[QStringLiteral("Tarea")].toString(), QStringLiteral("APLICACIÓN DE COMPROBANTES"));
    // An open session row has its entry time set and its exit time still null.
    EXPECT_FALSE(fila[QStringLiteral("Ingreso")].isNull());
    EXPECT_TRUE(fila[QStringLiteral("EGRESO")].isNull());

    // Closing the application must both stamp EGRESO on that row and leave the shared gDB object
    // closed.
    sesion::FinalizaAplicacion();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL")), 1);
    EXPECT_FALSE(db::gDB().gOpenFlag) << "the shared database object is released";
}

// One row of the time-out table: the TIMEOUT text stored in the statistics database before
// start-up, and the time-out the session must end with.
struct CasoTimeOut {
    const char* guardado;  // nullptr: no row
    int esperado;
};

class TimeOutEstadisticas : public Inicio, public ::testing::WithParamInterface<CasoTimeOut> {};

TEST_P(TimeOutEstadisticas, LaConexionPrincipalTomaElTiempoConfigurado)
{
    // The row is written through a separate connection to the statistics database before the
    // start-up reads it. With guardado null the table stays without a TIMEOUT row.
    if (GetParam().guardado) {
        const auto c = conexion(Estadisticas);
        c->Execute(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('BaseDeDatos', 'TIMEOUT', '%1')")
                .arg(QString::fromUtf8(GetParam().guardado)));
    }
    inicia(linea(QStringLiteral("OPERADOR"), QStringLiteral("operador")));
    EXPECT_EQ(sesion::session().gTimeOut, GetParam().esperado);
    EXPECT_EQ(db::gDB().gCnn.CommandTimeout(), GetParam().esperado);
}

// Of these stored texts only "60" is taken. A missing row, zero, a non-number, a negative and
// 99999 all leave the default 45 on both the session and the connection.
INSTANTIATE_TEST_SUITE_P(Inicio, TimeOutEstadisticas,
                         ::testing::Values(CasoTimeOut{nullptr, 45}, CasoTimeOut{"60", 60}, CasoTimeOut{"0", 45},
                                           CasoTimeOut{"abc", 45}, CasoTimeOut{"-5", 45}, CasoTimeOut{"99999", 45}));

TEST_F(Inicio, SinBaseDeEstadisticasLaSesionSigueConElTiempoPredeterminado)
{
    // The database file goes together with its write-ahead -wal and -shm companions, so no part of
    // it is left for the start-up to open.
    for (const QString& sufijo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(base.folder() + QStringLiteral("/VX_ESTADISTICAS.sqlite") + sufijo);

    // The start-up must still complete: the statistics database stays closed, the time-out falls
    // to 45 and the session row is still written in the main database.
    inicia(linea(QStringLiteral("DEMO"), QStringLiteral("demo")));
    EXPECT_FALSE(sesion::gDBEstadisticas().gOpenFlag);
    EXPECT_EQ(sesion::session().gTimeOut, 45);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 1);
}

TEST_F(Inicio, UnArchivoDeConsultasExistenteQuedaComoEsta)
{
    // An upper-case name with one byte of content, which the start-up must adopt rather than
    // replace.
    const QString ruta = programa.path() + QStringLiteral("/CONSULTAS.QRX");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    inicia(linea(QStringLiteral("DEMO"), QStringLiteral("demo")));
    // Still one byte, so the file was not rewritten with the definitions.
    EXPECT_EQ(QFileInfo(ruta).size(), 1);
    EXPECT_EQ(lookup::gCons().gRutaMascaraConsultas, ruta);
    // QDir::CaseSensitive is not passed, so "*.qrx" matches either spelling. One entry means no
    // lower-case file was created beside the upper-case one.
    EXPECT_EQ(QDir(programa.path()).entryList({QStringLiteral("*.qrx")}, QDir::Files).size(), 1)
        << "no second definition file beside the existing one";
}

TEST_F(Inicio, SinServidorCerrarElDialogoDeConexionTerminaElPrograma)
{
    cancela();
    // A line without @server leads to the connection dialog. Once it is closed, the program ends
    // with NotConnected, every prepared answer is consumed and no session row is written.
    EXPECT_EQ(codigoDeFin(QStringLiteral("@dbname=EMPRESA; @usuario=DEMO; @Password=demo;")),
              rt::exitcode::NotConnected);
    EXPECT_TRUE(dialogos->allAnswersUsed());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
}

TEST_F(Inicio, SinUsuarioSeMuestraElDialogoDeConexionYCerrarloTermina)
{
    QString servidorMostrado;
    // The modal handler records the server the dialog was filled with, then presses Cancel.
    // Returning 0 is the dialog's result.
    dialogos->handleModal([&servidorMostrado](QDialog& d) {
        auto& f = dynamic_cast<db::frmAcceso&>(d);
        servidorMostrado = f.TxtServidor->text();
        f.bcCancelar_Click();
        return 0;
    });
    EXPECT_EQ(codigoDeFin(QStringLiteral("@server=") + base.server() + QStringLiteral("; @dbname=EMPRESA;")),
              rt::exitcode::NotConnected);
    EXPECT_TRUE(dialogos->allAnswersUsed());
    // The dialog shows the server given in the line even though the user is missing from it.
    EXPECT_EQ(servidorMostrado, base.server());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
}

TEST_F(Inicio, SinServidorElDialogoDeConexionDaServidorUsuarioYClave)
{
    const QString servidor = base.server();
    // The line gives only @dbname, which the dialog must show. The handler fills in server, user
    // and password and accepts, and the start-up then continues to an open session.
    dialogos->handleModal([servidor](QDialog& d) {
        auto& f = dynamic_cast<db::frmAcceso&>(d);
        EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("EMPRESA"));
        f.TxtServidor->setText(servidor);
        f.TxtUserId->setText(QStringLiteral("OPERADOR"));
        f.TxtUserPassword->setText(QStringLiteral("operador"));
        f.bcAceptar_Click();
        return 1;
    });
    inicia(QStringLiteral("@dbname=EMPRESA;"));
    EXPECT_TRUE(db::gDB().gOpenFlag);
    EXPECT_EQ(sesion::session().gUsuarioActual, QStringLiteral("OPERADOR"));
    // OPERADOR is not an administrator, unlike DEMO in the first test.
    EXPECT_FALSE(sesion::session().gUsuarioAdministrador);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE Usuario = 'OPERADOR'")), 1);
}

// The last connection of this machine and user, kept in the settings file, taken for a blank line.
class UltimaConexion : public Inicio {
protected:
    // Writes one value into the settings section for this machine and operating-system user, both
    // upper-cased, joined by "|" and followed by "BaseDeDatos" with no separator. A failed write
    // returns from guarda only, so the test goes on and fails later.
    void guarda(const QString& clave, const QString& valor) const
    {
        const QString seccion = zz::gEquipo().ObtieneNombreEquipo().toUpper() + QStringLiteral("|") +
                                zz::gEquipo().ObtieneUsuarioWindows().toUpper() + QStringLiteral("BaseDeDatos");
        ASSERT_TRUE(zz::gIni().GrabaValorIni(sesion::ArchivoIni, seccion, clave, valor));
    }
    // Calls VerificaConexion directly with ultimoValor set, so the connection values come from the
    // section guarda wrote. cadena starts empty.
    static void iniciaConUltimoValor()
    {
        bool ultimoValor = true;
        QString parametros = QStringLiteral("   ");  // blank, yet given: the process line is not read
        QString cadena;
        long cursor = 3;
        sesion::VerificaConexion(ultimoValor, parametros, cadena, cursor);
    }
};

TEST_F(UltimaConexion, UsuarioYClaveGuardadosAbrenLaSesion)
{
    guarda(QStringLiteral("Servidor"), base.server());
    // Stored with a "|" inside the name; the checks below expect it to be removed.
    guarda(QStringLiteral("DbName"), QStringLiteral("EMP|RESA"));
    // User and password are stored as Encripta gives them, so the start-up must decrypt both on
    // reading.
    guarda(QStringLiteral("Usuario"), zz::gUtil().Encripta(QStringLiteral("OPERADOR")));
    guarda(QStringLiteral("UserPassWord"), zz::gUtil().Encripta(QStringLiteral("operador")));
    iniciaConUltimoValor();
    EXPECT_EQ(db::gDB().gDBName, QStringLiteral("EMPRESA")) << "every \"|\" is dropped";
    EXPECT_EQ(sesion::session().gUsuarioActual, QStringLiteral("OPERADOR"));
    // With no caja stored or given, the session takes "1".
    EXPECT_EQ(sesion::session().gCaja, QStringLiteral("1"));
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(QLatin1Char('\n')).toStdString();
}

TEST_F(UltimaConexion, SinUsuarioNiClaveGuardadosTomaLosDeSiempre)
{
    // Only server and database are stored below, so the fallback user must exist with the hash of
    // ClaveUltimaConexion. The count at the end also needs UsuarioUltimaConexion to be "TARVEX".
    conexion()->Execute(
        QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Password, Administrador) VALUES ('TARVEX', '%1', 0)")
            .arg(zz::gUtil().HashClave(sesion::ClaveUltimaConexion)));
    guarda(QStringLiteral("Servidor"), base.server());
    guarda(QStringLiteral("DbName"), QStringLiteral("EMPRESA"));
    iniciaConUltimoValor();
    EXPECT_EQ(sesion::session().gUsuarioActual, sesion::UsuarioUltimaConexion);
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE Usuario = 'TARVEX'")), 1);
}

// A server folder whose company file is missing, empty or holds no database: the connection's error
// box, answered No, ends the start-up alike; the file found is named in the box and left as it was,
// nothing made beside it.
struct CasoArchivoEmpresa {
    // Names the generated test instance.
    const char* nombre;
    const char* contenido;  // nullptr: no file at all
    const char* dicho;      // in the box, after the file; nullptr: the server's own text
};

// otraCarpeta is a fresh folder apart from the fixture's base, so the only file in it is the one a
// case writes.
class ArchivoDeLaEmpresa : public Inicio, public ::testing::WithParamInterface<CasoArchivoEmpresa> {
protected:
    QTemporaryDir otraCarpeta;
};

TEST_P(ArchivoDeLaEmpresa, ElInicioTerminaComoSinBase)
{
    const CasoArchivoEmpresa& caso = GetParam();
    const QString ruta = otraCarpeta.path() + QStringLiteral("/EMPRESA.sqlite");
    // Writes the case's bytes when given. An empty string still makes a zero-length file, unlike
    // nullptr.
    if (caso.contenido) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(caso.contenido);
    }
    // One No answer: the connection error box is expected once, with no retry.
    dialogos->answer(ui::vbNo);  // do not try again
    EXPECT_EQ(codigoDeFin(QStringLiteral("@server=sqlite:") + otraCarpeta.path() +
                          QStringLiteral("; @dbname=EMPRESA; @usuario=DEMO; @Password=demo;")),
              rt::exitcode::NotConnected);

    // Exactly one box, the connection error, with no second attempt.
    ASSERT_EQ(mensajes().size(), 1) << mensajes().join(QLatin1Char('\n')).toStdString();
    const QString caja = mensajes().front();
    EXPECT_TRUE(caja.startsWith(QStringLiteral(" Error de Conexion a Base de Datos | "))) << caja.toStdString();
    // For an existing file, the description is "El archivo" plus the path plus the case's ending.
    // With no file, it is the database error naming the missing path, ending in
    // ".../EMPRESA.sqlite.".
    const QString dicho = caso.dicho ? QStringLiteral("El archivo ") + ruta + QString::fromUtf8(caso.dicho)
                                     : QStringLiteral("No se puede abrir la base de datos EMPRESA: no existe el "
                                                      "archivo %1.")
                                           .arg(ruta);
    EXPECT_TRUE(caja.contains(QStringLiteral("Descripcion: ") + dicho)) << caja.toStdString();
    EXPECT_FALSE(db::gDB().gOpenFlag);
    // The file must still hold its original bytes: the failed open did not turn it into a
    // database.
    if (caso.contenido) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray(caso.contenido));
    }
    // Hidden entries are listed too, so any journal or lock file made beside the company file
    // fails this check.
    EXPECT_EQ(QDir(otraCarpeta.path()).entryList(QDir::Files | QDir::Hidden),
              caso.contenido ? QStringList{QStringLiteral("EMPRESA.sqlite")} : QStringList{});
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);
}

// The third argument names each instance after nombre, for example
// Inicio/ArchivoDeLaEmpresa.ElInicioTerminaComoSinBase/ArchivoVacio.
INSTANTIATE_TEST_SUITE_P(
    Inicio, ArchivoDeLaEmpresa,
    ::testing::Values(CasoArchivoEmpresa{"CarpetaSinLaBase", nullptr, nullptr},
                      CasoArchivoEmpresa{"ArchivoVacio", "", " está vacío: no es una base de datos."},
                      CasoArchivoEmpresa{"ArchivoDeTexto", "EMPRESA;ANA;1234\n", " no es una base de datos."}),
    [](const ::testing::TestParamInfo<CasoArchivoEmpresa>& caso) { return std::string(caso.param.nombre); });

TEST_F(Inicio, UnServidorOracleArmaSuCadenaDeConexion)
{
    // The No answers the connection error, after which VerificaConexion ends the program by
    // throwing ProgramEnded. The string it built is checked after the throw.
    dialogos->answer(ui::vbNo);  // the connection error: do not try again
    bool ultimoValor = false;
    QString parametros = QStringLiteral("@server=#ORCL; @dbname=VENTAS; @usuario=ANA; @Password=x;");
    QString cadena;
    long cursor = 3;
    EXPECT_THROW(sesion::VerificaConexion(ultimoValor, parametros, cadena, cursor), rt::ProgramEnded);
    // A server starting with "#" gives a provider string with Data Source taken from @dbname and
    // user and password taken from the line. gServidor keeps the server without the "#".
    EXPECT_EQ(cadena, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=ANA;Password=x;"));
    EXPECT_EQ(db::gDB().gServidor, QStringLiteral("ORCL"));
}

}  // namespace
}  // namespace iniciotest

namespace iniciotest {
namespace {

// The password need not stand in the command line: the start-up takes it from the environment.
TEST_F(Inicio, LaClaveDelEntornoIniciaLaSesionSinDialogo)
{
    // The variable's earlier state is saved, unset included, so it can be put back exactly.
    const bool estaba = qEnvironmentVariableIsSet("IMPUTACIONES_PASSWORD");
    const QByteArray previa = qgetenv("IMPUTACIONES_PASSWORD");
    qputenv("IMPUTACIONES_PASSWORD", "demo");
    // The line carries everything but @Password, which must come from IMPUTACIONES_PASSWORD.
    inicia(QStringLiteral(" ; @server=") + base.server() +
           QStringLiteral("; @dbname=EMPRESA; @usuario=DEMO; @Caja=2;"));
    // Restored right after the start-up and before the checks, so a failing expectation does not
    // leave the variable set.
    if (estaba)
        qputenv("IMPUTACIONES_PASSWORD", previa);
    else
        qunsetenv("IMPUTACIONES_PASSWORD");
    EXPECT_TRUE(db::gDB().gOpenFlag);
    EXPECT_EQ(sesion::session().gUsuarioActual, QStringLiteral("DEMO"));
    EXPECT_EQ(sesion::session().gClaveUsuario, QStringLiteral("demo"));
    EXPECT_GT(sesion::session().gIdControlAcceso, 0) << "signed in: the session row was written";
    // No dialog at all: the password from the environment was enough to sign in.
    EXPECT_TRUE(dialogos->shown().empty());
}

}  // namespace
}  // namespace iniciotest
