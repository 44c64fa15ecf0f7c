// Loading one account's open items into the main window's two check lists, against running the same
// two statements and reading their rows without the window; and marking a whole list at once. The
// account is the busiest customer of the large demo data set, given further open vouchers so that
// the two lists hold about 20,000 items together.
#include "SchemaLoader.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/data/Connection.h"
#include "session/Dll_Display.h"
#include "session/SessionState.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/ServiciosSesion.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPartidasBuscadas = 20000;

struct Datos {
    QTemporaryDir carpeta;
    QString base = QStringLiteral("BENCH");
    QString cuenta;
    long partidas = 0;
};
std::unique_ptr<Datos> gDatos;

void AbreSesion()
{
    db::DB_Dll& objeto = db::gDB();
    objeto.gServidor = QStringLiteral("sqlite:") + gDatos->carpeta.path();
    objeto.gDBName = gDatos->base;
    objeto.gUsuario = gDatos->base;
    objeto.gUserPassWord = gDatos->base;
    objeto.OpenServerADODB(false, 3, QString(), false, false);
    sesion::SessionState& s = sesion::session();
    s.gUsuarioActual = QStringLiteral("DEMO");
    s.gTituloClientes = QStringLiteral("CLI");
    s.gTituloProveedores = QStringLiteral("PRO");
    s.gCantidadDecimales = QStringLiteral("2");
    workbench::ServiciosSesion& servicios = workbench::servicios();
    servicios.VerificaConexion = [] {};
    servicios.AplicaEstilo = [](QWidget&) {};
    servicios.FinalizaAplicacion = [] {};
}

// The busiest customer, then other customers' sales vouchers moved onto it (their applications stay
// with their old account, so each moved voucher is open for its whole amount).
void PreparaCuenta()
{
    ado::Connection c;
    c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;")
               .arg(gDatos->carpeta.path(), gDatos->base));
    gDatos->cuenta = c.Execute(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' "
                                              "AND Saldo <> 0 GROUP BY Cuenta ORDER BY COUNT(*) DESC LIMIT 1"))[0]
                         .text();
    const auto abiertas = [&] {
        return static_cast<long>(c.Execute(QStringLiteral("SELECT COUNT(*) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE "
                                                          "Cuenta = '%1' AND Saldo <> 0")
                                               .arg(gDatos->cuenta))[0]
                                     .toLong());
    };
    const long faltan = kPartidasBuscadas - abiertas();
    if (faltan > 0)
        c.Execute(QStringLiteral("UPDATE V_MV_CPTE SET Cuenta = '%1' WHERE rowid IN (SELECT v.rowid FROM V_MV_CPTE v "
                                 "JOIN V_TA_CPTE t ON t.CODIGO = v.TC AND t.SISTEMA = 'VENTAS' AND t.DebeHaber IN ('D','H') "
                                 "WHERE v.Cuenta LIKE 'CLI%' AND v.Cuenta <> '%1' AND v.Anulada = 0 AND v.Importe <> 0 "
                                 "LIMIT %2)")
                      .arg(gDatos->cuenta)
                      .arg(faltan));
    gDatos->partidas = abiertas();
    c.Close();
}

void BM_CargaEnLaVentana(benchmark::State& state)
{
    workbench::FrmRastreoImputes ventana;
    ventana.Form_Load();
    ventana.show();
    ventana.Campo(QStringLiteral("CUENTA"))->setText(gDatos->cuenta);
    for (auto _ : state) {
        ventana.cmdCargar_Click();
        benchmark::DoNotOptimize(ventana.Lvw1->Count());
    }
    state.counters["partidas"] = ventana.Lvw1->Count() + ventana.Lvw2->Count();
}

// The same two statements through the shared database object, every row's shown fields read as text.
void BM_SoloConsultas(benchmark::State& state)
{
    const QString cuenta = db::gDB().SQLValue(gDatos->cuenta, QStringLiteral("'"));
    const QStringList sentencias = {
        QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG  WHERE CUENTA =") + cuenta +
            QStringLiteral("  and Saldo > 0  Order by Fecha "),
        QStringLiteral("SELECT * FROM VE_CPTES_SALDOS_TODOS_UNEG  WHERE CUENTA =") + cuenta +
            QStringLiteral("  and Saldo < 0  Order by Fecha ")};
    long filas = 0;
    for (auto _ : state) {
        filas = 0;
        for (const QString& sql : sentencias) {
            ado::Recordset rs;
            db::gDB().AbrirRecordset(sql, rs);
            for (; !rs.Eof(); rs.MoveNext()) {
                for (const char* campo : {"TC", "Sucursal", "Numero", "Letra", "Cuenta", "Saldo", "fecha"})
                    benchmark::DoNotOptimize(rs[QString::fromLatin1(campo)].toString());
                ++filas;
            }
        }
    }
    state.counters["partidas"] = static_cast<double>(filas);
}

// What the load's yield to the event loop costs by itself, once per row, with the window shown.
void BM_CederEventos20000(benchmark::State& state)
{
    workbench::FrmRastreoImputes ventana;
    ventana.show();
    for (auto _ : state)
        for (int i = 0; i < 20000; ++i)
            rt::DoEvents();
}

// Marking every item of a list of N items with the mark button (totals recomputed once).
void BM_MarcaTodos(benchmark::State& state)
{
    workbench::FrmRastreoImputes ventana;
    ventana.InicializaListas();
    ctl::ListView& lista = *ventana.Lvw1;
    for (int i = 1; i <= state.range(0); ++i) {
        workbench::Partida p;
        p.Clave = QStringLiteral("A%1").arg(i);
        p.TextoImporte = QStringLiteral("%1,25").arg(i % 1000);
        p.Importe = *rt::Currency::parseRegional(p.TextoImporte);
        ventana.AgregaPartida(lista, std::move(p));
    }
    for (auto _ : state)
        ventana.CmdMarcaIzq_Click();
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_CargaEnLaVentana)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SoloConsultas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CederEventos20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MarcaTodos)->Unit(benchmark::kMicrosecond)->RangeMultiplier(2)->Range(2500, 20000)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    gDatos = std::make_unique<Datos>();
    std::printf("Building the large demo data set (200000 vouchers)...\n");
    schema::createDatabase(gDatos->carpeta.path(), gDatos->base);
    schema::fillDemoData(gDatos->carpeta.path(), gDatos->base, {.vouchers = 200000, .seed = 20261212});
    PreparaCuenta();
    std::printf("Account %s with %ld open items\n", qPrintable(gDatos->cuenta), gDatos->partidas);
    AbreSesion();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sesion::gDisplay().CartelCerrar();
    db::releaseGDB();
    gDatos.reset();
    return 0;
}
