// The program ended as a clerk or the system ends it (the window's close button, Alt+F4, Esc, and the
// signals of logout, shutdown and Ctrl+C) once the history was loaded and an application saved goes
// through its own shutdown: the account lock is released, the session row gets its egress, and every
// connection is closed, the history grid's own among them, so nothing is left beside the database and
// a copy of the company file alone holds the save and the egress. A child process (this test program,
// run for one hidden case) holds the window; the test ends it. The ways through the window manager run
// on a real display only.
#include "VentanaFixture.h"

#include "grid/VxDbGridUDB.h"
#include "session/ControlAcceso.h"
#include "session/Lbf_CtrlDisplay.h"
#include "ventanas/Xdotool.h"
#include "workbench/SalidaPorSenales.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <ostream>

namespace wbtest {
namespace {

const char* const kCarpetaHija = "WB_SENAL_CARPETA";
const char* const kCuentaHija = "WB_SENAL_CUENTA";
const char* const kHistorialHija = "WB_SENAL_HISTORIAL";

// The first item of a list marked as the clerk marks it.
void MarcaLaPrimera(FrmRastreoImputes& ventana, bool izquierda)
{
    auto& lista = *testsupport::Control<ctl::ListView>(ventana, izquierda ? "Lvw1" : "Lvw2");
    ASSERT_GT(lista.Count(), 0);
    lista.setChecked(1, true);
    if (izquierda)
        ventana.Lvw1_ItemCheck(1);
    else
        ventana.Lvw2_ItemCheck(1);
}

// The child: signed in, its session row written, an account's history loaded, a customer account
// validated and locked and one application of it saved, then the event loop until it is ended. It
// tells where its window's close button is.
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
    sesion::SessionState& sesionActual = sesion::session();
    sesionActual.gUsuarioActual = QStringLiteral("ANA");
    sesionActual.gTituloClientes = QStringLiteral("CLI");
    sesionActual.gTituloProveedores = QStringLiteral("PRO");
    sesionActual.gCantidadDecimales = QStringLiteral("2");
    QString ejecutable;
    sesion::RegistraIngresoTarea(ejecutable);
    workbench::ServiciosSesion& s = workbench::servicios();
    s.VerificaConexion = [] {};
    s.AplicaEstilo = [](QWidget&) {};
    FrmRastreoImputes ventana;
    ventana.Form_Load();
    ventana.show();

    testsupport::Control<ctl::SSTab>(ventana, "SSTab1")->setCurrentIndex(2);
    ventana.Campo(QStringLiteral("CUENTAhistorial"))->setText(qEnvironmentVariable(kHistorialHija));
    testsupport::Control<QPushButton>(ventana, "CmdCargarHistorial")->click();
    ASSERT_GT(testsupport::Control<grid::VxDbGridUDB>(ventana, "VxDbGrid1")->MsFlexGrid->Rows(), 1);

    testsupport::Control<ctl::SSTab>(ventana, "SSTab1")->setCurrentIndex(1);
    QLineEdit* cuenta = ventana.Campo(QStringLiteral("CUENTA"));
    cuenta->setText(qEnvironmentVariable(kCuentaHija));
    ventana.CampoValida(cuenta);
    ASSERT_FALSE(ventana.ErrorValidacion);
    ventana.cmdCargar_Click();
    MarcaLaPrimera(ventana, true);
    MarcaLaPrimera(ventana, false);
    ventana.Toolbar1_ButtonClick(QStringLiteral("Guardar"));

    const workbench::SalidaPorSenales senales([&ventana] { ventana.PideSalida(); });
    // On a real display the window manager frames the window some time after it is shown.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ventana.frameGeometry().top() < ventana.geometry().top(); }, 5000));
    }
    const QRect marco = ventana.frameGeometry();
    std::printf("LISTO %d %d %d\n", marco.right(), marco.top(), ventana.geometry().top() - marco.top());
    std::fflush(stdout);
    QApplication::exec();
    FAIL() << "el bucle de eventos terminó sin la salida del programa";
}

enum class Via { Senal, Teclas, BotonCerrar };

