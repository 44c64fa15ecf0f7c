// Loading a 300-line order as an invoice into a voucher window's grids (layout and every phase of the
// load), over stock-movement and application tables of 1,000,000 rows each, against the same
// statements (captured from a load) run through plain SQLite: prepared, every field read by position.
// Paired runs, median of each.
#include "SchemaLoader.h"
#include "db/DB_Dll.h"
#include "lots/EnlaceComprobantes.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/MedidaTexto.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/SessionState.h"
#include "voucher_detail/EnlaceComprobantes.h"
#include "vouchers/ClsCmnCptes.h"

#include "PairedRuns.h"
#include "SesionBench.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kLineas = 300;
constexpr int kFilasGrandes = 1000000;
constexpr int kRuns = 5;

struct Datos {
    QTemporaryDir carpeta;
    QString base = QStringLiteral("BENCH");
    QString archivo() const { return carpeta.path() + u'/' + base + QStringLiteral(".sqlite"); }
};
std::unique_ptr<Datos> gDatos;
bench::PairedFigures gCifras;
std::vector<QString> gSentencias;  // SQLite texts of one load, in order
long gFilasGrilla = 0;
long gFilasPiso = 0;

// The order (300 lines of 300 articles, partly delivered), 100,000 lines of other orders, and
// 1,000,000 stock movements and 1,000,000 applied quantities of other vouchers. Built in SQL so the
// set-up takes seconds.
void LlenaDatos()
{
    ado::sqlite::Database db(gDatos->archivo(), false);
    db.execScript(QStringLiteral(R"(
BEGIN;
INSERT INTO V_TA_CPTE (CODIGO, SISTEMA) VALUES ('NP', 'Ventas'), ('FC', 'Ventas'), ('RM', 'Ventas');
INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'PIVA', '21'), ('DATOS', 'CONDIVA', '1');
INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('01', 'Reventa');
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999)
INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, idTipo, Presentacion, TasaIVA, Costo, CodigoBarra)
SELECT printf('ART%05d', i), printf('Articulo %d', i), 'UN', '01', 'Caja', 21, 10 + i % 50, printf('779%09d', i) FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999)
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO, CONIVA)
SELECT '   1', 'V', printf('ART%05d', i), 100 + i % 50, i % 2 FROM n;
INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, IdReparto, CondicionIva, Cotizacion)
VALUES ('NP', '0001', '00000001', 'A', '1101', '2024-03-01', -1, '1', 1);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, Secuencia, Descripcion, Cantidad, IdUnidad, IdUnidadBase,
                              idLista, importe, Importe_S_IVA, AlicIVA, Impuestos, Costo, Total, TotalFinal, Cant_BL)
SELECT 'NP', '000100000001A', printf('ART%05d', i), i + 1, printf('Articulo %d', i), 1 + i % 20, 'UN', 'UN',
       '1', 121, 100, 21, 0, 50, 100 * (1 + i % 20), 121 * (1 + i % 20), 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, Cantidad, IdUnidad, importe, Total)
SELECT 'NP', printf('0002%08dA', i / 20), printf('ART%05d', i % 3000), 1 + i % 7, 'UN', 10, 10 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999)
INSERT INTO V_MV_Stock (TC, IdComprobante, TC_Origen, IdComprobante_Origen, IdArticulo, Cantidad)
SELECT 'RM', printf('0003%08dR', i / 10),
       'NP', CASE WHEN i % 3000 < 150 AND i < 3000 THEN '000100000001A' ELSE printf('0002%08dA', i % 5000) END,
       printf('ART%05d', i % 3000), -1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999)
INSERT INTO V_MV_INSUMOS_APLICACION (TCO_ORIGEN, IdComprobanteOrigen, IdArticulo, Cantidad)
SELECT CASE i % 2 WHEN 0 THEN 'RM' ELSE 'NP' END, printf('0002%08dA', i % 5000), printf('ART%05d', i % 3000), 1 FROM n;
COMMIT;
ANALYZE;
)"));
}

