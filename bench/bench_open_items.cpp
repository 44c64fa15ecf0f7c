// Reading one account's open items from the balance view on the large demo data set (200,000
// vouchers): the statement the main window sends, through the connection and its translator,
// every value read by position, against the same query written natively and run through sqlite3
// directly, every value kept by position. Paired runs, the median of the pairs' ratios.
// Prints: RATIO partidas_abiertas <value>   (goal: at most 1.5)
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// One run of the program's path: the statement the window sends, through the connection and its
// translator, then every value of every row read by position.
double runThroughConnection(ado::Connection& connection, const QString& statement, long& rows)
{
    const auto start = bench::Clock::now();
    {
        ado::Recordset rs = connection.Execute(statement);
        rows = rs.RecordCount();
        const int columns = rs.FieldCount();
        for (; !rs.Eof(); rs.MoveNext())
            for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(&rs[c]);
    }
    return bench::secondsSince(start);
}

// One run of the floor: the same view read natively, each value kept by position as its own type
// (texts copied into one buffer reused from run to run).
struct NativeRead {
    sqlite3_stmt* statement = nullptr;
    QByteArray account;
    std::vector<std::int64_t> numbers;
    std::vector<double> reals;
    std::string texts;

    double run(long& rows)
    {
        numbers.clear();
        reals.clear();
        texts.clear();
        const auto start = bench::Clock::now();
        sqlite3_bind_text(statement, 1, account.constData(), static_cast<int>(account.size()), SQLITE_STATIC);
        rows = 0;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER: numbers.push_back(sqlite3_column_int64(statement, i)); break;
                case SQLITE_FLOAT: reals.push_back(sqlite3_column_double(statement, i)); break;
                case SQLITE_NULL: break;
                default:
                    texts.append(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
                }
            }
            ++rows;
        }
        sqlite3_reset(statement);
        return bench::secondsSince(start);
    }
};

bench::PairedFigures gFigures;

void BM_OpenItemsPaired(benchmark::State& state)
{
    ado::Connection connection;
    connection.Open(gData->connectionString());
    // The customer-side debit load, joined as the main window joins it.
    const QString statement = QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG ") +
                              QStringLiteral(" WHERE CUENTA ='") + gData->account + QStringLiteral("' ") +
                              QStringLiteral(" and Saldo > 0 ") + QStringLiteral(" Order by Fecha ");
    ado::sqlite::Database db(schema::databasePath(gData->dir.path(), gData->database), false);
    NativeRead native;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = ?1 AND Saldo > 0 ORDER BY Fecha", -1,
                       &native.statement, nullptr);
    native.account = gData->account.toUtf8();
    long rows = 0;
    long nativeRows = 0;
    int pair = 0;
    for (auto _ : state) {
        bench::runPair(
            gFigures, pair++, [&] { return runThroughConnection(connection, statement, rows); },
            [&] { return native.run(nativeRows); });
        state.SetIterationTime(gFigures.program.back());
    }
    sqlite3_finalize(native.statement);
    if (rows != nativeRows) state.SkipWithError("the two reads disagree on the rows");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["native_ms"] = gFigures.floorMedian() * 1e3;
}

BENCHMARK(BM_OpenItemsPaired)->Unit(benchmark::kMillisecond)->Iterations(21)->UseManualTime();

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
    if (gFigures.ratios.empty()) return 0;
    std::printf("\n%zu paired runs, medians:\n", gFigures.ratios.size());
    bench::printMilliseconds("view read natively, values kept", gFigures.floorMedian());
    bench::printMilliseconds("through the connection, values read", gFigures.programMedian());
    bench::printRatio("partidas_abiertas", gFigures.ratio());
    return 0;
}
