// Loading a 300-line order as an invoice into a voucher window's grids (layout and every phase of the
// load), over stock-movement and application tables of 1,000,000 rows each, against the floor a careful
// hand-written program would have: the same statements (captured from a load) on a bare SQLite handle,
// each statement's shape prepared once before the runs and its values bound on every run, every field
// read by position, and the rows the window shows put into plain Qt table views. Paired runs on the one
// thread (pin the process with taskset so both sides share a core), the median of each. Each side starts
// with the event loop emptied outside its figure, so that neither pays for the repaint the other left
// queued (the floor's views asked for one after every run, which the window's load then painted);
// the repaint after each side's run is in neither figure.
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

#include <QAbstractTableModel>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace {

constexpr int kLineas = 300;
constexpr int kFilasGrandes = 1000000;
constexpr int kRuns = 15;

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
std::size_t gFormas = 0;  // shapes the floor prepared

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

// ---- The floor ---------------------------------------------------------------------------------

// One captured statement as a careful program sends it: a shape (the text with every text literal
// made a parameter) prepared once, and the values it binds.
struct SentenciaPlana {
    sqlite3_stmt* forma = nullptr;
    std::vector<QByteArray> valores;
};

// The text with each '...' literal replaced by "?", the literals' values (quotes undoubled) into
// `valores`. Literals inside brackets or double quotes are names and stay.
QString Parametriza(const QString& texto, std::vector<QByteArray>& valores)
{
    QString forma;
    forma.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'"' || c == u'[') {
            const QChar cierre = c == u'[' ? QChar(u']') : c;
            const qsizetype fin = texto.indexOf(cierre, i + 1);
            const qsizetype hasta = fin < 0 ? texto.size() - 1 : fin;
            forma += texto.mid(i, hasta - i + 1);
            i = hasta;
            continue;
        }
        if (c != u'\'') {
            forma += c;
            continue;
        }
        QString valor;
        qsizetype j = i + 1;
        for (; j < texto.size(); ++j) {
            if (texto[j] != u'\'') {
                valor += texto[j];
            } else if (j + 1 < texto.size() && texto[j + 1] == u'\'') {
                valor += u'\'';
                ++j;
            } else {
                break;
            }
        }
        valores.push_back(valor.toUtf8());
        forma += u'?';
        i = j;
    }
    return forma;
}

// The prepared shapes, kept for all runs, and the load's statements over them.
struct PisoPreparado {
    std::unordered_map<QString, sqlite3_stmt*> formas;
    std::vector<SentenciaPlana> sentencias;

    void prepara(sqlite3* db)
    {
        for (const QString& texto : gSentencias) {
            SentenciaPlana s;
            QString forma = Parametriza(texto, s.valores);
            auto it = formas.find(forma);
            if (it == formas.end()) {
                const QByteArray sql = forma.toUtf8();
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
                    // A shape SQLite will not take with parameters is prepared as written.
                    s.valores.clear();
                    forma = texto;
                    const QByteArray tal = texto.toUtf8();
                    if (sqlite3_prepare_v2(db, tal.constData(), static_cast<int>(tal.size()), &st, nullptr) !=
                        SQLITE_OK)
                        continue;
                }
                it = formas.emplace(forma, st).first;
            }
            s.forma = it->second;
            sentencias.push_back(std::move(s));
        }
    }
    ~PisoPreparado()
    {
        for (const auto& [forma, st] : formas) sqlite3_finalize(st);
    }
};

// A plain table model over the texts of a grid, as a hand-written window would keep them.
class ModeloPlano : public QAbstractTableModel {
public:
    void llena(int filas, int columnas, const std::vector<QString>& textos)
    {
        beginResetModel();
        filas_ = filas;
        columnas_ = columnas;
        textos_.assign(textos.begin(), textos.end());
        endResetModel();
    }
    int rowCount(const QModelIndex& padre) const override { return padre.isValid() ? 0 : filas_; }
    int columnCount(const QModelIndex& padre) const override { return padre.isValid() ? 0 : columnas_; }
    QVariant data(const QModelIndex& i, int rol) const override
    {
        if (rol != Qt::DisplayRole || !i.isValid()) return {};
        return textos_[static_cast<std::size_t>(i.row() * columnas_ + i.column())];
    }

private:
    int filas_ = 0;
    int columnas_ = 0;
    std::vector<QString> textos_;
};

// What the window shows after a load, grid by grid: the floor puts the same rows into its views.
struct GrillaCapturada {
    int filas = 0;
    int columnas = 0;
    std::vector<QString> textos;
};
std::vector<GrillaCapturada> gGrillas;

void CapturaGrillas(const std::vector<const ctl::FlexGrid*>& grillas)
{
    gGrillas.clear();
    for (const ctl::FlexGrid* g : grillas) {
        GrillaCapturada c{g->Rows(), g->Cols(), {}};
        c.textos.reserve(static_cast<std::size_t>(c.filas * c.columnas));
        for (int f = 0; f < c.filas; ++f)
            for (int k = 0; k < c.columnas; ++k) c.textos.push_back(g->TextMatrix(f, k));
        gGrillas.push_back(std::move(c));
    }
}

// The floor's window: a plain table view per grid.
struct VentanaPlana {
    QWidget ventana;
    std::vector<std::unique_ptr<ModeloPlano>> modelos;
    std::vector<std::unique_ptr<QTableView>> vistas;

    VentanaPlana()
    {
        ventana.resize(1200, 700);
        for (std::size_t i = 0; i < gGrillas.size(); ++i) {
            modelos.push_back(std::make_unique<ModeloPlano>());
            vistas.push_back(std::make_unique<QTableView>(&ventana));
            vistas.back()->setModel(modelos.back().get());
        }
        ventana.show();
    }
};

