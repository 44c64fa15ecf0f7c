// Listing 100,000 vouchers of one type in the voucher picker, against a plain SQLite program reading
// the same rows and keeping the texts the list shows. Alternating pairs, the median ratio.
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "db/DB_Dll.h"
#include "platform/Currency.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/SessionState.h"
#include "vouchers/FrmConsComprobantes.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// The table is filled in batches of 1,000 with no partial last batch, so this count must stay a
// multiple of 1,000; otherwise the last batch inserts vouchers past it.
constexpr int kVouchers = 100000;
// Each benchmark iteration runs one pair, picker and floor, so this is also the number of pairs
// behind every median.
constexpr int kRuns = 5;

// The temporary folder holding the database, removed with this object; the name serves as
// database, user and password in the connection string.
struct Datos {
    QTemporaryDir carpeta;
    QString base = QStringLiteral("BENCH");
};
// Created first in main and reset last, after the floor and the global database have let go of the
// file inside its folder.
std::unique_ptr<Datos> gDatos;
bench::PairedFigures gCifras;
// Processor seconds per run for each side, pushed in step with the paired wall times and reported
// as medians.
std::vector<double> gPickerCpu;
std::vector<double> gFloorCpu;

// This thread's processor time: the work done, apart from what other programs on the machine take.
double cpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds combined; tv_sec 2 and tv_nsec 500,000,000 give 2.5.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
long gRowsPicker = 0;
long gRowsFloor = 0;

QString connectionString()
{
    // With folder /tmp/x this gives Server=sqlite:/tmp/x;Database =BENCH;UId=BENCH;Pwd=BENCH;.
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;")
        .arg(gDatos->carpeta.path(), gDatos->base);
}

// 100,000 invoices of one type on 500 customers, some with recording times and comments.
void LlenaComprobantes()
{
    ado::Connection c;
    c.Open(connectionString());
    // One transaction around all hundred batches, so the rows are committed once instead of per
    // statement.
    c.Execute(QStringLiteral("BEGIN TRANSACTION"));
    constexpr int kLote = 1000;
    for (int desde = 1; desde <= kVouchers; desde += kLote) {
        QStringList filas;
        for (int i = desde; i < desde + kLote; ++i) {
            // Every third voucher has a recording time; i = 3 gives '2024-04-04 10:11:12', i = 4
            // gives NULL.
            const QString grabacion = i % 3 == 0 ? QStringLiteral("'2024-%1-%2 10:11:12'")
                                                       .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                                 : QStringLiteral("NULL");
            // For i = 7: number '00000007', account CLI0007, date 2024-08-08, amount 7.25, name
            // 'Cliente 0007', no recording time and the comment 'pedido urgente', since 7 is a
            // multiple of 7. The last arg fills %6 and %7 together.
            filas << QStringLiteral("('FC', '0001', '%1', 'A', 'CLI%2', '2024-%3-%4', %5.25, 'Cliente %2', %6, %7)")
                         .arg(i, 8, 10, QLatin1Char('0'))
                         .arg(i % 500, 4, 10, QLatin1Char('0'))
                         .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                         .arg(i % 9973)
                         .arg(grabacion, i % 7 == 0 ? QStringLiteral("'pedido urgente'") : QStringLiteral("NULL"));
        }
        // One multi-row INSERT per batch of 1,000 value lists joined by commas.
        c.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, Nombre, "
                                 "FechaHora_Grabacion, COMENTARIOS) VALUES ") +
                  filas.join(u','));
    }
    c.Execute(QStringLiteral("COMMIT TRANSACTION"));
    c.Close();
}

void AbreSesion()
{
    bench::AbreBase(gDatos->carpeta.path(), gDatos->base);
    sesion::session().gUsuarioActual = QStringLiteral("DEMO");
}

