// The paged grid at a million rows: loading page 500 of 1,000,000 rows against page 5 of 10,000
// rows (same page size), with the middle and the last page of the million timed beside it; and the
// workbook export of 2,000 x 10 cells against a bare libxlsxwriter loop that converts and writes the
// same cells, reading amounts and dates by hand. Alternating pairs; the median ratios are printed.
#include "PairedRuns.h"
#include "SesionBench.h"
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
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Members are destroyed in reverse order, so the three grids go before the temporary folder whose
// database files they read.
struct Datos {
    QTemporaryDir carpeta;
    std::unique_ptr<grid::VxDbGridUDB> grande;  // 1,000,000 rows
    std::unique_ptr<grid::VxDbGridUDB> chica;   // 10,000 rows
    std::unique_ptr<ctl::FlexGrid> exportada;   // 2,001 x 10
};
std::unique_ptr<Datos> gDatos;

// Fills one SQLite file with `filas` rows of T_GRILLA in a single transaction opened by the BEGIN
// at the end of the first script and closed by the COMMIT below. This keeps a million inserts from
// each paying for its own commit.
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
        // Codes are "C" plus the row number padded to eight digits, so row 42 gets "C00000042".
        // The byte array lives only for this iteration.
        const QByteArray codigo = QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        const QByteArray descripcion = QStringLiteral("Fila número %1").arg(i).toUtf8();
        sqlite3_bind_int(st, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because `codigo` and
        // `descripcion` are destroyed before the next row is bound.
        sqlite3_bind_text(st, 2, codigo.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, descripcion.constData(), -1, SQLITE_TRANSIENT);
        // Amounts repeat every 10,000 rows, from 0 to 2499.75. For example, row 10,003 gives 3 /
        // 4.0 = 0.75.
        sqlite3_bind_double(st, 4, (i % 10000) / 4.0);
        // A string literal lives for the whole program, so SQLITE_STATIC needs no copy. Every row
        // gets the same date.
        sqlite3_bind_text(st, 5, "2024-03-05T10:00:00", -1, SQLITE_STATIC);
        sqlite3_step(st);
        // Resetting keeps the one prepared statement for the next row. The bound values are simply
        // overwritten.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Builds a grid over the database file named `base` in the temporary folder, using that name as
// database, user and password. The file from CreaTabla must already exist and `gDatos` must be
// set.
std::unique_ptr<grid::VxDbGridUDB> Grilla(const QString& base)
{
    auto g = std::make_unique<grid::VxDbGridUDB>();
    g->LeePropiedades(grid::BolsaPropiedades());  // page size 5
    g->FijaParametrosConexion({QStringLiteral("sqlite:") + gDatos->carpeta.path(), base, base, base, {}});
    g->setSql(QStringLiteral("SELECT CODIGO, DESCRIPCION, IMPORTE, FECHA FROM T_GRILLA ORDER BY ID"));
    g->resize(900, 500);
    g->show();
    // The first load runs only after the SQL, the connection and the size are all set.
    g->LoadVxDBGrid();
    return g;
}

// One page load, alternating between two neighbouring pages so every call reads the database.
void CargaPagina(grid::VxDbGridUDB& g, qint64 pagina, bool& alterna)
{
    // The caller keeps the flag between calls, so the first call with `alterna` false loads
    // `pagina`, the next `pagina + 1`, then `pagina` again, and so on.
    alterna = !alterna;
    g.CargarPagina(alterna ? pagina : pagina + 1);
}

// Row 0 holds the headers COL0 to COL9, and rows 1 to 2000 hold data, stored row by row in one
// vector of 2,001 x 10 cells.
std::unique_ptr<ctl::FlexGrid> GrillaExportada()
{
    auto g = std::make_unique<ctl::FlexGrid>();
    const int filas = 2001;
    const int cols = 10;
    std::vector<QString> celdas;
    celdas.reserve(static_cast<std::size_t>(filas) * cols);
    for (int c = 0; c < cols; ++c) celdas.push_back(QStringLiteral("COL%1").arg(c));
    for (int r = 1; r < filas; ++r) {
        // Column 0 is a plain row number, which ImporteLlano reads as a positive amount.
        celdas.push_back(QString::number(r));
        celdas.push_back(QStringLiteral("C%1").arg(r, 8, 10, QLatin1Char('0')));
        celdas.push_back(QStringLiteral("Descripción de la fila %1").arg(r));
        // Amounts are written with a decimal comma. Row 7 gives "21,07" and row 150 gives
        // "450,50".
        celdas.push_back(QStringLiteral("%1,%2").arg(r * 3).arg(r % 100, 2, 10, QLatin1Char('0')));
        // The day cycles 1 to 28 so every date is valid. Row 27 gives "28/03/2024" and row 28
        // gives "01/03/2024".
        celdas.push_back(QStringLiteral("%1/03/2024").arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        celdas.push_back(QStringLiteral("FC"));
        celdas.push_back(QStringLiteral("0001%1A").arg(r, 8, 10, QLatin1Char('0')));
        // The leading minus makes ImporteLlano reject these, so they are exported as text.
        celdas.push_back(QStringLiteral("-%1,50").arg(r));
        celdas.push_back(QStringLiteral("ANA|ana|PC1"));
        celdas.push_back(QStringLiteral("A"));
    }
    g->setContents(filas, cols, std::move(celdas));
    for (int c = 0; c < cols; ++c) g->setColWidth(c, 1200);
    return g;
}

// A positive amount as the clerk's regional settings write it (thousands points, a decimal comma with
// up to four decimals), read by hand.
bool ImporteLlano(QStringView t, double& valor)
{
    // The amount is built in ten-thousandths in integers and turned into a double only at the end.
    std::int64_t entero = 0;
    std::int64_t decimales = 0;
    int digitosDecimales = -1;  // -1: no comma yet
    bool digitos = false;
    for (const QChar ch : t) {
        const char16_t c = ch.unicode();
        if (c >= u'0' && c <= u'9') {
            digitos = true;
            if (digitosDecimales < 0) {
                if (entero > 100000000000000LL) return false;
                entero = entero * 10 + (c - u'0');
            } else {
                if (++digitosDecimales > 4) return false;
                decimales = decimales * 10 + (c - u'0');
            }
        } else if (c == u'.' && digitosDecimales < 0) {
            continue;
        } else if (c == u',' && digitosDecimales < 0) {
            digitosDecimales = 0;
        } else {
            return false;
        }
    }
    // An empty text or a lone comma has no digits and is rejected.
    if (!digitos) return false;
    std::int64_t escala = 1;
    // This scales the decimals read up to four places. For "1.234,5" one decimal was read, so
    // `escala` is 1000: 1234 * 10000 + 5 * 1000 = 12,345,000 ten-thousandths, which is 1234.5.
    for (int i = std::max(digitosDecimales, 0); i < 4; ++i) escala *= 10;
    const std::int64_t diezmilesimos = entero * 10000 + (digitosDecimales > 0 ? decimales * escala : 0);
    valor = static_cast<double>(diezmilesimos) / 10000;
    // Zero is rejected, so "0" or "0,00" is written as text.
    return diezmilesimos > 0;
}

// A day-first date dd/mm/yyyy, read by hand.
bool FechaLlana(QStringView t, lxw_datetime& fecha)
{
    // Only an exact dd/mm/yyyy shape gets past this check. Leading blanks are already gone, since
    // the caller trims.
    if (t.size() != 10 || t[2] != u'/' || t[5] != u'/') return false;
    // Reads `largo` fixed-width digits starting at `desde`, failing on any non-digit.
    const auto numero = [&t](int desde, int largo, int& valor) {
        valor = 0;
        for (int i = desde; i < desde + largo; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return false;
            valor = valor * 10 + (c - u'0');
        }
        return true;
    };
    int dia = 0;
    int mes = 0;
    int anio = 0;
    // QDate::isValid rejects impossible dates such as 31/02/2024 even when every digit is well
    // formed.
    if (!numero(0, 2, dia) || !numero(3, 2, mes) || !numero(6, 4, anio) || !QDate::isValid(anio, mes, dia))
        return false;
    // The time part is midnight.
    fecha = lxw_datetime{anio, static_cast<uint8_t>(mes), static_cast<uint8_t>(dia), 0, 0, 0};
    return true;
}

// The careful hand-written program: the same cells, read from the grid, converted with the same rules
// (positive amounts to numbers, day-first dates to dates) read by hand, and written in constant-memory
// mode.
void ExportacionDesnuda(const ctl::FlexGrid& g, const QString& archivo)
{
    lxw_workbook_options opciones{};
    // In constant-memory mode libxlsxwriter flushes each row once a later row is started. The
    // row-by-row loops below keep the required order.
    opciones.constant_memory = LXW_TRUE;
    const QByteArray ruta = QFile::encodeName(archivo);
    lxw_workbook* libro = workbook_new_opt(ruta.constData(), &opciones);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    lxw_format* formatoFecha = workbook_add_format(libro);
    format_set_num_format(formatoFecha, "dd/mm/yyyy");
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Cols(); ++c) {
            // Cells are trimmed before both readings, so padded text still converts.
            const QString t = g.TextMatrix(r, c).trimmed();
            const auto fila = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            double n = 0;
            // Header row 0 is always written as text. An amount is tried before a date, which is
            // safe because a date's slashes fail the amount reading.
            if (r > 0 && ImporteLlano(t, n)) {
                worksheet_write_number(hoja, fila, col, n, nullptr);
                continue;
            }
            lxw_datetime fecha{};
            if (r > 0 && FechaLlana(t, fecha)) {
                worksheet_write_datetime(hoja, fila, col, &fecha, formatoFecha);
                continue;
            }
            const QByteArray utf8 = t.toUtf8();
            worksheet_write_string(hoja, fila, col, utf8.constData(), nullptr);
        }
    }
    // Closing the workbook writes the file to disk.
    workbook_close(libro);
}

