// Saving 1,000 allocations: one receipt against 1,000 marked invoices of a customer, through the
// window's own save procedure with its status-bar messages, against a careful plain SQLite program:
// per allocation one transaction holding one prepared, bound read (the account's lock row, the
// invoice's balance and what is left of the receipt, both capping the allocation) and the insert.
// Alternating pairs, the median ratio printed as RATIO guardar_1000; beside it F2 timed whole and the
// split of the save between the floor, the program's layers, the window and statement preparation.
// Then the scale: the same save at 1,000 and 10,000 allocations, the cost of one allocation printed
// for each (it must not grow with the applications the receipt already has), and the plan of the
// receipt's balance read.
// Last, receipts spent by another station after the load: 1,000 marked invoices and 50 marked receipts
// whose listed amounts would each have covered every invoice, each spent elsewhere down to 1. Each
// receipt runs out on the first invoice it reaches, and the save's message must tell which invoices
// lost by it: against a plain SQLite floor that reads each marked item's balance once and makes the same
// writes, printed as RATIO guardar_derechos_agotados.
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "VentanaBench.h"
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "platform/controls/SSTab.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/Dll_Display.h"
#include "session/SessionState.h"
#include "vouchers/SaldoComprobante.h"
#include "workbench/BloqueoCuenta.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/RepartoAplicaciones.h"
#include "workbench/ServiciosSesion.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kPares = 5;

// One customer of the benchmark: its invoices of 10 each, numbered from 1 in its own branch, and one
// receipt ('CB', number 00009999, letter X) that pays them all.
struct Escala {
    const char* cuenta;
    const char* sucursal;
    int facturas;
    QString Cuenta() const { return QString::fromLatin1(cuenta); }
    QString Sucursal() const { return QString::fromLatin1(sucursal); }
};
constexpr Escala kMil{"CLI9001", "0901", 1000};
constexpr Escala kDiezMil{"CLI9002", "0902", 10000};

struct Datos {
    QTemporaryDir carpeta;
    QString base = QStringLiteral("BENCH");
};
std::unique_ptr<Datos> gDatos;
// The message boxes: a save that finds receipts spent meanwhile tells the clerk so.
std::shared_ptr<ui::ScriptedDialogs> gDialogos;

// The customer whose receipts another station spends after the load: invoices of 10 numbered from 1,
// and receipts of 10,000 (each would cover every invoice) numbered from 10,001, letter X.
struct Agotados {
    static constexpr const char* kCuenta = "CLI9003";
    static constexpr const char* kSucursal = "0903";
    static constexpr int kFacturas = 1000;
    static constexpr int kRecibos = 50;
    static constexpr int kPrimerRecibo = 10001;
    static constexpr int kImporteRecibo = 10000;
    // What the other station leaves of each receipt.
    static constexpr int kResto = 1;
    static QString Cuenta() { return QString::fromLatin1(kCuenta); }
    static QString Sucursal() { return QString::fromLatin1(kSucursal); }
    static QString Numero(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }
};

void PreparaDerechosAgotados(ado::Connection& c)
{
    c.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('%1', 'Banco', 0)")
                  .arg(Agotados::Cuenta()));
    const auto comprobante = [&c](const char* tc, int numero, const char* letra, int importe) {
        c.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) "
                                 "VALUES ('%1', '%2', '%3', '%4', '%5', '2024-03-01', %6)")
                      .arg(QLatin1String(tc), Agotados::Sucursal(), Agotados::Numero(numero), QLatin1String(letra),
                           Agotados::Cuenta())
                      .arg(importe));
    };
    for (int i = 1; i <= Agotados::kFacturas; ++i) comprobante("FC", i, "A", 10);
    for (int r = 0; r < Agotados::kRecibos; ++r)
        comprobante("CB", Agotados::kPrimerRecibo + r, "X", Agotados::kImporteRecibo);
}

