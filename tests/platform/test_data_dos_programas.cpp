// Programs sharing one embedded database, as stations do. A further connection of a program to a
// file it holds, or a statement naming a database it holds, never costs the program its locks on the
// file: another program that opens, reads and closes the database then knows it is not the last user
// and leaves the working files (-wal, -shm) in place, so what the first writes afterwards reaches the
// file. A server folder named like a URI opens the file that was checked, and a database folder gone
// while the program runs is told in the clerk's words.
#include "test_data_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <memory>
#include <ostream>

namespace {

const char* const kCarpetaDelOtroPrograma = "DATOS_OTRO_PROGRAMA_CARPETA";
const char* const kBaseDelOtroPrograma = "DATOS_OTRO_PROGRAMA_BASE";

QString cadenaDeLaBase(const QString& carpeta, const QString& base)
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;Connect Timeout=5;")
        .arg(carpeta, base);
}

// Another program on the same database: it opens it, counts the rows of CUENTAS, says how many and
// closes it again, as a station that only starts and ends does.
TEST(OtroProgramaSobreLaBase, LeeYCierra)
{
    if (!qEnvironmentVariableIsSet(kCarpetaDelOtroPrograma)) GTEST_SKIP() << "sólo como proceso hijo";
    ado::Connection cn;
    cn.Open(cadenaDeLaBase(qEnvironmentVariable(kCarpetaDelOtroPrograma), qEnvironmentVariable(kBaseDelOtroPrograma)));
    const long filas = static_cast<long>(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS"))[0].toLong());
    cn.Close();
    std::printf("FILAS %ld\n", filas);
}

// The rows another program counts in the database `base` of the server folder `carpeta`; -1 (and a
// failure of the test) when it could not.
long filasQueVeOtroPrograma(const QString& carpeta, const QString& base)
{
    QProcess otro;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kCarpetaDelOtroPrograma), carpeta);
    entorno.insert(QString::fromLatin1(kBaseDelOtroPrograma), base);
    otro.setProcessEnvironment(entorno);
    otro.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OtroProgramaSobreLaBase.*")});
    if (!otro.waitForFinished(30000)) {
        ADD_FAILURE() << "the other program did not end";
        otro.kill();
        otro.waitForFinished();
        return -1;
    }
    const QByteArray salida = otro.readAllStandardOutput();
    const qsizetype en = salida.indexOf("FILAS ");
    if (otro.exitCode() != 0 || en < 0) {
        ADD_FAILURE() << "the other program failed: " << salida.toStdString()
                      << otro.readAllStandardError().toStdString();
        return -1;
    }
    return salida.mid(en + 6).split('\n').front().trimmed().toLong();
}

// --- a further use of a database the program holds ------------------------------------------------------

// How this program holds the database the other program reads, and how it reaches it a second time.
struct SegundoUso {
    const char* nombre;
    const char* base;
    bool primeraLaNombra;  // the first connection reaches it named in its statements, from EMPRESA
    bool segundaLaNombra;  // the second connection the same; else each is opened on it
    bool segundaSigue;     // the second connection stays open while the other program reads
};

void PrintTo(const SegundoUso& caso, std::ostream* os) { *os << caso.nombre; }

class DosProgramasUnaBase : public datatest::DataFixture, public ::testing::WithParamInterface<SegundoUso> {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        makeDatabase(QString::fromLatin1(kEstadisticas), QString::fromUtf8(datatest::kSchema));
    }
    // Opens `cn` on the case's database, or on EMPRESA to name it; the table CUENTAS as reached.
    QString abre(ado::Connection& cn, bool laNombra) const
    {
        const QString base = QString::fromLatin1(GetParam().base);
        cn.Open(connectionString(laNombra ? QStringLiteral("EMPRESA") : base));
        return laNombra ? base + QStringLiteral(".dbo.CUENTAS") : QStringLiteral("CUENTAS");
    }
    static long filas(ado::Connection& cn, const QString& tabla)
    {
        return static_cast<long>(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + tabla)[0].toLong());
    }

    static constexpr const char* kEstadisticas = "VX_ESTADISTICAS";
};

