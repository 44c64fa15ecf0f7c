// The session row's task lookup and values, and the remote database connection with its
// point-of-sale record.
#include "InicioFixture.h"

#include "platform/maker/SharedObjects.h"
#include "session/ControlAcceso.h"
#include "session/Estadisticas.h"

namespace iniciotest {
namespace {

// Opens the main database before each test, with login and password equal to the database name.
class Registro : public Inicio {
protected:
    void SetUp() override
    {
        Inicio::SetUp();
        db::DB_Dll& principal = db::gDB();
        principal.gServidor = base.server();
        principal.gDBName = principal.gUsuario = principal.gUserPassWord = base.database();
        principal.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(principal.gOpenFlag);
    }
    // Reads one column from the newest session row, the one with the highest ID.
    QString campo(const QString& columna) const
    {
        return valor(QStringLiteral("SELECT %1 FROM CONTROL_ACCESO ORDER BY ID DESC LIMIT 1").arg(columna)).toString();
    }
};

TEST_F(Registro, TareaYUsuarioDeLaFilaDeSesion)
{
    struct Caso {
        const char* usuario;
        const char* login;  // the database login of the connection
        const char* tarea;
        const char* usuarioFila;
    };
    // The Usuario column is written in upper case: "nadie" is stored as NADIE.
    const Caso casos[] = {
        {"OPERADOR", "EMPRESA", "APLICACIÓN DE COMPROBANTES", "OPERADOR"},
        {"nadie", "OTRO_LOGIN", "", "NADIE"},           // no task row: no task
        {"nadie", "EMPRESA", "IMPUTACIONES", "NADIE"},  // the database's own login: the program
        {"nadie", "zuzozur", "IMPUTACIONES", "NADIE"},  // the supervisor login: the program
        {"", "EMPRESA", "IMPUTACIONES", "EMPRESA"},     // no user: the login's name
        {"O'BRIEN", "OTRO_LOGIN", "", "OBRIEN"},        // the field list drops apostrophes
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + "/" + c.login);
        sesion::session().gUsuarioActual = QString::fromUtf8(c.usuario);
        db::gDB().gUsuario = QString::fromUtf8(c.login);
        QString propio;
        // Each call writes a new row, and gIdControlAcceso takes its ID, which the next check
        // compares.
        sesion::RegistraIngresoTarea(propio);
        EXPECT_EQ(campo(QStringLiteral("ID")).toLong(), sesion::session().gIdControlAcceso);
        EXPECT_EQ(campo(QStringLiteral("Tarea")), QString::fromUtf8(c.tarea));
        EXPECT_EQ(campo(QStringLiteral("Usuario")), QString::fromUtf8(c.usuarioFila));
    }
    EXPECT_TRUE(mensajes().isEmpty());
}

// Values wider than the session row's columns are written cut to them; before, the row was refused.
TEST_F(Registro, LosValoresMasAnchosQueSuColumnaSeEscribenCortados)
{
    // The machine name comes from COMPUTERNAME. The old value is kept and put back right after the
    // call.
    const QByteArray equipoPrevio = qgetenv("COMPUTERNAME");
    qputenv("COMPUTERNAME", QByteArray(70, 'P'));
    rt::App().EXEName = QString(70, u'F');
    sesion::session().gUsuarioActual = QString(40, u'u');
    QString propio;
    sesion::RegistraIngresoTarea(propio);
    qputenv("COMPUTERNAME", equipoPrevio);
    // Maquina and Formulario are cut to 50 characters. Usuario is cut to 30 in upper case, and
    // NombreUsuario is cut to 30 keeping its case.
    EXPECT_EQ(campo(QStringLiteral("length(Maquina)")).toLong(), 50);
    EXPECT_EQ(campo(QStringLiteral("length(Formulario)")).toLong(), 50);
    EXPECT_EQ(campo(QStringLiteral("Usuario")), QString(30, u'U'));
    EXPECT_EQ(campo(QStringLiteral("NombreUsuario")), QString(30, u'u'));
    EXPECT_EQ(campo(QStringLiteral("ID")).toLong(), sesion::session().gIdControlAcceso);
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Registro, ElProgramaPrincipalNoEscribeFilaYSuSalidaNoTocaNinguna)
{
    // With this program name, no session row is written and the row ID stays 0.
    rt::App().EXEName = QStringLiteral("kv512rz");
    sesion::session().gUsuarioActual = QStringLiteral("DEMO");
    QString propio;
    sesion::RegistraIngresoTarea(propio);
    EXPECT_EQ(sesion::session().gIdControlAcceso, 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), 0);

    conexion()->Execute(QStringLiteral("INSERT INTO CONTROL_ACCESO (Usuario) VALUES ('OTRO')"));
    // With the row ID at 0, RegistraEgreso leaves the other row's EGRESO empty.
    sesion::RegistraEgreso();
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NULL")), 1);
}

