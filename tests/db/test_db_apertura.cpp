// Opening a connection: the connection strings, the connection dialog, the administrator flag and
// the opening errors.
#include "DbFixture.h"

#include "db/frmAcceso.h"
#include "platform/data/ConnectionString.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using dbtest::ConBase;
using dbtest::ConDialogos;

// Each test runs against the shared object, with its own temporary database and the dialog answers
// that ConDialogos queues.
class Apertura : public ConDialogos {
protected:
    testsupport::TempDatabase base;
    // This is the shared object from db::gDB(), so whatever one OpenServerADODB call leaves in its
    // fields is still there for the next call in the same test.
    db::DB_Dll& objeto() { return db::gDB(); }
    void datosDeBase()
    {
        objeto().gServidor = base.server();
        objeto().gDBName = base.database();
        objeto().gUsuario = base.database();
        objeto().gUserPassWord = QStringLiteral("clave");
    }
    // Drives the connection dialog: fills it and presses Conectar or Cancelar.
    void respondeDialogo(const QString& servidor, const QString& baseDatos, int plataforma, bool conectar)
    {
        // The handler has to be queued before the call, because OpenServerADODB blocks on the
        // modal dialog. The handler's return value becomes that dialog's result.
        dialogos->handleModal([=](QDialog& d) {
            auto* dialogo = qobject_cast<db::frmAcceso*>(&d);
            EXPECT_NE(dialogo, nullptr);
            // When the dialog is of another type, the test failure is recorded and 0 is returned,
            // so the test can go on without dereferencing null.
            if (!dialogo) return 0;
            dialogo->TxtServidor->setText(servidor);
            dialogo->TxtDbName->setText(baseDatos);
            dialogo->TxtUserId->setText(QStringLiteral("ANA"));
            dialogo->CboPlataformaDB->setCurrentIndex(plataforma);
            (conectar ? dialogo->bcAceptar : dialogo->bcCancelar)->click();
            return dialogo->result();
        });
    }
};