TEST_P(DosProgramasUnaBase, LaLecturaDeOtroProgramaNoLeQuitaLoQueGraba)
{
    const SegundoUso& caso = GetParam();
    const QString base = QString::fromLatin1(caso.base);
    const QString ruta = dir.path() + u'/' + base + QStringLiteral(".sqlite");
    ado::Connection primera;
    const QString tabla = abre(primera, caso.primeraLaNombra);
    primera.Execute(QStringLiteral("INSERT INTO %1 (CUENTA) VALUES ('ANTES')").arg(tabla));
    ASSERT_TRUE(QFileInfo::exists(ruta + QStringLiteral("-wal")));

    ado::Connection segunda;
    EXPECT_EQ(filas(segunda, abre(segunda, caso.segundaLaNombra)), 1);
    if (!caso.segundaSigue) segunda.Close();
    EXPECT_EQ(filasQueVeOtroPrograma(dir.path(), base), 1);

    // This program still holds the file: the other one left its working files in place.
    for (const char* sufijo : {"-wal", "-shm"})
        EXPECT_TRUE(QFileInfo::exists(ruta + QLatin1String(sufijo))) << sufijo << " deleted by the other program";
    primera.Execute(QStringLiteral("INSERT INTO %1 (CUENTA) VALUES ('DESPUES')").arg(tabla));
    EXPECT_EQ(filasQueVeOtroPrograma(dir.path(), base), 2) << "what this program wrote afterwards is lost";
    EXPECT_EQ(filas(primera, tabla), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Base, DosProgramasUnaBase,
    ::testing::Values(SegundoUso{"SegundaConexionCerrada", "EMPRESA", false, false, false},
                      SegundoUso{"SegundaConexionAbierta", "EMPRESA", false, false, true},
                      SegundoUso{"EstadisticasNombradasDosVeces", "VX_ESTADISTICAS", true, true, false},
                      SegundoUso{"EstadisticasNombradasYAbiertas", "VX_ESTADISTICAS", true, false, true},
                      SegundoUso{"EstadisticasAbiertasYNombradas", "VX_ESTADISTICAS", false, true, true}),
    [](const ::testing::TestParamInfo<SegundoUso>& caso) { return std::string(caso.param.nombre); });

// --- a server folder named like a URI ----------------------------------------------------------------------

// The working folder of the program for one test.
class CarpetaDeTrabajo {
public:
    explicit CarpetaDeTrabajo(const QString& carpeta) : anterior_(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(carpeta));
    }
    ~CarpetaDeTrabajo() { QDir::setCurrent(anterior_); }
    CarpetaDeTrabajo(const CarpetaDeTrabajo&) = delete;
    CarpetaDeTrabajo& operator=(const CarpetaDeTrabajo&) = delete;

private:
    QString anterior_;
};

// The folder "file:x", given relative, beside a folder "x": SQLite would read "file:x/EMPRESA.sqlite"
// as a URI naming "x/EMPRESA.sqlite". One of the two files is empty, the other a database.
struct CarpetaComoUri {
    const char* nombre;
    bool vaciaLaNombrada;      // the empty file is the one in "file:x" (else the one in "x")
    bool nombradaEnSentencia;  // reached named in a statement of a connection on OTRA (else opened)
};

void PrintTo(const CarpetaComoUri& caso, std::ostream* os) { *os << caso.nombre; }

class CarpetaConNombreDeUri : public ::testing::TestWithParam<CarpetaComoUri> {
protected:
    // Made under a plain name and moved to `ruta`, so that the file lands where it is meant to.
    static void creaBase(const QString& ruta)
    {
        const QString hecha = QDir::current().filePath(QStringLiteral("hecha.sqlite"));
        {
            ado::sqlite::Database base(hecha, true);
            base.execScript(QString::fromUtf8(datatest::kSchema));
        }
        ASSERT_TRUE(QFile::rename(hecha, ruta));
    }
    QTemporaryDir raiz;
};

