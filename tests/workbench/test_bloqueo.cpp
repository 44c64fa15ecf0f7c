// The account edit lock between two program instances: taking it, meeting another owner's lock,
// an administrator's take-over, a lock that names nobody, the same user's lock left by a session
// that ended, and releases that only ever remove this window's own row.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "platform/controls/Toolbar.h"

#include <QByteArray>
#include <QLabel>
#include <functional>
#include <optional>

namespace wbtest {
namespace {

class Bloqueo : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        cliente = primerValor(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'CLI%' AND Titulo = 0 "
                                             "ORDER BY CODIGO LIMIT 1"));
        otroCliente =
            primerValor(QStringLiteral("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'CLI%' AND Titulo = 0 "
                                       "ORDER BY CODIGO LIMIT 1 OFFSET 1"));
        ASSERT_FALSE(otroCliente.isEmpty());
    }
    QString duenio(const QString& cuenta) const
    {
        return primerValor(QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = 'APLI' AND SUCURSAL = '%1' "
                                          "AND NUMERO = '%2'")
                               .arg(cuenta.left(4), cuenta.mid(4, 8)));
    }
    long bloqueos() const { return cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")); }
    static QString yo(const char* usuario)
    {
        return zz::gEquipo().ObtieneNombreEquipo() + u'|' + QLatin1String(usuario);
    }

    // A second program instance: its own database object (own connection) on the same file, its own
    // signed-in user and its own window.
    std::unique_ptr<FrmRastreoImputes> segundaInstancia(const QString& usuario)
    {
        auto objeto = std::make_unique<db::DB_Dll>();
        abreBase(*objeto);
        db::fijaGDB(std::move(objeto));
        sesion::session().gUsuarioActual = usuario;
        return nuevaVentana();
    }

    QString cliente;
    QString otroCliente;
};

TEST_F(Bloqueo, ValidarLaCuentaTomaElBloqueoUnaSolaVez)
{
    teclea(campo("CUENTA"), cliente);
    EXPECT_FALSE(ventana->ErrorValidacion);
    EXPECT_EQ(duenio(cliente), yo("ANA"));
    EXPECT_FALSE(testsupport::Control<QLabel>(*ventana, "LblNombre")->text().isEmpty());

    teclea(campo("CUENTA"), cliente);  // its own row: nothing more is written
    EXPECT_EQ(bloqueos(), 1);
    EXPECT_TRUE(dialogos->shown().empty());
}

// The computer name the station reads, for one test; the name before is put back.
class NombreDeEquipo {
public:
    explicit NombreDeEquipo(const QString& nombre)
    {
        if (qEnvironmentVariableIsSet("COMPUTERNAME")) antes_ = qgetenv("COMPUTERNAME");
        qputenv("COMPUTERNAME", nombre.toUtf8());
    }
    ~NombreDeEquipo()
    {
        if (antes_)
            qputenv("COMPUTERNAME", *antes_);
        else
            qunsetenv("COMPUTERNAME");
    }
    NombreDeEquipo(const NombreDeEquipo&) = delete;
    NombreDeEquipo& operator=(const NombreDeEquipo&) = delete;

private:
    std::optional<QByteArray> antes_;
};

// The owner written is the computer, a bar and the user, nothing more: with the longest computer name
// a host may have and a user as long as the users' column it still fits the lock's column.
struct Estacion {
    const char* nombre;
    QString equipo;
    QString usuario;
};

class DuenioEscrito : public Bloqueo, public ::testing::WithParamInterface<Estacion> {};

TEST_P(DuenioEscrito, EsElEquipoYElUsuario)
{
    const NombreDeEquipo equipo(GetParam().equipo);
    sesion::session().gUsuarioActual = GetParam().usuario;

    teclea(campo("CUENTA"), cliente);

    EXPECT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    EXPECT_FALSE(ventana->ErrorValidacion);
    EXPECT_EQ(duenio(cliente), GetParam().equipo + u'|' + GetParam().usuario);
    ASSERT_TRUE(ventana->Bloqueo().has_value());
    EXPECT_EQ(ventana->Bloqueo()->Usuario, GetParam().equipo + u'|' + GetParam().usuario);
}

