// Posting a 200-line voucher of 5,000 serial pieces to stock in direct mode
// (one transaction) into a movement table of 1,000,000 rows: the voucher
// class's posting run against its floor, the same statements (captured from the
// run) prepared once per column list, their values bound, in one transaction
// through sqlite3 directly. Paired runs, the median of the pairs' ratios;
// prints RATIO posteo_stock_5000, and the time of the next automatic lot on
// that table.
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "db/DB_Dll.h"
#include "lots/EnlaceComprobantes.h"
#include "platform/controls/FlexGrid.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/SessionState.h"
#include "stock/EnlaceComprobantes.h"
#include "stock/Signos.h"
#include "vouchers/ClsCmnCptes.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using bench::ejecuta;

// BENCH_FILAS sets a smaller history for profiling under valgrind, where a million rows take minutes.
const int Filas = [] {
    // If BENCH_FILAS is unset, not a number or not above 0, 1,000,000 rows are written; for
    // example "abc" or "0" both give 1,000,000.
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BENCH_FILAS", &ok);
    return ok && n > 0 ? n : 1000000;
}();
constexpr int Lineas = 200;
// 200 lines of 25 serials each make the 5,000 serial pieces.
constexpr int SeriesPorLinea = 25;
std::unique_ptr<QTemporaryDir> gDir;
const QString Base = QStringLiteral("BENCH");
// This voucher id cannot match a llena id, which runs from "000100000000X" up to "000100099999X"
// for a million rows. Deleting by it removes only the rows of a posting run.
const QString Cpte = QStringLiteral("000199999999X");

// A million movements of earlier vouchers, a tenth of them with automatic lots.
void llena(const QString& ruta)
{
    ado::sqlite::Database db(ruta, false);
    // One transaction holds every row, the configuration and the articles, then everything is
    // committed.
    ejecuta(db.handle(), "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "INSERT INTO V_MV_STOCK (TC, IdComprobante, "
                       "IdComplemento, Secuencia, Fecha, IdDeposito, "
                       "IdArticulo, Descripcion, NroLote, NroSerie, Cantidad) "
                       "VALUES (?1, ?2, 0, ?3, '2024-03-15', "
                       "'   1', ?4, 'Articulo', ?5, ?6, 1)",
                       -1, &st, nullptr);
    for (int i = 0; i < Filas; ++i) {
        const QByteArray tc = i % 2 ? "IR" : "FC";
        // Ten consecutive rows share a voucher, with sequences 1 to 10.
        const QByteArray cpte = QStringLiteral("0001%1X").arg(i / 10, 8, 10, QLatin1Char('0')).toUtf8();
        // Articles cycle from ART0 to ART4999, but only ART0 to ART199 are written to the article
        // table below.
        const QByteArray art = QStringLiteral("ART%1").arg(i % 5000).toUtf8();
        // Every tenth row gets a lot made of a number padded with spaces to 25 characters; for
        // example, i = 30 gives 24 spaces then "4". Other rows get "L" plus the article, for
        // example "LART7".
        const QByteArray lote =
            i % 10 == 0 ? QString::number(i / 10 + 1).rightJustified(25, u' ').toUtf8() : QByteArray("L") + art;
        // The serial is "S" plus the row index, so each historical serial is unique, and none
        // start with "N" like the grid's.
        const QByteArray serie = QStringLiteral("S%1").arg(i).toUtf8();
        sqlite3_bind_text(st, 1, tc.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, cpte.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % 10 + 1);
        sqlite3_bind_text(st, 4, art.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, lote.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, serie.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db.handle()));
            std::exit(1);
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ejecuta(db.handle(), "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, DESCRIPCION, "
                         "ES) VALUES ('IR', 'STOCK', 'IR', 'E')");
    ejecuta(db.handle(), "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
                         "VALUES ('DATOS', 'DepositoDefault', '1')");
    ejecuta(db.handle(), "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) "
                         "VALUES ('DATOS', 'AsignacionAutomaticaDeLoteING', "
                         "'SI')");
    // These are the 200 articles the grid posts, ART0 to ART199, each with cost 10.
    for (int a = 0; a < Lineas; ++a) {
        const QByteArray sql = QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, "
                                              "IDUNIDAD, Costo) "
                                              "VALUES ('ART%1', 'Articulo %1', 'UN', 10)")
                                   .arg(a)
                                   .toUtf8();
        ejecuta(db.handle(), sql.constData());
    }
    ejecuta(db.handle(), "COMMIT");
    // Statistics are gathered over the filled table so the queries are planned from them.
    ejecuta(db.handle(), "ANALYZE");
}

