// The paged grid at a million rows: loading page 500 of 1,000,000 rows against page 5 of 10,000
// rows (same page size), and the workbook export of 2,000 x 10 cells against a bare libxlsxwriter
// loop that converts and writes the same cells. Paired runs; the medians give the ratios.
#include "db/DB_Dll.h"
#include "grid/ModExportarExcel.h"
#include "grid/VxDbGridUDB.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/controls/FlexGrid.h"
#include "platform/maker/Equipo.h"
#include "session/Dll_Display.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Datos {
    QTemporaryDir carpeta;
    std::unique_ptr<grid::VxDbGridUDB> grande;  // 1,000,000 rows
    std::unique_ptr<grid::VxDbGridUDB> chica;   // 10,000 rows
    std::unique_ptr<ctl::FlexGrid> exportada;   // 2,001 x 10
};
std::unique_ptr<Datos> gDatos;

void CreaTabla(const QString& archivo, int filas)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(archivo).constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE T_GRILLA (ID INTEGER PRIMARY KEY, CODIGO VARCHAR(15), "
                 "DESCRIPCION VARCHAR(60), IMPORTE MONEY, FECHA DATETIME); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO T_GRILLA (ID, CODIGO, DESCRIPCION, IMPORTE, FECHA) VALUES (?, ?, ?, ?, ?)", -1,
                       &st, nullptr);
    for (int i = 1; i <= filas; ++i) {
        const QByteArray codigo = QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        const QByteArray descripcion = QStringLiteral("Fila número %1").arg(i).toUtf8();
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, descripcion.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, (i % 10000) / 4.0);
        sqlite3_bind_text(st, 5, "2024-03-05T10:00:00", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::unique_ptr<grid::VxDbGridUDB> Grilla(const QString& base)
{
    auto g = std::make_unique<grid::VxDbGridUDB>();
    g->LeePropiedades(grid::BolsaPropiedades());  // page size 5
    g->FijaParametrosConexion({QStringLiteral("sqlite:") + gDatos->carpeta.path(), base, base, base, {}});
    g->setSql(QStringLiteral("SELECT CODIGO, DESCRIPCION, IMPORTE, FECHA FROM T_GRILLA ORDER BY ID"));
    g->resize(900, 500);
    g->show();
    g->LoadVxDBGrid();
    return g;
}

// One page load, alternating between two neighbouring pages so every call reads the database.
void CargaPagina(grid::VxDbGridUDB& g, qint64 pagina, bool& alterna)
{
    alterna = !alterna;
    g.CargarPagina(alterna ? pagina : pagina + 1);
}

std::unique_ptr<ctl::FlexGrid> GrillaExportada()
{
    auto g = std::make_unique<ctl::FlexGrid>();
    const int filas = 2001;
    const int cols = 10;
    std::vector<QString> celdas;
    celdas.reserve(static_cast<std::size_t>(filas) * cols);
    for (int c = 0; c < cols; ++c) celdas.push_back(QStringLiteral("COL%1").arg(c));
    for (int r = 1; r < filas; ++r) {
        celdas.push_back(QString::number(r));
        celdas.push_back(QStringLiteral("C%1").arg(r, 8, 10, QLatin1Char('0')));
        celdas.push_back(QStringLiteral("Descripción de la fila %1").arg(r));
        celdas.push_back(QStringLiteral("%1,%2").arg(r * 3).arg(r % 100, 2, 10, QLatin1Char('0')));
        celdas.push_back(QStringLiteral("%1/03/2024").arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        celdas.push_back(QStringLiteral("FC"));
        celdas.push_back(QStringLiteral("0001%1A").arg(r, 8, 10, QLatin1Char('0')));
        celdas.push_back(QStringLiteral("-%1,50").arg(r));
        celdas.push_back(QStringLiteral("ANA|ana|PC1"));
        celdas.push_back(QStringLiteral("A"));
    }
    g->setContents(filas, cols, std::move(celdas));
    for (int c = 0; c < cols; ++c) g->setColWidth(c, 1200);
    return g;
}

// The careful hand-written program: the same cells, read from the grid, converted with the same rules
// (positive amounts to numbers, day-first dates to dates) and written in constant-memory mode.
void ExportacionDesnuda(const ctl::FlexGrid& g, const QString& archivo)
{
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    const QByteArray ruta = QFile::encodeName(archivo);
    lxw_workbook* libro = workbook_new_opt(ruta.constData(), &opciones);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    const QLocale local(QLocale::Spanish, QLocale::Argentina);
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Cols(); ++c) {
            const QString t = g.TextMatrix(r, c).trimmed();
            bool esNumero = false;
            const double n = local.toDouble(t, &esNumero);
            const auto fila = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            if (r > 0 && esNumero && n > 0) {
                worksheet_write_number(hoja, fila, col, n, nullptr);
                continue;
            }
            const QDate d = t.indexOf(u'/') >= 2 ? QDate::fromString(t, QStringLiteral("dd/MM/yyyy")) : QDate();
            if (r > 0 && d.isValid()) {
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(hoja, fila, col, &dt, fecha);
                continue;
            }
            const QByteArray utf8 = t.toUtf8();
            worksheet_write_string(hoja, fila, col, utf8.constData(), nullptr);
        }
    }
    workbook_close(libro);
}

