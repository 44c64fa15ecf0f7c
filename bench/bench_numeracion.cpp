// Proposing the next voucher number and the next entry number over 1,000,000 entry lines: the
// program's routines (booklet read, existence check, highest number, cost-centre check, through the
// database object and its translator) against the same statements prepared once and run through
// sqlite3 directly. Paired runs, the median of the pairs' ratios; prints RATIO numeracion (the larger
// of the two ratios) and the time of each call.
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "db/DB_Dll.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "platform/maker/SharedObjects.h"
#include "session/SessionState.h"
#include "vouchers/Ast.h"
#include "vouchers/Stock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::ejecuta;

constexpr int Lineas = 1000000;
std::unique_ptr<QTemporaryDir> gDir;
const QString Base = QStringLiteral("BENCH");

// Two-line entries spread over two periods, twelve months, four registers, four voucher types,
// four branches and two letters.
void llena(const QString& ruta)
{
    // The database is opened straight from its file, beside the program's connection, so the rows
    // are written without going through the translator.
    ado::sqlite::Database db(ruta, false);
    // One transaction holds all 1,000,000 inserts and is committed only after the booklet and
    // configuration rows are in.
    ejecuta(db.handle(), "BEGIN");
    sqlite3_stmt* st = nullptr;
    // The statement is prepared once and rebound for each line; every line posts to account '1101'
    // for an amount of 10.
    sqlite3_prepare_v2(
        db.handle(),
        "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, [DEBE-HABER], Importe, "
        "Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg) VALUES (?1, ?2, ?3, '1101', ?4, ?5, 10, ?6, ?7, ?8, ?9, ?10, "
        "?11)",
        -1, &st, nullptr);
    const char* tipos[] = {"FC", "NC", "AS", "RC"};
    const QByteArray ff = QStringLiteral("\u00FFRS").toUtf8();
    const char* registros[] = {"", ff.constData(), "VEN", "COM"};
    // There is one entry counter for each period, month and register: 2 × 12 × 4 = 96 slots, so
    // entry numbers start again at 1 for each such combination.
    std::vector<int> siguiente(2 * 12 * 4, 0);
    // There is one voucher counter for each type, branch and letter: 4 × 4 × 2 = 32 slots.
    std::vector<int> numeroVoucher(4 * 4 * 2, 0);
    // Each pass writes one two-line entry, so Lineas / 2 = 500,000 entries. For i = 25: period
    // 2024, month 1 + (12 % 12) = 1, register (25 / 24) % 4 = 1, type (25 / 7) % 4 = 3 (RC),
    // branch (25 / 3) % 4 = 0, letter (25 / 5) % 2 = 1 (B).
    for (int i = 0; i < Lineas / 2; ++i) {
        const int periodo = 2023 + (i % 2);
        const int mes = 1 + (i / 2) % 12;
        const int reg = (i / 24) % 4;
        const int tipo = (i / 7) % 4;
        const int suc = (i / 3) % 4;
        const int letra = (i / 5) % 2;
        // The slot index is ((period − 2023) × 12 + month − 1) × 4 + register. For example, 2024,
        // month 7, register 1 gives (12 + 6) × 4 + 1 = 73.
        const int entrada = ++siguiente[((periodo - 2023) * 12 + (mes - 1)) * 4 + reg];
        // The slot index is (type × 4 + branch) × 2 + letter. For example, AS (2), branch 0,
        // letter A gives 16.
        const int numero = ++numeroVoucher[(tipo * 4 + suc) * 2 + letra];
        const QByteArray fecha = QStringLiteral("%1-%2-15").arg(periodo).arg(mes, 2, 10, QLatin1Char('0')).toUtf8();
        // The branch is padded to four digits, "0001" to "0004", and the number to eight, for
        // example "00000010". The floor binds these same padded texts.
        const QByteArray sucursal = QStringLiteral("%1").arg(suc + 1, 4, 10, QLatin1Char('0')).toUtf8();
        const QByteArray nro = QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')).toUtf8();
        for (int secuencia = 1; secuencia <= 2; ++secuencia) {
            sqlite3_bind_text(st, 1, fecha.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, mes);
            sqlite3_bind_int(st, 3, entrada);
            sqlite3_bind_int(st, 4, secuencia);
            sqlite3_bind_text(st, 5, secuencia == 1 ? "D" : "H", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 6, periodo);
            sqlite3_bind_text(st, 7, tipos[tipo], -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 8, sucursal.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 9, nro.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 10, letra ? "B" : "A", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 11, registros[reg], -1, SQLITE_STATIC);
            // Any failed insert ends the process, so no benchmark runs on a partly filled table.
            if (sqlite3_step(st) != SQLITE_DONE) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(db.handle()));
                std::exit(1);
            }
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    // The booklet of AS proposes a number that already has an entry, so the highest number is read.
    ejecuta(db.handle(),
            "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, TALONARIO, Letras, A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, "
            "A_ULTIMO_NRO) VALUES ('AS', 'Contable', 1, 'A', 1, 1, 99999999, 10)");
    // The period row is 2024, the same year both entry proposals ask for.
    ejecuta(db.handle(), "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'PERIODO', '2024')");
    ejecuta(db.handle(), "COMMIT");
    // Statistics are gathered over the full table, so the program's queries and the floor's are
    // planned from the same figures.
    ejecuta(db.handle(), "ANALYZE");
}