TEST_F(Inicio, LosAccesosDeEstadisticasSalenDelArchivoDeAjustesConSusValoresDeSiempre)
{
    // Reads the settings when the settings file holds none of them.
    const sesion::AjustesEstadisticas fijos = sesion::LeeAjustesEstadisticas();
    EXPECT_EQ(fijos.Usuario, Estadisticas);
    EXPECT_EQ(fijos.Clave, QStringLiteral("KZ_FOLRIMBAVUNE"));
    EXPECT_EQ(fijos.ClaveRemota, QStringLiteral("TORNAVELOCES"));
    EXPECT_TRUE(fijos.ServidorRemoto.isEmpty()) << "no remote server unless configured";

    const zz::ArchivoIni ini;
    // The password is stored encrypted, and LeeAjustesEstadisticas returns it decrypted.
    ASSERT_TRUE(ini.GrabaValorIni(sesion::ArchivoIni, sesion::SeccionEstadisticas, QStringLiteral("Clave"),
                                  zz::gUtil().Encripta(QStringLiteral("guardada"))));
    ASSERT_TRUE(ini.GrabaValorIni(sesion::ArchivoIni, sesion::SeccionEstadisticas, QStringLiteral("ServidorRemoto"),
                                  QStringLiteral("10.0.0.5")));
    const sesion::AjustesEstadisticas propios = sesion::LeeAjustesEstadisticas();
    EXPECT_EQ(propios.Clave, QStringLiteral("guardada"));
    EXPECT_EQ(propios.ServidorRemoto, QStringLiteral("10.0.0.5"));
    // A setting that was not written keeps its default.
    EXPECT_EQ(propios.Usuario, Estadisticas);
}

class Remota : public Registro {
protected:
    // Opens the statistics database and adds point of sale 7, marked connected, so each test can
    // see how the call changes that record.
    void SetUp() override
    {
        Registro::SetUp();
        sesion::VerificaConexionVX();
        ASSERT_TRUE(sesion::gDBEstadisticas().gOpenFlag);
        conexion()->Execute(QStringLiteral("INSERT INTO V_TA_TPV (CODIGO, CONECTADO) VALUES ('7', 1)"));
    }
    bool conecta(QString servidor, QString baseDatos, QString codigo, QString puerto = {})
    {
        QString usuario = QStringLiteral("u");
        QString clave = QStringLiteral("c");
        return sesion::ConexionBaseRemota(servidor, baseDatos, usuario, clave, codigo, puerto);
    }
    bool conectado() const
    {
        return cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_TPV WHERE CODIGO = '7' AND CONECTADO = 1")) == 1;
    }
    bool conFechaDeDeteccion() const
    {
        return cuenta(QStringLiteral(
                   "SELECT COUNT(*) FROM V_TA_TPV WHERE CODIGO = '7' AND ULTIMA_DETECCION IS NOT NULL")) == 1;
    }
};

TEST_F(Remota, ElPuerto3306NuncaSeContacta)
{
    // Port 3306 is refused without opening a connection, and the record is left connected.
    EXPECT_FALSE(conecta(base.server(), Estadisticas, QStringLiteral("7"), QStringLiteral("3306")));
    EXPECT_FALSE(sesion::gDBRemota().gOpenFlag);
    EXPECT_TRUE(conectado());
}

TEST_F(Remota, UnPuntoDeVentaInalcanzableQuedaDesconectadoConSuFecha)
{
    // The SQLite path does not exist, so the point of sale is marked disconnected with its
    // detection date, and no message is shown.
    EXPECT_FALSE(conecta(QStringLiteral("sqlite:") + programa.path() + QStringLiteral("/no-existe"), Estadisticas,
                         QStringLiteral("7")));
    EXPECT_FALSE(conectado());
    EXPECT_TRUE(conFechaDeDeteccion());
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(Remota, UnPuntoDeVentaAlcanzableQuedaConectado)
{
    // The record is cleared first, so a connected state afterwards can only come from this call.
    conexion()->Execute(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0"));
    EXPECT_TRUE(conecta(base.server(), Estadisticas, QStringLiteral("7")));
    // The remote connection's command timeout is set to 360.
    EXPECT_EQ(sesion::gDBRemota().gCnn.CommandTimeout(), 360);
    EXPECT_TRUE(conectado());
}

TEST_F(Remota, SinServidorConfiguradoNadaSeContactaYSeGuardanLosValoresPredeterminados)
{
    // With no server given or configured, nothing is opened, and the defaults are written to the
    // statistics database's configuration table.
    EXPECT_FALSE(conecta(QString(), QString(), QString()));
    EXPECT_FALSE(sesion::gDBRemota().gOpenFlag);
    const auto clave = [this](const char* k) {
        return valor(
                   QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '%1'").arg(QString::fromLatin1(k)),
                   Estadisticas)
            .toString();
    };
    EXPECT_EQ(clave("GRPASS"), QStringLiteral("TORNAVELOCES"));
    EXPECT_EQ(clave("GRDBNAME"), Estadisticas);
    EXPECT_EQ(clave("GRPASS1"), QStringLiteral("TORNAVELOCES"));
}

TEST_F(Remota, ElServidorConfiguradoSeAbre)
{
    const auto c = conexion(Estadisticas);
    c->Execute(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'GRSERVER', '%1')")
                   .arg(base.server()));
    // With empty arguments, the server is read from the GRSERVER row of the configuration.
    EXPECT_TRUE(conecta(QString(), QString(), QString()));
    EXPECT_EQ(sesion::gDBRemota().gDBName, Estadisticas);
}

}  // namespace
}  // namespace iniciotest