// Unlike a guarded open, this opens on every call, so main calls it exactly once. It sets the
// session fields and then runs the two Enlaza calls.
void abre()
{
    db::DB_Dll& base = db::gDB();
    base.gServidor = QStringLiteral("sqlite:") + gDir->path();
    base.gDBName = Base;
    base.gUsuario = Base;
    base.gUserPassWord = Base;
    base.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    base.gEsAdmin = true;
    sesion::SessionState& s = sesion::session();
    s.gUsuarioActual = QStringLiteral("BENCH");
    s.gUnegocio = QStringLiteral("   1");
    s.gCaja = QStringLiteral("1");
    lots::EnlazaClsCmnCptes();
    stock::EnlazaClsCmnCptes();
}

// 200 lines of 25 serial numbers each.
void cargaGrilla(ctl::FlexGrid& g)
{
    // Row 0 is left out of the data: lines go in rows 1 to 200.
    g.setCols(120);
    g.setRows(Lineas + 1);
    for (int a = 0; a < Lineas; ++a) {
        const int r = a + 1;
        g.setTextMatrix(r, 0, QStringLiteral("ART%1").arg(a));
        g.setTextMatrix(r, 1, QStringLiteral("Articulo %1").arg(a));
        g.setTextMatrix(r, 5, QStringLiteral("UN"));
        // Column 8 holds 25, the same count as the serials written into column 25.
        g.setTextMatrix(r, 8, QString::number(SeriesPorLinea));
        g.setTextMatrix(r, 22, QStringLiteral("-1"));
        g.setTextMatrix(r, 41, QStringLiteral("10"));
        QString series = QStringLiteral("|");
        for (int s = 0; s < SeriesPorLinea; ++s) series += QStringLiteral("N%1-%2|").arg(a).arg(s);
        g.setTextMatrix(r, 25, series);
    }
}

// This deletes the run's rows through the program's connection, so the table returns to its Filas
// rows before the next posting.
void borraVoucher()
{
    db::gDB().gCnn.Execute(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdComprobante = '") + Cpte + u'\'');
}

// The program: the voucher class's run in direct mode. Returns seconds;
// `capturadas` gets the texts it sent.
double programa(ctl::FlexGrid& g, QStringList* capturadas)
{
    // The hook is set only for the capture run. Each text sent is stored and no error is returned.
    if (capturadas)
        db::gDB().gCnn.setFaultHook([capturadas](const QString& t) -> std::optional<ado::Error> {
            capturadas->push_back(t);
            return std::nullopt;
        });
    vouchers::ClsCmnCptes clase;
    vouchers::ArgumentosStock a;
    QString fecha = QStringLiteral("15/03/2024");
    // The timer starts after the class and arguments are built, so only ActualizaStock is
    // measured.
    const auto inicio = bench::Clock::now();
    clase.ActualizaStock(g, QStringLiteral("IR"), Cpte, QStringLiteral("0"), fecha, a);
    const double s = bench::secondsSince(inicio);
    // The hook is removed before `borraVoucher`, so its DELETE is not captured.
    db::gDB().gCnn.setFaultHook({});
    if (a.HayError) {
        std::fprintf(stderr, "the posting failed\n");
        std::exit(1);
    }
    // The posting's rows are removed outside the timed span.
    borraVoucher();
    return s;
}