// The floor: a plain SQLite program running the picker's statement, prepared once, and keeping the six
// texts of each row as the list shows them, the dates rearranged and the amounts written by hand.
class Piso {
public:
    Piso() : db_(schema::databasePath(gDatos->carpeta.path(), gDatos->base), false)
    {
        // Prepared persistent because the same statement is stepped and reset on every run for the
        // whole process.
        sqlite3_prepare_v3(db_.handle(),
                           "SELECT * FROM V_MV_CPTE WHERE TC = 'FC' ORDER BY Fecha DESC, IdComprobante DESC", -1,
                           SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
        // Columns are found by upper-cased name, so case does not matter; a column not found
        // leaves its index at 0.
        for (int i = 0; i < sqlite3_column_count(s_); ++i) {
            const QString nombre = QString::fromUtf8(sqlite3_column_name(s_, i)).toUpper();
            if (nombre == u"FECHAHORA_GRABACION") grabacion_ = i;
            if (nombre == u"FECHA") fecha_ = i;
            if (nombre == u"IDCOMPROBANTE") id_ = i;
            if (nombre == u"IDCOMPLEMENTO") complemento_ = i;
            if (nombre == u"NOMBRE") nombre_ = i;
            if (nombre == u"COMENTARIOS") comentarios_ = i;
            if (nombre == u"OBSERVACIONES") observaciones_ = i;
            if (nombre == u"IMPORTE") importe_ = i;
        }
    }
    ~Piso() { sqlite3_finalize(s_); }
    Piso(const Piso&) = delete;
    Piso& operator=(const Piso&) = delete;

    long corre()
    {
        // Built anew on each run without reserving, so its growth counts in the floor's time.
        std::vector<std::array<QString, 6>> filas;
        while (sqlite3_step(s_) == SQLITE_ROW) {
            std::array<QString, 6> f;
            // The recording time with its hour when present, else the voucher date without hour.
            f[0] = sqlite3_column_type(s_, grabacion_) == SQLITE_NULL ? fecha(fecha_, false) : fecha(grabacion_, true);
            f[1] = texto(id_);
            f[2] = texto(complemento_);
            f[3] = texto(nombre_);
            f[4] = texto(comentarios_);
            // A NULL comment reads as an empty text, so the list falls back to the observations.
            if (f[4].isEmpty()) f[4] = texto(observaciones_);
            f[5] = rt::Currency::fromDouble(sqlite3_column_double(s_, importe_)).toRegionalString();
            filas.push_back(std::move(f));
        }
        // Reset keeps the statement prepared and makes the next run step from the first row again.
        sqlite3_reset(s_);
        return static_cast<long>(filas.size());
    }

private:
    QString texto(int columna) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s_, columna)),
                                 sqlite3_column_bytes(s_, columna));
    }
    // "YYYY-MM-DD HH:MM:SS" as "dd/MM/yyyy HH:mm:ss", or as "dd/MM/yy" without the time.
    QString fecha(int columna, bool conHora) const
    {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, columna));
        // A NULL or a value shorter than a full date gives an empty text.
        if (!t || sqlite3_column_bytes(s_, columna) < 10) return {};
        // "2024-03-15 10:11:12" becomes "15/03/2024" here, then "15/03/24" without the hour or
        // "15/03/2024 10:11:12" with it.
        char out[20] = {t[8], t[9], '/', t[5], t[6], '/', t[0], t[1], t[2], t[3]};
        int largo = 10;
        if (!conHora) {
            out[6] = t[2];
            out[7] = t[3];
            largo = 8;
        } else if (sqlite3_column_bytes(s_, columna) >= 19) {
            out[10] = ' ';
            for (int i = 11; i < 19; ++i) out[i] = t[i];
            largo = 19;
        }
        return QString::fromLatin1(out, largo);
    }

    ado::sqlite::Database db_;
    sqlite3_stmt* s_ = nullptr;
    int grabacion_ = 0, fecha_ = 0, id_ = 0, complemento_ = 0, nombre_ = 0, comentarios_ = 0, observaciones_ = 0,
        importe_ = 0;
};
std::unique_ptr<Piso> gPiso;

void BM_SelectorVsBase(benchmark::State& state)
{
    // The window is loaded once outside the timed part; each program run only requeries and
    // refills its list.
    vouchers::FrmConsComprobantes ventana;
    ventana.TC = QStringLiteral("FC");
    ventana.Form_Load();
    int par = 0;
    for (auto _ : state) {
        bench::runPair(
            gCifras, par++,
            [&ventana] {
                const double c0 = cpu();
                const auto inicio = bench::Clock::now();
                ventana.ConsultaCptes();
                const double segundos = bench::secondsSince(inicio);
                // Processor time is taken around the same span as the wall time, so both figures
                // cover the same work.
                gPickerCpu.push_back(cpu() - c0);
                // The rows counted are those the list ends up holding after the last run.
                gRowsPicker = ventana.ListView1->Count();
                return segundos;
            },
            [] {
                const double c0 = cpu();
                const auto inicio = bench::Clock::now();
                gRowsFloor = gPiso->corre();
                const double segundos = bench::secondsSince(inicio);
                gFloorCpu.push_back(cpu() - c0);
                return segundos;
            });
        state.SetIterationTime(gCifras.program.back());
    }
    state.counters["filas"] = static_cast<double>(gRowsPicker);
}

BENCHMARK(BM_SelectorVsBase)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    const bench::Arranque arranque(argc, argv);
    gDatos = std::make_unique<Datos>();
    // The schema comes first and the rows next: the floor prepares its statement on V_MV_CPTE and
    // reads its column names when it is built.
    schema::createDatabase(gDatos->carpeta.path(), gDatos->base);
    LlenaComprobantes();
    AbreSesion();
    gPiso = std::make_unique<Piso>();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released in this order so that no statement or connection still holds the database file when
    // the temporary folder is removed.
    gPiso.reset();
    db::releaseGDB();
    gDatos.reset();
    // No ratios means the benchmark did not run, for instance when it was filtered out, so nothing
    // is printed.
    if (gCifras.ratios.empty()) return 0;
    std::printf("\n%ld vouchers of one type, medians of %zu alternating pairs\n", gRowsPicker, gCifras.ratios.size());
    std::printf("  plain SQLite (rows read, texts kept)  %8.1f ms elapsed, %8.1f ms processor  (%ld rows)\n",
                gCifras.floorMedian() * 1e3, bench::median(gFloorCpu) * 1e3, gRowsFloor);
    std::printf("  voucher picker (list filled)          %8.1f ms elapsed, %8.1f ms processor  (target under "
                "1500 ms)\n",
                gCifras.programMedian() * 1e3, bench::median(gPickerCpu) * 1e3);
    bench::printRatio("selector_100k", gCifras.ratio());
    return 0;
}