TEST_F(Apertura, CadenaDeSqlServerYApertura)
{
    datosDeBase();
    // The arguments are, in order: show the dialog, cursor location, a given string, validate the
    // administrator flag, and show opening errors.
    objeto().OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    // The expected text implies that base.database() is EMPRESA. Note the space in "Database =".
    EXPECT_EQ(objeto().gConnString, QStringLiteral("PROVIDER=SQLOLEDB;Server=") + base.server() +
                                        QStringLiteral(";Database =EMPRESA;UId=EMPRESA;Pwd=clave;Connect Timeout=5;"));
    EXPECT_TRUE(objeto().gOpenFlag);
    EXPECT_EQ(objeto().gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(objeto().gProveedor, QStringLiteral("SQLOLEDB"));
    // The string carries Connect Timeout=5, yet the connection object reports 3; the test checks
    // both values separately.
    EXPECT_EQ(objeto().gCnn.ConnectionTimeout(), 3);
    EXPECT_EQ(objeto().gCnn.CursorLocation(), ado::adUseClient);
    EXPECT_TRUE(objeto().gEsAdmin) << "sin ValidaAdmin todos son administradores";
}

TEST_F(Apertura, ExtendidoYTiempoDeConexionDelUsuario)
{
    datosDeBase();
    objeto().gExtended = QStringLiteral("Application Name=Imputaciones;");
    objeto().OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    // gExtended is appended as it stands, after the timeout key.
    EXPECT_TRUE(objeto().gConnString.endsWith(QStringLiteral("Connect Timeout=5;Application Name=Imputaciones;")));
    EXPECT_TRUE(objeto().gOpenFlag);
}

TEST_F(Apertura, PuntoYComaTecleadoNoAgregaClaves)
{
    datosDeBase();
    // A password that contains semicolons and keys must come back whole from parse. The builder
    // therefore has to quote the value rather than let it add a second Server key or a second
    // timeout.
    objeto().gUserPassWord = QStringLiteral("x;Server=otro;Connect Timeout=1");
    objeto().OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    const auto cadena = ado::ConnectionString::parse(objeto().gConnString);
    EXPECT_EQ(cadena.value(QStringLiteral("Server")), base.server());
    EXPECT_EQ(cadena.value(QStringLiteral("Pwd")), QStringLiteral("x;Server=otro;Connect Timeout=1"));
    EXPECT_EQ(cadena.value(QStringLiteral("Connect Timeout")), QStringLiteral("5"));
    EXPECT_TRUE(objeto().gOpenFlag);
}

TEST_F(Apertura, CadenaDeOracleIgnoraServidorYExtendido)
{
    objeto().gServidor = QStringLiteral("SRVORA#");
    objeto().gDBName = QStringLiteral("XE");
    objeto().gUsuario = QStringLiteral("usr");
    objeto().gUserPassWord = QStringLiteral("pwd");
    objeto().gExtended = QStringLiteral("Extra=1;");
    objeto().OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    EXPECT_EQ(objeto().gConnString,
              QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=usr;Password=pwd;"));
    // Opening errors are not shown, so a failed open only leaves gOpenFlag false.
    EXPECT_FALSE(objeto().gOpenFlag) << "no hay origen de datos Oracle: falla en silencio";
}

TEST_F(Apertura, ElDialogoReemplazaLaCadenaDada)
{
    respondeDialogo(base.server(), base.database(), 0, true);
    // The dialog's server and database win over the Server=otro passed in.
    objeto().OpenServerADODB(true, ado::adUseClient, QStringLiteral("PROVIDER=SQLOLEDB;Server=otro;"), false, false);
    EXPECT_TRUE(objeto().gOpenFlag);
    EXPECT_EQ(objeto().gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(objeto().gServidor, base.server());
    // Both the user and the password take the database's name, whatever was typed.
    EXPECT_EQ(objeto().gUsuario, base.database()) << "el usuario de la base es su nombre";
    EXPECT_EQ(objeto().gUserPassWord, base.database());
    EXPECT_TRUE(objeto().gConnString.contains(base.server()));
    EXPECT_EQ(sesion::session().gUsuarioActual, QStringLiteral("ANA"));
}

TEST_F(Apertura, CancelarElDialogoNoAbreNada)
{
    respondeDialogo(base.server(), base.database(), 0, false);
    // Errors are to be shown, but after a cancel no message box appears. allAnswersUsed only
    // confirms that the queued dialog handler was consumed.
    objeto().OpenServerADODB(true, ado::adUseClient, QString(), false, true);
    EXPECT_FALSE(objeto().gOpenFlag);
    EXPECT_EQ(objeto().gCnn.State(), ado::adStateClosed);
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(Apertura, OracleEnElDialogoNoDuplicaLaAlmohadilla)
{
    respondeDialogo(QStringLiteral("ORA#1"), QStringLiteral("XE"), 1, true);
    objeto().OpenServerADODB(true, ado::adUseClient, QString(), false, false);
    EXPECT_EQ(objeto().gServidor, QStringLiteral("ORA#1"));
    EXPECT_EQ(objeto().gProveedor, QStringLiteral("OraOLEDB.Oracle.1"));
    // A server typed without '#' gets one appended; "ORA#1" already has one and is kept as typed.
    respondeDialogo(QStringLiteral("ORA"), QStringLiteral("XE"), 1, true);
    objeto().OpenServerADODB(true, ado::adUseClient, QString(), false, false);
    EXPECT_EQ(objeto().gServidor, QStringLiteral("ORA#"));
}

TEST_F(Apertura, SegundaAperturaCierraYReintenta)
{
    datosDeBase();
    // The second call, on a connection that is already open, closes it and reopens it without any
    // dialog.
    objeto().OpenServerADODB(false, ado::adUseClient, QString(), false, true);
    ASSERT_TRUE(objeto().gOpenFlag);
    objeto().OpenServerADODB(false, ado::adUseClient, QString(), false, true);
    EXPECT_TRUE(objeto().gOpenFlag);
    EXPECT_EQ(objeto().gCnn.State(), ado::adStateOpen);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Apertura, BaseInexistenteMuestraElErrorYNoReintenta)
{
    datosDeBase();
    objeto().gDBName = QStringLiteral("NOEXISTE");
    // This answers the "try again?" box. The answer No ends the attempt after one box.
    dialogos->answer(ui::vbNo);
    objeto().OpenServerADODB(false, ado::adUseClient, QString(), false, true);
    EXPECT_FALSE(objeto().gOpenFlag);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral(" Error de Conexion a Base de Datos"));
    // The button flags are combined by addition, Yes/No plus the critical icon.
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbYesNo + ui::vbCritical);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral(" Estado de Sql: ")));
    EXPECT_TRUE(dialogos->shown()[0].prompt.endsWith(QStringLiteral(" - Desea Intentarlo Nuevamente??? ")));
}