INSTANTIATE_TEST_SUITE_P(Estaciones, DuenioEscrito,
                         ::testing::Values(Estacion{"Corto", QStringLiteral("PC07"), QStringLiteral("ANA")},
                                           Estacion{"NombresLargos", QString(63, u'E'), QString(30, u'U')},
                                           Estacion{"NombreDeEquipoMaximo", QStringLiteral("pc-") + QString(61, u'x'),
                                                    QString(30, u'u')}),
                         [](const ::testing::TestParamInfo<Estacion>& caso) { return std::string(caso.param.nombre); });

// A lock row of this computer and user is the station's own, whatever left it: the same user's other
// window, a run of the program that was killed holding it (its session row never ended), and stored in
// any letter case. The account passes with no question, the row is not written again, and the reset
// releases it.
struct FilaPropia {
    const char* nombre;
    const char* duenio;
};

class FilaDeLaEstacion : public Bloqueo, public ::testing::WithParamInterface<FilaPropia> {};

TEST_P(FilaDeLaEstacion, DejaPasarSinPreguntarNiEscribir)
{
    const NombreDeEquipo equipo(QStringLiteral("PC07"));
    consulta(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina, Usuario, Ingreso, EGRESO) VALUES ('PC07', 'ANA', "
                            "'2024-03-01 08:00', NULL)"));
    consulta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('APLI', '%1', "
                            "'%2', '', '%3')")
                 .arg(cliente.left(4), cliente.mid(4, 8), QLatin1String(GetParam().duenio)));

    teclea(campo("CUENTA"), cliente);

    EXPECT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
    EXPECT_FALSE(ventana->ErrorValidacion);
    EXPECT_EQ(campo("CUENTA")->text(), cliente);
    EXPECT_TRUE(ventana->Bloqueo().has_value());
    EXPECT_EQ(duenio(cliente), QLatin1String(GetParam().duenio));
    EXPECT_EQ(bloqueos(), 1);

    ventana->Inicializa(false);
    EXPECT_EQ(bloqueos(), 0);
}

INSTANTIATE_TEST_SUITE_P(Filas, FilaDeLaEstacion,
                         ::testing::Values(FilaPropia{"DeUnaEjecucionMatada", "PC07|ANA"},
                                           FilaPropia{"EnMinusculas", "pc07|ana"},
                                           FilaPropia{"MayusculasMezcladas", "Pc07|aNA"}),
                         [](const ::testing::TestParamInfo<FilaPropia>& caso) {
                             return std::string(caso.param.nombre);
                         });

TEST_F(Bloqueo, OtraInstanciaConLaMismaCuentaRecibeElAvisoYNoPuedeQuitarElBloqueo)
{
    teclea(campo("CUENTA"), cliente);
    ASSERT_EQ(duenio(cliente), yo("ANA"));

    auto segunda = segundaInstancia(QStringLiteral("OPERADOR"));
    dialogos->answer(ui::vbOK);
    QLineEdit* cuentaSegunda = segunda->Campo(QStringLiteral("CUENTA"));
    cuentaSegunda->setFocus();
    cuentaSegunda->setText(cliente);
    QTest::keyClick(cuentaSegunda, Qt::Key_F9);

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("El usuario: ") + yo("ANA") +
                  QStringLiteral(", esta modificando esta Cuenta!\r\nNo puede modificarlo!"));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbCritical + ui::vbOKOnly);
    EXPECT_TRUE(cuentaSegunda->text().isEmpty());
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*segunda, "Lvw1")->Count(), 0);

    // Refresh with the other user's account typed again: that user's lock stays.
    cuentaSegunda->setText(cliente);
    segunda->Toolbar1_ButtonClick(QStringLiteral("refresh"));
    EXPECT_EQ(duenio(cliente), yo("ANA"));
}

struct Respuesta {
    int respuesta;
    const char* duenioFinal;
    bool campoVacio;
};

class TomaAdministrador : public Bloqueo, public ::testing::WithParamInterface<Respuesta> {};

