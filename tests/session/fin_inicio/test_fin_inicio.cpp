// How the session's start-up ends, seen from outside the process on a real X server: the program
// itself and a host program are started with a command line, their windows answered with keys, and
// each must end with its exit code (never a signal), its connections closed and the session row as
// the start-up leaves it: none after a cancelled sign-in, one closed after a normal end. A termination
// signal that comes while a window of the start-up is open ends the program the same way.
#include "TecladoX.h"

#include "platform/data/Connection.h"
#include "support/TempDatabase.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace fintest {
namespace {

using namespace std::chrono_literals;

enum class Programa { Propio, Anfitrion };

struct Tecla {
    const char* ventana;  // the title of the window the key goes to
    std::uint32_t simbolo;
};

struct Caso {
    const char* nombre;
    Programa programa;
    const char* linea;  // after "@Server=<the test's server>;", or the whole line when it names none
    bool conServidor;
    const char* clave;  // IMPUTACIONES_PASSWORD; null: none given
    std::vector<Tecla> teclas;
    int codigo;
    int sesiones;  // rows of CONTROL_ACCESO, each closed
};

void PrintTo(const Caso& caso, std::ostream* salida) { *salida << caso.nombre; }

const char* const TituloFallo = "Atencion!";
const char* const TituloAcceso = "Control de Acceso";
const char* const TituloPrincipal = "Rastreo e imputación de comprobantes";
const char* const TituloErrorConexion = " Error de Conexion a Base de Datos";

class InicioDelPrograma : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_FAIL() << "these tests need an X server: run them through tests/ventanas/con_pantalla.sh";
        base.addDatabase(QStringLiteral("VX_ESTADISTICAS"));
        // A company file left empty (a copy that failed): no start-up may write into it.
        QFile vacia(archivoVacio());
        ASSERT_TRUE(vacia.open(QIODevice::WriteOnly));
    }

    QString archivoVacio() const { return base.folder() + QStringLiteral("/VACIA.sqlite"); }

    // The program copied into a program folder of the test's own (its lookups write files there).
    QString instala(Programa programa) const
    {
#ifdef PROGRAMA_IMPUTACIONES
        const QString propio = QStringLiteral(PROGRAMA_IMPUTACIONES);
#else
        const QString propio;
#endif
        const QString origen = programa == Programa::Propio ? propio : QStringLiteral(ANFITRION_INICIO);
        if (origen.isEmpty()) return {};
        const QString destino = carpeta.filePath(QStringLiteral("imputaciones"));
        if (!QFile::copy(origen, destino)) return {};
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return destino;
    }

    long cuenta(const QString& sql) const
    {
        ado::Connection c;
        c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =EMPRESA;UId=EMPRESA;Pwd=EMPRESA;")
                   .arg(base.server()));
        const ado::Recordset rs = c.Execute(sql);
        return rs.Eof() ? -1 : static_cast<long>(rt::Variant(rs[0]).toLong());
    }

    // The program started with its command line (after "@Server=<the test's server>;" when `conServidor`)
    // and the password `clave` (null: none given).
    void arranca(QProcess& proceso, const QString& programa, const char* linea, bool conServidor,
                 const char* clave) const
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (clave != nullptr)
            entorno.insert(QStringLiteral("IMPUTACIONES_PASSWORD"), QString::fromUtf8(clave));
        else
            entorno.remove(QStringLiteral("IMPUTACIONES_PASSWORD"));
        entorno.remove(QStringLiteral("IMPUTACIONES_PASSWORD_FILE"));
        proceso.setProcessEnvironment(entorno);
        proceso.setWorkingDirectory(carpeta.path());
        const QString texto = conServidor ? QStringLiteral("@Server=%1;%2").arg(base.server(), QString::fromUtf8(linea))
                                          : QString::fromUtf8(linea);
        proceso.start(programa, {texto});
    }

    // The key pressed in the window of its title once it is on screen; the window must go.
    static void pulsa(const TecladoX& teclado, QProcess& proceso, const Tecla& tecla)
    {
        const auto ventana = teclado.Ventana(QByteArray(tecla.ventana), 30s);
        ASSERT_TRUE(ventana) << "no window \"" << tecla.ventana << "\" came up\n"
                             << proceso.readAllStandardError().toStdString();
        // Pressed again should a busy machine let the key reach the program before its window had the
        // focus; the window must go before the next one is looked for.
        bool cerrada = false;
        for (int intento = 0; intento < 5 && !cerrada; ++intento) {
            ASSERT_TRUE(teclado.Pulsa(*ventana, tecla.simbolo));
            const QDeadlineTimer limite(3000);
            while (!(cerrada = !teclado.Visible(*ventana)) && !limite.hasExpired()) QThread::msleep(50);
        }
        ASSERT_TRUE(cerrada) << "the window \"" << tecla.ventana << "\" stayed";
    }

    // The process ends by itself within `espera` with `codigo`, every connection closed and `sesiones`
    // session rows, each closed.
    void terminaCon(QProcess& proceso, int espera, int codigo, int sesiones) const
    {
        const bool termino = proceso.waitForFinished(espera);
        if (!termino) proceso.kill();
        ASSERT_TRUE(termino) << "the process did not end";
        const std::string errores = proceso.readAllStandardError().toStdString();
        EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit) << errores;
        EXPECT_EQ(proceso.exitCode(), codigo) << errores;
        // Every connection closed: SQLite removes a database's log and its index when its last
        // connection closes. Looked at only now that the process is gone.
        for (const char* sufijo : {"-wal", "-shm"}) {
            for (const char* archivo : {"/EMPRESA.sqlite", "/VX_ESTADISTICAS.sqlite"})
                EXPECT_FALSE(QFile::exists(base.folder() + QLatin1String(archivo) + QLatin1String(sufijo)))
                    << archivo << sufijo << " left beside the database";
            EXPECT_FALSE(QFile::exists(archivoVacio() + QLatin1String(sufijo))) << sufijo;
        }
        EXPECT_EQ(QFileInfo(archivoVacio()).size(), 0);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), sesiones);
        EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NULL")), 0);
    }

    testsupport::TempDatabase base{true};
    QTemporaryDir carpeta;
};