void Prepara()
{
    schema::createDatabase(gDatos->carpeta.path(), gDatos->base);
    schema::fillDemoData(gDatos->carpeta.path(), gDatos->base, {.vouchers = 3000, .seed = 20261212});
    ado::Connection c;
    c.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=%2;Pwd=%2;")
               .arg(gDatos->carpeta.path(), gDatos->base));
    c.BeginTrans();
    for (const Escala& escala : {kMil, kDiezMil}) {
        c.Execute(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('%1', 'Banco', 0)")
                      .arg(escala.Cuenta()));
        for (int i = 1; i <= escala.facturas; ++i)
            c.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) "
                                     "VALUES ('FC', '%1', '%2', 'A', '%3', '2024-03-01', 10)")
                          .arg(escala.Sucursal())
                          .arg(i, 8, 10, QLatin1Char('0'))
                          .arg(escala.Cuenta()));
        c.Execute(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) VALUES "
                                 "('CB', '%1', '00009999', 'X', '%2', '2024-03-02', %3)")
                      .arg(escala.Sucursal(), escala.Cuenta())
                      .arg(10 * escala.facturas));
    }
    c.CommitTrans();
    PreparaDerechosAgotados(c);
}

void AbreSesion() { bench::AbreSesionWorkbench(gDatos->carpeta.path(), gDatos->base); }

void BorraAplicaciones(const Escala& escala = kMil)
{
    db::gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM MV_APLICACION WHERE CUENTA = '%1'").arg(escala.Cuenta()));
}

// The window loaded with the account, every item marked and the lists sorted as Guardar sorts them.
void Marca(workbench::FrmRastreoImputes& ventana, const Escala& escala = kMil)
{
    ventana.Campo(QStringLiteral("CUENTA"))->setText(escala.Cuenta());
    ventana.CampoValida(ventana.Campo(QStringLiteral("CUENTA")));
    ventana.cmdCargar_Click();
    bench::Control<ctl::ListView>(ventana, "Lvw1").setAllChecked(true);
    bench::Control<ctl::ListView>(ventana, "Lvw2").setAllChecked(true);
    ventana.OrdenaListas();
}

// A prepared statement of the floor, reset after each run.
struct Sentencia {
    sqlite3_stmt* s = nullptr;
    Sentencia(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            std::exit(1);
        }
    }
    ~Sentencia() { sqlite3_finalize(s); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    void texto(int i, const QByteArray& valor) const
    {
        sqlite3_bind_text(s, i, valor.constData(), static_cast<int>(valor.size()), SQLITE_STATIC);
    }
    int paso() const { return sqlite3_step(s); }
    void fin() const { sqlite3_reset(s); }
};

rt::Currency ImporteDe(sqlite3_stmt* s, int columna)
{
    switch (sqlite3_column_type(s, columna)) {
    case SQLITE_INTEGER: return rt::Currency::fromInt(sqlite3_column_int64(s, columna));
    case SQLITE_FLOAT: return rt::Currency::fromDouble(sqlite3_column_double(s, columna));
    case SQLITE_NULL: return {};
    default:
        return rt::Currency::parse(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, columna))),
                                   QLatin1Char('.'), QChar())
            .value_or(rt::Currency());
    }
}

// The careful floor: a plain SQLite program doing the save's work as a careful hand-written program
// would: its statements prepared once with bound values, each allocation in its own transaction, and
// per allocation one read (the account's lock row, the invoice's balance and what is left of the
// receipt, the two caps read inside the transaction as the window reads them) and the insert.
class Piso {
public:
    explicit Piso(const Escala& escala)
            : escala_(escala), db_(schema::databasePath(gDatos->carpeta.path(), gDatos->base), false), h_(db_.handle()),
              empieza_(h_, "BEGIN IMMEDIATE"), confirma_(h_, "COMMIT"),
              borraCeros_(h_, "DELETE FROM MV_APLICACION WHERE CUENTA = ?1 AND IMPORTE = 0 AND TC <> 'VJ'"),
              lectura_(h_, "SELECT (SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = 'APLI' AND SUCURSAL = ?1 AND "
                           "NUMERO = ?2), (SELECT Saldo FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = ?3 AND TC = "
                           "'FC' AND SUCURSAL = ?4 AND NUMERO = ?5 AND LETRA = 'A' AND Saldo > 0), (SELECT Saldo FROM "
                           "VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = ?3 AND TC = 'CB' AND SUCURSAL = ?4 AND NUMERO = "
                           "'00009999' AND LETRA = 'X' AND Saldo < 0)"),
              inserta_(h_, "INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,"
                           "numero_Origen,Letra_Origen,Importe,TC_PRINT,IdComprobante_PRINT) VALUES (?1,'CB',?2,"
                           "'00009999','X','FC',?2,?3,'A',?4,'CMNL','2403059')")
    {}