// The global database object is opened only on the first call. Each program benchmark calls this,
// and later calls return the already open object.
db::DB_Dll& abre()
{
    db::DB_Dll& base = db::gDB();
    if (!base.gOpenFlag) {
        // The server text points at the temporary directory where main created and filled the
        // database.
        base.gServidor = QStringLiteral("sqlite:") + gDir->path();
        base.gDBName = Base;
        base.gUsuario = Base;
        base.gUserPassWord = Base;
        base.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        sesion::session().gUsuarioActual = QStringLiteral("BENCH");
    }
    return base;
}

QString proponeComprobante()
{
    QString sucursal, numero, letra = QStringLiteral("A");
    bool modificable = false;
    // The call asks for an AS number with letter A; `sucursal` and `numero` go in empty and the
    // call fills them. Only the number is returned.
    vouchers::Obtener_Nro_Comprobante(QStringLiteral("AS"), sucursal, numero, letra, modificable, true, QString(),
                                      QString(), false);
    return numero;
}

// The program is asked for month 7 of period 2024, the same values the floor binds in `asiento`.
long proponeAsiento() { return vouchers::ProximoNumeroAsiento(7, 2024, QString()); }

// The hand-written floor: the same statements, prepared once, values bound.
struct Piso {
    // This is a connection of its own on the same file, so the floor never goes through the
    // database object or its translator.
    std::unique_ptr<ado::sqlite::Database> db;
    // There are six statements, prepared once in the constructor, rebound on each call and
    // finalized in the destructor.
    sqlite3_stmt* alias = nullptr;
    sqlite3_stmt* talonarios = nullptr;
    sqlite3_stmt* existe = nullptr;
    sqlite3_stmt* maximo = nullptr;
    sqlite3_stmt* maxAsiento = nullptr;
    sqlite3_stmt* costo = nullptr;

