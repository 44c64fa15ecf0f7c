// The program's end closes every connection still open, wherever it is held: one of an object the end
// never destroys (a window's control), one that reached another database, one in the middle of a
// transaction, and those left when a release reaches the end again. Once the process is gone nothing
// is left beside the database files, and a copy of the company file alone holds every committed write
// and nothing of the transaction left open. The program is this test program, run again as a child.
#include "test_data_fixture.h"

#include "platform/App.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <ostream>

namespace findelprograma {
namespace {

const char* const kCarpetaHija = "DATOS_FIN_CARPETA";
const char* const kCasoHija = "DATOS_FIN_CASO";

struct Caso {
    const char* nombre;
    bool transaccionAbierta;  // a write of an open transaction when the program ends
    bool finDesdeLiberacion;  // a release of the session reaches the end again, with its own code
    int codigo;
};

void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nombre; }

const Caso kCasos[] = {
    {"ConexionesQueElFinNoDestruye", false, false, rt::exitcode::Shutdown},
    {"TransaccionAbierta", true, false, rt::exitcode::Shutdown},
    {"FinAlcanzadoDesdeUnaLiberacion", false, true, rt::exitcode::StartUpError},
};

QString cadena(const QString& carpeta, const QString& base)
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;Connect Timeout=5;")
        .arg(carpeta, base);
}

// The child: its connections are left open where the program's windows leave theirs, then the program
// ends through End.
TEST(FinDelProgramaHija, Termina)
{
    if (!qEnvironmentVariableIsSet(kCarpetaHija)) GTEST_SKIP() << "only as a child process";
    const QString carpeta = qEnvironmentVariable(kCarpetaHija);
    const QString nombre = qEnvironmentVariable(kCasoHija);
    const Caso* caso = nullptr;
    for (const Caso& c : kCasos)
        if (nombre == QLatin1String(c.nombre)) caso = &c;
    ASSERT_NE(caso, nullptr);
    rt::setEndHandler({});

    // Held where the end never destroys it (as a window's control on the stack of main): statements of
    // every kind the provider keeps, a write committed, a statement naming the other database.
    ado::Connection deUnControl;
    deUnControl.Open(cadena(carpeta, QStringLiteral("EMPRESA")));
    deUnControl.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO) VALUES ('FIN1', 'Grabada', 10)"));
    for (const char* cuenta : {"FIN1", "NADA"})
        deUnControl.Execute(
            QStringLiteral("SELECT NOMBRE FROM CUENTAS WHERE CUENTA = '%1'").arg(QLatin1String(cuenta)));
    deUnControl.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS WHERE SALDO > ?"), {rt::Variant(5)});
    deUnControl.OpenSchema(ado::adSchemaColumns);
    deUnControl.Execute(QStringLiteral("SELECT COUNT(*) FROM OTRA.dbo.CUENTAS"));
    // One more on the same file, on the stack of the procedure that ends the program.
    ado::Connection enCurso;
    enCurso.Open(cadena(carpeta, QStringLiteral("EMPRESA")));
    enCurso.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS"));
    if (caso->transaccionAbierta) {
        enCurso.BeginTrans();
        enCurso.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE) VALUES ('FIN2', 'Sin confirmar')"));
    }
    if (caso->finDesdeLiberacion) rt::onSessionReset([codigo = caso->codigo] { rt::End(codigo); });
    rt::End(rt::exitcode::Shutdown);
}

class FinDelPrograma : public datatest::DataFixture, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        makeDatabase(QStringLiteral("OTRA"), QString::fromUtf8(datatest::kSchema));
    }
};

TEST_P(FinDelPrograma, CierraTodasSusConexiones)
{
    const Caso& caso = GetParam();
    QProcess hija;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kCarpetaHija), dir.path());
    entorno.insert(QString::fromLatin1(kCasoHija), QString::fromLatin1(caso.nombre));
    hija.setProcessEnvironment(entorno);
    hija.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FinDelProgramaHija.*")});
    ASSERT_TRUE(hija.waitForFinished(30000));
    const std::string salida = (hija.readAllStandardOutput() + hija.readAllStandardError()).toStdString();
    ASSERT_EQ(hija.exitStatus(), QProcess::NormalExit) << salida;
    EXPECT_EQ(hija.exitCode(), caso.codigo) << salida;

    // SQLite folds the log into the file and removes the working files when the last connection closes.
    for (const char* base : {"EMPRESA", "OTRA"})
        for (const char* sufijo : {".sqlite-wal", ".sqlite-shm"})
            EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(base) + QLatin1String(sufijo)))) << base << sufijo;
    // The file alone, as a backup copies it once the program is closed.
    const QTemporaryDir copia;
    ASSERT_TRUE(
        QFile::copy(dir.filePath(QStringLiteral("EMPRESA.sqlite")), copia.filePath(QStringLiteral("EMPRESA.sqlite"))));
    ado::Connection leida;
    leida.Open(cadena(copia.path(), QStringLiteral("EMPRESA")));
    const ado::Recordset rs = leida.Execute(QStringLiteral("SELECT CUENTA FROM CUENTAS WHERE CUENTA LIKE 'FIN%'"));
    ASSERT_FALSE(rs.Eof()) << "the committed write is not in the file";
    EXPECT_EQ(rs[0].text(), QStringLiteral("FIN1"));
    EXPECT_EQ(rs.RecordCount(), 1) << "the open transaction's write reached the file";
}

INSTANTIATE_TEST_SUITE_P(Fin, FinDelPrograma, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nombre); });

}  // namespace
}  // namespace findelprograma