    // CPU seconds of the last run.
    double cpu = 0;

    double corre()
    {
        const double cpuInicio = bench::processCpuSeconds();
        const auto inicio = bench::Clock::now();
        const QByteArray cuenta = escala_.Cuenta().toUtf8();
        const QByteArray sucursal = escala_.Sucursal().toUtf8();
        const workbench::BloqueoCuenta clave = workbench::BloqueoCuenta::DeCuenta(escala_.Cuenta());
        const QByteArray sucursalBloqueo = clave.Sucursal.toUtf8();
        const QByteArray numeroBloqueo = clave.Numero.toUtf8();
        borraCeros_.texto(1, cuenta);
        borraCeros_.paso();
        borraCeros_.fin();
        rt::Currency restante = rt::Currency::fromInt(std::int64_t{10} * escala_.facturas);
        char numero[16];
        for (int i = 1; i <= escala_.facturas && restante > rt::Currency(); ++i) {
            std::snprintf(numero, sizeof numero, "%08d", i);
            const QByteArray numeroFactura(numero);
            empieza_.paso();
            empieza_.fin();
            lectura_.texto(1, sucursalBloqueo);
            lectura_.texto(2, numeroBloqueo);
            lectura_.texto(3, cuenta);
            lectura_.texto(4, sucursal);
            lectura_.texto(5, numeroFactura);
            if (lectura_.paso() != SQLITE_ROW) std::fprintf(stderr, "piso: %s\n", sqlite3_errmsg(h_));
            // The lock row's owner: this program's own while it works on the account.
            benchmark::DoNotOptimize(sqlite3_column_text(lectura_.s, 0));
            const rt::Currency saldo = ImporteDe(lectura_.s, 1);
            const rt::Currency credito = -ImporteDe(lectura_.s, 2);
            lectura_.fin();
            const rt::Currency asignado = std::min({saldo, restante, credito});
            restante -= asignado;
            inserta_.texto(1, cuenta);
            inserta_.texto(2, sucursal);
            inserta_.texto(3, numeroFactura);
            if (asignado.raw() % rt::Currency::Scale == 0)
                sqlite3_bind_int64(inserta_.s, 4, asignado.raw() / rt::Currency::Scale);
            else
                sqlite3_bind_double(inserta_.s, 4, asignado.toDouble());
            if (inserta_.paso() != SQLITE_DONE) std::fprintf(stderr, "piso: %s\n", sqlite3_errmsg(h_));
            inserta_.fin();
            confirma_.paso();
            confirma_.fin();
        }
        const double segundos = bench::secondsSince(inicio);
        cpu = bench::processCpuSeconds() - cpuInicio;
        return segundos;
    }

    // The plan SQLite chooses for the receipt's balance read, one line per step.
    QStringList PlanDelCredito() const
    {
        const Sentencia plan(h_, "EXPLAIN QUERY PLAN SELECT Saldo FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = ?1 "
                                 "AND TC = 'CB' AND SUCURSAL = ?2 AND NUMERO = '00009999' AND LETRA = 'X' AND "
                                 "Saldo < 0");
        QStringList pasos;
        while (plan.paso() == SQLITE_ROW)
            pasos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan.s, 3)));
        return pasos;
    }

private:
    Escala escala_;
    ado::sqlite::Database db_;
    sqlite3* h_;
    Sentencia empieza_, confirma_, borraCeros_, lectura_, inserta_;
};