TEST_P(TomaAdministrador, PreguntaYSoloConSiReemplazaAlDuenio)
{
    teclea(campo("CUENTA"), cliente);
    auto segunda = segundaInstancia(QStringLiteral("DEMO"));  // an administrator
    dialogos->answer(GetParam().respuesta);

    teclea(segunda->Campo(QStringLiteral("CUENTA")), cliente);

    ASSERT_EQ(dialogos->shown().size(), 1u);  // No: no second message
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("El usuario: ") + yo("ANA") +
                                               QStringLiteral(", esta modificando esta Cuenta!\r\nDesea modificarla?"));
    EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbYesNo + ui::vbCritical + ui::vbDefaultButton2);
    EXPECT_EQ(duenio(cliente), yo(GetParam().duenioFinal));
    EXPECT_EQ(segunda->Campo(QStringLiteral("CUENTA"))->text().isEmpty(), GetParam().campoVacio);
    EXPECT_EQ(segunda->ErrorValidacion, GetParam().campoVacio);
    EXPECT_EQ(bloqueos(), 1);
}

INSTANTIATE_TEST_SUITE_P(Respuestas, TomaAdministrador,
                         ::testing::Values(Respuesta{ui::vbNo, "ANA", true}, Respuesta{ui::vbYes, "DEMO", false}));

TEST_F(Bloqueo, ValidarOtraCuentaLiberaLaAnteriorYElReinicioLiberaLaActual)
{
    teclea(campo("CUENTA"), cliente);
    teclea(campo("CUENTA"), QStringLiteral("  ") + otroCliente);  // blanks around are trimmed

    EXPECT_TRUE(duenio(cliente).isEmpty());
    EXPECT_EQ(duenio(otroCliente), yo("ANA"));
    EXPECT_EQ(bloqueos(), 1);

    ventana->Inicializa(false);
    EXPECT_EQ(bloqueos(), 0);
    EXPECT_FALSE(ventana->Bloqueo().has_value());
}

TEST_F(Bloqueo, ElReinicioNoBorraElBloqueoQueOtroTomoMientras)
{
    teclea(campo("CUENTA"), cliente);
    // An administrator elsewhere takes the account over; this window's release must leave that row.
    const QString sql = QStringLiteral("UPDATE V_MV_CTROL_CPTE SET USUARIO = 'OTRA|DEMO' WHERE TC = 'APLI'");
    consulta(sql);
    ventana->Inicializa(false);
    EXPECT_EQ(duenio(cliente), QStringLiteral("OTRA|DEMO"));
}

TEST_F(Bloqueo, SalirLiberaElBloqueoCierraLaSesionYTerminaElPrograma)
{
    teclea(campo("CUENTA"), cliente);
    EXPECT_THROW(ventana->Form_KeyDown(27, 0), rt::ProgramEnded);
    EXPECT_EQ(bloqueos(), 0);
    EXPECT_EQ(finalizaciones, 1);
}

TEST_F(Bloqueo, DosCuentasQueSoloDifierenDesdeElCaracter13CompartenElBloqueo)
{
    consulta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI012345678AAA', 'Larga A')"));
    consulta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('CLI012345678BBB', 'Larga B')"));
    consulta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) "
                            "VALUES ('APLI', 'CLI0', '12345678', '', 'PC07|LUIS')"));
    dialogos->answer(ui::vbOK);
    teclea(campo("CUENTA"), QStringLiteral("CLI012345678BBB"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("El usuario: PC07|LUIS,")));
}

// The reset releases this user's lock of the account in the field, typed with blanks around and
// never validated by this window (a lock left behind by an earlier run of the same user).
TEST_F(Bloqueo, ElReinicioLiberaElBloqueoPropioDeLaCuentaDelCampo)
{
    consulta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('APLI', '%1', "
                            "'%2', '', '%3')")
                 .arg(cliente.left(4), cliente.mid(4, 8), yo("ANA")));
    campo("CUENTA")->setText(QStringLiteral(" ") + cliente + QStringLiteral(" "));
    ventana->Toolbar1_ButtonClick(QStringLiteral("Refresh"));
    EXPECT_EQ(bloqueos(), 0);
}