class FinDelInicio : public InicioDelPrograma, public ::testing::WithParamInterface<Caso> {};

TEST_P(FinDelInicio, TerminaConSuCodigoYSinSenal)
{
    const Caso& caso = GetParam();
    const QString programa = instala(caso.programa);
    if (programa.isEmpty() && caso.programa == Programa::Propio)
        GTEST_SKIP() << "the program is not built in this tree";
    ASSERT_FALSE(programa.isEmpty());
    const TecladoX teclado;
    ASSERT_TRUE(teclado.Conectado());

    QProcess proceso;
    arranca(proceso, programa, caso.linea, caso.conServidor, caso.clave);
    ASSERT_TRUE(proceso.waitForStarted(10000));
    for (const Tecla& tecla : caso.teclas) ASSERT_NO_FATAL_FAILURE(pulsa(teclado, proceso, tecla));
    terminaCon(proceso, 30000, caso.codigo, caso.sesiones);
}

const char* const LineaDemo = "@DbName=EMPRESA;@Usuario=DEMO;";

INSTANTIATE_TEST_SUITE_P(
    Inicio, FinDelInicio,
    ::testing::Values(Caso{"ProgramaClaveMalaYEscape",
                           Programa::Propio,
                           LineaDemo,
                           true,
                           "mala",
                           {{TituloFallo, TeclaEnter}, {TituloAcceso, TeclaEscape}},
                           3,
                           0},
                      Caso{"AnfitrionClaveMalaYEscape",
                           Programa::Anfitrion,
                           LineaDemo,
                           true,
                           "mala",
                           {{TituloFallo, TeclaEnter}, {TituloAcceso, TeclaEscape}},
                           3,
                           0},
                      Caso{"AnfitrionSinClaveYEscape",
                           Programa::Anfitrion,
                           LineaDemo,
                           true,
                           nullptr,
                           {{TituloFallo, TeclaEnter}, {TituloAcceso, TeclaEscape}},
                           3,
                           0},
                      Caso{"ProgramaSinServidorYEscape",
                           Programa::Propio,
                           LineaDemo,
                           false,
                           "demo",
                           {{TituloAcceso, TeclaEscape}},
                           2,
                           0},
                      Caso{"AnfitrionSinServidorYEscape",
                           Programa::Anfitrion,
                           LineaDemo,
                           false,
                           "demo",
                           {{TituloAcceso, TeclaEscape}},
                           2,
                           0},
                      // The empty file refused as a folder without the database is: the connection's error
                      // box, its retry opens the connection dialog, and leaving that ends the program.
                      Caso{"ProgramaBaseVaciaYEscape",
                           Programa::Propio,
                           "@DbName=VACIA;@Usuario=DEMO;",
                           true,
                           "demo",
                           {{TituloErrorConexion, TeclaEnter}, {TituloAcceso, TeclaEscape}},
                           2,
                           0},
                      Caso{"ProgramaIngresaYSaleConEscape",
                           Programa::Propio,
                           LineaDemo,
                           true,
                           "demo",
                           {{TituloPrincipal, TeclaEscape}},
                           0,
                           1},
                      Caso{"AnfitrionIngresaYFinaliza", Programa::Anfitrion, LineaDemo, true, "demo", {}, 0, 1}),
    [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

// A termination signal (logout, shutdown, a closed terminal, Ctrl+C) sent while a window of the
// start-up waits, the database connection open.
struct SenalEnElInicio {
    const char* nombre;
    const char* linea;
    bool conServidor;
    const char* clave;
    std::vector<Tecla> teclas;  // answered before the signal
    const char* ventana;        // on screen when the signal is sent
    int senal;
    int codigo;
};

void PrintTo(const SenalEnElInicio& caso, std::ostream* salida) { *salida << caso.nombre; }

class SenalDuranteElInicio : public InicioDelPrograma, public ::testing::WithParamInterface<SenalEnElInicio> {};

TEST_P(SenalDuranteElInicio, TerminaPorLaSalidaDelInicioYCierraLasConexiones)
{
    const SenalEnElInicio& caso = GetParam();
    const QString programa = instala(Programa::Propio);
    if (programa.isEmpty()) GTEST_SKIP() << "the program is not built in this tree";
    const TecladoX teclado;
    ASSERT_TRUE(teclado.Conectado());

    QProcess proceso;
    arranca(proceso, programa, caso.linea, caso.conServidor, caso.clave);
    ASSERT_TRUE(proceso.waitForStarted(10000));
    for (const Tecla& tecla : caso.teclas) ASSERT_NO_FATAL_FAILURE(pulsa(teclado, proceso, tecla));
    ASSERT_TRUE(teclado.Ventana(QByteArray(caso.ventana), 30s)) << "no window \"" << caso.ventana << "\" came up\n"
                                                                << proceso.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(proceso.processId()), caso.senal), 0);
    // By itself, in a few seconds: no key answers what the signal left open.
    terminaCon(proceso, 10000, caso.codigo, 0);
}