// The same reads and inserts sent through the program's database object and voucher services, without
// the window: the window's share is what the save costs beyond this.
double SinVentana()
{
    const auto inicio = bench::Clock::now();
    db::DB_Dll& base = db::gDB();
    const QString cuenta = kMil.Cuenta();
    const workbench::BloqueoCuenta clave = workbench::BloqueoCuenta::DeCuenta(cuenta);
    rt::Currency restante = rt::Currency::fromInt(std::int64_t{10} * kMil.facturas);
    for (int i = 1; i <= kMil.facturas && restante > rt::Currency(); ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        base.gCnn.BeginTrans();
        (void)workbench::LeeDuenioBloqueo(base, clave);
        const rt::Currency saldo = vouchers::DebitoPendienteVentas(base, cuenta, QStringLiteral("FC"),
                                                                   QStringLiteral("0901"), numero, QStringLiteral("A"));
        const rt::Currency credito =
            vouchers::CreditoPendienteVentas(base, cuenta, QStringLiteral("CB"), QStringLiteral("0901"),
                                             QStringLiteral("00009999"), QStringLiteral("X"));
        const rt::Currency asignado = std::min({saldo, restante, credito});
        restante -= asignado;
        workbench::AplicacionAGrabar fila;
        fila.Cuenta = cuenta;
        fila.Destino = {QStringLiteral("CB"), QStringLiteral("0901"), QStringLiteral("00009999"), QStringLiteral("X")};
        fila.Origen = {QStringLiteral("FC"), QStringLiteral("0901"), numero, QStringLiteral("A")};
        fila.Importe = asignado;
        fila.NumeroImpresion = QStringLiteral("2403059");
        base.EjecutaConsultaSQL(workbench::SentenciaAplicacion(fila));
        base.gCnn.CommitTrans();
    }
    return bench::secondsSince(inicio);
}

long AplicacionesGrabadas(const Escala& escala)
{
    return static_cast<long>(
        db::gDB()
            .gCnn
            .Execute(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION WHERE CUENTA = '%1'").arg(escala.Cuenta()))[0]
            .toLong());
}

void Verifica(const char* quien, const Escala& escala = kMil)
{
    if (const long filas = AplicacionesGrabadas(escala); filas != escala.facturas)
        std::printf("aviso: %s grabó %ld filas\n", quien, filas);
}

void BM_GuardarEnLaVentana(benchmark::State& state)
{
    bench::VentanaWorkbench ventana;
    ventana.Form_Load();
    ventana.show();
    bench::Control<ctl::SSTab>(ventana, "SSTab1").setTab(1);
    for (auto _ : state) {
        state.PauseTiming();
        BorraAplicaciones();
        Marca(ventana);
        state.ResumeTiming();
        ventana.ActualizarDesdeVentas();
    }
    BorraAplicaciones();
}

void BM_GuardarPiso(benchmark::State& state)
{
    Piso piso(kMil);
    for (auto _ : state) {
        state.PauseTiming();
        BorraAplicaciones();
        state.ResumeTiming();
        piso.corre();
    }
    BorraAplicaciones();
}

BENCHMARK(BM_GuardarEnLaVentana)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GuardarPiso)->Unit(benchmark::kMillisecond)->Iterations(3);

// The statements one save sends, and how many shapes they have.
void CuentaSentencias(workbench::FrmRastreoImputes& ventana)
{
    BorraAplicaciones();
    Marca(ventana);
    QStringList textos;
    ado::sqlite::setCompileObserver([&textos](const QString& sql) { textos << sql; });
    ventana.ActualizarDesdeVentas();
    ado::sqlite::setCompileObserver({});
    QSet<QString> distintos(textos.begin(), textos.end());
    std::printf("one save sends %lld statements, %lld distinct texts\n", static_cast<long long>(textos.size()),
                static_cast<long long>(distintos.size()));
}

