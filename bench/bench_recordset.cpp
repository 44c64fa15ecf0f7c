// Reading 100,000 rows x 5 columns (int, varchar, money, datetime, bit) through Connection::Execute into
// a Recordset, against a bare sqlite3 step loop reading the same columns of the same query in the same run.
// Cases:
//   BM_BareSqliteStep        prepare, step every row, read each column with sqlite3_column_*, finalize
//   BM_RecordsetExecute      Connection::Execute (translation included) until the Recordset holds the rows
//   BM_RecordsetReadEvery    the same, then every value of every row read through Recordset::operator[]
// Each iteration is timed by hand (the result's release is left out of Execute's figure and counted in
// the read-every figure); the summary at the end gives each case's median run, which other work on the
// machine disturbs less than the mean, and its ratio to the bare loop.
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 100'000;
constexpr int kIterations = 15;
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

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Median seconds per iteration of each case, for the closing summary.
double bareSeconds = 0;
double executeSeconds = 0;
double readEverySeconds = 0;

double median(std::vector<double> runs)
{
    if (runs.empty()) return 0;
    std::sort(runs.begin(), runs.end());
    const std::size_t middle = runs.size() / 2;
    return runs.size() % 2 ? runs[middle] : (runs[middle - 1] + runs[middle]) / 2;
}

void finish(benchmark::State& state, const std::vector<double>& runs, double& summary)
{
    summary = median(runs);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_BareSqliteStep(benchmark::State& state)
{
    ado::sqlite::Database db(fixture().dir.path() + QStringLiteral("/BENCH.sqlite"), false);
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = Clock::now();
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
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        runs.push_back(elapsed);
    }
    finish(state, runs, bareSeconds);
}

void BM_RecordsetExecute(benchmark::State& state)
{
    ado::Connection cn;
    cn.Open(fixture().connectionString);
    const QString query = QString::fromLatin1(kQuery);
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = Clock::now();
        ado::Recordset rs = cn.Execute(query);
        benchmark::DoNotOptimize(rs.RecordCount());
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        runs.push_back(elapsed);
        if (rs.RecordCount() != kRows) state.SkipWithError("wrong row count");
    }
    finish(state, runs, executeSeconds);
}

void BM_RecordsetReadEvery(benchmark::State& state)
{
    ado::Connection cn;
    cn.Open(fixture().connectionString);
    const QString query = QString::fromLatin1(kQuery);
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            ado::Recordset rs = cn.Execute(query);
            const int columns = rs.FieldCount();
            for (; !rs.Eof(); rs.MoveNext())
                for (int c = 0; c < columns; ++c) {
                    const rt::Variant& value = rs[c];
                    benchmark::DoNotOptimize(&value);
                }
        }
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        runs.push_back(elapsed);
    }
    finish(state, runs, readEverySeconds);
}

BENCHMARK(BM_BareSqliteStep)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();
BENCHMARK(BM_RecordsetExecute)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();
BENCHMARK(BM_RecordsetReadEvery)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bareSeconds <= 0) return 0;
    std::printf("\n%d rows x 5 columns, median of %d runs each\n", kRows, kIterations);
    std::printf("  bare sqlite3 step loop            %8.1f ms\n", bareSeconds * 1e3);
    if (executeSeconds > 0)
        std::printf("  Execute into a Recordset          %8.1f ms   ratio %.2fx  (target <= 1.50x: %s)\n",
                    executeSeconds * 1e3, executeSeconds / bareSeconds,
                    executeSeconds / bareSeconds <= 1.5 ? "met" : "NOT met");
    if (readEverySeconds > 0)
        std::printf("  Execute + every value via rs[i]   %8.1f ms   ratio %.2fx  (no target)\n",
                    readEverySeconds * 1e3, readEverySeconds / bareSeconds);
    return 0;
}