    Piso() : db(std::make_unique<ado::sqlite::Database>(schema::databasePath(gDir->path(), Base), false))
    {
        const auto prepara = [&](const char* sql, sqlite3_stmt** st) {
            sqlite3_prepare_v2(db->handle(), sql, -1, st, nullptr);
        };
        prepara("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = ?1", &alias);
        prepara("SELECT * FROM V_TA_CPTE WHERE CODIGO = ?1 ORDER BY TALONARIO", &talonarios);
        // LIMIT 1 stops at the first matching line, which is enough to tell whether the number
        // exists.
        prepara("SELECT * FROM MV_ASIENTOS WHERE TC = ?1 AND Sucursal = ?2 AND Numero = ?3 AND Letra = ?4 LIMIT 1",
                &existe);
        prepara("SELECT MAX(Numero) FROM MV_ASIENTOS WHERE TC = ?1 AND Sucursal = ?2 AND Letra = ?3", &maximo);
        // This takes the highest entry number of the month and period, counting both the asked
        // register and lines with an empty register.
        prepara("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE MES_OPERATIVO = ?1 AND (TIPO_REG = ?2 OR TIPO_REG "
                "= '') "
                "AND PERIODO = ?3",
                &maxAsiento);
        // This checks whether the proposed entry number is already in the cost-centre table; the
        // floor only reads the result.
        prepara("SELECT [NUMERO ASIENTO] FROM MV_ASIENTOSCCOSTO WHERE MES_OPERATIVO = ?1 AND (TIPO_REG = ?2 OR "
                "TIPO_REG = '') "
                "AND PERIODO = ?3 AND [NUMERO ASIENTO] = ?4",
                &costo);
    }
    ~Piso()
    {
        for (sqlite3_stmt* st : {alias, talonarios, existe, maximo, maxAsiento, costo}) sqlite3_finalize(st);
    }
    // Every row is stepped and every column fetched as text, so the row and column work cannot be
    // skipped. The statement is then reset so it can be rebound on the next call.
    static void paso(sqlite3_stmt* st)
    {
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i) benchmark::DoNotOptimize(sqlite3_column_text(st, i));
        sqlite3_reset(st);
    }
    // The steps follow the same order as the program: the alias, the AS booklets, whether number
    // 10 exists, then the highest number. The result is the highest number + 1, for example
    // "00012345" → 12346, with atol ignoring the leading zeros.
    long comprobante()
    {
        sqlite3_bind_text(alias, 1, "NUM_AS", -1, SQLITE_STATIC);
        paso(alias);
        sqlite3_bind_text(talonarios, 1, "AS", -1, SQLITE_STATIC);
        paso(talonarios);
        sqlite3_bind_text(existe, 1, "AS", -1, SQLITE_STATIC);
        sqlite3_bind_text(existe, 2, "0001", -1, SQLITE_STATIC);
        // 10 is the last number the booklet records, padded to eight digits like the numbers
        // written by llena.
        sqlite3_bind_text(existe, 3, "00000010", -1, SQLITE_STATIC);
        sqlite3_bind_text(existe, 4, "A", -1, SQLITE_STATIC);
        paso(existe);
        sqlite3_bind_text(maximo, 1, "AS", -1, SQLITE_STATIC);
        sqlite3_bind_text(maximo, 2, "0001", -1, SQLITE_STATIC);
        sqlite3_bind_text(maximo, 3, "A", -1, SQLITE_STATIC);
        long n = 0;
        if (sqlite3_step(maximo) == SQLITE_ROW)
            n = std::atol(reinterpret_cast<const char*>(sqlite3_column_text(maximo, 0))) + 1;
        sqlite3_reset(maximo);
        return n;
    }
    // A month with no lines yields one row whose MAX is NULL; sqlite3_column_int reads that as 0,
    // so the proposal is 1.
    long asiento()
    {
        // The array is static so its bytes outlive the SQLITE_STATIC bindings from one call to the
        // next.
        static const QByteArray ff = QStringLiteral("\u00FFRS").toUtf8();
        sqlite3_bind_int(maxAsiento, 1, 7);
        sqlite3_bind_text(maxAsiento, 2, ff.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(maxAsiento, 3, 2024);
        long n = 1;
        if (sqlite3_step(maxAsiento) == SQLITE_ROW) n = sqlite3_column_int(maxAsiento, 0) + 1;
        sqlite3_reset(maxAsiento);
        sqlite3_bind_int(costo, 1, 7);
        sqlite3_bind_text(costo, 2, ff.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(costo, 3, 2024);
        sqlite3_bind_int(costo, 4, static_cast<int>(n));
        paso(costo);
        return n;
    }
};

// The floor is built in main after the table is filled, and reset before the database object is
// released.
std::unique_ptr<Piso> gPiso;

void BM_SiguienteComprobante(benchmark::State& state)
{
    abre();
    for (auto _ : state) benchmark::DoNotOptimize(proponeComprobante());
}
// The floor benchmarks use `gPiso` as main left it and do not call `abre`.
void BM_SiguienteComprobantePiso(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(gPiso->comprobante());
}
void BM_SiguienteAsiento(benchmark::State& state)
{
    abre();
    for (auto _ : state) benchmark::DoNotOptimize(proponeAsiento());
}
void BM_SiguienteAsientoPiso(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(gPiso->asiento());
}
BENCHMARK(BM_SiguienteComprobante)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SiguienteComprobantePiso)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SiguienteAsiento)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SiguienteAsientoPiso)->Unit(benchmark::kMicrosecond);

