// The embedded database through the standard SQLite library alone, as the sqlite3 shell opens it:
// without the program's extension the tables that compare with CI_AS cannot be read; with it loaded
// (sqlite3_load_extension) the collation and the functions answer as they do inside the program.
#include "support/TempDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

struct CierraBase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Base = std::unique_ptr<sqlite3, CierraBase>;

Base abre(const QString& ruta)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Base base(db);
    EXPECT_EQ(rc, SQLITE_OK);
    return base;
}

// The first value of the first row, or the error text.
QString valor(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, sqlite3_finalize);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
}

TEST(ExtensionSqlite, LaBaseSeLeeConLaBibliotecaSolaTrasCargarLaExtension)
{
    const testsupport::TempDatabase demo(true);
    const Base db = abre(demo.folder() + QStringLiteral("/EMPRESA.sqlite"));
    ASSERT_TRUE(db);
    const char* usuario = "SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = 'demo  '";
    EXPECT_TRUE(valor(db.get(), usuario).contains(QStringLiteral("CI_AS"))) << "without the extension";

    ASSERT_EQ(sqlite3_enable_load_extension(db.get(), 1), SQLITE_OK);
    char* mensaje = nullptr;
    const int rc = sqlite3_load_extension(db.get(), IMPUTACIONES_SQLITE_EXTENSION_PATH, nullptr, &mensaje);
    ASSERT_EQ(rc, SQLITE_OK) << (mensaje ? mensaje : "");
    sqlite3_free(mensaje);

    const struct {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {usuario, "1"},  // case and trailing blanks ignored, as on the server
        {"SELECT len('ab  ')", "2"},
        {"SELECT tsql_convert('varchar(10)', '2024-12-31 00:00:00', 103)", "31/12/2024"},
        {"SELECT dateadd('day', 1, '31/12/2024')", "2025-01-01 00:00:00"},
        {"SELECT tsql_add('a', 'b')", "ab"},
        {"SELECT replicate('0', 3) || tsql_right('abc', 1)", "000c"},
        // Refused by the connection's limit, not by the end of the shell.
        {"SELECT 'a' LIKE printf('%.*c', 60000, 'a')", "error: string or blob too big"},
    };
    for (const auto& c : casos) EXPECT_EQ(valor(db.get(), c.sql), QString::fromUtf8(c.esperado)) << c.sql;
}

}  // namespace
