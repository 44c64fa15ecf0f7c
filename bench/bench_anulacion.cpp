// Reversing a calculation-sheet control of 500 entries (2,000 lines): the program's reversal (the
// rules class's lookups, the copy of every line through the database object, the booklet
// registration, the control mark and the asset rows) against the same 2,000 inserts, the mark and
// the delete sent by hand through sqlite3 in one transaction. Paired runs, median; prints
// RATIO anulacion_500.
#include "SchemaLoader.h"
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

constexpr int Entradas = 500;
constexpr int LineasPorEntrada = 4;
QTemporaryDir* gDir = nullptr;
const QString Base = QStringLiteral("BENCH");

void ejecuta(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
        std::exit(1);
    }
}

QString ruta() { return schema::databasePath(gDir->path(), Base); }

void llena()
{
    ado::sqlite::Database db(ruta(), false);
    ejecuta(db.handle(), "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, [DEBE-HABER], Importe, "
                       "CabImporte, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, Detalle, USUARIO_LOGEADO) VALUES "
                       "('2024-03-31', 3, ?1, ?2, ?3, ?4, 25, 100, 2024, 'AJ', '0001', ?5, 'A', '', 'planilla', 'CALC')",
                       -1, &st, nullptr);
    sqlite3_stmt* control = nullptr;
    sqlite3_prepare_v2(db.handle(),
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
    ejecuta(db.handle(), "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, TALONARIO, Letras, A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, "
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
    for (int e = 0; e < Entradas; ++e) ejecuta(db.handle(), "INSERT INTO MV_CALCULO_BIENES (IDCONTROL, CODIGO) VALUES (1, 1)");
    ejecuta(db.handle(), "UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 10");
    ejecuta(db.handle(), "COMMIT");
}

double programa(accounting::Lbc_Asiento& asiento)
{
    restablece();
    const auto inicio = std::chrono::steady_clock::now();
    if (accounting::ContrasientaControl(asiento, QStringLiteral("1")) != accounting::ResultadoContrasiento::Hecho) std::exit(2);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
}

// The floor: the same 2,000 reversing lines, the mark and the delete, by hand in one transaction.
double piso()
{
    restablece();
    ado::sqlite::Database db(ruta(), false);
    const auto inicio = std::chrono::steady_clock::now();
    ejecuta(db.handle(), "BEGIN IMMEDIATE");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, [DEBE-HABER], Importe, "
                       "CabImporte, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, Detalle, USUARIO_LOGEADO) VALUES "
                       "('2024-03-31', 3, ?1, ?2, ?3, ?4, 25, 100, 2024, 'AJ', '0001', '00000010', 'A', '    ', ?5, 'CALC')",
                       -1, &st, nullptr);
    for (int e = 1; e <= Entradas; ++e) {
        const QByteArray detalle = QStringLiteral("Anulación Asiento AJ 03-%1").arg(e, 8, 10, QLatin1Char('0')).toUtf8();
        for (int s = LineasPorEntrada; s >= 1; --s) {
            sqlite3_bind_int(st, 1, 500 + e);
            sqlite3_bind_text(st, 2, s % 2 ? "1101" : "5101", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, LineasPorEntrada - s + 1);
            sqlite3_bind_text(st, 4, s % 2 ? "H" : "D", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, detalle.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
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

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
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
    std::vector<double> p, f;
    for (int ronda = 0; ronda < 5; ++ronda) {
        p.push_back(programa(asiento));
        f.push_back(piso());
    }
    const double mp = mediana(p), mf = mediana(f);
    std::printf("reversal of 500 entries (2000 lines): %.1f ms (floor %.1f ms)\n", mp, mf);
    std::printf("RATIO anulacion_500 %.2f\n", mp / mf);
    db::releaseGDB();
    return 0;
}