struct SalidaDelPrograma {
    const char* nombre;
    Via via;
    int senal;
    const char* teclas;  // as xdotool names them, struck in the window once it has the focus
};

void PrintTo(const SalidaDelPrograma& salida, std::ostream* os) { *os << salida.nombre; }

class SalidaPorSenal : public ::testing::TestWithParam<SalidaDelPrograma> {
protected:
    static bool enPantallaReal() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // One value read in the database `EMPRESA` of `carpeta` on a connection closed before it returns.
    static rt::Variant valor(const QString& carpeta, const QString& sql)
    {
        ado::Connection lectura;
        lectura.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =EMPRESA;UId=EMPRESA;Pwd=EMPRESA;")
                         .arg(carpeta));
        const ado::Recordset rs = lectura.Execute(sql);
        return rs.Eof() ? rt::Variant() : rt::Variant(rs[0]);
    }
    long cuenta(const QString& carpeta, const QString& sql) const
    {
        return static_cast<long>(valor(carpeta, sql).toLong());
    }

    // The way out taken once; false when it could not be taken.
    static bool sale(const SalidaDelPrograma& salida, const QProcess& hija, const QList<QByteArray>& boton)
    {
        const QString pid = QString::number(hija.processId());
        switch (salida.via) {
        case Via::Senal: return ::kill(static_cast<pid_t>(hija.processId()), salida.senal) == 0;
        case Via::Teclas:
            return ventanas::Xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid,
                                      QStringLiteral("--name"), QStringLiteral("Rastreo"),
                                      QStringLiteral("windowactivate"), QStringLiteral("--sync"), QStringLiteral("key"),
                                      QString::fromLatin1(salida.teclas)});
        case Via::BotonCerrar: {
            // The button stands at the right end of the title bar, as wide as the bar is high.
            const int derecha = boton.value(1).toInt();
            const int arriba = boton.value(2).toInt();
            const int alto = boton.value(3).toInt();
            return ventanas::Xdotool({QStringLiteral("mousemove"), QString::number(derecha - alto * 3 / 5),
                                      QString::number(arriba + alto / 2), QStringLiteral("click"),
                                      QStringLiteral("1")});
        }
        }
        return false;
    }

    testsupport::TempDatabase base{true};
};