void GuardarPareado()
{
    bench::VentanaWorkbench ventana;
    ventana.Form_Load();
    ventana.show();
    bench::Control<ctl::SSTab>(ventana, "SSTab1").setTab(1);
    CuentaSentencias(ventana);
    Piso piso(kMil);
    double cpuVentana = 0;
    const auto ventanaGuarda = [&ventana, &cpuVentana](bool ligadas) {
        ado::sqlite::setLiteralBinding(ligadas);
        BorraAplicaciones();
        Marca(ventana);
        const double cpuInicio = bench::processCpuSeconds();
        const auto inicio = bench::Clock::now();
        ventana.ActualizarDesdeVentas();
        const double segundos = bench::secondsSince(inicio);
        cpuVentana = bench::processCpuSeconds() - cpuInicio;
        Verifica("la ventana");
        ado::sqlite::setLiteralBinding(true);
        return segundos;
    };
    const auto sinVentana = [](bool ligadas) {
        ado::sqlite::setLiteralBinding(ligadas);
        BorraAplicaciones();
        const double segundos = SinVentana();
        Verifica("el objeto de base");
        ado::sqlite::setLiteralBinding(true);
        return segundos;
    };
    const auto suelo = [&piso] {
        BorraAplicaciones();
        const double segundos = piso.corre();
        Verifica("el piso");
        return segundos;
    };
    // F2 as the clerk runs it: sort, save, reload of the lists.
    const auto f2 = [&ventana] {
        BorraAplicaciones();
        Marca(ventana);
        const auto inicio = bench::Clock::now();
        ventana.GrabaAplicaciones();
        const double segundos = bench::secondsSince(inicio);
        Verifica("F2");
        return segundos;
    };
    bench::PairedFigures guardar, guardarCpu, todoF2, capas, preparacion, ventanaSinLigar;
    for (int par = 0; par < kPares; ++par) {
        bench::runPair(
            guardar, par, [&] { return ventanaGuarda(true); }, suelo);
        guardarCpu.add(cpuVentana, piso.cpu);
        bench::runPair(todoF2, par, f2, suelo);
        bench::runPair(
            capas, par, [&] { return sinVentana(true); }, suelo);
        bench::runPair(
            preparacion, par, [&] { return sinVentana(false); }, [&] { return sinVentana(true); });
        bench::runPair(
            ventanaSinLigar, par, [&] { return ventanaGuarda(false); }, [&] { return ventanaGuarda(true); });
    }
    BorraAplicaciones();
    std::printf("\nsaving %d allocations, medians of %d alternating pairs:\n", kMil.facturas, kPares);
    bench::printMilliseconds("plain SQLite floor", guardar.floorMedian());
    bench::printMilliseconds("save in the window", guardar.programMedian());
    bench::printMilliseconds("F2 whole (sort, save, reload)", todoF2.programMedian());
    bench::printMilliseconds("database object, no window", capas.programMedian());
    bench::printMilliseconds("database object, literals not bound", preparacion.programMedian());
    bench::printMilliseconds("save in the window, literals not bound", ventanaSinLigar.programMedian());
    const double tiempoPiso = guardar.floorMedian();
    const double objeto = capas.programMedian();
    std::printf("split of the save: floor %.1f ms, layers %.1f ms, window %.1f ms; statement preparation saved by "
                "binding %.1f ms\n",
                tiempoPiso * 1e3, (objeto - tiempoPiso) * 1e3, (guardar.programMedian() - objeto) * 1e3,
                (preparacion.programMedian() - objeto) * 1e3);
    std::printf("F2 whole against the floor: %.3f; save without literal binding against the floor: %.3f\n",
                todoF2.ratio(), ventanaSinLigar.ratio() * guardar.ratio());
    std::printf("save against the floor in CPU time (waits for a core on a busy machine left out): %.3f "
                "(window %.1f ms, floor %.1f ms)\n",
                guardarCpu.ratio(), guardarCpu.programMedian() * 1e3, guardarCpu.floorMedian() * 1e3);
    bench::printRatio("guardar_1000", guardar.ratio());
}