double Segundos(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Paired runs: each round times both sides back to back.
std::pair<double, double> Pareado(int rondas, const std::function<void()>& a, const std::function<void()>& b)
{
    std::vector<double> ta;
    std::vector<double> tb;
    for (int i = 0; i < rondas; ++i) {
        ta.push_back(Segundos(a));
        tb.push_back(Segundos(b));
    }
    return {Mediana(ta), Mediana(tb)};
}

void BM_Pagina500De1M(benchmark::State& state)
{
    bool alterna = false;
    for (auto _ : state) CargaPagina(*gDatos->grande, 500, alterna);
}
void BM_Pagina5De10k(benchmark::State& state)
{
    bool alterna = false;
    for (auto _ : state) CargaPagina(*gDatos->chica, 5, alterna);
}
void BM_ExportacionGrilla(benchmark::State& state)
{
    for (auto _ : state) {
        const QString archivo =
            grid::ExportaExcelHFlexGrid(*gDatos->exportada, false, QString(), QString(), -1, -1, -1);
        QFile::remove(archivo);
    }
}
void BM_ExportacionDesnuda(benchmark::State& state)
{
    const QString archivo = gDatos->carpeta.filePath(QStringLiteral("desnuda.xlsx"));
    for (auto _ : state) ExportacionDesnuda(*gDatos->exportada, archivo);
}

BENCHMARK(BM_Pagina500De1M)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Pagina5De10k)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ExportacionGrilla)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportacionDesnuda)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    zz::Equipo::FijaLanzador(
        {[](const QUrl&) { return true; }, [](const QString&, const QStringList&, const QString&) { return true; }});
    gDatos = std::make_unique<Datos>();
    grid::FijaCarpetaExportacion(gDatos->carpeta.path());
    std::printf("Building tables of 1,000,000 and 10,000 rows...\n");
    CreaTabla(QDir(gDatos->carpeta.path()).filePath(QStringLiteral("GRANDE.sqlite")), 1000000);
    CreaTabla(QDir(gDatos->carpeta.path()).filePath(QStringLiteral("CHICA.sqlite")), 10000);
    // The session's connection, on which the grid's administrator check looks for the users table.
    db::DB_Dll& compartida = db::gDB();
    compartida.gServidor = QStringLiteral("sqlite:") + gDatos->carpeta.path();
    compartida.gDBName = QStringLiteral("CHICA");
    compartida.OpenServerADODB(false, 3, QString(), false, false);
    gDatos->grande = Grilla(QStringLiteral("GRANDE"));
    gDatos->chica = Grilla(QStringLiteral("CHICA"));
    gDatos->exportada = GrillaExportada();
    std::printf("Pages: %lld of 1,000,000 rows, %lld of 10,000 rows\n",
                static_cast<long long>(gDatos->grande->UltimaPagina()),
                static_cast<long long>(gDatos->chica->UltimaPagina()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool a = false;
    bool b = false;
    const auto [grande, chica] = Pareado(
        101, [&] { CargaPagina(*gDatos->grande, 500, a); }, [&] { CargaPagina(*gDatos->chica, 5, b); });
    std::printf("page 500 of 1,000,000: %.3f ms, page 5 of 10,000: %.3f ms\n", grande * 1e3, chica * 1e3);
    std::printf("RATIO pagina_1m_vs_10k %.3f\n", grande / chica);

    const QString desnuda = gDatos->carpeta.filePath(QStringLiteral("desnuda.xlsx"));
    const auto [grilla, piso] = Pareado(
        11,
        [&] {
            QFile::remove(grid::ExportaExcelHFlexGrid(*gDatos->exportada, false, QString(), QString(), -1, -1, -1));
        },
        [&] { ExportacionDesnuda(*gDatos->exportada, desnuda); });
    std::printf("export 2,000 x 10: %.2f ms, bare libxlsxwriter loop: %.2f ms\n", grilla * 1e3, piso * 1e3);
    std::printf("RATIO exportacion_xlsx %.3f\n", grilla / piso);

    sesion::gDisplay().CartelCerrar();
    gDatos.reset();
    db::releaseGDB();
    return 0;
}