// One run of the floor: every statement of the load bound and stepped, every column of every row
// read by position as text or number, then the rows into the plain views.
double Piso(const PisoPreparado& piso, VentanaPlana& ventana)
{
    bench::AtiendeEventosPendientes();
    const auto inicio = bench::Clock::now();
    long filas = 0;
    for (const SentenciaPlana& s : piso.sentencias) {
        sqlite3_stmt* st = s.forma;
        sqlite3_reset(st);
        for (std::size_t i = 0; i < s.valores.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), s.valores[i].constData(),
                              static_cast<int>(s.valores[i].size()), SQLITE_STATIC);
        const int columnas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++filas;
            for (int c = 0; c < columnas; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
                case SQLITE_TEXT: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    QString texto = QString::fromUtf8(t, sqlite3_column_bytes(st, c));
                    benchmark::DoNotOptimize(texto);
                    break;
                }
                default: break;
                }
            }
        }
    }
    for (std::size_t i = 0; i < gGrillas.size(); ++i) {
        const GrillaCapturada& g = gGrillas[i];
        ventana.modelos[i]->llena(g.filas, g.columnas, g.textos);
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

// With BENCH_REPETIDAS=1: the texts one load sends more than once, the most repeated first.
void InformaRepetidas()
{
    std::map<QString, int> veces;
    for (const QString& texto : gSentencias) ++veces[texto];
    std::vector<std::pair<int, QString>> orden;
    for (const auto& [texto, n] : veces)
        if (n > 1) orden.emplace_back(n, texto);
    std::sort(orden.rbegin(), orden.rend());
    std::printf("  %zu texts sent more than once\n", orden.size());
    for (std::size_t i = 0; i < std::min<std::size_t>(12, orden.size()); ++i)
        std::printf("  %4dx %s\n", orden[i].first, orden[i].second.left(160).toUtf8().constData());
}

void BM_CargaComprobante(benchmark::State& state)
{
    Ventana v;
    CapturaSentencias(v);
    CapturaGrillas({&v.tareas, &v.articulos, &v.otros, &v.totales});
    ado::sqlite::Database plano(gDatos->archivo(), false);
    if (qEnvironmentVariableIntValue("BENCH_SENTENCIAS") == 1) InformaSentencias(plano.handle());
    if (qEnvironmentVariableIntValue("BENCH_REPETIDAS") == 1) InformaRepetidas();
    // With BENCH_VOLCADO=<file>: the load's statements, one a line, in the order they were sent.
    if (const QString volcado = qEnvironmentVariable("BENCH_VOLCADO"); !volcado.isEmpty()) {
        if (FILE* f = std::fopen(volcado.toLocal8Bit().constData(), "w")) {
            for (const QString& texto : gSentencias) std::fprintf(f, "%s\n", texto.simplified().toUtf8().constData());
            std::fclose(f);
        }
    }
    // With BENCH_PERFIL=N: N loads alone first, for a profiler attached once "perfil" is printed
    // (BENCH_PERFIL_ESPERA=S waits S seconds before them, for one that takes a while to attach;
    // BENCH_PERFIL_SOLO=1 ends the run after them).
    if (const int perfil = qEnvironmentVariableIntValue("BENCH_PERFIL"); perfil > 0) {
        std::fprintf(stderr, "perfil\n");
        std::this_thread::sleep_for(std::chrono::seconds(qEnvironmentVariableIntValue("BENCH_PERFIL_ESPERA")));
        for (int i = 0; i < perfil; ++i) {
            bench::AtiendeEventosPendientes();
            const auto inicio = bench::Clock::now();
            v.carga();
            std::fprintf(stderr, "carga %.1f ms\n", bench::secondsSince(inicio) * 1e3);
        }
        if (qEnvironmentVariableIntValue("BENCH_PERFIL_SOLO") == 1) {
            state.SkipWithError("only the profiled loads");
            return;
        }
    }
    PisoPreparado piso;
    piso.prepara(plano.handle());
    VentanaPlana ventanaPlana;
    gFormas = piso.formas.size();
    if (piso.sentencias.size() != gSentencias.size())
        std::fprintf(stderr, "the floor could not prepare %zu of the load's statements\n",
                     gSentencias.size() - piso.sentencias.size());
    int par = 0;
    for (auto _ : state) {
        double programa = 0;
        bench::runPair(
            gCifras, par++,
            [&] {
                bench::AtiendeEventosPendientes();
                const auto inicio = bench::Clock::now();
                v.carga();
                programa = bench::secondsSince(inicio);
                gFilasGrilla = v.articulos.Rows();
                return programa;
            },
            [&] { return Piso(piso, ventanaPlana); });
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
    std::set<QString> distintas(gSentencias.begin(), gSentencias.end());
    std::printf("  plain SQLite and Qt views, %zu captured statements (%zu distinct, %zu shapes prepared once; %ld "
                "rows)   min %7.1f  median %7.1f  max %7.1f ms\n",
                gSentencias.size(), distintas.size(), gFormas, gFilasPiso, fMin * 1e3, gCifras.floorMedian() * 1e3,
                fMax * 1e3);
    std::printf("  layout and load into the window's grids (%ld rows)  min %7.1f  median %7.1f  max %7.1f ms  "
                "(target under 1000 ms)\n",
                gFilasGrilla, pMin * 1e3, gCifras.programMedian() * 1e3, pMax * 1e3);
    std::printf("RATIO carga_comprobante_300 %.2f\n", gCifras.ratio());
    return 0;
}