// The scale: the window's save and the floor at 1,000 and at 10,000 allocations against one receipt,
// in alternating pairs, each divided by the allocations it wrote. Every allocation re-reads what is
// left of the receipt, so a read that grew with the receipt's applications would show here as a cost
// per allocation ten times larger at 10,000.
void MideEscala()
{
    bench::VentanaWorkbench ventana;
    ventana.Form_Load();
    ventana.show();
    bench::Control<ctl::SSTab>(ventana, "SSTab1").setTab(1);
    constexpr int kParesEscala = 3;
    std::printf("\ncost of one allocation, medians of %d alternating pairs:\n", kParesEscala);
    std::vector<double> porAsignacion;
    for (const Escala& escala : {kMil, kDiezMil}) {
        Piso piso(escala);
        bench::PairedFigures cifras;
        bench::PairedFigures cpu;
        double cpuVentana = 0;
        for (int par = 0; par < kParesEscala; ++par) {
            bench::runPair(
                cifras, par,
                [&] {
                    BorraAplicaciones(escala);
                    Marca(ventana, escala);
                    const double cpuInicio = bench::processCpuSeconds();
                    const auto inicio = bench::Clock::now();
                    ventana.ActualizarDesdeVentas();
                    const double segundos = bench::secondsSince(inicio);
                    cpuVentana = bench::processCpuSeconds() - cpuInicio;
                    Verifica("la ventana", escala);
                    return segundos;
                },
                [&] {
                    BorraAplicaciones(escala);
                    const double segundos = piso.corre();
                    Verifica("el piso", escala);
                    return segundos;
                });
            cpu.add(cpuVentana, piso.cpu);
        }
        BorraAplicaciones(escala);
        const double ventanaCada = cpu.programMedian() / escala.facturas;
        porAsignacion.push_back(ventanaCada);
        std::printf("  %6d allocations: save in the window %7.1f us each, floor %7.1f us each (ratio %.3f); "
                    "in CPU time %7.1f and %7.1f us each (ratio %.3f)\n",
                    escala.facturas, cifras.programMedian() / escala.facturas * 1e6,
                    cifras.floorMedian() / escala.facturas * 1e6, cifras.ratio(), ventanaCada * 1e6,
                    cpu.floorMedian() / escala.facturas * 1e6, cpu.ratio());
    }
    std::printf("  one allocation of the window's save at 10,000 against one at 1,000, in CPU time: %.2f\n",
                porAsignacion[1] / porAsignacion[0]);
    std::printf("  plan of the receipt's balance read:\n");
    for (const QString& paso : Piso(kMil).PlanDelCredito()) std::printf("    %s\n", qPrintable(paso));
}

// ---- Receipts spent by another station after the load ---------------------------------------------

void BorraAplicacionesAgotados()
{
    db::gDB().EjecutaConsultaSQL(
        QStringLiteral("DELETE FROM MV_APLICACION WHERE CUENTA = '%1'").arg(Agotados::Cuenta()));
}

// Another station's save spends each receipt down to what `Agotados` leaves of it, against an invoice
// of its own account that this window never listed.
void OtraEstacionGastaLosRecibos()
{
    db::DB_Dll& base = db::gDB();
    base.gCnn.BeginTrans();
    for (int r = 0; r < Agotados::kRecibos; ++r) {
        workbench::AplicacionAGrabar fila;
        fila.Cuenta = Agotados::Cuenta();
        fila.Destino = {QStringLiteral("CB"), Agotados::Sucursal(), Agotados::Numero(Agotados::kPrimerRecibo + r),
                        QStringLiteral("X")};
        fila.Origen = {QStringLiteral("FC"), Agotados::Sucursal(), QStringLiteral("99999999"), QStringLiteral("Z")};
        fila.Importe = rt::Currency::fromInt(Agotados::kImporteRecibo - Agotados::kResto);
        fila.NumeroImpresion = QStringLiteral("2403059");
        base.EjecutaConsultaSQL(workbench::SentenciaAplicacion(fila));
    }
    base.gCnn.CommitTrans();
}