// Seconds one page load takes, alternating between two neighbouring pages so every call reads the
// database.
double SegundosPagina(grid::VxDbGridUDB& g, qint64 pagina, bool& alterna)
{
    const auto inicio = bench::Clock::now();
    CargaPagina(g, pagina, alterna);
    return bench::secondsSince(inicio);
}

void BM_Pagina500De1M(benchmark::State& state)
{
    bool alterna = false;
    // With 50 iterations this loads pages 500 and 501 alternately, 25 times each.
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
        // Each exported file is removed so that the runs do not pile files up in the export
        // folder.
        const QString archivo =
            grid::ExportaExcelHFlexGrid(*gDatos->exportada, false, QString(), QString(), -1, -1, -1);
        QFile::remove(archivo);
    }
}
void BM_ExportacionDesnuda(benchmark::State& state)
{
    const QString archivo = gDatos->carpeta.filePath(QStringLiteral("desnuda.xlsx"));
    // Every iteration overwrites the same file.
    for (auto _ : state) ExportacionDesnuda(*gDatos->exportada, archivo);
}

BENCHMARK(BM_Pagina500De1M)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Pagina5De10k)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ExportacionGrilla)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportacionDesnuda)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    const bench::Arranque arranque(argc, argv);
    // Both callbacks do nothing and return true, so anything the program hands them during the run
    // reports success.
    zz::Equipo::FijaLanzador(
        {[](const QUrl&) { return true; }, [](const QString&, const QStringList&, const QString&) { return true; }});
    gDatos = std::make_unique<Datos>();
    // Exported workbooks go into the temporary folder and are removed with it.
    grid::FijaCarpetaExportacion(gDatos->carpeta.path());
    std::printf("Building tables of 1,000,000 and 10,000 rows...\n");
    // The file stems GRANDE and CHICA must match the base names passed to Grilla below.
    CreaTabla(QDir(gDatos->carpeta.path()).filePath(QStringLiteral("GRANDE.sqlite")), 1000000);
    CreaTabla(QDir(gDatos->carpeta.path()).filePath(QStringLiteral("CHICA.sqlite")), 10000);
    // The session's connection, on which the grid's administrator check looks for the users table.
    db::DB_Dll& compartida = db::gDB();
    compartida.gServidor = QStringLiteral("sqlite:") + gDatos->carpeta.path();
    compartida.gDBName = QStringLiteral("CHICA");
    compartida.OpenServerADODB(false, 3, QString(), false, false);
    // Grilla reads `gDatos->carpeta`, so it can only run after `gDatos` exists.
    gDatos->grande = Grilla(QStringLiteral("GRANDE"));
    gDatos->chica = Grilla(QStringLiteral("CHICA"));
    gDatos->exportada = GrillaExportada();
    std::printf("Pages: %lld of 1,000,000 rows, %lld of 10,000 rows\n",
                static_cast<long long>(gDatos->grande->UltimaPagina()),
                static_cast<long long>(gDatos->chica->UltimaPagina()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Page 500 gives the ratio; the middle and the last page of the million, where users go too, are
    // timed beside it (the paging statement's cost grows with the page number).
    const qint64 ultima = gDatos->grande->UltimaPagina() - 1;  // its neighbour is the last one
    const qint64 media = gDatos->grande->UltimaPagina() / 2;
    // Each flag stays with its grid across all the paired loops, so each grid keeps alternating
    // between its two pages from one loop to the next.
    bool a = false;
    bool b = false;
    bench::PairedFigures pagina500;
    // The small grid's page 5 is always the floor side, and every pair gives one ratio toward the
    // median.
    for (int par = 0; par < 101; ++par)
        bench::runPair(
            pagina500, par, [&] { return SegundosPagina(*gDatos->grande, 500, a); },
            [&] { return SegundosPagina(*gDatos->chica, 5, b); });
    bench::PairedFigures paginaMedia;
    bench::PairedFigures paginaUltima;
    // The middle and last pages share one loop, so the two series are interleaved over the same
    // stretch of machine load.
    for (int par = 0; par < 21; ++par) {
        bench::runPair(
            paginaMedia, par, [&] { return SegundosPagina(*gDatos->grande, media, a); },
            [&] { return SegundosPagina(*gDatos->chica, 5, b); });
        bench::runPair(
            paginaUltima, par, [&] { return SegundosPagina(*gDatos->grande, ultima, a); },
            [&] { return SegundosPagina(*gDatos->chica, 5, b); });
    }
    std::printf("\npages, medians of alternating pairs:\n");
    bench::printMilliseconds("page 5 of 10,000 rows", pagina500.floorMedian());
    bench::printMilliseconds("page 500 of 1,000,000 rows", pagina500.programMedian());
    bench::printMilliseconds("middle page of 1,000,000 rows", paginaMedia.programMedian());
    bench::printMilliseconds("last page of 1,000,000 rows", paginaUltima.programMedian());
    std::printf("middle page against page 5 of 10,000: %.3f; last page: %.3f\n", paginaMedia.ratio(),
                paginaUltima.ratio());
    bench::printRatio("pagina_1m_vs_10k", pagina500.ratio());

    const QString desnuda = gDatos->carpeta.filePath(QStringLiteral("desnuda.xlsx"));
    bench::PairedFigures exportacion;
    for (int par = 0; par < 11; ++par)
        bench::runPair(
            exportacion, par,
            [&] {
                const auto inicio = bench::Clock::now();
                // The removal of the exported file falls inside the timed span. The bare side
                // instead overwrites its one file.
                QFile::remove(grid::ExportaExcelHFlexGrid(*gDatos->exportada, false, QString(), QString(), -1, -1, -1));
                return bench::secondsSince(inicio);
            },
            [&] {
                const auto inicio = bench::Clock::now();
                ExportacionDesnuda(*gDatos->exportada, desnuda);
                return bench::secondsSince(inicio);
            });
    std::printf("export 2,000 x 10: %.2f ms, bare libxlsxwriter loop: %.2f ms\n", exportacion.programMedian() * 1e3,
                exportacion.floorMedian() * 1e3);
    // The ratio printed here is the window's export against the bare loop.
    bench::printRatio("exportacion_xlsx", exportacion.ratio());

    sesion::gDisplay().CartelCerrar();
    gDatos.reset();
    db::releaseGDB();
    return 0;
}
