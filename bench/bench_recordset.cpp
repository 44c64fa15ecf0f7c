// Reading 100,000 rows x 5 columns (int, varchar, money, datetime, bit) through Connection::Execute into
// a Recordset, against a hand-written sqlite3 loop that keeps every value of every row in memory, as a
// consumer of the rows must (fields by position; texts copied into one buffer, numbers as numbers; its
// buffers reused from run to run, as a careful program reuses them).
// The two run as pairs in the same process, their order alternating; the ratio is the median of the
// pairs' ratios. The result's release is left out of both figures (each side frees its rows outside the
// timed part); Execute includes the translation of the statement. A third, untimed-against-the-floor
// case reads every value of the recordset as well, for information.
// Prints: RATIO recordset_execute <value>   (goal: at most 1.2)
#include "PairedRuns.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100'000;
constexpr int kPairs = 21;
const char* const kQuery = "SELECT ID, NOMBRE, IMPORTE, FECHA, ACTIVO FROM FILAS";

struct Fixture {
    QTemporaryDir dir;
    QString connectionString;

    Fixture()
    {
        ado::sqlite::Database db(dir.path() + QStringLiteral("/BENCH.sqlite"), true);
        db.execScript(
            QStringLiteral("CREATE TABLE FILAS (ID int PRIMARY KEY, NOMBRE varchar(40), IMPORTE money, FECHA datetime, "
                           "ACTIVO bit);"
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

// The floor's kept rows: texts live in one buffer and rows point into it by offset and length.
struct KeptText {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};
struct KeptRow {
    std::int64_t id = 0;
    KeptText nombre;
    double importe = 0;
    KeptText fecha;
    int activo = 0;
    bool nombreNull = false, importeNull = false, fechaNull = false, activoNull = false;
};
struct KeptRows {
    std::vector<KeptRow> rows;
    std::string texts;

    KeptText keep(sqlite3_stmt* stmt, int column)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const int length = sqlite3_column_bytes(stmt, column);
        const KeptText kept{static_cast<std::uint32_t>(texts.size()), static_cast<std::uint32_t>(length)};
        texts.append(text, static_cast<std::size_t>(length));
        return kept;
    }
};

class Floor {
public:
    // The rows' storage is sized once, as the first run would leave it, so the floor's own growth does
    // not change how the allocator treats the program's memory.
    Floor() : db_(fixture().dir.path() + QStringLiteral("/BENCH.sqlite"), false)
    {
        kept_.rows.reserve(kRows);
        kept_.texts.reserve(std::size_t{48} * kRows);
    }

    // One run: prepare, step every row keeping each value by position, finalize.
    double run()
    {
        kept_.rows.clear();  // capacity stays: the next run reuses it
        kept_.texts.clear();
        const auto start = bench::Clock::now();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_.handle(), kQuery, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            KeptRow row;
            row.id = sqlite3_column_int64(stmt, 0);
            row.nombreNull = sqlite3_column_type(stmt, 1) == SQLITE_NULL;
            if (!row.nombreNull) row.nombre = kept_.keep(stmt, 1);
            row.importeNull = sqlite3_column_type(stmt, 2) == SQLITE_NULL;
            row.importe = sqlite3_column_double(stmt, 2);
            row.fechaNull = sqlite3_column_type(stmt, 3) == SQLITE_NULL;
            if (!row.fechaNull) row.fecha = kept_.keep(stmt, 3);
            row.activoNull = sqlite3_column_type(stmt, 4) == SQLITE_NULL;
            row.activo = sqlite3_column_int(stmt, 4);
            kept_.rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        const double seconds = bench::secondsSince(start);
        benchmark::DoNotOptimize(kept_.rows.data());
        if (kept_.rows.size() != static_cast<std::size_t>(kRows)) wrong_ = true;
        return seconds;
    }
    bool wrong() const { return wrong_; }

private:
    ado::sqlite::Database db_;
    KeptRows kept_;
    bool wrong_ = false;
};

class Program {
public:
    Program() { cn_.Open(fixture().connectionString); }

    // One run: Execute until the Recordset holds the rows; the previous result is released first,
    // outside the timed part, as the floor clears its rows outside it.
    double run()
    {
        rs_ = ado::Recordset();
        const long faultsBefore = minorFaults();
        const auto start = bench::Clock::now();
        rs_ = cn_.Execute(query_);
        const double seconds = bench::secondsSince(start);
        faults_.push_back(static_cast<double>(minorFaults() - faultsBefore));
        if (rs_.RecordCount() != kRows) wrong_ = true;
        return seconds;
    }
    bool wrong() const { return wrong_; }
    // Pages the process faulted in during a run, median over the runs after the first.
    double faultsPerRun() const { return faults_.size() > 1 ? bench::median({faults_.begin() + 1, faults_.end()}) : 0; }

private:
    static long minorFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }

    std::vector<double> faults_;
    ado::Connection cn_;
    const QString query_ = QString::fromLatin1(kQuery);
    ado::Recordset rs_;
    bool wrong_ = false;
};

bench::PairedFigures gExecute;
std::vector<double> gReadEvery;

void BM_ExecuteAgainstKeptLoop(benchmark::State& state)
{
    Floor floor;
    Program program;
    int pair = 0;
    for (auto _ : state) {
        bench::runPair(
            gExecute, pair++, [&] { return program.run(); }, [&] { return floor.run(); });
        state.SetIterationTime(gExecute.program.back());
    }
    if (floor.wrong() || program.wrong()) state.SkipWithError("wrong row count");
    state.counters["floor_ms"] = gExecute.floorMedian() * 1e3;
    state.counters["ratio"] = gExecute.ratio();
    state.counters["faults_per_run"] = program.faultsPerRun();
}

void BM_ExecuteAndReadEvery(benchmark::State& state)
{
    ado::Connection cn;
    cn.Open(fixture().connectionString);
    const QString query = QString::fromLatin1(kQuery);
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        {
            ado::Recordset rs = cn.Execute(query);
            const int columns = rs.FieldCount();
            for (; !rs.Eof(); rs.MoveNext())
                for (int c = 0; c < columns; ++c) {
                    const rt::Variant& value = rs[c];
                    benchmark::DoNotOptimize(&value);
                }
        }
        gReadEvery.push_back(bench::secondsSince(start));
        state.SetIterationTime(gReadEvery.back());
    }
}

BENCHMARK(BM_ExecuteAgainstKeptLoop)->Unit(benchmark::kMillisecond)->Iterations(kPairs)->UseManualTime();
BENCHMARK(BM_ExecuteAndReadEvery)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gExecute.ratios.empty()) return 0;
    std::printf("\n%d rows x 5 columns, %zu paired runs, medians:\n", kRows, gExecute.ratios.size());
    bench::printMilliseconds("sqlite3 loop keeping every value", gExecute.floorMedian());
    bench::printMilliseconds("Execute into a Recordset", gExecute.programMedian());
    if (!gReadEvery.empty())
        bench::printMilliseconds("Execute + every value read (no goal)", bench::median(gReadEvery));
    bench::printRatio("recordset_execute", gExecute.ratio());
    return 0;
}