// ---- The floor: the captured INSERTs, prepared once per column list, values
// bound -------------

struct Valor {
    enum Tipo { Nulo, Texto, Numero } tipo = Nulo;
    QByteArray texto;
};
struct Sentencia {
    QByteArray insercion;  // "INSERT INTO V_MV_STOCK(cols) VALUES (?1,...)"
    std::vector<Valor> valores;
};

// Reads "INSERT INTO T(cols) VALUES (v,...)" into the parameterised text and
// its literals.
Sentencia desarma(const QString& sql)
{
    // For example, "INSERT INTO V_MV_STOCK(TC, Cantidad) VALUES ('IR', 1)" gives the head "INSERT
    // INTO V_MV_STOCK(TC, Cantidad)", the values Texto "IR" and Numero "1", and the text "… VALUES
    // (?1,?2)".
    Sentencia s;
    const qsizetype valuesPos = sql.indexOf(QStringLiteral(" VALUES ("));
    const QString cabeza = sql.left(valuesPos).trimmed();
    // 9 is the length of " VALUES (", so `resto` starts at the first value.
    QString resto = sql.mid(valuesPos + 9);
    int n = 0;
    qsizetype i = 0;
    // The loop stops at the closing parenthesis; a parenthesis inside a quoted text is consumed by
    // the quoted branch first.
    while (i < resto.size() && resto[i] != u')') {
        Valor v;
        if (resto[i] == u'\'') {
            QString t;
            ++i;
            for (;;) {
                if (resto[i] == u'\'') {
                    // A doubled quote inside a text stands for one quote, so 'a''b' is read as
                    // a'b.
                    if (i + 1 < resto.size() && resto[i + 1] == u'\'') {
                        t += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t += resto[i++];
            }
            v.tipo = Valor::Texto;
            v.texto = t.toUtf8();
        } else {
            // An unquoted value ends at the next comma or the closing parenthesis, whichever comes
            // first; a missing comma counts as the end of the text.
            const qsizetype fin =
                std::min(resto.indexOf(u',', i) < 0 ? resto.size() : resto.indexOf(u',', i), resto.indexOf(u')', i));
            const QString t = resto.mid(i, fin - i).trimmed();
            i = fin;
            // NULL in any case is bound as a null; any other unquoted value is kept as text and
            // bound later as a number.
            v.tipo = t.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0 ? Valor::Nulo : Valor::Numero;
            v.texto = t.toUtf8();
        }
        s.valores.push_back(v);
        ++n;
        if (i < resto.size() && resto[i] == u',') ++i;
    }
    QString marcas;
    // This builds the markers "?1,?2,…,?n", one for each value read.
    for (int k = 1; k <= n; ++k) marcas += (k > 1 ? QStringLiteral(",?") : QStringLiteral("?")) + QString::number(k);
    s.insercion = (cabeza + QStringLiteral(" VALUES (") + marcas + u')').toUtf8();
    return s;
}

struct Piso {
    std::unique_ptr<ado::sqlite::Database> db;
    std::vector<Sentencia> sentencias;

    explicit Piso(const QStringList& capturadas)
            : db(std::make_unique<ado::sqlite::Database>(schema::databasePath(gDir->path(), Base), false))
    {
        // Only the inserts into V_MV_STOCK are kept; any other captured text is dropped.
        for (const QString& t : capturadas)
            if (t.startsWith(QStringLiteral("INSERT INTO V_MV_STOCK"))) sentencias.push_back(desarma(t.trimmed()));
        // If the program's connection holds a lock, the floor waits for up to 5 seconds.
        sqlite3_busy_timeout(db->handle(), 5000);
    }
    double corre()
    {
        const auto inicio = bench::Clock::now();
        // Prepared statements are keyed by the parameterised text, so inserts with the same column
        // list share one statement. Preparing them is inside the timed span.
        std::map<QByteArray, sqlite3_stmt*> preparadas;
        // BEGIN IMMEDIATE takes the write lock at the start rather than at the first insert.
        ejecuta(db->handle(), "BEGIN IMMEDIATE");
        for (const Sentencia& s : sentencias) {
            sqlite3_stmt*& st = preparadas[s.insercion];
            if (!st) sqlite3_prepare_v2(db->handle(), s.insercion.constData(), -1, &st, nullptr);
            for (std::size_t k = 0; k < s.valores.size(); ++k) {
                const Valor& v = s.valores[k];
                const int p = static_cast<int>(k) + 1;
                if (v.tipo == Valor::Nulo)
                    sqlite3_bind_null(st, p);
                else if (v.tipo == Valor::Texto)
                    sqlite3_bind_text(st, p, v.texto.constData(), static_cast<int>(v.texto.size()), SQLITE_STATIC);
                else
                    sqlite3_bind_double(st, p, std::atof(v.texto.constData()));
            }
            if (sqlite3_step(st) != SQLITE_DONE) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(db->handle()));
                std::exit(1);
            }
            sqlite3_reset(st);
        }
        ejecuta(db->handle(), "COMMIT");
        // The statements are finalized after the commit and before the timer stops.
        for (auto& [_, st] : preparadas) sqlite3_finalize(st);
        const double s = bench::secondsSince(inicio);
        // The literal is the same id as `Cpte`; the delete runs after the timer has stopped.
        ejecuta(db->handle(), "DELETE FROM V_MV_STOCK WHERE IdComprobante = '000199999999X'");
        return s;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gDir = std::make_unique<QTemporaryDir>();
    const QTemporaryDir& dir = *gDir;
    std::printf("Writing %d stock movements...\n", Filas);
    schema::createDatabase(dir.path(), Base);
    llena(schema::databasePath(dir.path(), Base));
    abre();
    ctl::FlexGrid grilla;
    cargaGrilla(grilla);

    QStringList capturadas;
    // One untimed posting captures the statements the floor replays; `programa` deletes its rows
    // afterwards.
    programa(grilla, &capturadas);
    Piso piso(capturadas);
    // This prints the number of captured inserts, which is the rows the floor writes per run.
    std::printf("rows written per run: %zu\n", piso.sentencias.size());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Five pairs, so each median is the third time of five.
    constexpr int Pares = 5;
    bench::PairedFigures figuras;
    for (int p = 0; p < Pares; ++p)
        bench::runPair(
            figuras, p, [&] { return programa(grilla, nullptr); }, [&] { return piso.corre(); });
    // The vector is taken by value, so sorting it leaves the paired figures in their order.
    const auto minmax = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return std::pair{v.front(), v.back()};
    };
    const auto [pMin, pMax] = minmax(figuras.program);
    const auto [fMin, fMax] = minmax(figuras.floor);
    std::printf("posting run: min %.3f s, median %.3f s, max %.3f s\n", pMin, figuras.programMedian(), pMax);
    std::printf("floor (captured statements, prepared and bound, one "
                "transaction): min %.3f s, median %.3f s, "
                "max %.3f s\n",
                fMin, figuras.floorMedian(), fMax);

    std::vector<double> lote;
    // The next automatic lot is timed 21 times, in milliseconds, once the postings have been
    // deleted.
    for (int i = 0; i < 21; ++i) {
        const auto inicio = bench::Clock::now();
        benchmark::DoNotOptimize(stock::ObtieneLoteAutomatico());
        lote.push_back(bench::secondsSince(inicio) * 1000);
    }
    const auto [lMin, lMax] = minmax(lote);
    std::printf("next automatic lot: min %.3f ms, median %.3f ms, max %.3f ms\n", lMin, bench::median(lote), lMax);
    std::printf("RATIO posteo_stock_5000 %.3f\n", figuras.ratio());
    return 0;
}
