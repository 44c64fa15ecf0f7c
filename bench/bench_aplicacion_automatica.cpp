// Automatic matching in the real window (offscreen): 5,000 x 5,000 and 10,000 x 10,000 items, where
// every left item has its pair on the right in reverse order (the worst case for a search by list
// order). The figure is the work of one run (lists filled outside it); the ratio of the larger to the
// smaller, run as alternating pairs, shows the run grows linearly. And showing the applications of one voucher that has 10,000
// of them among 1,000,000 application rows, in the "Consulta" grids, paired with a hand-written floor:
// the same two statements prepared once on SQLite itself, the cells read by position and formatted,
// and both grids given their cells in one piece.
// Prints: RATIO automatica_10k_vs_5k <value>   (goal: at most 2.5; 5,000 x 5,000 under 0.5 s)
//         RATIO aplicaciones_10k_de_1m <value> (the window against the floor; the window under 100 ms)
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "VentanaBench.h"
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/controls/FlexGrid.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/Dll_Display.h"
#include "session/SessionState.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/ServiciosSesion.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kRepeticiones = 5;
constexpr int kParesConsulta = 11;
constexpr int kAplicacionesTotales = 1'000'000;
constexpr int kAplicacionesDelComprobante = 10'000;

struct Datos {
    QTemporaryDir carpeta;
    QString base = QStringLiteral("BENCH");
};
std::unique_ptr<Datos> gDatos;
std::map<int, std::vector<double>> gSegundos;  // items per list -> seconds of each run
bench::PairedFigures gConsulta;

void AbreSesion() { bench::AbreSesionWorkbench(gDatos->carpeta.path(), gDatos->base); }

// n items a side; left item i has amount i, right items carry the same amounts in reverse order.
void LlenaListas(workbench::FrmRastreoImputes& ventana, int n)
{
    ventana.InicializaListas();
    const auto llena = [n, &ventana](ctl::ListView& lista, const QString& tc, bool alReves) {
        for (int i = 1; i <= n; ++i) {
            const int monto = alReves ? n + 1 - i : i;
            workbench::Partida p;
            p.Comprobante = QStringLiteral("0001%1A").arg(i, 8, 10, QLatin1Char('0'));
            p.Clave = QStringLiteral("A") + p.Comprobante.Id() + QString::number(i);
            p.TC = tc;
            p.Importe = rt::Currency::fromRaw(static_cast<std::int64_t>(monto) * 10000 + 2500);
            ventana.AgregaPartida(lista, std::move(p));
        }
        lista.Refresh();
    };
    llena(bench::Control<ctl::ListView>(ventana, "Lvw1"), QStringLiteral("FC"), false);
    llena(bench::Control<ctl::ListView>(ventana, "Lvw2"), QStringLiteral("CB"), true);
}

void BM_AplicacionAutomatica(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    bench::VentanaWorkbench ventana;
    ventana.Form_Load();
    ventana.show();
    for (auto _ : state) {
        state.PauseTiming();
        LlenaListas(ventana, n);
        state.ResumeTiming();
        const auto inicio = bench::Clock::now();
        ventana.Toolbar1_ButtonClick(QStringLiteral("AutoAplicacion"));
        gSegundos[n].push_back(bench::secondsSince(inicio));
        state.SetIterationTime(gSegundos[n].back());
    }
    if (!bench::Control<ctl::ListView>(ventana, "Lvw2").Checked(n)) state.SkipWithError("the last pair was not made");
}

// 1,000,000 application rows, 10,000 of them with the voucher FC 0001 00001234 A as origin.
void LlenaAplicaciones()
{
    ado::sqlite::Database archivo(schema::databasePath(gDatos->carpeta.path(), gDatos->base), false);
    const QString total = QString::number(kAplicacionesTotales);
    const QString cada = QString::number(kAplicacionesTotales / kAplicacionesDelComprobante);
    archivo.execScript(
        QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ") + total +
        QStringLiteral(
            ") INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,SUCURSAL_ORIGEN,"
            "NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) SELECT 'CLI' || (i % 500), 'CB', '0001', printf('%08d', i), "
            "'X', 'FC', CASE WHEN i % ") +
        cada + QStringLiteral(" = 0 THEN '0001' ELSE '0002' END, CASE WHEN i % ") + cada +
        QStringLiteral(" = 0 THEN '00001234' ELSE printf('%08d', i % 90000) END, 'A', (i % 1000) + 0.5 FROM c;"));
}

// What a careful program does to show the rows: both statements prepared once, each row's seven cells
// a side read by position (the amount with the session's two decimals and a decimal comma), and each
// grid handed all its cells at once.
class PisoAplicaciones {
public:
    PisoAplicaciones() : archivo_(schema::databasePath(gDatos->carpeta.path(), gDatos->base), false)
    {
        auto* disposicion = new QHBoxLayout(&ventana_);
        for (ctl::FlexGrid*& grilla : grillas_) {
            grilla = new ctl::FlexGrid(&ventana_);
            disposicion->addWidget(grilla);
        }
        ventana_.show();
        const char* const sentencias[2] = {
            "SELECT * FROM MV_APLICACION  WHERE MV_APLICACION.TCO_ORIGEN = ?1 AND MV_APLICACION.SUCURSAL_ORIGEN = ?2 "
            "AND MV_APLICACION.NUMERO_ORIGEN = ?3 AND MV_APLICACION.LETRA_ORIGEN = ?4",
            "SELECT * FROM MV_APLICACION  WHERE MV_APLICACION.TC = ?1 AND MV_APLICACION.SUCURSAL = ?2 "
            "AND MV_APLICACION.NUMERO = ?3 AND MV_APLICACION.LETRA = ?4"};
        for (int i = 0; i < 2; ++i)
            sqlite3_prepare_v3(archivo_.handle(), sentencias[i], -1, SQLITE_PREPARE_PERSISTENT, &sentencias_[i],
                               nullptr);
    }
    ~PisoAplicaciones()
    {
        for (sqlite3_stmt* s : sentencias_) sqlite3_finalize(s);
    }
    PisoAplicaciones(const PisoAplicaciones&) = delete;
    PisoAplicaciones& operator=(const PisoAplicaciones&) = delete;

