// The program asked to end by a signal (logout, shutdown, Ctrl+C) goes through its own shutdown: the
// account lock is released and the session row gets its egress. A child process (this test program,
// run for one hidden case) holds the window; the test sends it the signal.
#include "VentanaFixture.h"

#include "session/ControlAcceso.h"
#include "session/Lbf_CtrlDisplay.h"
#include "workbench/SalidaPorSenales.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

namespace wbtest {
namespace {

const char* const kCarpetaHija = "WB_SENAL_CARPETA";
const char* const kCuentaHija = "WB_SENAL_CUENTA";

// The child: signed in, its session row written, an account validated and locked, then the event
// loop until a signal ends it.
TEST(SalidaPorSenalHija, Programa)
{
    if (!qEnvironmentVariableIsSet(kCarpetaHija)) GTEST_SKIP() << "sólo como proceso hijo";
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    rt::setEndHandler({});
    db::DB_Dll& base = db::gDB();
    base.gServidor = QStringLiteral("sqlite:") + qEnvironmentVariable(kCarpetaHija);
    base.gDBName = QStringLiteral("EMPRESA");
    base.gUsuario = base.gDBName;
    base.gUserPassWord = base.gDBName;
    base.OpenServerADODB(false, 3, QString(), false, false);
    ASSERT_TRUE(base.gOpenFlag);
    sesion::session().gUsuarioActual = QStringLiteral("ANA");
    sesion::session().gTituloProveedores = QStringLiteral("PRO");
    QString ejecutable;
    sesion::RegistraIngresoTarea(ejecutable);
    workbench::ServiciosSesion& s = workbench::servicios();
    s.VerificaConexion = [] {};
    s.AplicaEstilo = [](QWidget&) {};
    FrmRastreoImputes ventana;
    ventana.Form_Load();
    ventana.show();
    QLineEdit* cuenta = ventana.Campo(QStringLiteral("CUENTA"));
    cuenta->setText(qEnvironmentVariable(kCuentaHija));
    ventana.CampoValida(cuenta);
    ASSERT_FALSE(ventana.ErrorValidacion);
    const workbench::SalidaPorSenales senales([&ventana] { ventana.PideSalida(); });
    std::printf("LISTO\n");
    std::fflush(stdout);
    QApplication::exec();
    FAIL() << "el bucle de eventos terminó sin la salida del programa";
}

class SalidaPorSenal : public Ventana, public ::testing::WithParamInterface<int> {};

TEST_P(SalidaPorSenal, LiberaElBloqueoYRegistraElEgreso)
{
    const QString cliente = primerValor(QStringLiteral(
        "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE 'CLI%' AND Titulo = 0 ORDER BY CODIGO LIMIT 1"));
    QProcess hija;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kCarpetaHija), base.folder());
    entorno.insert(QString::fromLatin1(kCuentaHija), cliente);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    hija.setProcessEnvironment(entorno);
    hija.setProcessChannelMode(QProcess::SeparateChannels);
    hija.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SalidaPorSenalHija.*")});
    ASSERT_TRUE(hija.waitForStarted(10000));
    QByteArray salida;
    while (!salida.contains("LISTO") && hija.waitForReadyRead(30000)) salida += hija.readAllStandardOutput();
    ASSERT_TRUE(salida.contains("LISTO")) << salida.toStdString() << hija.readAllStandardError().toStdString();
    ASSERT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")), 1);
    ASSERT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NULL")), 1);

    ::kill(static_cast<pid_t>(hija.processId()), GetParam());
    ASSERT_TRUE(hija.waitForFinished(30000));

    EXPECT_EQ(hija.exitStatus(), QProcess::NormalExit) << hija.readAllStandardError().toStdString();
    EXPECT_EQ(hija.exitCode(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Senales, SalidaPorSenal, ::testing::Values(SIGTERM, SIGHUP, SIGINT), [](const ::testing::TestParamInfo<int>& caso) {
        return std::string(caso.param == SIGTERM ? "SIGTERM" : caso.param == SIGHUP ? "SIGHUP" : "SIGINT");
    });

// A signal that comes while a load yields: the load stops at its next row and the shutdown follows.
TEST_F(Ventana, LaSalidaPedidaDuranteUnaCargaLlegaAlTerminarla)
{
    const QString cliente = primerValor(QStringLiteral(
        "SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' AND Saldo > 0 GROUP BY Cuenta "
        "ORDER BY COUNT(*) DESC LIMIT 1"));
    struct PideSalida final : QObject {
        FrmRastreoImputes* v = nullptr;
        bool pedida = false;
        bool eventFilter(QObject* objeto, QEvent* evento) override
        {
            if (!pedida && evento->type() == QEvent::Show && qobject_cast<sesion::Lbf_CtrlDisplay*>(objeto)) {
                pedida = true;
                v->PideSalida();
            }
            return false;
        }
    } pide;
    pide.v = ventana.get();
    qApp->installEventFilter(&pide);
    EXPECT_THROW(cargaCuenta(cliente), rt::ProgramEnded);
    qApp->removeEventFilter(&pide);
    EXPECT_TRUE(pide.pedida);
    EXPECT_EQ(finalizaciones, 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")), 0);
}

}  // namespace
}  // namespace wbtest
