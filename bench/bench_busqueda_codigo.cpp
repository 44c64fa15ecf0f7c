// One keystroke of the code-lookup control over 100,000 articles (the top 100 whose description or
// code holds the typed words, by description, read on the search's thread and put into the list)
// against a careful hand-written search: the same statement prepared once on the database file with
// the program's collation and functions, the typed text bound, the rows read by position and put into
// a plain list widget.
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "lookup/BusquedaCodigo.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/data/Connection.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

// One hundred thousand rows in all: enough that a keystroke's LIKE scan and sort weigh more than
// the fixed cost of a run.
constexpr int kArticulos = 100000;
constexpr int kPares = 15;
const QString kBase = QStringLiteral("BENCH");

QString cadena(const QString& carpeta)
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;").arg(carpeta, kBase);
}

void prepara(const QString& carpeta)
{
    schema::createDatabase(carpeta, kBase);
    ado::Connection c;
    c.Open(cadena(carpeta));
    const QStringList nombres{"ACEITE", "FILTRO", "BUJIA", "CORREA", "PASTILLA", "TORNILLO", "LAMPARA", "BATERIA"};
    // Rows go in batches of 1000, one INSERT each, so 100 statements; kArticulos must be a
    // multiple of 1000 or the last batch overshoots it.
    for (int desde = 0; desde < kArticulos; desde += 1000) {
        QStringList filas;
        for (int i = desde; i < desde + 1000; ++i)
            filas << QStringLiteral("('A%1', '%2 %3 MODELO %4')")
                         .arg(i, 8, 10, QLatin1Char('0'))
                         .arg(nombres[i % nombres.size()])
                         .arg((i * 7919) % 9973)
                         .arg(i % 37);
        c.Execute(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ") + filas.join(u','));
    }
}

// The floor: the statement prepared once, the pattern bound, 100 rows read into the list.
class BusquedaAMano {
public:
    // Opens the database file directly, beside the connection the control uses, so the floor pays
    // no connection layer.
    explicit BusquedaAMano(const QString& carpeta) : base_(carpeta + u'/' + kBase + QStringLiteral(".sqlite"), false)
    {
        // The one parameter ?1 serves both LIKE tests, so a single bind covers them.
        sqlite3_prepare_v2(base_.handle(),
                           "SELECT DESCRIPCION, IDARTICULO FROM V_MA_ARTICULOS WHERE (DESCRIPCION LIKE ?1 OR "
                           "IDARTICULO LIKE ?1) AND SUSPENDIDO = 0 ORDER BY DESCRIPCION LIMIT 100",
                           -1, &sentencia_, nullptr);
    }
    ~BusquedaAMano() { sqlite3_finalize(sentencia_); }
    BusquedaAMano(const BusquedaAMano&) = delete;
    BusquedaAMano& operator=(const BusquedaAMano&) = delete;

    int busca(const QString& texto, QListWidget& lista)
    {
        lista.clear();
        // Spaces become wildcards, so "aceite 12" gives "%aceite%12%": the words must appear in
        // that order. The copy is needed because replace works in place.
        const QByteArray patron = (u'%' + QString(texto).replace(u' ', u'%') + u'%').toUtf8();
        // The previous call stepped the statement to its end; it must be reset before it can be
        // bound again.
        sqlite3_reset(sentencia_);
        sqlite3_bind_text(sentencia_, 1, patron.constData(), static_cast<int>(patron.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(sentencia_) == SQLITE_ROW) {
            const auto texto0 = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sentencia_, 0)));
            const auto texto1 = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sentencia_, 1)));
            // The code is added to the shown text and also kept under Qt::UserRole, so it can be
            // read back without splitting the text.
            auto* linea = new QListWidgetItem(texto0 + QString(50, u' ') + texto1);
            linea->setData(Qt::UserRole, texto1);
            lista.addItem(linea);
        }
        // At most 100, because of the statement's LIMIT.
        return lista.count();
    }

private:
    ado::sqlite::Database base_;
    sqlite3_stmt* sentencia_ = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    const bench::Arranque arranque(argc, argv);
    QTemporaryDir carpeta;
    std::printf("Building %d articles...\n", kArticulos);
    prepara(carpeta.path());

    lookup::BusquedaCodigo control;
    control.setEsperaBusqueda(0);
    control.setConnString(cadena(carpeta.path()));
    control.show();
    control.BusquedaDisponible(QStringLiteral("V_MA_ARTICULOS"));
    QListWidget listaAMano;
    listaAMano.show();
    BusquedaAMano aMano(carpeta.path());

    // The pair number's parity picks the text, so even pairs type "aceite 1" and odd pairs "aceite
    // 12".
    const QStringList tecleos{QStringLiteral("aceite 1"), QStringLiteral("aceite 12")};
    bench::PairedFigures figuras;
    int lineasControl = 0, lineasAMano = 0;
    for (int par = 0; par < kPares; ++par) {
        const QString texto = tecleos[par % 2];
        bench::runPair(
            figuras, par,
            [&] {
                const auto inicio = bench::Clock::now();
                control.TxtBusqueda->setText(texto);
                control.completaBusqueda();  // the statement runs on the search's thread
                // Events posted during the keystroke are handled inside the timed span, so the
                // list's updates count toward the control's figure.
                QCoreApplication::processEvents();
                lineasControl = control.LstBusqueda->count();
                return bench::secondsSince(inicio);
            },
            [&] {
                const auto inicio = bench::Clock::now();
                lineasAMano = aMano.busca(texto, listaAMano);
                // The floor runs the same event handling, so both sides pay for it.
                QCoreApplication::processEvents();
                return bench::secondsSince(inicio);
            });
    }
    // Both counts come from the last pair only, which types "aceite 12".
    std::printf("Lineas: control %d, a mano %d\n", lineasControl, lineasAMano);
    bench::printMilliseconds("Tecla del control (mediana)", figuras.programMedian());
    bench::printMilliseconds("Tecla a mano (mediana)", figuras.floorMedian());
    bench::printRatio("busqueda_codigo_100k", figuras.ratio());
    // Exits with 1 when the control and the floor showed different numbers of lines, even though
    // the figures were printed.
    return lineasControl == lineasAMano ? 0 : 1;
}
