// Restoring a window of 150 controls from a TA_CONFIG_FORM that holds 200,000 rows of other windows
// and users: the form memory's reader (one read of the window's rows through the database object,
// then every control's values put back) against a careful hand-written restore through sqlite3: one
// indexed SELECT of the window's rows on a warm connection, the values set on the same controls.
// Paired runs, median; prints both times and RATIO memoria_formulario_150. Then a hover sweep over
// a 40-item command bar with PNG icons, counting the icon files read after the first paint.
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "db/DB_Dll.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/SessionState.h"
#include "ui/MemoriaFormulario.h"
#include "ui/UtilKor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QString Base = QStringLiteral("BENCH");
constexpr int FilasAjenas = 200000;
QTemporaryDir* gDir = nullptr;

void ejecuta(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
        std::exit(1);
    }
}

// Other windows and other users: 2,000 window keys, 10 users, 10 rows each.
void llenaAjenas()
{
    ado::sqlite::Database db(schema::databasePath(gDir->path(), Base), false);
    ejecuta(db.handle(), "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) "
                       "VALUES (?1, ?2, 'TextBox', ?3, 'Text', 'Campo', 'valor')",
                       -1, &st, nullptr);
    for (int i = 0; i < FilasAjenas; ++i) {
        const QByteArray form = QStringLiteral("FrmOtro%1").arg(i % 2000).toUtf8();
        const QByteArray usuario = QStringLiteral("USR%1").arg((i / 2000) % 10).toUtf8();
        const QByteArray nombre = QStringLiteral("txt%1").arg(i % 10).toUtf8();
        sqlite3_bind_text(st, 1, form.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, usuario.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, nombre.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ejecuta(db.handle(), "COMMIT");
}

// The window: 75 text boxes, 40 check boxes, 20 combo boxes and 15 option buttons.
struct Ventana {
    Ventana()
    {
        w->setObjectName(QStringLiteral("FrmBench"));
        w->setGeometry(50, 50, 800, 600);
        for (int i = 0; i < 75; ++i) {
            auto* t = new QLineEdit(w.get());
            t->setObjectName(QStringLiteral("txt%1").arg(i));
            t->setProperty("DataField", QStringLiteral("Campo%1").arg(i));
            textos.push_back(t);
        }
        for (int i = 0; i < 40; ++i) {
            auto* c = new QCheckBox(w.get());
            c->setObjectName(QStringLiteral("chk%1").arg(i));
            c->setProperty("DataField", QStringLiteral("Marca%1").arg(i));
            casillas.push_back(c);
        }
        for (int i = 0; i < 20; ++i) {
            auto* c = new QComboBox(w.get());
            c->setObjectName(QStringLiteral("cbo%1").arg(i));
            c->setProperty("DataField", QStringLiteral("Lista%1").arg(i));
            c->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
            combos.push_back(c);
        }
        for (int i = 0; i < 15; ++i) {
            auto* o = new QRadioButton(w.get());
            o->setObjectName(QStringLiteral("opt%1").arg(i));
            opciones.push_back(o);
        }
    }
    void limpia()
    {
        for (auto* t : textos) t->clear();
        for (auto* c : casillas) c->setChecked(false);
        for (auto* c : combos) c->setCurrentIndex(0);
        for (auto* o : opciones) o->setChecked(false);
    }
    std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
    std::vector<QLineEdit*> textos;
    std::vector<QCheckBox*> casillas;
    std::vector<QComboBox*> combos;
    std::vector<QRadioButton*> opciones;
};

Ventana* gVentana = nullptr;
sqlite3* gPiso = nullptr;
sqlite3_stmt* gConsulta = nullptr;

// Both sides start from a cleared window already painted and end once the restored values are
// painted, as a user sees them.
double programa()
{
    gVentana->limpia();
    QApplication::processEvents();
    const auto inicio = bench::Clock::now();
    ui::RecuperaUltimosValoresDB(*gVentana->w, QString(), QString());
    QApplication::processEvents();
    return bench::secondsSince(inicio);
}

QString texto(sqlite3_stmt* st, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                             sqlite3_column_bytes(st, col));
}

// One indexed SELECT of the window's rows, the values by name and property, set on the controls.
double piso()
{
    gVentana->limpia();
    QApplication::processEvents();
    const auto inicio = bench::Clock::now();
    QHash<QString, QString> valores;
    sqlite3_reset(gConsulta);
    while (sqlite3_step(gConsulta) == SQLITE_ROW) {
        const QString clave = texto(gConsulta, 0) + u'|' + texto(gConsulta, 1);
        if (!valores.contains(clave)) valores.insert(clave, texto(gConsulta, 2));
    }
    const auto valor = [&](const QString& nombre, const char* prop) {
        return valores.value(nombre + u'|' + QLatin1StringView(prop));
    };
    Ventana& v = *gVentana;
    for (auto* t : v.textos) t->setText(valor(t->objectName(), "Text").trimmed());
    for (auto* c : v.casillas) c->setCheckState(valor(c->objectName(), "Value").toInt() ? Qt::Checked : Qt::Unchecked);
    for (auto* c : v.combos)
        if (const int i = valor(c->objectName(), "ListIndex").toInt(); i > 0) c->setCurrentIndex(i);
    for (auto* o : v.opciones) o->setChecked(valor(o->objectName(), "Value") == QLatin1StringView("Verdadero"));
    const QString f = QStringLiteral("FrmBench");
    v.w->move(valor(f, "Left").toInt() / 15, valor(f, "Top").toInt() / 15);
    v.w->resize(valor(f, "Width").toInt() / 15, valor(f, "Height").toInt() / 15);
    QApplication::processEvents();
    return bench::secondsSince(inicio);
}

void BM_RecuperaVentana150(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(programa());
}
void BM_RecuperaVentana150Piso(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(piso());
}
BENCHMARK(BM_RecuperaVentana150)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecuperaVentana150Piso)->Unit(benchmark::kMillisecond)->Iterations(5);

