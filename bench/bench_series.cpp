// Opening the lot and serial dialog in exit mode for an article with 10,000 serials in stock, 2,000 of
// them held by the voucher's other lines: the dialog (stock read through the database object, other
// lines' lists, spread, widths, shown) against a floor that runs the same stock query through sqlite3
// and fills a plain table model with the same rows, shown in a table view. Paired runs, the median of
// the pairs' ratios; prints RATIO dialogo_series_10k. Also times taking a 5,000-serial list apart
// piece by piece, as the stock posting does.
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "db/DB_Dll.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/PideSerieLote.h"
#include "lots/SeriesLotes.h"
#include "platform/controls/FlexGrid.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/SessionState.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::ejecuta;

constexpr int Series = 10000;
constexpr int Tomadas = 2000;
constexpr int Piezas = 5000;
std::unique_ptr<QTemporaryDir> gDir;
const QString Base = QStringLiteral("BENCH");
const QString Articulo = QStringLiteral("SERIE-BENCH");

QString serie(int i) { return QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')); }

void llena(const QString& ruta)
{
    ado::sqlite::Database db(ruta, false);
    ejecuta(db.handle(), "BEGIN");
    ejecuta(db.handle(), "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, USASERIE) VALUES "
                         "('SERIE-BENCH', 'Articulo con series', 'UN', 1)");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "INSERT INTO STK_SERIES_Y_LOTES (IDARTICULO, IDDEPOSITO, NROSERIE, CANTIDAD) "
                       "VALUES ('SERIE-BENCH', '   1', ?1, 1)",
                       -1, &st, nullptr);
    for (int i = 1; i <= Series; ++i) {
        const QByteArray s = serie(i).toUtf8();
        sqlite3_bind_text(st, 1, s.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ejecuta(db.handle(), "COMMIT");
    ejecuta(db.handle(), "ANALYZE");
}

void abre()
{
    if (db::gDB().gOpenFlag) return;
    bench::AbreBase(gDir->path(), Base);
    sesion::session().gUsuarioActual = QStringLiteral("BENCH");
}

// The voucher's article grid: four other lines of the article holding 500 serials each.
std::unique_ptr<ctl::FlexGrid> grillaComprobante()
{
    auto grilla = std::make_unique<ctl::FlexGrid>();
    grilla->setCols(30);
    grilla->setRows(5);
    for (int linea = 1; linea <= 4; ++linea) {
        QString lotes = QStringLiteral("|");
        QString cantidades = QStringLiteral("|");
        for (int i = 0; i < Tomadas / 4; ++i) {
            lotes += lots::kUnion + serie((linea - 1) * (Tomadas / 4) + i + 1) + lots::kMarca;
            cantidades += QStringLiteral("1|");
        }
        grilla->setTextMatrix(linea, 0, Articulo);
        grilla->setTextMatrix(linea, 24, lotes);
        grilla->setTextMatrix(linea, 25, cantidades);
    }
    return grilla;
}

// The program: the dialog as PideSerieLote_Salidas loads it, shown and painted, then destroyed.
double abreDialogo(const ctl::FlexGrid& grilla)
{
    const auto inicio = bench::Clock::now();
    {
        lots::FrmCargaLotesySeries dialogo;
        dialogo.Cantidad = 3;
        dialogo.Articulo = Articulo;
        dialogo.EsConsultaDeSerieLote = true;
        dialogo.EsSerie = true;
        dialogo.Deposito = QStringLiteral("   1");
        QString lotes;
        QString cantidades;
        lots::CuentaLotesEnGrilla(grilla, Articulo, lotes, cantidades);
        dialogo.LotesExistentes = lotes;
        dialogo.SeriesExistentes = cantidades;
        dialogo.CargaDatos();
        dialogo.MostrarForm = true;
        dialogo.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialogo.MSFlexGrid1->Rows());
    }
    return bench::secondsSince(inicio);
}

class ModeloPlano : public QAbstractTableModel {
public:
    ModeloPlano(std::vector<QString> celdas, int filas) : celdas_(std::move(celdas)), filas_(filas) {}
    int rowCount(const QModelIndex& = {}) const override { return filas_; }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        return celdas_[static_cast<std::size_t>(i.row()) * 4 + i.column()];
    }

private:
    std::vector<QString> celdas_;
    int filas_;
};

