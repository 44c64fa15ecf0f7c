// How the session's start-up ends, seen from outside the process on a real X server: the program
// itself and a host program are started with a command line, their windows answered with keys, and
// each must end with its exit code (never a signal), its connections closed and the session row as
// the start-up leaves it: none after a cancelled sign-in, one closed after a normal end.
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

class FinDelInicio : public ::testing::TestWithParam<Caso> {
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

    testsupport::TempDatabase base{true};
    QTemporaryDir carpeta;
};

TEST_P(FinDelInicio, TerminaConSuCodigoYSinSenal)
{
    const Caso& caso = GetParam();
    const QString programa = instala(caso.programa);
    if (programa.isEmpty() && caso.programa == Programa::Propio)
        GTEST_SKIP() << "the program is not built in this tree";
    ASSERT_FALSE(programa.isEmpty());
    const TecladoX teclado;
    ASSERT_TRUE(teclado.Conectado());

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (caso.clave != nullptr)
        entorno.insert(QStringLiteral("IMPUTACIONES_PASSWORD"), QString::fromUtf8(caso.clave));
    else
        entorno.remove(QStringLiteral("IMPUTACIONES_PASSWORD"));
    entorno.remove(QStringLiteral("IMPUTACIONES_PASSWORD_FILE"));
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setWorkingDirectory(carpeta.path());
    const QString linea = caso.conServidor
                              ? QStringLiteral("@Server=%1;%2").arg(base.server(), QString::fromUtf8(caso.linea))
                              : QString::fromUtf8(caso.linea);
    proceso.start(programa, {linea});
    ASSERT_TRUE(proceso.waitForStarted(10000));

    for (const Tecla& tecla : caso.teclas) {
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
    const bool termino = proceso.waitForFinished(30000);
    if (!termino) proceso.kill();
    ASSERT_TRUE(termino) << "the process did not end";
    const std::string errores = proceso.readAllStandardError().toStdString();
    EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit) << errores;
    EXPECT_EQ(proceso.exitCode(), caso.codigo) << errores;
    // Every connection closed: SQLite removes a database's log when its last connection closes.
    EXPECT_FALSE(QFile::exists(base.folder() + QStringLiteral("/EMPRESA.sqlite-wal")));
    EXPECT_FALSE(QFile::exists(base.folder() + QStringLiteral("/VX_ESTADISTICAS.sqlite-wal")));
    EXPECT_EQ(QFileInfo(archivoVacio()).size(), 0);
    for (const char* sufijo : {"-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(archivoVacio() + QLatin1String(sufijo))) << sufijo;
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO")), caso.sesiones);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NULL")), 0);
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

}  // namespace
}  // namespace fintest