const SenalEnElInicio kSenalesEnElInicio[] = {
    // The sign-in dialog after a wrong password, with each signal.
    {"AccesoSIGTERM", LineaDemo, true, "mala", {{TituloFallo, TeclaEnter}}, TituloAcceso, SIGTERM, 3},
    {"AccesoSIGHUP", LineaDemo, true, "mala", {{TituloFallo, TeclaEnter}}, TituloAcceso, SIGHUP, 3},
    {"AccesoSIGINT", LineaDemo, true, "mala", {{TituloFallo, TeclaEnter}}, TituloAcceso, SIGINT, 3},
    // The wrong password's box: it is answered, and the sign-in that follows it is given up.
    {"CuadroClaveMalaSIGTERM", LineaDemo, true, nullptr, {}, TituloFallo, SIGTERM, 3},
    // The connection's error box on a file that is no database, then the connection dialog.
    {"CuadroErrorConexionSIGTERM", "@DbName=VACIA;@Usuario=DEMO;", true, "demo", {}, TituloErrorConexion, SIGTERM, 2},
    {"DialogoConexionSIGTERM", LineaDemo, false, "demo", {}, TituloAcceso, SIGTERM, 2},
};

INSTANTIATE_TEST_SUITE_P(Inicio, SenalDuranteElInicio, ::testing::ValuesIn(kSenalesEnElInicio),
                         [](const ::testing::TestParamInfo<SenalEnElInicio>& caso) {
                             return std::string(caso.param.nombre);
                         });

}  // namespace
}  // namespace fintest
