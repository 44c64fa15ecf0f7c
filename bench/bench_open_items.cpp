// Reading one account's open items from the balance view on the large demo data set (200,000
// vouchers): the statement the main window sends, through the connection and its translator,
// against the same query written natively and run through sqlite3 directly. Target: the first
// within three times the second.
#include "SchemaLoader.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

struct BenchData {
    QTemporaryDir dir;
    QString database = QStringLiteral("BENCH");
    QString account;
    QString connectionString() const
    {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;Connect Timeout=5;")
            .arg(dir.path(), database);
    }
};

std::unique_ptr<BenchData> gData;

// The customer with the most vouchers, so the read is the heaviest a user can ask for.
QString busiestCustomer(const QString& path)
{
    ado::sqlite::Database db(path, false);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG GROUP BY Cuenta ORDER BY COUNT(*) DESC, Cuenta "
                       "LIMIT 1",
                       -1, &statement, nullptr);
    QString account;
    if (sqlite3_step(statement) == SQLITE_ROW)
        account = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return account;
}

void BM_OpenItemsThroughConnection(benchmark::State& state)
{
    ado::Connection connection;
    connection.Open(gData->connectionString());
    // The customer-side debit load, joined as the main window joins it.
    const QString statement = QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG ") +
                              QStringLiteral(" WHERE CUENTA ='") + gData->account + QStringLiteral("' ") +
                              QStringLiteral(" and Saldo > 0 ") + QStringLiteral(" Order by Fecha ");
    long rows = 0;
    for (auto _ : state) {
        ado::Recordset rs = connection.Execute(statement);
        rows = rs.RecordCount();
        for (; !rs.Eof(); rs.MoveNext())
            benchmark::DoNotOptimize(rs[QStringLiteral("Saldo")]);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_OpenItemsNativeSqlite(benchmark::State& state)
{
    ado::sqlite::Database db(schema::databasePath(gData->dir.path(), gData->database), false);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = ?1 AND Saldo > 0 ORDER BY Fecha", -1,
                       &statement, nullptr);
    const QByteArray account = gData->account.toUtf8();
    long rows = 0;
    for (auto _ : state) {
        sqlite3_bind_text(statement, 1, account.constData(), static_cast<int>(account.size()), SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(statement);
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
            ++rows;
        }
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_OpenItemsThroughConnection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenItemsNativeSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gData = std::make_unique<BenchData>();
    std::printf("Building the large demo data set (200000 vouchers)...\n");
    schema::createDatabase(gData->dir.path(), gData->database);
    schema::fillDemoData(gData->dir.path(), gData->database, {.vouchers = 200000, .seed = 20261212});
    gData->account = busiestCustomer(schema::databasePath(gData->dir.path(), gData->database));
    std::printf("Account %s\n", qPrintable(gData->account));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gData.reset();
    return 0;
}