void AbreSesion()
{
    bench::AbreBase(gDatos->carpeta.path(), gDatos->base);
    db::gDB().gEsAdmin = true;
    sesion::SessionState& s = sesion::session();
    s.gUsuarioActual = QStringLiteral("DEMO");
    s.gUsuarioAdministrador = true;
    s.gCantidadDecimales = QStringLiteral("2");
    s.gUnidadKG = QStringLiteral("KG");
    s.gUnidadBL = QStringLiteral("BL");
    s.gUnidadM3 = QStringLiteral("M3");
    lots::EnlazaClsCmnCptes();
    voucher_detail::EnlazaClsCmnCptes();
}

// The host window: its four grids and edit boxes, shown as a user sees them.
struct Ventana {
    QWidget ventana;
    ctl::FlexGrid tareas{&ventana}, articulos{&ventana}, otros{&ventana}, totales{&ventana};
    QLineEdit TxtEdit{&ventana}, txtEdit2{&ventana}, txtEdit3{&ventana};
    ctl::MedidaVentana medida{ventana};
    vouchers::ClsCmnCptes clase;

    Ventana()
    {
        ventana.resize(1200, 700);
        articulos.resize(1100, 400);
        ventana.show();
    }
    // Lays the grids out and loads the order as an invoice.
    void carga()
    {
        clase.InicializaGrids(&tareas, &articulos, &otros, &TxtEdit, &txtEdit2, &txtEdit3, &medida,
                              QStringLiteral("FC"), &totales);
        short reparto = 0;
        QString letra = QStringLiteral("A");
        clase.AsignarDatosComprobante(QStringLiteral("NP"), QStringLiteral("000100000001A"), QStringLiteral("0"),
                                      &tareas, &articulos, &otros, true, nullptr, false, QString(), reparto, false,
                                      QString(), QStringLiteral("FC"), letra, false, QString());
    }
};

// What SQLite compiles during one load: the floor runs exactly these texts.
void CapturaSentencias(Ventana& v)
{
    std::mutex m;
    ado::sqlite::setCompileObserver([&](const QString& texto) {
        const std::lock_guard lock(m);
        gSentencias.push_back(texto);
    });
    v.carga();
    ado::sqlite::setCompileObserver({});
}

// The floor: the captured statements on a plain SQLite handle (with the collation and functions they
// call), each prepared and stepped, every column of every row read by position as text or number.
double Piso(sqlite3* db)
{
    const auto inicio = bench::Clock::now();
    long filas = 0;
    for (const QString& texto : gSentencias) {
        const QByteArray sql = texto.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) continue;
        const int columnas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++filas;
            for (int c = 0; c < columnas; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
                case SQLITE_TEXT: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    QString s = QString::fromUtf8(t, sqlite3_column_bytes(st, c));
                    benchmark::DoNotOptimize(s);
                    break;
                }
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
    }
    gFilasPiso = filas;
    return bench::secondsSince(inicio);
}

