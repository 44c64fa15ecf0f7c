// Saving 1,000 allocations: one receipt against 1,000 marked invoices of a customer, through the
// window's own save procedure with its status-bar messages, against the same balance reads and
// inserts sent through the database object without the window, each allocation in its transaction.
// Paired runs, the median ratio printed as RATIO guardar_1000.
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/controls/SSTab.h"
#include "platform/data/Connection.h"
#include "session/Dll_Display.h"
#include "session/SessionState.h"
#include "vouchers/SaldoComprobante.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/RepartoAplicaciones.h"
#include "workbench/ServiciosSesion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kFacturas = 1000;
constexpr int kPares = 5;
const QString kCuenta = QStringLiteral("CLI9001");

struct Datos {
    QTemporaryDir carpeta;
    QString base = QStringLiteral("BENCH");
};
std::unique_ptr<Datos> gDatos;

void Prepara()
{
    schema::createDatabase(gDatos->carpeta.path(), gDatos->base);
    schema::fillDemoData(gDatos->carpeta.path(), gDatos->base, {.vouchers = 3000, .seed = 20261212});
    ado::Connection c;
    c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;")
               .arg(gDatos->carpeta.path(), gDatos->base));
    c.BeginTrans();
    c.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('CLI9001', 'Banco', 0)"));
    for (int i = 1; i <= kFacturas; ++i)
        c.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                 "('FC', '0901', '%1', 'A', 'CLI9001', '2024-03-01', 10)")
                      .arg(i, 8, 10, QLatin1Char('0')));
    c.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                             "('CB', '0901', '00009999', 'X', 'CLI9001', '2024-03-02', %1)")
                  .arg(10 * kFacturas));
    c.CommitTrans();
}

void AbreSesion() { bench::AbreSesionWorkbench(gDatos->carpeta.path(), gDatos->base); }

void BorraAplicaciones()
{
    db::gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM MV_APLICACION WHERE CUENTA = 'CLI9001'"));
}

// The window loaded with the account, every item marked and the lists sorted as Guardar sorts them.
void Marca(workbench::FrmRastreoImputes& ventana)
{
    ventana.Campo(QStringLiteral("CUENTA"))->setText(kCuenta);
    ventana.CampoValida(ventana.Campo(QStringLiteral("CUENTA")));
    ventana.cmdCargar_Click();
    ventana.Lvw1->setAllChecked(true);
    ventana.Lvw2->setAllChecked(true);
    ventana.OrdenaListas();
}

// The floor: per invoice, its balance read and the insert, in one transaction, through the database object.
void SinVentana()
{
    db::DB_Dll& base = db::gDB();
    rt::Currency restante = rt::Currency::fromInt(10 * kFacturas);
    for (int i = 1; i <= kFacturas && restante > rt::Currency(); ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        base.gCnn.BeginTrans();
        const rt::Currency saldo = vouchers::SaldoComprobanteVentas(
            base, kCuenta, QStringLiteral("FC"), QStringLiteral("0901"), numero, QStringLiteral("A"));
        const rt::Currency asignado = std::min(saldo, restante);
        restante -= asignado;
        base.EjecutaConsultaSQL(QStringLiteral("INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,"
                                               "Sucursal_Origen,numero_Origen,Letra_Origen,Importe,TC_PRINT,"
                                               "IdComprobante_PRINT) VALUES ('CLI9001','CB','0901','00009999','X','FC',"
                                               "'0901','") +
                                numero + QStringLiteral("','A',") + asignado.toString() +
                                QStringLiteral(",'CMNL','2403059')"));
        base.gCnn.CommitTrans();
    }
}

double Segundos(const std::function<void()>& trabajo)
{
    QElapsedTimer reloj;
    reloj.start();
    trabajo();
    return static_cast<double>(reloj.nsecsElapsed()) / 1e9;
}

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_GuardarEnLaVentana(benchmark::State& state)
{
    workbench::FrmRastreoImputes ventana;
    ventana.Form_Load();
    ventana.show();
    ventana.SSTab1->setTab(1);
    for (auto _ : state) {
        state.PauseTiming();
        BorraAplicaciones();
        Marca(ventana);
        state.ResumeTiming();
        ventana.ActualizarDesdeVentas();
    }
    BorraAplicaciones();
}

void BM_GuardarSinVentana(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BorraAplicaciones();
        state.ResumeTiming();
        SinVentana();
    }
    BorraAplicaciones();
}

BENCHMARK(BM_GuardarEnLaVentana)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GuardarSinVentana)->Unit(benchmark::kMillisecond)->Iterations(3);

void GuardarPareado()
{
    workbench::FrmRastreoImputes ventana;
    ventana.Form_Load();
    ventana.show();
    ventana.SSTab1->setTab(1);
    std::vector<double> tv, tp, ratios;
    for (int i = 0; i < kPares; ++i) {
        BorraAplicaciones();
        Marca(ventana);
        const double v = Segundos([&] { ventana.ActualizarDesdeVentas(); });
        const long filas = static_cast<long>(
            db::gDB()
                .gCnn.Execute(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = 'CLI9001'"))[0]
                .toLong());
        BorraAplicaciones();
        const double p = Segundos(SinVentana);
        tv.push_back(v);
        tp.push_back(p);
        ratios.push_back(v / p);
        if (filas != kFacturas) std::printf("aviso: la ventana grabó %ld filas\n", filas);
    }
    BorraAplicaciones();
    std::printf("guardar %d asignaciones: ventana %.1f ms, sin ventana %.1f ms (medianas de %d pares)\n", kFacturas,
                Mediana(tv) * 1e3, Mediana(tp) * 1e3, kPares);
    std::printf("RATIO guardar_1000 %.3f\n", Mediana(ratios));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    gDatos = std::make_unique<Datos>();
    Prepara();
    AbreSesion();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GuardarPareado();
    sesion::gDisplay().CartelCerrar();
    db::releaseGDB();
    gDatos.reset();
    return 0;
}
