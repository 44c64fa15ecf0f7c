// Loading one account's open items into the main window's two check lists, shown, with the events the
// load leaves queued (the lists' painting: what the clerk waits for), against a bare SQLite program
// running the same two statements, prepared once and bound, with the shown fields read by position
// and kept as the texts the lists show: paired runs on one core, the median of the pairs' ratios, each
// pair printed with the CPU time of both sides beside the wall time (a side's wall time on a busy
// machine also counts its waits for the core, which fall on the pairs unevenly and make the medians of
// the two sides disagree with the median of the ratios). Then the same load with 100,000 items, marking a
// whole list at once, and the first 100,000-item load of a freshly started process on its own. The
// account is the busiest customer of the large demo data set, given further open vouchers so that the
// two lists hold about 20,000 items together.
// Prints: RATIO carga_20k <value>   (goal: at most 1.2; 100,000 items in under 1 s)
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "VentanaBench.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Currency.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/Dll_Display.h"
#include "session/SessionState.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/ServiciosSesion.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr long kPartidasBuscadas = 20000;
constexpr long kPartidasCien = 100000;

struct Datos {
    QTemporaryDir carpeta;
    QString base = QStringLiteral("BENCH");
    QString cuenta;
    long partidas = 0;
};
std::unique_ptr<Datos> gDatos;

void AbreSesion() { bench::AbreSesionWorkbench(gDatos->carpeta.path(), gDatos->base); }

// The busiest customer, then other customers' sales vouchers moved onto it (their applications stay
// with their old account, so each moved voucher is open for its whole amount).
void PreparaCuenta(long buscadas)
{
    ado::Connection c;
    c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;")
               .arg(gDatos->carpeta.path(), gDatos->base));
    gDatos->cuenta = c.Execute(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' "
                                              "AND Saldo <> 0 GROUP BY Cuenta ORDER BY COUNT(*) DESC LIMIT 1"))[0]
                         .text();
    const auto abiertas = [&] {
        return static_cast<long>(c.Execute(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE "
                                                          "Cuenta = '%1' AND Saldo <> 0")
                                               .arg(gDatos->cuenta))[0]
                                     .toLong());
    };
    const long faltan = buscadas - abiertas();
    if (faltan > 0)
        c.Execute(
            QStringLiteral("UPDATE V_MV_CPTE SET Cuenta = '%1' WHERE rowid IN (SELECT v.rowid FROM V_MV_CPTE v "
                           "JOIN V_TA_CPTE t ON t.CODIGO = v.TC AND t.SISTEMA = 'VENTAS' AND t.DebeHaber IN ('D','H') "
                           "WHERE v.Cuenta LIKE 'CLI%' AND v.Cuenta <> '%1' AND v.Anulada = 0 AND v.Importe <> 0 "
                           "LIMIT %2)")
                .arg(gDatos->cuenta)
                .arg(faltan));
    gDatos->partidas = abiertas();
    c.Close();
}

// CPU seconds of the last run of each side.
double gCpuVentana = 0;
double gCpuPiso = 0;

// The floor: a bare SQLite program running the load's two statements (debits, then credits), each
// prepared once with the account bound, the shown fields of every row read by position and kept as
// the texts a list shows (the amount in the regional format, the date as dd/mm/yyyy).
class CargaPiso {
public:
    CargaPiso() : db_(schema::databasePath(gDatos->carpeta.path(), gDatos->base), false)
    {
        for (const char* sql :
             {"SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = ?1 AND Saldo > 0 ORDER BY Fecha",
              "SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = ?1 AND Saldo < 0 ORDER BY Fecha"}) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v3(db_.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db_.handle()));
                std::exit(1);
            }
            sentencias_.push_back(s);
        }
        textos_.reserve(std::size_t{8} * 25000);
    }
    ~CargaPiso()
    {
        for (sqlite3_stmt* s : sentencias_) sqlite3_finalize(s);
    }
    CargaPiso(const CargaPiso&) = delete;
    CargaPiso& operator=(const CargaPiso&) = delete;

    double corre(long& filas)
    {
        const QByteArray cuenta = gDatos->cuenta.toUtf8();
        textos_.clear();
        const double cpuInicio = bench::processCpuSeconds();
        const auto inicio = bench::Clock::now();
        filas = 0;
        for (sqlite3_stmt* s : sentencias_) {
            sqlite3_bind_text(s, 1, cuenta.constData(), static_cast<int>(cuenta.size()), SQLITE_STATIC);
            const Posiciones p = PosicionesDe(s);
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (const int i : p.textos) textos_.push_back(Texto(s, i));
                textos_.push_back(rt::Currency::fromDouble(sqlite3_column_double(s, p.saldo)).toRegionalString());
                textos_.push_back(FechaMostrada(s, p.fecha));
                ++filas;
            }
            sqlite3_reset(s);
        }
        const double segundos = bench::secondsSince(inicio);
        gCpuPiso = bench::processCpuSeconds() - cpuInicio;
        benchmark::DoNotOptimize(textos_.data());
        return segundos;
    }

