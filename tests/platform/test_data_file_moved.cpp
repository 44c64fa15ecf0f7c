// A database file deleted or replaced while a connection has it open: later writes fail with a clear
// error instead of going into the unlinked file and being reported as saved.
#include "test_data_fixture.h"

#include "platform/data/Recordset.h"

#include <QFile>
#include <functional>

namespace {

struct CasoArchivo {
    const char* nombre;
    std::function<void(const QString& ruta, const QString& carpeta)> cambia;
};

class ArchivoMovido : public datatest::DataFixture, public ::testing::WithParamInterface<CasoArchivo> {};

TEST_P(ArchivoMovido, LaEscrituraFallaConUnErrorClaro)
{
    ado::Connection cn;
    cn.Open(connectionString());
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE) VALUES ('1', 'Uno')"));
    const QString ruta = dir.path() + QStringLiteral("/EMPRESA.sqlite");
    for (const char* sufijo : {"-wal", "-shm"})
        QFile::remove(ruta + QLatin1String(sufijo));  // the side files go with the database, as a user's delete does
    GetParam().cambia(ruta, dir.path());

    for (const QString& sql : {QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE) VALUES ('2', 'Dos')"),
                               QStringLiteral("UPDATE CUENTAS SET NOMBRE = 'x'")}) {
        SCOPED_TRACE(sql.toStdString());
        const rt::RuntimeError e = expectError([&] { cn.Execute(sql); });
        EXPECT_TRUE(e.Description.contains(QStringLiteral("borrado o reemplazado"))) << e.Description.toStdString();
    }
    EXPECT_THROW(cn.BeginTrans(), rt::RuntimeError);
}

// A transaction whose parameterised writes began before the file went away is not committed into it.
TEST_P(ArchivoMovido, LaTransaccionConParametrosNoSeConfirma)
{
    ado::Connection cn;
    cn.Open(connectionString());
    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE) VALUES (?, ?)"),
               {rt::Variant(QStringLiteral("1")), rt::Variant(QStringLiteral("Uno"))});
    const QString ruta = dir.path() + QStringLiteral("/EMPRESA.sqlite");
    for (const char* sufijo : {"-wal", "-shm"}) QFile::remove(ruta + QLatin1String(sufijo));
    GetParam().cambia(ruta, dir.path());
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE) VALUES (?, ?)"),
               {rt::Variant(QStringLiteral("2")), rt::Variant(QStringLiteral("Dos"))});
    const rt::RuntimeError e = expectError([&] { cn.CommitTrans(); });
    EXPECT_TRUE(e.Description.contains(QStringLiteral("borrado o reemplazado"))) << e.Description.toStdString();
    cn.RollbackTrans();
}

INSTANTIATE_TEST_SUITE_P(
    Archivo, ArchivoMovido,
    ::testing::Values(CasoArchivo{"deleted",
                                  [](const QString& ruta, const QString&) { ASSERT_TRUE(QFile::remove(ruta)); }},
                      CasoArchivo{"replaced",
                                  [](const QString& ruta, const QString& carpeta) {
                                      const QString otro = carpeta + QStringLiteral("/OTRA.sqlite");
                                      ASSERT_TRUE(QFile::copy(ruta, otro));
                                      ASSERT_TRUE(QFile::remove(ruta));
                                      ASSERT_TRUE(QFile::rename(otro, ruta));
                                  }}),
    [](const ::testing::TestParamInfo<CasoArchivo>& caso) { return std::string(caso.param.nombre); });

}  // namespace
