// Reversing a calculation-sheet control of 500 entries (2,000 lines): the program's reversal (the
// rules class's lookups, the copy of every line through the database object, the booklet
// registration, the control mark and the asset rows, with its progress window) against a careful
// hand-written reversal through sqlite3 in one transaction: each entry's source lines read by one
// prepared statement, the same 2,000 inserts through another, each entry's booklet registration
// (alias, validation reads, position), the mark and the delete.
// Alternating pairs, the median ratio; prints RATIO anulacion_500.
#include "PairedRuns.h"
#include "SchemaLoader.h"
#include "SesionBench.h"
#include "accounting/ContrasientoControl.h"
#include "db/DB_Dll.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "session/SessionState.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::ejecuta;

constexpr int Entradas = 500;
constexpr int LineasPorEntrada = 4;
std::unique_ptr<QTemporaryDir> gDir;
const QString Base = QStringLiteral("BENCH");

QString ruta() { return schema::databasePath(gDir->path(), Base); }

void llena()
{
    ado::sqlite::Database db(ruta(), false);
    ejecuta(db.handle(), "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db.handle(),
        "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, [DEBE-HABER], Importe, "
        "CabImporte, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, Detalle, USUARIO_LOGEADO) VALUES "
        "('2024-03-31', 3, ?1, ?2, ?3, ?4, 25, 100, 2024, 'AJ', '0001', ?5, 'A', '', 'planilla', 'CALC')",
        -1, &st, nullptr);
    sqlite3_stmt* control = nullptr;
    sqlite3_prepare_v2(
        db.handle(),
        "INSERT INTO CONTROL_MV_CALCULO (ID, PERIODO, FECHA, RESPONSABLE, CUENTA, Mes_Operativo, [numero asiento]) "
        "VALUES (1, 2024, '2024-03-31', 'ANA', '1101', 3, ?1)",
        -1, &control, nullptr);
    for (int e = 1; e <= Entradas; ++e) {
        const QByteArray numero = QStringLiteral("%1").arg(e, 8, 10, QLatin1Char('0')).toUtf8();
        for (int s = 1; s <= LineasPorEntrada; ++s) {
            sqlite3_bind_int(st, 1, e);
            sqlite3_bind_text(st, 2, s % 2 ? "1101" : "5101", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, s);
            sqlite3_bind_text(st, 4, s % 2 ? "D" : "H", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, numero.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_bind_int(control, 1, e);
        sqlite3_step(control);
        sqlite3_reset(control);
        ejecuta(db.handle(), "INSERT INTO MV_CALCULO_BIENES (IDCONTROL, CODIGO) VALUES (1, 1)");
    }
    sqlite3_finalize(st);
    sqlite3_finalize(control);
    ejecuta(db.handle(),
            "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, TALONARIO, Letras, A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, "
            "A_ULTIMO_NRO) VALUES ('AJ', 'Contable', 1, 'A', 1, 1, 99999999, 10)");
    ejecuta(db.handle(), "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'PERIODO', '2024')");
    ejecuta(db.handle(), "COMMIT");
}

// Back to the state before a reversal (not timed).
void restablece()
{
    ado::sqlite::Database db(ruta(), false);
    ejecuta(db.handle(), "BEGIN");
    ejecuta(db.handle(), "DELETE FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] > 500");
    ejecuta(db.handle(), "UPDATE CONTROL_MV_CALCULO SET ANULADO = 0");
    ejecuta(db.handle(), "DELETE FROM MV_CALCULO_BIENES");
    for (int e = 0; e < Entradas; ++e)
        ejecuta(db.handle(), "INSERT INTO MV_CALCULO_BIENES (IDCONTROL, CODIGO) VALUES (1, 1)");
    ejecuta(db.handle(), "UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 10");
    ejecuta(db.handle(), "DELETE FROM V_MV_CTROL_CPTE");
    ejecuta(db.handle(), "COMMIT");
}

double programa(accounting::Lbc_Asiento& asiento)
{
    restablece();
    const auto inicio = std::chrono::steady_clock::now();
    if (accounting::ContrasientaControl(asiento, QStringLiteral("1")) != accounting::ResultadoContrasiento::Hecho)
        std::exit(2);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
}

// The floor: what a careful hand-written program does for the same reversal, in one transaction:
// the control rows read, each entry's lines read by one prepared statement bound per entry (fields by
// position), the same 2,000 reversing rows written with one prepared INSERT that copies every column
// and sets the reversed ones, the mark and the delete.
constexpr const char* kColumnas = "Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, CabImporte, "
                                  "FechaSubdiario, [DEBE-HABER], Importe, Periodo, TC, "
                                  "Sucursal, Numero, Letra, Tipo_Reg, Detalle, Moneda, IdCajas, UNegocio, "
                                  "USUARIO_LOGEADO, Fechahora_Grabacion, Cotizacion, "
                                  "CABCuenta, CABNombre, ESRESUMEN, TC_ORIGEN, CPTE_ORIGEN, EsAjuste, Ajuste_Hasta";
constexpr int kNumeroAsiento = 2, kCuenta = 3, kSecuencia = 4, kLado = 7, kSucursal = 11, kNumero = 12, kLetra = 13,
              kTipoReg = 14, kDetalle = 15, kTotalColumnas = 29;

double piso()
{
    restablece();
    ado::sqlite::Database db(ruta(), false);
    // A warm connection, as the program's is: the schema is read before the clock starts.
    ejecuta(db.handle(), "SELECT COUNT(*) FROM sqlite_master");
    const auto inicio = std::chrono::steady_clock::now();
    ejecuta(db.handle(), "BEGIN IMMEDIATE");
    sqlite3_stmt* filas = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT PERIODO, Mes_Operativo, [numero asiento] FROM CONTROL_MV_CALCULO WHERE ID = 1", -1,
                       &filas, nullptr);
    // The lines of one entry, last first: one statement, its values bound for each control row.
    sqlite3_stmt* fuente = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       (QByteArray("SELECT ") + kColumnas +
                        " FROM MV_ASIENTOS WHERE PERIODO = ?1 AND MES_OPERATIVO = ?2 AND [NUMERO ASIENTO] = ?3 AND "
                        "(TIPO_REG = '' OR TIPO_REG IS NULL) ORDER BY SECUENCIA DESC")
                           .constData(),
                       -1, &fuente, nullptr);
    // Each booklet number the run takes gets its control row, whose key refuses it to a second entry.
    sqlite3_stmt* control = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('AJ', '0001', ?, 'A')", -1,
                       &control, nullptr);
    // Each entry's booklet registration, as the reversal must make it for every entry it writes: the
    // type's numbering alias read from the configuration, the type's external mark and its booklet
    // read for the number's validation, and the booklet's position moved past the number (only
    // forward). Prepared once, bound per entry.
    sqlite3_stmt* alias = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'NUM_AJ' AND GRUPO = 'DATOS'", -1,
                       &alias, nullptr);
    sqlite3_stmt* externo = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT EXTERNO FROM V_TA_CPTE WHERE CODIGO = 'AJ' LIMIT 1", -1, &externo, nullptr);
    sqlite3_stmt* libro = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT TALONARIO, EXTERNO, A_NRO_DESDE, A_NRO_HASTA, A_ULTIMO_NRO, VenceA FROM V_TA_CPTE "
                       "WHERE CODIGO = 'AJ' AND A_SUC_DEFAULT = 1",
                       -1, &libro, nullptr);
    sqlite3_stmt* posicion = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "UPDATE V_TA_CPTE SET A_ULTIMO_NRO = ?1, FechaHora_Modificacion = ?2 WHERE CODIGO = 'AJ' AND "
                       "TALONARIO = 1 AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < ?1)",
                       -1, &posicion, nullptr);
    // Each reversing entry's number: the highest of its month and period at that moment, plus one.
    sqlite3_stmt* maximo = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE MES_OPERATIVO = 3 AND PERIODO = ?1 AND "
                       "(TIPO_REG = ?2 OR TIPO_REG = '')",
                       -1, &maximo, nullptr);
    sqlite3_bind_text(maximo, 1, "2024", -1, SQLITE_STATIC);
    sqlite3_bind_text(maximo, 2, "\xC3\xBFRS", -1, SQLITE_STATIC);
    int nuevoAsiento = 0;
    const auto lee = [](sqlite3_stmt* st) {
        while (sqlite3_step(st) == SQLITE_ROW) {}
        sqlite3_reset(st);
    };
    QByteArray marcas;
    for (int c = 1; c <= kTotalColumnas; ++c) marcas += (c > 1 ? ",?" : "?");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       (QByteArray("INSERT INTO MV_ASIENTOS (") + kColumnas + ") VALUES (" + marcas + ")").constData(),
                       -1, &st, nullptr);
    int entrada = 0;
    QByteArray detalle, numero;
    while (sqlite3_step(filas) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c) sqlite3_bind_value(fuente, c + 1, sqlite3_column_value(filas, c));
        int secuencia = 0;
        while (sqlite3_step(fuente) == SQLITE_ROW) {
            if (secuencia == 0) {
                ++entrada;
                detalle = QStringLiteral("Anulación Asiento AJ 03-%1")
                              .arg(sqlite3_column_int(fuente, kNumeroAsiento), 8, 10, QLatin1Char('0'))
                              .toUtf8();
                numero = QStringLiteral("%1").arg(9 + entrada, 8, 10, QLatin1Char('0')).toUtf8();
                sqlite3_bind_text(control, 1, numero.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_step(control);
                sqlite3_reset(control);
                sqlite3_step(maximo);
                nuevoAsiento = sqlite3_column_int(maximo, 0) + 1;
                sqlite3_reset(maximo);
                lee(alias);
                lee(externo);
                lee(libro);
                sqlite3_bind_int(posicion, 1, 10 + entrada);
                sqlite3_bind_text(posicion, 2, "14/12/26 00:00", -1, SQLITE_STATIC);
                sqlite3_step(posicion);
                sqlite3_reset(posicion);
            }
            for (int c = 0; c < kTotalColumnas; ++c) sqlite3_bind_value(st, c + 1, sqlite3_column_value(fuente, c));
            const char* lado = reinterpret_cast<const char*>(sqlite3_column_text(fuente, kLado));
            sqlite3_bind_int(st, kNumeroAsiento + 1, nuevoAsiento);
            sqlite3_bind_text(st, kCuenta + 1, reinterpret_cast<const char*>(sqlite3_column_text(fuente, kCuenta)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_int(st, kSecuencia + 1, ++secuencia);
            sqlite3_bind_text(st, kLado + 1, lado && lado[0] == 'D' ? "H" : "D", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, kSucursal + 1, "0001", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, kNumero + 1, numero.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, kLetra + 1, "A", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, kTipoReg + 1, "    ", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, kDetalle + 1, detalle.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_reset(fuente);
    }
    sqlite3_finalize(filas);
    sqlite3_finalize(fuente);
    sqlite3_finalize(st);
    sqlite3_finalize(control);
    for (sqlite3_stmt* preparada : {alias, externo, libro, posicion, maximo}) sqlite3_finalize(preparada);
    // No entry is committed unless its debits equal its credits.
    ejecuta(db.handle(), "SELECT [NUMERO ASIENTO] FROM MV_ASIENTOS WHERE PERIODO = 2024 AND MES_OPERATIVO = 3 AND "
                         "[NUMERO ASIENTO] > 500 GROUP BY [NUMERO ASIENTO] HAVING SUM(CASE WHEN [DEBE-HABER] = 'D' "
                         "THEN Importe ELSE -Importe END) <> 0");
    ejecuta(db.handle(), "UPDATE CONTROL_MV_CALCULO SET ANULADO = 1 WHERE ID = 1");
    ejecuta(db.handle(), "DELETE FROM MV_CALCULO_BIENES WHERE IDCONTROL = 1");
    ejecuta(db.handle(), "COMMIT");
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
}

void BM_Anulacion500(benchmark::State& state)
{
    accounting::Lbc_Asiento asiento;
    for (auto _ : state) {
        state.PauseTiming();
        restablece();
        state.ResumeTiming();
        benchmark::DoNotOptimize(accounting::ContrasientaControl(asiento, QStringLiteral("1")));
    }
}
void BM_Anulacion500Piso(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(piso());
}
BENCHMARK(BM_Anulacion500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Anulacion500Piso)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gDir = std::make_unique<QTemporaryDir>();
    const QTemporaryDir& dir = *gDir;
    schema::createDatabase(dir.path(), Base);
    llena();
    db::DB_Dll& base = db::gDB();
    base.gServidor = QStringLiteral("sqlite:") + dir.path();
    base.gDBName = Base;
    base.gUsuario = Base;
    base.gUserPassWord = Base;
    base.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
    sesion::session().gUsuarioActual = QStringLiteral("BENCH");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    accounting::Lbc_Asiento asiento;
    bench::PairedFigures figuras;
    for (int par = 0; par < 9; ++par)
        bench::runPair(
            figuras, par, [&asiento] { return programa(asiento) / 1e3; }, [] { return piso() / 1e3; });
    std::printf("reversal of 500 entries (2000 lines): %.1f ms (floor %.1f ms), medians of %zu alternating pairs\n",
                figuras.programMedian() * 1e3, figuras.floorMedian() * 1e3, figuras.program.size());
    bench::printRatio("anulacion_500", figuras.ratio());
    db::releaseGDB();
    return 0;
}