private:
    struct Posiciones {
        std::vector<int> textos;
        int saldo = -1;
        int fecha = -1;
    };
    static Posiciones PosicionesDe(sqlite3_stmt* s)
    {
        Posiciones p;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const char* nombre = sqlite3_column_name(s, i);
            if (sqlite3_stricmp(nombre, "Saldo") == 0)
                p.saldo = i;
            else if (sqlite3_stricmp(nombre, "Fecha") == 0)
                p.fecha = i;
            else
                for (const char* campo : {"TC", "Sucursal", "Numero", "Letra", "Cuenta"})
                    if (sqlite3_stricmp(nombre, campo) == 0) p.textos.push_back(i);
        }
        return p;
    }
    // The stored ISO date ("yyyy-mm-dd...") as the lists show it, dd/mm/yyyy.
    static QString FechaMostrada(sqlite3_stmt* s, int i)
    {
        const char* iso = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        if (iso == nullptr || sqlite3_column_bytes(s, i) < 10) return {};
        const char dia[10] = {iso[8], iso[9], '/', iso[5], iso[6], '/', iso[0], iso[1], iso[2], iso[3]};
        return QString::fromLatin1(dia, 10);
    }
    static QString Texto(sqlite3_stmt* s, int i)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
    }

    ado::sqlite::Database db_;
    std::vector<sqlite3_stmt*> sentencias_;
    std::vector<QString> textos_;
};

// The load and what it left queued, run as the event loop would run it before the clerk sees the lists.
double CargaEnLaVentana(workbench::FrmRastreoImputes& ventana, long& partidas)
{
    const double cpuInicio = bench::processCpuSeconds();
    const auto inicio = bench::Clock::now();
    ventana.cmdCargar_Click();
    bench::AtiendeEventosPendientes();
    const double segundos = bench::secondsSince(inicio);
    gCpuVentana = bench::processCpuSeconds() - cpuInicio;
    partidas =
        bench::Control<ctl::ListView>(ventana, "Lvw1").Count() + bench::Control<ctl::ListView>(ventana, "Lvw2").Count();
    return segundos;
}

bench::PairedFigures gCarga;
bench::PairedFigures gCargaCpu;
double gCien = 0;
long gPartidasCien = 0;

void BM_CargaPareada(benchmark::State& state)
{
    bench::VentanaWorkbench ventana;
    ventana.Form_Load();
    ventana.show();
    ventana.Campo(QStringLiteral("CUENTA"))->setText(gDatos->cuenta);
    bench::AtiendeEventosPendientes();
    CargaPiso piso;
    long partidas = 0;
    long filas = 0;
    int par = 0;
    for (auto _ : state) {
        bench::runPair(
            gCarga, par++, [&] { return CargaEnLaVentana(ventana, partidas); }, [&] { return piso.corre(filas); });
        gCargaCpu.add(gCpuVentana, gCpuPiso);
        state.SetIterationTime(gCarga.program.back());
    }
    if (partidas != filas) state.SkipWithError("the window and the floor disagree on the items");
    state.counters["partidas"] = static_cast<double>(partidas);
    // The table's CPU column counts both sides of every pair: the floor's own time is this.
    state.counters["piso_ms"] = gCarga.floorMedian() * 1e3;
}

// The same load with about 100,000 items: the median of three runs.
void MideCargaDeCien()
{
    bench::VentanaWorkbench ventana;
    ventana.Form_Load();
    ventana.show();
    ventana.Campo(QStringLiteral("CUENTA"))->setText(gDatos->cuenta);
    std::vector<double> tiempos;
    for (int i = 0; i < 3; ++i) tiempos.push_back(CargaEnLaVentana(ventana, gPartidasCien));
    gCien = bench::median(tiempos);
}

// What the load's yield to the event loop costs by itself, once per row, with the window shown.
void BM_CederEventos20000(benchmark::State& state)
{
    bench::VentanaWorkbench ventana;
    ventana.show();
    for (auto _ : state)
        for (int i = 0; i < 20000; ++i) rt::DoEvents();
}

// Marking every item of a list of N items with the mark button (totals recomputed once).
void BM_MarcaTodos(benchmark::State& state)
{
    bench::VentanaWorkbench ventana;
    ventana.InicializaListas();
    ctl::ListView& lista = bench::Control<ctl::ListView>(ventana, "Lvw1");
    for (int i = 1; i <= state.range(0); ++i) {
        workbench::Partida p;
        p.Clave = QStringLiteral("A%1").arg(i);
        p.Importe = *rt::Currency::parseRegional(QStringLiteral("%1,25").arg(i % 1000));
        ventana.AgregaPartida(lista, std::move(p));
    }
    for (auto _ : state) ventana.CmdMarcaIzq_Click();
    state.SetComplexityN(state.range(0));
}