    int Muestra(const char* tc, const char* sucursal, const char* numero, const char* letra)
    {
        constexpr int kColumnas = 7;
        std::vector<QString> izquierda(kColumnas);
        std::vector<QString> derecha(kColumnas);
        for (sqlite3_stmt* s : sentencias_) {
            sqlite3_reset(s);
            for (int p = 0; const char* valor : {tc, sucursal, numero, letra})
                sqlite3_bind_text(s, ++p, valor, -1, SQLITE_STATIC);
            // Columns of SELECT *: 0 ID, 2-5 destination, 6-9 origin, 11 IMPORTE.
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto texto = [s](int c) {
                    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                             sqlite3_column_bytes(s, c));
                };
                QString importe = QString::number(sqlite3_column_double(s, 11), 'f', 2);
                importe.replace(u'.', u',');
                const QString id = QString::number(sqlite3_column_int64(s, 0));
                for (const int c : {6, 7, 8, 9}) izquierda.push_back(texto(c));
                izquierda.insert(izquierda.end(), {importe, QString(), id});
                for (const int c : {2, 3, 4, 5}) derecha.push_back(texto(c));
                derecha.insert(derecha.end(), {importe, QString(), id});
            }
        }
        const int filas = static_cast<int>(izquierda.size()) / kColumnas + 1;  // and the empty last row
        izquierda.resize(static_cast<std::size_t>(filas) * kColumnas);
        derecha.resize(static_cast<std::size_t>(filas) * kColumnas);
        grillas_[0]->setContents(filas, kColumnas, std::move(izquierda));
        grillas_[1]->setContents(filas, kColumnas, std::move(derecha));
        return filas - 2;
    }

private:
    ado::sqlite::Database archivo_;
    QWidget ventana_;
    ctl::FlexGrid* grillas_[2] = {};
    sqlite3_stmt* sentencias_[2] = {};
};

void BM_AplicacionesDelComprobante(benchmark::State& state)
{
    bench::VentanaWorkbench ventana;
    ventana.Form_Load();
    ventana.show();
    PisoAplicaciones piso;
    int filasDelPiso = 0;
    int par = 0;
    for (auto _ : state) {
        double segundos = 0;
        bench::runPair(
            gConsulta, par++,
            [&] {
                const auto inicio = bench::Clock::now();
                ventana.MostrarDetalleDelComprobante(QStringLiteral("FC"), QStringLiteral("000100001234A"),
                                                     QStringLiteral("0"));
                return segundos = bench::secondsSince(inicio);
            },
            [&] {
                const auto inicio = bench::Clock::now();
                filasDelPiso = piso.Muestra("FC", "0001", "00001234", "A");
                return bench::secondsSince(inicio);
            });
        state.SetIterationTime(segundos);
    }
    state.counters["filas"] = bench::Control<ctl::FlexGrid>(ventana, "MSFlexGrid1").Rows() - 2;
    if (bench::Control<ctl::FlexGrid>(ventana, "MSFlexGrid1").Rows() - 2 != kAplicacionesDelComprobante ||
        filasDelPiso != kAplicacionesDelComprobante)
        state.SkipWithError("wrong number of rows");
}

BENCHMARK(BM_AplicacionAutomatica)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRepeticiones)
    ->UseManualTime();
BENCHMARK(BM_AplicacionesDelComprobante)->Unit(benchmark::kMillisecond)->Iterations(kParesConsulta)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    const bench::Arranque arranque(argc, argv);
    gDatos = std::make_unique<Datos>();
    schema::createDatabase(gDatos->carpeta.path(), gDatos->base);
    std::printf("Writing %d application rows...\n", kAplicacionesTotales);
    LlenaAplicaciones();
    AbreSesion();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The two sizes as alternating pairs, so load from other work falls on both alike.
    bench::PairedFigures tamanios;
    {
        bench::VentanaWorkbench ventana;
        ventana.Form_Load();
        ventana.show();
        const auto corrida = [&ventana](int n) {
            LlenaListas(ventana, n);
            const auto inicio = bench::Clock::now();
            ventana.Toolbar1_ButtonClick(QStringLiteral("AutoAplicacion"));
            return bench::secondsSince(inicio);
        };
        for (int par = 0; par < kRepeticiones; ++par)
            bench::runPair(
                tamanios, par, [&] { return corrida(10000); }, [&] { return corrida(5000); });
    }
    sesion::gDisplay().CartelCerrar();
    db::releaseGDB();
    gDatos.reset();

    std::printf("\nmedians of %d alternating pairs:\n", kRepeticiones);
    bench::printMilliseconds("matching 5,000 x 5,000 (goal < 500 ms)", tamanios.floorMedian());
    bench::printMilliseconds("matching 10,000 x 10,000", tamanios.programMedian());
    if (!tamanios.ratios.empty()) bench::printRatio("automatica_10k_vs_5k", tamanios.ratio());
    if (!gConsulta.ratios.empty()) {
        std::printf("medians of %zu paired runs:\n", gConsulta.ratios.size());
        bench::printMilliseconds("10,000 applications of 1,000,000 shown (< 100)", gConsulta.programMedian());
        bench::printMilliseconds("the same by hand on SQLite", gConsulta.floorMedian());
        bench::printRatio("aplicaciones_10k_de_1m", gConsulta.ratio());
    }
    return 0;
}