TEST_F(Apertura, ReintentarTrasElErrorPideLosDatosOtraVez)
{
    datosDeBase();
    objeto().gDBName = QStringLiteral("NOEXISTE");
    // The answers are consumed in order: Yes to the error box, then the connection dialog, whose
    // valid database replaces NOEXISTE in gDBName.
    dialogos->answer(ui::vbYes);
    respondeDialogo(base.server(), base.database(), 0, true);
    objeto().OpenServerADODB(false, ado::adUseClient, QString(), false, true);
    EXPECT_TRUE(objeto().gOpenFlag);
    EXPECT_EQ(objeto().gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(objeto().gDBName, base.database());
}

TEST_F(Apertura, BaseInexistenteSinMostrarFallaEnSilencio)
{
    datosDeBase();
    // The folder does not exist, and with errors hidden the failure shows no box at all.
    objeto().gServidor = QStringLiteral("sqlite:/carpeta/que/no/existe");
    objeto().OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    EXPECT_FALSE(objeto().gOpenFlag);
    EXPECT_TRUE(dialogos->shown().empty());
}

// Adds two users to TA_USUARIOS before each test, then fills in the opening fields.
class Administrador : public Apertura {
protected:
    void SetUp() override
    {
        Apertura::SetUp();
        // The inserts go through a separate connection, so the shared object is still unopened
        // when each test starts.
        ado::Connection preparacion;
        preparacion.Open(base.connectionString());
        preparacion.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('JEFE', 1)"));
        preparacion.Execute(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('ANA', 0)"));
        datosDeBase();
    }
};

TEST_F(Administrador, SeLeeDeLaTablaDeUsuarios)
{
    struct Caso {
        QString usuario;
        bool validaAdmin;
        bool muestraError;
        bool esperado;
    };
    // " JEFE " shows that the name is trimmed before the lookup, and NADIE, who has no row, is not
    // an administrator. ANA reads as an administrator whenever validation is off or errors are
    // hidden.
    const Caso casos[] = {
        {QStringLiteral("JEFE"), true, true, true}, {QStringLiteral(" JEFE "), true, true, true},
        {QStringLiteral("ANA"), true, true, false}, {QStringLiteral("NADIE"), true, true, false},
        {QStringLiteral("ANA"), true, false, true}, {QStringLiteral("ANA"), false, true, true},
    };
    for (const Caso& c : casos) {
        sesion::session().gUsuarioActual = c.usuario;
        // Presetting the flag to the opposite of the expected value proves that every call writes
        // it. Each case reopens the already open object.
        db::gDB().gEsAdmin = !c.esperado;
        db::gDB().OpenServerADODB(false, ado::adUseClient, QString(), c.validaAdmin, c.muestraError);
        EXPECT_TRUE(db::gDB().gOpenFlag) << c.usuario.toStdString();
        EXPECT_EQ(db::gDB().gEsAdmin, c.esperado) << c.usuario.toStdString();
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(ConDialogos, AccessNoTieneProveedorYLoDice)
{
    // This is a local object, not the shared one, so the shared one is left untouched.
    db::DB_Dll objeto;
    objeto.gProveedor = db::DB_Dll::pJETOLEDB40();
    objeto.gDBName = QStringLiteral("/tmp/no.mdb");
    dialogos->answer(ui::vbOK);
    objeto.OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Password"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    // The prompt starts with the error number 3706 followed by two spaces, and the box has only
    // the critical flag.
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("3706  ")));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbCritical);
    EXPECT_EQ(objeto.gCnn.State(), ado::adStateClosed);
    EXPECT_TRUE(objeto.gConnString.isEmpty());
}

TEST_F(ConDialogos, AccessSinArchivoYDialogoCanceladoNoHaceNada)
{
    db::DB_Dll objeto;
    // Returning nullopt acts like cancelling the file dialog; the lambda also checks the dialog's
    // title.
    zz::DialogoArchivo::FijaRespuestaPrueba([](const zz::DialogoArchivo::Pedido& pedido) -> std::optional<QString> {
        EXPECT_EQ(pedido.titulo, QStringLiteral("Buscar Base de Datos"));
        return std::nullopt;
    });
    objeto.OpenLocalADODB(QString(), QStringLiteral("User ID"), QStringLiteral("Password"));
    // An empty function removes the test answer for the code that runs afterwards.
    zz::DialogoArchivo::FijaRespuestaPrueba({});
    EXPECT_EQ(objeto.gCnn.State(), ado::adStateClosed);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(ConDialogos, ElCompartidoSeLiberaConLaSesion)
{
    db::gDB().gServidor = QStringLiteral("X");
    sesion::resetSession();
    EXPECT_TRUE(db::gDB().gServidor.isEmpty());
    db::gDB().gServidor = QStringLiteral("Y");
    db::releaseGDB();
    EXPECT_TRUE(db::gDB().gServidor.isEmpty());
}

}  // namespace