// Seconds per call over a block of calls, so one pair's sides see the same moment of the machine.
template <typename F>
double segundosPorLlamada(F&& f, int veces)
{
    const auto inicio = bench::Clock::now();
    for (int i = 0; i < veces; ++i) benchmark::DoNotOptimize(f());
    return bench::secondsSince(inicio) / veces;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without a display, the offscreen platform lets QApplication start on a headless machine.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gDir = std::make_unique<QTemporaryDir>();
    const QTemporaryDir& dir = *gDir;
    std::printf("Writing %d entry lines...\n", Lineas);
    // The schema must exist before `llena` inserts rows and before `abre` connects.
    schema::createDatabase(dir.path(), Base);
    llena(schema::databasePath(dir.path(), Base));
    abre();
    gPiso = std::make_unique<Piso>();
    // Each path is called once before any timing, so the printed program and floor proposals can
    // be compared by eye.
    std::printf("next voucher number %s, next entry number %ld (floor %ld, %ld)\n", qPrintable(proponeComprobante()),
                proponeAsiento(), gPiso->comprobante(), gPiso->asiento());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Paired runs: each pair times a block of the program's calls and of the floor's back to back,
    // the side that goes first alternating; the figure is the median of the pairs' ratios.
    constexpr int Pares = 41;
    // There are 41 pairs, an odd count, so the median ratio is the 21st ratio itself. Each side
    // times 50 calls per pair.
    constexpr int Llamadas = 50;
    bench::PairedFigures comprobante, asiento;
    // Each pair times the voucher proposal and then the entry proposal. `par` is passed to
    // runPair, which alternates which side goes first.
    for (int par = 0; par < Pares; ++par) {
        bench::runPair(
            comprobante, par, [] { return segundosPorLlamada(proponeComprobante, Llamadas); },
            [] { return segundosPorLlamada([] { return gPiso->comprobante(); }, Llamadas); });
        bench::runPair(
            asiento, par, [] { return segundosPorLlamada(proponeAsiento, Llamadas); },
            [] { return segundosPorLlamada([] { return gPiso->asiento(); }, Llamadas); });
    }
    std::printf("\n%d pairs of %d calls, medians:\n", Pares, Llamadas);
    bench::printMilliseconds("next voucher number (program)", comprobante.programMedian());
    bench::printMilliseconds("next voucher number (floor)", comprobante.floorMedian());
    bench::printMilliseconds("next entry number (program)", asiento.programMedian());
    bench::printMilliseconds("next entry number (floor)", asiento.floorMedian());
    std::printf("ratios: next voucher number %.3f, next entry number %.3f\n", comprobante.ratio(), asiento.ratio());
    // Reporting the larger of the two ratios means the figure grows if either proposal falls
    // behind its floor.
    bench::printRatio("numeracion", std::max(comprobante.ratio(), asiento.ratio()));
    // The floor's statements and connection are closed before the global database object is
    // released.
    gPiso.reset();
    db::releaseGDB();
    return 0;
}