// With BENCH_SENTENCIAS=1: the captured statements' own times on plain SQLite, summed by the text's
// first 90 characters, the slowest first; this is how a statement that grows with the tables shows.
void InformaSentencias(sqlite3* db)
{
    std::map<QString, std::pair<double, int>> porTexto;
    for (const QString& texto : gSentencias) {
        const QByteArray sql = texto.toUtf8();
        sqlite3_stmt* st = nullptr;
        const auto inicio = bench::Clock::now();
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(st) == SQLITE_ROW) {}
        sqlite3_finalize(st);
        auto& [segundos, veces] = porTexto[texto.left(90)];
        segundos += bench::secondsSince(inicio);
        ++veces;
    }
    // The ordered-quantity reads once more over the former grouped form of their view, which SQLite
    // cannot filter before grouping on these case-blind keys: the whole line table per read.
    const char* agrupada = "CREATE TEMP VIEW VT_CONS2_AGRUPADA AS SELECT TC, IdComprobante AS IDCOMPROBANTE, "
                           "IdArticulo AS IDARTICULO, SUM(Cantidad) AS Cantidad FROM V_MV_CPTEINSUMOS "
                           "GROUP BY TC, IdComprobante, IdArticulo";
    if (sqlite3_exec(db, agrupada, nullptr, nullptr, nullptr) == SQLITE_OK) {
        int veces = 0;
        const auto inicio = bench::Clock::now();
        for (const QString& texto : gSentencias) {
            if (!texto.contains(QStringLiteral("VT_V_MV_CPTEINSUMOS_CONS2"))) continue;
            const QByteArray sql =
                QString(texto)
                    .replace(QStringLiteral("VT_V_MV_CPTEINSUMOS_CONS2"), QStringLiteral("VT_CONS2_AGRUPADA"))
                    .toUtf8();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
                continue;
            while (sqlite3_step(st) == SQLITE_ROW) {}
            sqlite3_finalize(st);
            ++veces;
        }
        std::printf("  %9.1f ms  %dx the same reads over the former grouped view\n", bench::secondsSince(inicio) * 1e3,
                    veces);
        sqlite3_exec(db, "DROP VIEW VT_CONS2_AGRUPADA", nullptr, nullptr, nullptr);
    }
    std::vector<std::pair<double, QString>> orden;
    for (const auto& [texto, cifras] : porTexto)
        orden.emplace_back(cifras.first, QString::number(cifras.second) + QStringLiteral("x ") + texto);
    std::sort(orden.rbegin(), orden.rend());
    for (std::size_t i = 0; i < std::min<std::size_t>(12, orden.size()); ++i)
        std::printf("  %9.1f ms  %s\n", orden[i].first * 1e3, orden[i].second.toUtf8().constData());
}

void BM_CargaComprobante(benchmark::State& state)
{
    Ventana v;
    CapturaSentencias(v);
    ado::sqlite::Database plano(gDatos->archivo(), false);
    if (qEnvironmentVariableIntValue("BENCH_SENTENCIAS") == 1) InformaSentencias(plano.handle());
    int par = 0;
    for (auto _ : state) {
        double programa = 0;
        bench::runPair(
            gCifras, par++,
            [&] {
                const auto inicio = bench::Clock::now();
                v.carga();
                programa = bench::secondsSince(inicio);
                gFilasGrilla = v.articulos.Rows();
                return programa;
            },
            [&] { return Piso(plano.handle()); });
        state.SetIterationTime(programa);
    }
}

BENCHMARK(BM_CargaComprobante)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    const bench::Arranque arranque(argc, argv);
    gDatos = std::make_unique<Datos>();
    schema::createDatabase(gDatos->carpeta.path(), gDatos->base);
    LlenaDatos();
    AbreSesion();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::releaseGDB();
    gDatos.reset();
    if (gCifras.floor.empty()) return 0;
    const auto minmax = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return std::pair{v.front(), v.back()};
    };
    const auto [pMin, pMax] = minmax(gCifras.program);
    const auto [fMin, fMax] = minmax(gCifras.floor);
    std::printf(
        "\n%d-line order loaded as an invoice over 1,000,000-row stock and application tables, %zu paired runs\n",
        kLineas, gCifras.program.size());
    std::printf("  plain SQLite, %zu captured statements (%ld rows)   min %7.1f  median %7.1f  max %7.1f ms\n",
                gSentencias.size(), gFilasPiso, fMin * 1e3, gCifras.floorMedian() * 1e3, fMax * 1e3);
    std::printf("  layout and load into the window's grids (%ld rows)  min %7.1f  median %7.1f  max %7.1f ms  "
                "(target under 1000 ms)\n",
                gFilasGrilla, pMin * 1e3, gCifras.programMedian() * 1e3, pMax * 1e3);
    std::printf("RATIO carga_comprobante_300 %.2f\n", gCifras.ratio());
    return 0;
}