// The floor: the same stock query prepared on sqlite3, the same rows in a plain model, shown.
double piso(sqlite3* db)
{
    const auto inicio = bench::Clock::now();
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT NROLOTE, NROSERIE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ?1 AND "
                           "CANTIDAD > 0 AND IDDEPOSITO = ?2 ORDER BY NROLOTE, NROSERIE",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "SERIE-BENCH", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "   1", -1, SQLITE_STATIC);
        std::vector<QString> celdas{QStringLiteral("LOTE"), QStringLiteral("SERIE"), QStringLiteral("CANT. STOCK"),
                                    QStringLiteral("CANT. ")};
        int filas = 1;
        while (sqlite3_step(st) == SQLITE_ROW) {
            celdas.emplace_back();
            celdas.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).trimmed());
            celdas.emplace_back();
            celdas.push_back(QStringLiteral("0"));
            ++filas;
        }
        sqlite3_finalize(st);
        QDialog ventana;
        auto* vista = new QTableView(&ventana);
        auto* disposicion = new QVBoxLayout(&ventana);
        disposicion->addWidget(vista);
        ModeloPlano modelo(std::move(celdas), filas);
        vista->setModel(&modelo);
        ventana.resize(640, 420);
        ventana.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(modelo.rowCount());
        vista->setModel(nullptr);
    }
    return bench::secondsSince(inicio);
}

// The posting's walk: the piece count, then item k of both lists for every piece.
double desarma(const QString& lotes, const QString& cantidades)
{
    const auto inicio = bench::Clock::now();
    const long piezas = lots::Cuenta_Series_Lotes(QString(), lotes, true);
    long largo = 0;
    for (long k = 1; k <= piezas; ++k)
        largo += lots::ExtraeSerieLote(lotes, k).size() + lots::ExtraeSerieLote(cantidades, k).size();
    benchmark::DoNotOptimize(largo);
    return bench::secondsSince(inicio);
}

void BM_DialogoSeries(benchmark::State& state)
{
    const auto grilla = grillaComprobante();
    for (auto _ : state) benchmark::DoNotOptimize(abreDialogo(*grilla));
}
BENCHMARK(BM_DialogoSeries)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    const bench::Arranque arranque(argc, argv, bench::Entorno::Simple);
    gDir = std::make_unique<QTemporaryDir>();
    const QTemporaryDir& dir = *gDir;
    std::printf("Writing %d serials...\n", Series);
    schema::createDatabase(dir.path(), Base);
    llena(schema::databasePath(dir.path(), Base));
    abre();
    ado::sqlite::Database crudo(schema::databasePath(dir.path(), Base), false);
    const auto grilla = grillaComprobante();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int Pares = 15;
    bench::PairedFigures dialogo;
    for (int par = 0; par < Pares; ++par)
        bench::runPair(
            dialogo, par, [&] { return abreDialogo(*grilla); }, [&] { return piso(crudo.handle()); });

    // A 5,000-serial line as the exit dialog writes it: lot-and-serial items and their quantities.
    QString lotes = QStringLiteral("|");
    QString cantidades = QStringLiteral("|");
    for (int i = 1; i <= Piezas; ++i) {
        lotes += lots::kUnion + serie(i) + lots::kMarca;
        cantidades += QStringLiteral("1|");
    }
    std::vector<double> tiempos;
    for (int i = 0; i < 15; ++i) tiempos.push_back(desarma(lotes, cantidades));

    std::printf("\n%d pairs, medians:\n", Pares);
    bench::printMilliseconds("lot dialog, exit mode, 10,000 serials (program)", dialogo.programMedian());
    bench::printMilliseconds("same query into a plain model (floor)", dialogo.floorMedian());
    bench::printMilliseconds("taking apart a 5,000-serial line", bench::median(tiempos));
    bench::printRatio("dialogo_series_10k", dialogo.ratio());
    db::releaseGDB();
    return 0;
}
