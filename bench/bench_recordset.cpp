// Reading 100,000 rows x 5 columns through Connection::Execute into a Recordset, against a bare
// sqlite3 step loop reading the same columns of the same query. The ratio is printed at the end.
#include "platform/Currency.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kRows = 100'000;
const char* const kQuery = "SELECT ID, NOMBRE, IMPORTE, FECHA, ACTIVO FROM FILAS";

struct Fixture {
    QTemporaryDir dir;
    QString connectionString;

    Fixture()
    {
        ado::sqlite::Database db(dir.path() + QStringLiteral("/BENCH.sqlite"), true);
        db.execScript(QStringLiteral(
            "CREATE TABLE FILAS (ID int PRIMARY KEY, NOMBRE varchar(40), IMPORTE money, FECHA datetime, ACTIVO bit);"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "INSERT INTO FILAS SELECT i, 'Cliente número ' || i, i * 1.25, "
            "strftime('%Y-%m-%d %H:%M:%S', '2024-01-01', '+' || (i % 365) || ' days'), i % 2 FROM c;")
                          .arg(kRows));
        connectionString = QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =BENCH;").arg(dir.path());
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double recordsetSeconds = 0;
double bareSeconds = 0;

void BM_RecordsetExecute(benchmark::State& state)
{
    ado::Connection cn;
    cn.Open(fixture().connectionString);
    const QString query = QString::fromLatin1(kQuery);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ado::Recordset rs = cn.Execute(query);
        std::int64_t sum = 0;
        for (; !rs.Eof(); rs.MoveNext()) sum += rs[2].toCurrency().raw();
        benchmark::DoNotOptimize(sum);
        recordsetSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    recordsetSeconds /= static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_BareSqliteStep(benchmark::State& state)
{
    ado::sqlite::Database db(fixture().dir.path() + QStringLiteral("/BENCH.sqlite"), false);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db.handle(), kQuery, -1, &stmt, nullptr);
        std::int64_t sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            sum += sqlite3_column_int64(stmt, 0);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            benchmark::DoNotOptimize(text);
            sum += static_cast<std::int64_t>(sqlite3_column_double(stmt, 2) * 10000);
            const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
            benchmark::DoNotOptimize(date);
            sum += sqlite3_column_int(stmt, 4);
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
        bareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    bareSeconds /= static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_BareSqliteStep)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecordsetExecute)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bareSeconds > 0)
        std::printf("Recordset %.1f ms / bare sqlite3 step %.1f ms: %.2fx (target <= 1.5x)\n", recordsetSeconds * 1e3,
                    bareSeconds * 1e3, recordsetSeconds / bareSeconds);
    return 0;
}
