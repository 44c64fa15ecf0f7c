// The lookup list window opened over 500,000 rows against a plain SQLite program reading the same rows
// (every value as the text the list shows, rows kept), in alternating pairs, the whole process on one
// core so neither side gets more cores than the other on a loaded machine; one keystroke of the
// typing search over those rows; and the families tree of 5,000 families.
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "db/DB_Dll.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/controls/ListView.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "platform/maker/Utilidades.h"
#include "session/SessionState.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kFilas = 500000;
constexpr int kFamilias = 5000;
const QString kSentencia = QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Precio, IdFamilia FROM V_MA_ARTICULOS");

struct Datos {
    QTemporaryDir carpeta;
    QString base = QStringLiteral("BENCH");
};
std::unique_ptr<Datos> gDatos;

void Prepara()
{
    schema::createDatabase(gDatos->carpeta.path(), gDatos->base);
    ado::Connection c;
    c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;")
               .arg(gDatos->carpeta.path(), gDatos->base));
    // Many rows per statement, a thousand statements' worth at a time.
    for (int desde = 1; desde <= kFilas; desde += 1000) {
        QStringList filas;
        for (int i = desde; i < desde + 1000 && i <= kFilas; ++i)
            filas << QStringLiteral("('%1', 'ARTICULO %2 DE PRUEBA', %3, '%4')")
                         .arg(i, 25)
                         .arg(static_cast<qint64>(i) * 7919 % kFilas, 6, 10, QLatin1Char('0'))
                         .arg(i * 1.25, 0, 'f', 2)
                         .arg(i % 900, 4, 10, QLatin1Char('0'));
        c.Execute(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, Precio, IdFamilia) VALUES ") +
                  filas.join(QLatin1Char(',')));
    }
    // Families: 50 of two characters, each with 99 of four characters below it.
    QStringList familias;
    for (int i = 0; i < kFamilias; ++i)
        familias << (i % 100 == 0 ? QStringLiteral("('%1', 'FAMILIA %2')").arg(i / 100, 2, 10, QLatin1Char('0')).arg(i)
                                  : QStringLiteral("('%1%2', 'FAMILIA %3')")
                                        .arg(i / 100, 2, 10, QLatin1Char('0'))
                                        .arg(i % 100, 2, 10, QLatin1Char('0'))
                                        .arg(i));
    for (int desde = 0; desde < kFamilias; desde += 1000)
        c.Execute(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ") +
                  familias.mid(desde, 1000).join(QLatin1Char(',')));
    c.Close();
    db::DB_Dll& objeto = db::gDB();
    objeto.gServidor = QStringLiteral("sqlite:") + gDatos->carpeta.path();
    objeto.gDBName = gDatos->base;
    objeto.gUsuario = gDatos->base;
    objeto.gUserPassWord = gDatos->base;
    objeto.OpenServerADODB(false, 3, QString(), false, false);
}

// Pairs enough for a steady median on a machine busy with other work.
constexpr int kPares = 15;
bench::PairedFigures gLista;
// The same pairs in CPU time: on the one core both sides share, what each side used of it, without
// the time spent waiting for it while other programs ran.
bench::PairedFigures gListaCpu;
double gCpuVentana = 0;
double gCpuPiso = 0;

// The window as a user gets it: loaded over the statement, shown, every row handed to the view.
double VentanaConsulta()
{
    const double cpuInicio = bench::processCpuSeconds();
    const auto inicio = bench::Clock::now();
    lookup::Lib_FrmCons3 ventana;
    ventana.sql = kSentencia;
    ventana.OrdenarPorLwv = false;
    ventana.Form_Load();
    ventana.show();
    ventana.ListView1->Refresh();
    const double segundos = bench::secondsSince(inicio);
    gCpuVentana = bench::processCpuSeconds() - cpuInicio;
    if (ventana.ListView1->Count() != kFilas) std::printf("la ventana listo %d filas\n", ventana.ListView1->Count());
    return segundos;
}