// The rows and amount the save of the marks wrote (the other station's rows left out).
void VerificaAgotados(const char* quien)
{
    const ado::Recordset rs = db::gDB().gCnn.Execute(
        QStringLiteral("SELECT COUNT(*), IFNULL(SUM(IMPORTE), 0) FROM MV_APLICACION WHERE CUENTA = '%1' AND "
                       "NOT (TCO_ORIGEN = 'FC' AND NUMERO_ORIGEN = '99999999')")
            .arg(Agotados::Cuenta()));
    const long filas = static_cast<long>(rs[0].toLong());
    const rt::Currency importe = rs[1].toCurrency();
    if (filas != Agotados::kRecibos || importe != rt::Currency::fromInt(Agotados::kRecibos * Agotados::kResto))
        std::printf("aviso: %s grabó %ld filas por %s\n", quien, filas, qPrintable(importe.toString()));
}

// The floor: a plain SQLite program with its statements prepared once that reads each marked item's
// balance once (every invoice, every receipt) and makes the save's writes: per receipt the removal of
// the account's zero-amount links, then its allocations, each insert in a transaction of its own.
class PisoDerechosAgotados {
public:
    PisoDerechosAgotados()
            : db_(schema::databasePath(gDatos->carpeta.path(), gDatos->base), false), h_(db_.handle()),
              empieza_(h_, "BEGIN IMMEDIATE"), confirma_(h_, "COMMIT"),
              borraCeros_(h_, "DELETE FROM MV_APLICACION WHERE CUENTA = ?1 AND IMPORTE = 0 AND TC <> 'VJ'"),
              saldoFactura_(h_, "SELECT Saldo FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = ?1 AND TC = 'FC' AND "
                                "SUCURSAL = ?2 AND NUMERO = ?3 AND LETRA = 'A' AND Saldo > 0"),
              saldoRecibo_(h_, "SELECT Saldo FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = ?1 AND TC = 'CB' AND "
                               "SUCURSAL = ?2 AND NUMERO = ?3 AND LETRA = 'X' AND Saldo < 0"),
              inserta_(h_, "INSERT INTO MV_APLICACION (Cuenta,TC,Sucursal,Numero,Letra,Tco_Origen,Sucursal_Origen,"
                           "numero_Origen,Letra_Origen,Importe,TC_PRINT,IdComprobante_PRINT) VALUES (?1,'CB',?2,?3,"
                           "'X','FC',?2,?4,'A',?5,'CMNL','2403059')")
    {}

    double corre()
    {
        const auto inicio = bench::Clock::now();
        const QByteArray cuenta = Agotados::Cuenta().toUtf8();
        const QByteArray sucursal = Agotados::Sucursal().toUtf8();
        std::vector<QByteArray> facturas;
        std::vector<rt::Currency> saldos;
        for (int i = 1; i <= Agotados::kFacturas; ++i) {
            facturas.push_back(Agotados::Numero(i).toUtf8());
            saldos.push_back(lee(saldoFactura_, cuenta, sucursal, facturas.back()));
        }
        std::vector<QByteArray> recibos;
        std::vector<rt::Currency> creditos;
        for (int r = 0; r < Agotados::kRecibos; ++r) {
            recibos.push_back(Agotados::Numero(Agotados::kPrimerRecibo + r).toUtf8());
            creditos.push_back(-lee(saldoRecibo_, cuenta, sucursal, recibos.back()));
        }
        std::size_t f = 0;
        for (std::size_t r = 0; r < recibos.size(); ++r) {
            borraCeros_.texto(1, cuenta);
            borraCeros_.paso();
            borraCeros_.fin();
            while (creditos[r] > rt::Currency() && f < facturas.size()) {
                const rt::Currency asignado = std::min(saldos[f], creditos[r]);
                if (asignado > rt::Currency()) {
                    escribe(cuenta, sucursal, recibos[r], facturas[f], asignado);
                    saldos[f] -= asignado;
                    creditos[r] -= asignado;
                }
                if (saldos[f] <= rt::Currency()) ++f;
            }
        }
        return bench::secondsSince(inicio);
    }

private:
    rt::Currency lee(const Sentencia& s, const QByteArray& cuenta, const QByteArray& sucursal,
                     const QByteArray& numero) const
    {
        s.texto(1, cuenta);
        s.texto(2, sucursal);
        s.texto(3, numero);
        const rt::Currency saldo = s.paso() == SQLITE_ROW ? ImporteDe(s.s, 0) : rt::Currency();
        s.fin();
        return saldo;
    }
    void escribe(const QByteArray& cuenta, const QByteArray& sucursal, const QByteArray& recibo,
                 const QByteArray& factura, rt::Currency asignado)
    {
        empieza_.paso();
        empieza_.fin();
        inserta_.texto(1, cuenta);
        inserta_.texto(2, sucursal);
        inserta_.texto(3, recibo);
        inserta_.texto(4, factura);
        sqlite3_bind_int64(inserta_.s, 5, asignado.raw() / rt::Currency::Scale);
        if (inserta_.paso() != SQLITE_DONE) std::fprintf(stderr, "piso: %s\n", sqlite3_errmsg(h_));
        inserta_.fin();
        confirma_.paso();
        confirma_.fin();
    }