TEST_P(CarpetaConNombreDeUri, SeAbreElArchivoRevisado)
{
    const CarpetaComoUri& caso = GetParam();
    const CarpetaDeTrabajo trabajo(raiz.path());
    for (const char* carpeta : {"file:x", "x"}) ASSERT_TRUE(QDir().mkdir(QString::fromLatin1(carpeta)));
    for (const char* carpeta : {"file:x", "x"}) creaBase(QStringLiteral("%1/OTRA.sqlite").arg(QLatin1String(carpeta)));
    const QString nombrada = QStringLiteral("file:x/EMPRESA.sqlite");
    const QString otra = QStringLiteral("x/EMPRESA.sqlite");
    const QString vacia = caso.vaciaLaNombrada ? nombrada : otra;
    const QString llena = caso.vaciaLaNombrada ? otra : nombrada;
    ASSERT_TRUE(QFile(vacia).open(QIODevice::WriteOnly));
    creaBase(llena);

    ado::Connection cn;
    QString fallo;
    long filas = -1;
    try {
        cn.Open(cadenaDeLaBase(QStringLiteral("file:x"),
                               caso.nombradaEnSentencia ? QStringLiteral("OTRA") : QStringLiteral("EMPRESA")));
        filas = static_cast<long>(cn.Execute(caso.nombradaEnSentencia
                                                 ? QStringLiteral("SELECT COUNT(*) FROM EMPRESA.dbo.CUENTAS")
                                                 : QStringLiteral("SELECT COUNT(*) FROM CUENTAS"))[0]
                                      .toLong());
    } catch (const rt::RuntimeError& e) {
        fallo = e.Description;
    }

    if (caso.vaciaLaNombrada) {
        EXPECT_EQ(fallo, QStringLiteral("El archivo %1 está vacío: no es una base de datos. No se abrió ni se "
                                        "modificó.")
                             .arg(QDir::current().filePath(nombrada)));
    } else {
        EXPECT_EQ(fallo, QString()) << "the file in \"file:x\" was not the one opened";
        EXPECT_EQ(filas, 0);
    }
    if (cn.State() == ado::adStateOpen) cn.Close();
    EXPECT_EQ(QFileInfo(vacia).size(), 0) << "written to";
    for (const char* sufijo : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(vacia + QLatin1String(sufijo))) << sufijo;
}

INSTANTIATE_TEST_SUITE_P(Carpeta, CarpetaConNombreDeUri,
                         ::testing::Values(CarpetaComoUri{"VaciaLaNombrada", true, false},
                                           CarpetaComoUri{"VaciaLaOtra", false, false},
                                           CarpetaComoUri{"VaciaLaNombradaEnSentencia", true, true},
                                           CarpetaComoUri{"VaciaLaOtraEnSentencia", false, true}),
                         [](const ::testing::TestParamInfo<CarpetaComoUri>& caso) {
                             return std::string(caso.param.nombre);
                         });

// --- the database folder gone while the program runs --------------------------------------------------------

class CarpetaQueSeVa : public datatest::DataFixture {};

// A connection already open goes on with the files it holds; the next one, as a load opens it, is
// refused with the server's number and the clerk's sentence naming the folder it looked in.
TEST_F(CarpetaQueSeVa, LaConexionSiguienteLaNombraEnCastellano)
{
    ado::Connection abierta;
    abierta.Open(connectionString());
    const QString movida = dir.path() + QStringLiteral("-movida");
    ASSERT_TRUE(QDir().rename(dir.path(), movida));

    ado::Connection siguiente;
    const rt::RuntimeError e = expectError([&] { siguiente.Open(connectionString()); });
    QDir().rename(movida, dir.path());

    EXPECT_EQ(e.Number, rt::err::Unspecified);
    EXPECT_EQ(e.Description,
              QStringLiteral("No se puede abrir la base de datos EMPRESA: no existe la carpeta %1.").arg(dir.path()));
    ASSERT_EQ(siguiente.Errors().Count(), 1);
    EXPECT_EQ(siguiente.Errors()[0].NativeError, 4060);
    EXPECT_EQ(siguiente.Errors()[0].SQLState, QStringLiteral("42000"));
    EXPECT_EQ(siguiente.Errors()[0].Description, e.Description);
}

}  // namespace