// The floor: a plain SQLite program running the same statement, prepared once, fields by position,
// each value kept as the text the list shows (blanks trimmed), one record of texts per row.
class Piso {
public:
    Piso() : db_(schema::databasePath(gDatos->carpeta.path(), gDatos->base), false)
    {
        const QByteArray sql = kSentencia.toUtf8();
        sqlite3_prepare_v3(db_.handle(), sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    }
    ~Piso() { sqlite3_finalize(s_); }
    Piso(const Piso&) = delete;
    Piso& operator=(const Piso&) = delete;

    double corre()
    {
        const auto inicio = bench::Clock::now();
        const int campos = sqlite3_column_count(s_);
        std::vector<std::vector<QString>> guardadas;
        while (sqlite3_step(s_) == SQLITE_ROW) {
            std::vector<QString> textos;
            textos.reserve(static_cast<size_t>(campos));
            for (int i = 0; i < campos; ++i)
                textos.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s_, i)),
                                                   sqlite3_column_bytes(s_, i))
                                     .trimmed());
            guardadas.push_back(std::move(textos));
        }
        sqlite3_reset(s_);
        benchmark::DoNotOptimize(guardadas.data());
        return bench::secondsSince(inicio);
    }

private:
    ado::sqlite::Database db_;
    sqlite3_stmt* s_ = nullptr;
};
std::unique_ptr<Piso> gPiso;

double SoloBaseDeDatos()
{
    const double cpuInicio = bench::processCpuSeconds();
    const double segundos = gPiso->corre();
    gCpuPiso = bench::processCpuSeconds() - cpuInicio;
    return segundos;
}

void BM_VentanaConsultaVsPiso500k(benchmark::State& state)
{
    int par = 0;
    for (auto _ : state) {
        bench::runPair(gLista, par++, VentanaConsulta, SoloBaseDeDatos);
        gListaCpu.add(gCpuVentana, gCpuPiso);
        state.SetIterationTime(gLista.program.back());
    }
}

// One keystroke: the typed text matches only the last rows of the list.
void BM_TeclaBusqueda500k(benchmark::State& state)
{
    lookup::Lib_FrmCons3 ventana;
    ventana.sql = kSentencia;
    ventana.Form_Load();
    ventana.show();
    ventana.ListView1->Refresh();
    int i = 0;
    for (auto _ : state) {
        ventana.CmbSearch[1]->setEditText(i++ % 2 ? QStringLiteral("ARTICULO 04999")
                                                  : QStringLiteral("ARTICULO 04998"));
        benchmark::DoNotOptimize(ventana.ListView1->SelectedIndex());
    }
}

void BM_ArbolFamilias5000(benchmark::State& state)
{
    int nodos = 0;
    for (auto _ : state) {
        lookup::Lib_FrmCons3Tree arbol;
        arbol.sql = QStringLiteral("SELECT * FROM V_TA_FAMILIAS");
        arbol.Form_Load();
        nodos = arbol.CantidadNodos();
    }
    state.counters["nodos"] = nodos;
}

BENCHMARK(BM_VentanaConsultaVsPiso500k)->Unit(benchmark::kMillisecond)->Iterations(kPares)->UseManualTime();
BENCHMARK(BM_TeclaBusqueda500k)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);
BENCHMARK(BM_ArbolFamilias5000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Keeps the median of every benchmark's repetitions.
class Medianas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median") medianas[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medianas;
};

}  // namespace

int main(int argc, char** argv)
{
    bench::pinToOneCore();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    gDatos = std::make_unique<Datos>();
    std::printf("Building %d articles and %d families...\n", kFilas, kFamilias);
    Prepara();
    gPiso = std::make_unique<Piso>();

    benchmark::Initialize(&argc, argv);
    Medianas reporte;
    benchmark::RunSpecifiedBenchmarks(&reporte);
    benchmark::Shutdown();
    std::printf("Lista %d filas (mediana de %d pares):\n", kFilas, kPares);
    bench::printMilliseconds("ventana de consulta", gLista.programMedian());
    bench::printMilliseconds("SQLite a mano", gLista.floorMedian());
    std::printf("en tiempo de CPU: ventana %.1f ms, SQLite a mano %.1f ms, razon %.3f\n",
                gListaCpu.programMedian() * 1e3, gListaCpu.floorMedian() * 1e3, gListaCpu.ratio());
    std::printf("Tecla de busqueda %d filas: %.2f ms\n", kFilas, reporte.medianas["BM_TeclaBusqueda500k"]);
    std::printf("Arbol de %d familias: %.1f ms\n", kFamilias, reporte.medianas["BM_ArbolFamilias5000"]);
    bench::printRatio("consulta_500k", gLista.ratio());
    gPiso.reset();
    db::releaseGDB();
    gDatos.reset();
    return 0;
}