    ado::sqlite::Database db_;
    sqlite3* h_;
    Sentencia empieza_, confirma_, borraCeros_, saldoFactura_, saldoRecibo_, inserta_;
};

void GuardarDerechosAgotados()
{
    bench::VentanaWorkbench ventana;
    ventana.Form_Load();
    ventana.show();
    bench::Control<ctl::SSTab>(ventana, "SSTab1").setTab(1);
    const Escala escala{Agotados::kCuenta, Agotados::kSucursal, Agotados::kFacturas};
    // The window loads and marks; then the other station spends the receipts.
    const auto cargaYGastan = [&ventana, &escala] {
        BorraAplicacionesAgotados();
        Marca(ventana, escala);
        OtraEstacionGastaLosRecibos();
    };
    {
        cargaYGastan();
        gDialogos->answer(ui::vbOK);
        QStringList textos;
        ado::sqlite::setCompileObserver([&textos](const QString& sql) { textos << sql; });
        ventana.ActualizarDesdeVentas();
        ado::sqlite::setCompileObserver({});
        const auto lecturas = std::count_if(textos.cbegin(), textos.cend(), [](const QString& sql) {
            return sql.contains(QLatin1String("VE_CPTES_SALDOS_TODOS_UNEG"), Qt::CaseInsensitive);
        });
        std::printf("\nreceipts spent after the load: one save of %d invoices and %d receipts sends %lld statements, "
                    "%lld of them balance reads\n",
                    Agotados::kFacturas, Agotados::kRecibos, static_cast<long long>(textos.size()),
                    static_cast<long long>(lecturas));
    }
    PisoDerechosAgotados piso;
    bench::PairedFigures figuras;
    for (int par = 0; par < kPares; ++par)
        bench::runPair(
            figuras, par,
            [&] {
                cargaYGastan();
                gDialogos->answer(ui::vbOK);
                const auto inicio = bench::Clock::now();
                ventana.ActualizarDesdeVentas();
                const double segundos = bench::secondsSince(inicio);
                VerificaAgotados("la ventana");
                return segundos;
            },
            [&] {
                BorraAplicacionesAgotados();
                OtraEstacionGastaLosRecibos();
                const double segundos = piso.corre();
                VerificaAgotados("el piso");
                return segundos;
            });
    BorraAplicacionesAgotados();
    if (!gDialogos->allAnswersUsed()) std::printf("aviso: la grabación no avisó que los recibos se gastaron\n");
    std::printf("receipts spent after the load, medians of %d alternating pairs:\n", kPares);
    bench::printMilliseconds("plain SQLite floor", figuras.floorMedian());
    bench::printMilliseconds("save in the window", figuras.programMedian());
    bench::printRatio("guardar_derechos_agotados", figuras.ratio());
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
    gDialogos = std::make_shared<ui::ScriptedDialogs>();
    ui::setDialogService(gDialogos);
    gDatos = std::make_unique<Datos>();
    Prepara();
    AbreSesion();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GuardarPareado();
    MideEscala();
    GuardarDerechosAgotados();
    sesion::gDisplay().CartelCerrar();
    db::releaseGDB();
    gDatos.reset();
    return 0;
}