// An error reading the account row, answered with ignore, goes on with the next statement: the
// account passes only with its lock taken.
TEST_F(Bloqueo, UnErrorIgnoradoAlValidarLaCuentaSigueConElBloqueo)
{
    // The per-user view of the accounts, which a user who is no administrator reads, lacks the
    // title flag.
    consulta(QStringLiteral("DROP VIEW SS_MA_CUENTAS"));
    consulta(QStringLiteral("CREATE VIEW SS_MA_CUENTAS AS SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS"));
    db::releaseGDB();
    abreBase(db::gDB());
    db::gDB().gEsAdmin = false;
    dialogos->answer(ui::vbIgnore);
    teclea(campo("CUENTA"), cliente);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("CampoValida"));
    EXPECT_FALSE(ventana->ErrorValidacion);
    EXPECT_EQ(duenio(cliente), yo("ANA"));
}

// A lock whose write fails refuses the account with the error: the name and the field are emptied,
// no lock row stays and the window holds none, whatever made the write fail.
struct FallaDeEscritura {
    const char* nombre;
    // Sets the failure up; what it returns is kept alive until the validation ends.
    std::function<std::shared_ptr<void>(const testsupport::TempDatabase&)> prepara;
    const char* textoDelError;
};

class BloqueoQueNoSeEscribe : public Bloqueo, public ::testing::WithParamInterface<FallaDeEscritura> {};

TEST_P(BloqueoQueNoSeEscribe, RechazaLaCuentaConElError)
{
    // A lock held before on another account stays this window's until the new one is really taken.
    teclea(campo("CUENTA"), otroCliente);
    ASSERT_EQ(duenio(otroCliente), yo("ANA"));
    const std::shared_ptr<void> falla = GetParam().prepara(base);
    dialogos->answer(ui::vbOK);

    teclea(campo("CUENTA"), cliente);

    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("No se pudo tomar el bloqueo de la cuenta: ")))
        << dialogos->shown()[0].prompt.toStdString();
    EXPECT_TRUE(dialogos->shown()[0].prompt.contains(QString::fromUtf8(GetParam().textoDelError)))
        << dialogos->shown()[0].prompt.toStdString();
    EXPECT_TRUE(ventana->ErrorValidacion);
    EXPECT_TRUE(campo("CUENTA")->text().isEmpty());
    EXPECT_TRUE(testsupport::Control<QLabel>(*ventana, "LblNombre")->text().isEmpty());
    db::gDB().gCnn.setFaultHook({});
    EXPECT_TRUE(duenio(cliente).isEmpty());
    EXPECT_FALSE(ventana->Bloqueo().has_value() && ventana->Bloqueo()->Numero == cliente.mid(4, 8));
}