// The first load of a fresh process, as the clerk meets it after starting the program: this program
// started again on the same database ("--primera-carga FOLDER BASE ACCOUNT"), which opens the session,
// shows the window and times its first load alone. The median of five processes.
int PrimeraCarga(const QString& carpeta, const QString& base, const QString& cuenta)
{
    bench::AbreSesionWorkbench(carpeta, base);
    double segundos = 0;
    long partidas = 0;
    {
        bench::VentanaWorkbench ventana;
        ventana.Form_Load();
        ventana.show();
        // The clerk sees the window painted before typing the account and asking for the load.
        QCoreApplication::processEvents();
        ventana.Campo(QStringLiteral("CUENTA"))->setText(cuenta);
        segundos = CargaEnLaVentana(ventana, partidas);
    }
    std::printf("PRIMERA %.6f %ld\n", segundos, partidas);
    sesion::gDisplay().CartelCerrar();
    db::releaseGDB();
    return 0;
}

// The first loads of five fresh processes, in seconds, in the order they ran.
std::vector<double> MidePrimeraCarga(long& partidas)
{
    std::vector<double> tiempos;
    for (int i = 0; i < 5; ++i) {
        QProcess proceso;
        proceso.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--primera-carga"), gDatos->carpeta.path(), gDatos->base, gDatos->cuenta});
        proceso.waitForFinished(120000);
        const QList<QByteArray> partes = proceso.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (partes.size() != 3 || partes[0] != "PRIMERA") continue;
        tiempos.push_back(partes[1].toDouble());
        partidas = partes[2].toLong();
    }
    return tiempos;
}

BENCHMARK(BM_CargaPareada)->Unit(benchmark::kMillisecond)->Iterations(11)->UseManualTime();
BENCHMARK(BM_CederEventos20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MarcaTodos)
    ->Unit(benchmark::kMicrosecond)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv)
{
    bench::pinToOneCore();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    if (argc == 5 && std::strcmp(argv[1], "--primera-carga") == 0)
        return PrimeraCarga(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            QString::fromLocal8Bit(argv[4]));
    gDatos = std::make_unique<Datos>();
    std::printf("Building the large demo data set (200000 vouchers)...\n");
    schema::createDatabase(gDatos->carpeta.path(), gDatos->base);
    schema::fillDemoData(gDatos->carpeta.path(), gDatos->base, {.vouchers = 200000, .seed = 20261212});
    PreparaCuenta(kPartidasBuscadas);
    std::printf("Account %s with %ld open items\n", qPrintable(gDatos->cuenta), gDatos->partidas);
    AbreSesion();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::releaseGDB();
    PreparaCuenta(kPartidasCien);
    std::printf("Account %s with %ld open items\n", qPrintable(gDatos->cuenta), gDatos->partidas);
    long partidasPrimera = 0;
    const std::vector<double> primeras = MidePrimeraCarga(partidasPrimera);
    const double primera = primeras.empty() ? 0.0 : bench::median(primeras);
    AbreSesion();
    MideCargaDeCien();
    if (!gCarga.ratios.empty()) {
        std::printf("\npairs in the order they ran (ms: window, floor, ratio; in CPU time the same):\n");
        for (std::size_t i = 0; i < gCarga.ratios.size(); ++i)
            std::printf("  %2zu %s first %8.1f %8.1f %6.3f   %8.1f %8.1f %6.3f\n", i + 1,
                        i % 2 == 0 ? "floor " : "window", gCarga.program[i] * 1e3, gCarga.floor[i] * 1e3,
                        gCarga.ratios[i], gCargaCpu.program[i] * 1e3, gCargaCpu.floor[i] * 1e3, gCargaCpu.ratios[i]);
        std::printf("\n%zu paired runs, medians:\n", gCarga.ratios.size());
        bench::printMilliseconds("bare SQLite, the two statements, texts kept", gCarga.floorMedian());
        bench::printMilliseconds("loaded into the shown lists", gCarga.programMedian());
        bench::printMilliseconds("bare SQLite, CPU time", gCargaCpu.floorMedian());
        bench::printMilliseconds("loaded into the shown lists, CPU time", gCargaCpu.programMedian());
        std::printf("  ratio of the two medians %.3f; in CPU time, median of the pairs' ratios %.3f\n",
                    gCarga.programMedian() / gCarga.floorMedian(), gCargaCpu.ratio());
        std::printf("  %ld items loaded in %.0f ms\n", gPartidasCien, gCien * 1e3);
        std::printf("  first load in a fresh process: %ld items in %.0f ms (median of 5 processes)\n", partidasPrimera,
                    primera * 1e3);
        if (!primeras.empty())
            std::printf("FIRST_LOAD_MS %ld items: min %.0f median %.0f max %.0f (goal: under 1000)\n", partidasPrimera,
                        *std::min_element(primeras.begin(), primeras.end()) * 1e3, primera * 1e3,
                        *std::max_element(primeras.begin(), primeras.end()) * 1e3);
        bench::printRatio("carga_20k", gCarga.ratio());
    }
    sesion::gDisplay().CartelCerrar();
    db::releaseGDB();
    gDatos.reset();
    return 0;
}