TEST_P(SalidaPorSenal, LiberaElBloqueoRegistraElEgresoYDejaTodoEnLaBase)
{
    const SalidaDelPrograma& salida = GetParam();
    if (salida.via != Via::Senal && !enPantallaReal())
        GTEST_SKIP() << "the window manager's ways out need a real display (tests/ventanas/con_pantalla.sh)";
    const QString carpeta = base.folder();
    const QString cliente =
        valor(carpeta, QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' GROUP BY "
                                      "Cuenta HAVING SUM(Saldo > 0) > 0 AND SUM(Saldo < 0) > 0 ORDER BY COUNT(*) DESC "
                                      "LIMIT 1"))
            .text();
    const QString historial =
        valor(carpeta, QStringLiteral("SELECT CUENTA FROM MV_APLICACION_CTROL GROUP BY CUENTA ORDER BY COUNT(*) DESC "
                                      "LIMIT 1"))
            .text();
    const QString aplicacionesDelCliente =
        QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = '%1'").arg(cliente);
    const long aplicadas = cuenta(carpeta, aplicacionesDelCliente);
    const QString archivo = carpeta + QStringLiteral("/EMPRESA.sqlite");
    ASSERT_FALSE(QFile::exists(archivo + QStringLiteral("-wal"))) << "something holds the database before the start";

    QProcess hija;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kCarpetaHija), carpeta);
    entorno.insert(QString::fromLatin1(kCuentaHija), cliente);
    entorno.insert(QString::fromLatin1(kHistorialHija), historial);
    hija.setProcessEnvironment(entorno);
    hija.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList argumentos{QStringLiteral("--gtest_filter=SalidaPorSenalHija.*")};
    if (enPantallaReal()) argumentos << QStringLiteral("-platform") << QStringLiteral("xcb");
    hija.start(QCoreApplication::applicationFilePath(), argumentos);
    ASSERT_TRUE(hija.waitForStarted(10000));
    QByteArray dicho;
    while (!dicho.contains("LISTO") && hija.waitForReadyRead(60000)) dicho += hija.readAllStandardOutput();
    ASSERT_TRUE(dicho.contains("LISTO")) << dicho.toStdString() << hija.readAllStandardError().toStdString();
    const QList<QByteArray> boton = dicho.mid(dicho.indexOf("LISTO")).split('\n').front().split(' ');
    ASSERT_EQ(cuenta(carpeta, QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")), 1);
    ASSERT_EQ(cuenta(carpeta, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NULL")), 1);

    // Taken again should a busy machine let a key or a click reach the window before it could act.
    bool termino = false;
    for (int intento = 0; intento < 5 && !termino; ++intento) {
        ASSERT_TRUE(sale(salida, hija, boton));
        termino = hija.waitForFinished(salida.via == Via::Senal ? 30000 : 3000);
    }
    if (!termino) hija.kill();
    ASSERT_TRUE(termino) << "the program did not end";
    EXPECT_EQ(hija.exitStatus(), QProcess::NormalExit) << hija.readAllStandardError().toStdString();
    EXPECT_EQ(hija.exitCode(), 0);

    for (const char* sufijo : {"-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(archivo + QLatin1String(sufijo))) << sufijo << " left beside the database";
    // The company file alone, copied only now that no program holds it.
    const QTemporaryDir copia;
    ASSERT_TRUE(QFile::copy(archivo, copia.filePath(QStringLiteral("EMPRESA.sqlite"))));
    EXPECT_GT(cuenta(copia.path(), aplicacionesDelCliente), aplicadas) << "the save is not in the file";
    EXPECT_EQ(cuenta(copia.path(), QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'APLI'")), 0);
    EXPECT_EQ(cuenta(copia.path(), QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL")), 1);
}

const SalidaDelPrograma kSalidasDelPrograma[] = {
    {"SIGTERM", Via::Senal, SIGTERM, nullptr}, {"SIGHUP", Via::Senal, SIGHUP, nullptr},
    {"SIGINT", Via::Senal, SIGINT, nullptr},   {"Escape", Via::Teclas, 0, "Escape"},
    {"AltF4", Via::Teclas, 0, "alt+F4"},       {"BotonCerrar", Via::BotonCerrar, 0, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Salidas, SalidaPorSenal, ::testing::ValuesIn(kSalidasDelPrograma),
                         [](const ::testing::TestParamInfo<SalidaDelPrograma>& caso) {
                             return std::string(caso.param.nombre);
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

// A termination asked while the start-up still runs, its boxes open (the wrong password's box, then
// the sign-in dialog): each is cancelled as a clerk cancels it, nothing ends under them, and the
// shutdown follows from the event loop once the window stands.
TEST_F(Ventana, LaSalidaPedidaDuranteElInicioCancelaSusCuadrosYEsperaSuFin)
{
    ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
    const auto nueva = std::make_unique<FrmRastreoImputes>();
    int respuestaCuadro = 0;
    int respuestaDialogo = 0;
    workbench::servicios().VerificaConexion = [&] {
        nueva->PideSalida();
        respuestaCuadro = ui::MsgBox(QStringLiteral("¿Intentarlo nuevamente?"), ui::vbYesNo + ui::vbCritical,
                                     QStringLiteral("Atencion!"));
        QDialog acceso;
        respuestaDialogo = ui::ShowModal(acceso);
    };
    EXPECT_NO_THROW(nueva->Form_Load());
    ui::setDialogService(dialogos);
    EXPECT_NE(respuestaCuadro, ui::vbYes);
    EXPECT_EQ(respuestaDialogo, QDialog::Rejected);
    EXPECT_EQ(finalizaciones, 0);
    EXPECT_THROW(QCoreApplication::sendPostedEvents(nueva.get(), QEvent::MetaCall), rt::ProgramEnded);
    EXPECT_EQ(finalizaciones, 1);
}

}  // namespace
}  // namespace wbtest