// The lock's insert fails on every try: the connection's own recovery retries it and then gives up.
std::shared_ptr<void> FallaElInsertDelBloqueo(ado::Error error)
{
    db::gDB().gCnn.setFaultHook([error](const QString& texto) -> std::optional<ado::Error> {
        if (texto.contains(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE"), Qt::CaseInsensitive)) return error;
        return std::nullopt;
    });
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Fallas, BloqueoQueNoSeEscribe,
    ::testing::Values(FallaDeEscritura{"ConexionPerdida",
                                       [](const testsupport::TempDatabase&) {
                                           return FallaElInsertDelBloqueo(ado::Error{
                                               rt::err::Unspecified,
                                               QStringLiteral(
                                                   "General network error. Check your network documentation."),
                                               QStringLiteral("Microsoft OLE DB Provider for SQL Server"),
                                               QStringLiteral("08S01"), 11});
                                       },
                                       "General network error"},
                      FallaDeEscritura{"BaseDeSoloLectura",
                                       [](const testsupport::TempDatabase&) {
                                           return FallaElInsertDelBloqueo(
                                               ado::Error{rt::err::CommandError,
                                                          QStringLiteral("attempt to write a readonly database"),
                                                          QStringLiteral("SQLite"), QStringLiteral("HY000"), 8});
                                       },
                                       "readonly"},
                      // Another program holds the database's write lock longer than this one waits.
                      FallaDeEscritura{"OtroProcesoTieneLaEscritura",
                                       [](const testsupport::TempDatabase& base) -> std::shared_ptr<void> {
                                           db::gDB().gCnn.setCommandTimeout(1);
                                           auto otra = std::make_shared<ado::Connection>();
                                           otra->Open(base.connectionString());
                                           otra->BeginTrans();
                                           return otra;
                                       },
                                       "está ocupado por otra estación o programa y no se liberó dentro del "
                                       "tiempo de espera"}),
    [](const ::testing::TestParamInfo<FallaDeEscritura>& caso) { return std::string(caso.param.nombre); });

// Validating another account takes the lists, marks and totals of the old one away with its lock, so
// no window keeps marking items of an account it no longer holds.
TEST_F(Bloqueo, ValidarOtraCuentaVaciaLasListasMarcasYTotalesDeLaAnterior)
{
    const QString conPartidas = primerValor(QStringLiteral(
        "SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' AND Saldo > 0 GROUP BY Cuenta "
        "ORDER BY COUNT(*) DESC LIMIT 1"));
    cargaCuenta(conPartidas);
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    ventana->CmdMarcaIzq_Click();
    ASSERT_NE(testsupport::Control<QLabel>(*ventana, "lblIZQImp")->text(), QStringLiteral("0,00"));
    const QString otra = conPartidas == cliente ? otroCliente : cliente;

    teclea(campo("CUENTA"), otra);

    EXPECT_EQ(duenio(otra), yo("ANA"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 0);
    EXPECT_FALSE(ventana->CargaDeListas().has_value());
    for (QLabel* total :
         {testsupport::Control<QLabel>(*ventana, "lblIZQImp"), testsupport::Control<QLabel>(*ventana, "lblDerImp"),
          testsupport::Control<QLabel>(*ventana, "lblDifImp")})
        EXPECT_EQ(total->text(), QStringLiteral("0,00"));
}

// A refusal by another user's lock takes the previous account's name away with the field.
TEST_F(Bloqueo, ElRechazoPorOtroDuenioBorraElNombreDeLaCuentaAnterior)
{
    teclea(campo("CUENTA"), otroCliente);
    ASSERT_FALSE(testsupport::Control<QLabel>(*ventana, "LblNombre")->text().isEmpty());
    consulta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('APLI', '%1', "
                            "'%2', '', 'PC07|LUIS')")
                 .arg(cliente.left(4), cliente.mid(4, 8)));
    dialogos->answer(ui::vbOK);
    teclea(campo("CUENTA"), cliente);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(campo("CUENTA")->text().isEmpty());
    EXPECT_TRUE(testsupport::Control<QLabel>(*ventana, "LblNombre")->text().isEmpty());
}

// A lock row that names nobody lets the account pass, writing nothing; the reset leaves it as it was.
TEST_F(Bloqueo, UnBloqueoSinDuenioDejaPasarSinEscribir)
{
    for (const char* vacio : {"", "   "}) {
        SCOPED_TRACE(std::string("'") + vacio + "'");
        consulta(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
        consulta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('APLI', "
                                "'%1', '%2', '', '%3')")
                     .arg(cliente.left(4), cliente.mid(4, 8), QLatin1String(vacio)));
        teclea(campo("CUENTA"), cliente);
        EXPECT_TRUE(dialogos->shown().empty()) << dialogos->shown()[0].prompt.toStdString();
        EXPECT_FALSE(ventana->ErrorValidacion);
        EXPECT_EQ(campo("CUENTA")->text(), cliente);
        EXPECT_EQ(bloqueos(), 1);
        EXPECT_EQ(duenio(cliente), QLatin1String(vacio));
        ventana->Inicializa(false);
        EXPECT_EQ(bloqueos(), 1);
    }
}

// The same user's lock from another computer: when the session record's latest row of that computer
// and user has ended (a program killed holding the lock, and a later session there that ended), the
// user is asked and may take the account; otherwise, or for another user, the lock holds as always.
struct SesionAnterior {
    const char* nombre;
    const char* duenio;
    const char* sesiones;  // rows of CONTROL_ACCESO as "(Maquina, Usuario, Ingreso, EGRESO)" values
    bool pregunta;
    int respuesta;
    const char* duenioFinal;
};

class BloqueoDeSesionTerminada : public Bloqueo, public ::testing::WithParamInterface<SesionAnterior> {};

TEST_P(BloqueoDeSesionTerminada, SoloElMismoUsuarioConSuSesionTerminadaPuedeTomarla)
{
    const SesionAnterior& caso = GetParam();
    consulta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('APLI', '%1', "
                            "'%2', '', '%3')")
                 .arg(cliente.left(4), cliente.mid(4, 8), QLatin1String(caso.duenio)));
    if (*caso.sesiones)
        consulta(QStringLiteral("INSERT INTO CONTROL_ACCESO (Maquina, Usuario, Ingreso, EGRESO) VALUES ") +
                 QLatin1String(caso.sesiones));
    dialogos->answer(caso.respuesta);

    teclea(campo("CUENTA"), cliente);

    ASSERT_EQ(dialogos->shown().size(), 1u);
    const QString aviso = QStringLiteral("El usuario: ") + QLatin1String(caso.duenio) +
                          QStringLiteral(", esta modificando esta Cuenta!\r\n");
    if (caso.pregunta) {
        EXPECT_EQ(dialogos->shown()[0].prompt,
                  aviso + QStringLiteral("Su sesión en ese equipo terminó sin liberarla. ¿Desea tomar la Cuenta?"));
        EXPECT_EQ(dialogos->shown()[0].buttons, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    } else {
        EXPECT_EQ(dialogos->shown()[0].prompt, aviso + QStringLiteral("No puede modificarlo!"));
    }
    const QString final = *caso.duenioFinal ? QLatin1String(caso.duenioFinal) : yo("ANA");
    EXPECT_EQ(duenio(cliente), final);
    EXPECT_EQ(bloqueos(), 1);
    const bool tomada = final == yo("ANA");
    EXPECT_EQ(campo("CUENTA")->text().isEmpty(), !tomada);
    EXPECT_EQ(ventana->ErrorValidacion, !tomada);
}

INSTANTIATE_TEST_SUITE_P(
    Sesiones, BloqueoDeSesionTerminada,
    ::testing::Values(
        SesionAnterior{"TerminadaSi", "pc-vieja|ana",
                       "('PC-VIEJA', 'ANA', '2024-03-01 08:00', NULL), ('PC-VIEJA', 'ANA', '2024-03-01 09:00', "
                       "'2024-03-01 10:00')",
                       true, ui::vbYes, ""},
        SesionAnterior{"TerminadaNo", "PC-VIEJA|ANA", "('PC-VIEJA', 'ANA', '2024-03-01 09:00', '2024-03-01 10:00')",
                       true, ui::vbNo, "PC-VIEJA|ANA"},
        // The program that holds the lock still has its session open (or was killed and nothing ended since).
        SesionAnterior{"Abierta", "PC-VIEJA|ANA",
                       "('PC-VIEJA', 'ANA', '2024-03-01 08:00', '2024-03-01 08:30'), ('PC-VIEJA', 'ANA', "
                       "'2024-03-01 09:00', NULL)",
                       false, ui::vbOK, "PC-VIEJA|ANA"},
        SesionAnterior{"SinRegistro", "PC-VIEJA|ANA", "", false, ui::vbOK, "PC-VIEJA|ANA"},
        SesionAnterior{"OtroUsuario", "PC-VIEJA|LUIS", "('PC-VIEJA', 'LUIS', '2024-03-01 09:00', '2024-03-01 10:00')",
                       false, ui::vbOK, "PC-VIEJA|LUIS"},
        // Another user's session on that computer ended; the owner's own did not.
        SesionAnterior{"TerminoOtroEnEseEquipo", "PC-VIEJA|ANA",
                       "('PC-VIEJA', 'ANA', '2024-03-01 09:00', NULL), ('PC-VIEJA', 'LUIS', '2024-03-01 10:00', "
                       "'2024-03-01 11:00')",
                       false, ui::vbOK, "PC-VIEJA|ANA"}),
    [](const ::testing::TestParamInfo<SesionAnterior>& caso) { return std::string(caso.param.nombre); });

}  // namespace
}  // namespace wbtest
