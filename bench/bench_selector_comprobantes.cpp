// Listing 100,000 vouchers of one type in the voucher picker, against reading the same rows through
// the database object alone and keeping the texts the list shows. Paired runs, median of each.
#include "SchemaLoader.h"
#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/data/Connection.h"
#include "session/SessionState.h"
#include "vouchers/FrmConsComprobantes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kVouchers = 100000;
constexpr int kRuns = 5;

struct Datos {
    QTemporaryDir carpeta;
    QString base = QStringLiteral("BENCH");
};
std::unique_ptr<Datos> gDatos;
std::vector<double> gPicker;
std::vector<double> gFloor;
std::vector<double> gPickerCpu;
std::vector<double> gFloorCpu;

// This thread's processor time: the work done, apart from what other programs on the machine take.
double cpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
long gRowsPicker = 0;
long gRowsFloor = 0;

QString connectionString()
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;")
        .arg(gDatos->carpeta.path(), gDatos->base);
}

// 100,000 invoices of one type on 500 customers, some with recording times and comments.
void LlenaComprobantes()
{
    ado::Connection c;
    c.Open(connectionString());
    c.Execute(QStringLiteral("BEGIN TRANSACTION"));
    constexpr int kLote = 1000;
    for (int desde = 1; desde <= kVouchers; desde += kLote) {
        QStringList filas;
        for (int i = desde; i < desde + kLote; ++i) {
            const QString grabacion = i % 3 == 0 ? QStringLiteral("'2024-%1-%2 10:11:12'")
                                                       .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                                 : QStringLiteral("NULL");
            filas << QStringLiteral("('FC', '0001', '%1', 'A', 'CLI%2', '2024-%3-%4', %5.25, 'Cliente %2', %6, %7)")
                         .arg(i, 8, 10, QLatin1Char('0'))
                         .arg(i % 500, 4, 10, QLatin1Char('0'))
                         .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                         .arg(i % 9973)
                         .arg(grabacion, i % 7 == 0 ? QStringLiteral("'pedido urgente'") : QStringLiteral("NULL"));
        }
        c.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe, Nombre, "
                                 "FechaHora_Grabacion, COMENTARIOS) VALUES ") +
                  filas.join(u','));
    }
    c.Execute(QStringLiteral("COMMIT TRANSACTION"));
    c.Close();
}

void AbreSesion()
{
    db::DB_Dll& objeto = db::gDB();
    objeto.gServidor = QStringLiteral("sqlite:") + gDatos->carpeta.path();
    objeto.gDBName = gDatos->base;
    objeto.gUsuario = gDatos->base;
    objeto.gUserPassWord = gDatos->base;
    objeto.OpenServerADODB(false, 3, QString(), false, false);
    sesion::session().gUsuarioActual = QStringLiteral("DEMO");
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The floor: the picker's statement through the shared database object, fields by position, and the
// six texts of each row kept as the list keeps them.
long SoloBase()
{
    const QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = 'FC' ORDER BY  fecha DESC, "
                                       "idcomprobante desc  ");
    ado::Recordset rs;
    db::gDB().AbrirRecordset(sql, rs);
    const auto& datos = *rs.data();
    const int grabacion = datos.fieldIndex(QStringLiteral("FechaHora_Grabacion"));
    const int fecha = datos.fieldIndex(QStringLiteral("Fecha"));
    const int id = datos.fieldIndex(QStringLiteral("IdComprobante"));
    const int complemento = datos.fieldIndex(QStringLiteral("IDCOMPLEMENTO"));
    const int nombre = datos.fieldIndex(QStringLiteral("Nombre"));
    const int comentarios = datos.fieldIndex(QStringLiteral("COMENTARIOS"));
    const int observaciones = datos.fieldIndex(QStringLiteral("OBSERVACIONES"));
    const int importe = datos.fieldIndex(QStringLiteral("Importe"));
    std::vector<std::array<QString, 6>> filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        std::array<QString, 6> f;
        const rt::Variant& g = rs[grabacion];
        f[0] = g.isNull() ? rs[fecha].toDate().toString(QStringLiteral("dd/MM/yy"))
                          : g.toDate().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        f[1] = rs[id].text();
        f[2] = rs[complemento].text();
        f[3] = rs[nombre].text();
        f[4] = rs[comentarios].text();
        if (f[4].isEmpty()) f[4] = rs[observaciones].text();
        f[5] = rs[importe].text();
        filas.push_back(std::move(f));
    }
    db::gDB().CierraRecordset(rs);
    return static_cast<long>(filas.size());
}

void BM_SelectorVsBase(benchmark::State& state)
{
    vouchers::FrmConsComprobantes ventana;
    ventana.TC = QStringLiteral("FC");
    ventana.Form_Load();
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        double c0 = cpu();
        gRowsFloor = SoloBase();
        gFloor.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e9);
        gFloorCpu.push_back(cpu() - c0);

        reloj.restart();
        c0 = cpu();
        ventana.ConsultaCptes();
        gRowsPicker = ventana.ListView1->Count();
        const double picker = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
        gPicker.push_back(picker);
        gPickerCpu.push_back(cpu() - c0);
        state.SetIterationTime(picker);
    }
    state.counters["filas"] = static_cast<double>(gRowsPicker);
}

BENCHMARK(BM_SelectorVsBase)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    gDatos = std::make_unique<Datos>();
    schema::createDatabase(gDatos->carpeta.path(), gDatos->base);
    LlenaComprobantes();
    AbreSesion();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::releaseGDB();
    gDatos.reset();
    const double picker = mediana(gPicker);
    const double floor = mediana(gFloor);
    if (floor <= 0) return 0;
    std::printf("\n%ld vouchers of one type, median of %zu paired runs\n", gRowsPicker, gPicker.size());
    std::printf("  database object alone (rows read, texts kept)  %8.1f ms elapsed, %8.1f ms processor  (%ld rows)\n",
                floor * 1e3, mediana(gFloorCpu) * 1e3, gRowsFloor);
    std::printf("  voucher picker (list filled)                   %8.1f ms elapsed, %8.1f ms processor  (target under "
                "1500 ms)\n",
                picker * 1e3, mediana(gPickerCpu) * 1e3);
    std::printf("RATIO selector_100k %.2f\n", picker / floor);
    return 0;
}