// A hover sweep over a 40-item bar with PNG icons: the icon files read after the first paint.
int lecturasDelBarrido()
{
    QDir carpeta(gDir->path());
    carpeta.mkpath(QStringLiteral("iconos"));
    const QString iconos = carpeta.filePath(QStringLiteral("iconos"));
    for (int i = 0; i < 40; ++i) {
        QImage img(64, 64, QImage::Format_ARGB32);
        img.fill(Qt::darkCyan);
        img.save(iconos + QStringLiteral("/T%1.png").arg(i));
        img.fill(Qt::cyan);
        img.save(iconos + QStringLiteral("/T%1_over.png").arg(i));
    }
    QWidget anfitrion;
    anfitrion.resize(1600, 120);
    ui::UtilKor barra(&anfitrion);
    barra.setGeometry(0, 0, 1600, 100);
    barra.LoadIconsFromFolder(iconos);
    for (int i = 0; i < 40; ++i) barra.AddItem(QStringLiteral("T%1").arg(i), QStringLiteral("T%1").arg(i), QString());
    anfitrion.show();
    QApplication::processEvents();
    for (int i = 0; i < 40; ++i) barra.SetHoverIndex(i);
    barra.SetHoverIndex(-1);
    QApplication::processEvents();
    const int antes = ui::UtilKor::LecturasIconos();
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        for (int i = 0; i < 40; ++i) barra.SetHoverIndex(i);
        QApplication::processEvents();
    }
    return ui::UtilKor::LecturasIconos() - antes;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Arranque arranque(argc, argv, bench::Entorno::Simple);
    QTemporaryDir dir;
    gDir = &dir;
    schema::createDatabase(dir.path(), Base);
    llenaAjenas();
    bench::AbreBase(dir.path(), Base);
    sesion::session().gUsuarioActual = QStringLiteral("BENCH");

    Ventana ventana;
    gVentana = &ventana;
    for (int i = 0; i < 75; ++i)
        ventana.textos[static_cast<std::size_t>(i)]->setText(QStringLiteral("valor %1").arg(i));
    for (int i = 0; i < 40; i += 2) ventana.casillas[static_cast<std::size_t>(i)]->setChecked(true);
    for (auto* c : ventana.combos) c->setCurrentIndex(2);
    ventana.opciones[3]->setChecked(true);
    ui::GrabaUltimosValoresDB(*ventana.w, QString(), QString(), false);
    ventana.w->show();  // as a user sees it
    QApplication::processEvents();

    sqlite3_open_v2(schema::databasePath(dir.path(), Base).toUtf8().constData(), &gPiso, SQLITE_OPEN_READONLY, nullptr);
    // The table's columns compare under the CI_AS collation: without it the SELECT is refused.
    ado::sqlite::registerFunctions(gPiso);
    if (sqlite3_prepare_v2(gPiso,
                           "SELECT NOMBRE, PROPIEDAD, VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'FrmBench' AND "
                           "USUARIO = 'BENCH' ORDER BY ID",
                           -1, &gConsulta, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor query: %s\n", sqlite3_errmsg(gPiso));
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bench::PairedFigures cifras;
    for (int par = 0; par < 15; ++par) bench::runPair(cifras, par, programa, piso);
    std::printf("restore of a 150-control window among %d rows of other windows:\n", FilasAjenas);
    bench::printMilliseconds("form memory (median)", cifras.programMedian());
    bench::printMilliseconds("floor: one indexed SELECT (median)", cifras.floorMedian());
    bench::printRatio("memoria_formulario_150", cifras.ratio());
    std::printf("hover sweep over 40 items with PNG icons: %d icon files read after the first paint\n",
                lecturasDelBarrido());

    sqlite3_finalize(gConsulta);
    sqlite3_close(gPiso);
    db::releaseGDB();
    return 0;
}
