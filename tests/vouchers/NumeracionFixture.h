/*
 * Sets up the numbering tests on a temporary embedded database. Each test starts with a reset
 * session, no current booklet, scripted dialogs, and TEMP pointed at a private folder, then opens
 * the shared database object. Statements on the connection pass through a fault hook that counts
 * each one and can make the n-th statement after arming fail. The counter and the armed fault live
 * in one static, so they outlive each test unless Desarma clears the fault. Helpers build and run
 * the SQL text that inserts booklets, configuration keys and entry lines.
 */
#pragma once
// Shared set-up of the numbering tests: scripted dialogs, a clean session, the shared database
// object opened on a temporary embedded database, and helpers that write booklets and entry lines.
#include "db/DB_Dll.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/data/Connection.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"
#include "vouchers/Stock.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace numeraciontest {

// One letter's columns of a booklet row.
struct Rango {
    // The defaults give branch 1, numbers 1 to 1000, none used yet (0) and no expiry.
    Rango(int s = 1, int d = 1, int h = 1000, int u = 0, QString v = {})
            : sucursal(s), desde(d), hasta(h), ultimo(u), vence(std::move(v))
    {}
    int sucursal;
    int desde;
    int hasta;
    // Written to the letter's _ULTIMO_NRO column.
    int ultimo;
    QString vence;  // ISO date or empty
};

// Fault injection through the connection's fault hook: every statement sent is counted, and the
// `n`-th one from the moment it is armed fails (by default as a busy database does).
struct Averia {
    // Never reset by the fixture, so a run's statements are read as the difference of two
    // readings.
    long enviadas = 0;
    // Countdown to the failing statement; 0 or less means disarmed.
    int falla = 0;
    ado::Error error;
};
inline Averia& EstadoAveria()
{
    static Averia averia;
    return averia;
}
// Called by both Enviadas and FallaEnSentencia, so the hook is in place before the counter is read
// or a fault is armed.
inline void InstalaAveria(ado::Connection& conexion)
{
    conexion.setFaultHook([](const QString&) -> std::optional<ado::Error> {
        Averia& a = EstadoAveria();
        ++a.enviadas;
        // With falla = 3, statements one and two pass and the third returns the error. This leaves
        // falla at 0, so each arming fails exactly one statement.
        if (a.falla > 0 && --a.falla == 0) return a.error;
        return std::nullopt;
    });
}
// Statements sent so far (a difference of two readings counts a run's statements).
inline long Enviadas(ado::Connection& conexion)
{
    // Statements sent before the hook is first installed are not counted, so the first reading is
    // taken before the run being measured.
    InstalaAveria(conexion);
    return EstadoAveria().enviadas;
}
inline void FallaEnSentencia(ado::Connection& conexion, int n,
                             ado::Error error = {rt::err::Timeout,
                                                 QStringLiteral("Lock request time out period exceeded."),
                                                 QStringLiteral("SQLite"), QStringLiteral("HYT00"), 1222})
{
    InstalaAveria(conexion);
    // Counted from this call: n = 1 fails the very next statement.
    EstadoAveria().falla = n;
    EstadoAveria().error = std::move(error);
}
// Only the pending fault is cleared; the statement count keeps running.
inline void Desarma() { EstadoAveria().falla = 0; }

class ConBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        sesion::resetSession();
        vouchers::gTalonarioActual() = 0;
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
        // TEMP is saved here and restored in TearDown. Anything written under TEMP meanwhile lands
        // in carpetaLog, which is removed with the fixture.
        temp_ = qgetenv("TEMP");
        qputenv("TEMP", carpetaLog.path().toUtf8());
        // Opened after the scripted dialogs are installed, so any box raised while opening is
        // answered by the script.
        abre(db::gDB());
    }
    void TearDown() override
    {
        db::releaseGDB();
        sesion::resetSession();
        // Screen dialogs come back so later code does not consume this test's scripted answers.
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
        qputenv("TEMP", temp_);
    }
    void abre(db::DB_Dll& objeto) const
    {
        objeto.gServidor = base.server();
        objeto.gDBName = base.database();
        // The temporary database's name also serves as user and password.
        objeto.gUsuario = objeto.gDBName;
        objeto.gUserPassWord = objeto.gDBName;
        objeto.OpenServerADODB(false, ado::adUseClient, QString(), false, false);
        ASSERT_TRUE(objeto.gOpenFlag);
    }
    static void ejecuta(const QString& sql) { db::gDB().gCnn.Execute(sql); }
    static ado::Recordset consulta(const QString& sql) { return db::gDB().gCnn.Execute(sql); }
    // The value comes from the first column of the result's first row.
    static long cuenta(const QString& sql) { return static_cast<long>(consulta(sql)[0].toLong()); }
    static QString texto(const QString& sql) { return consulta(sql)[0].text(); }

    // A booklet of `codigo` with one letter's range (other letters left NULL).
    static void talonario(const QString& codigo, int numero, const QString& letras, const QString& letra,
                          const Rango& r, const QString& unegocio = {}, const QString& modifica = {},
                          const QString& externo = {}, const QString& sistema = QStringLiteral("VENTAS"))
    {
        // A null QString becomes SQL NULL, while an empty but non-null one becomes ''. So
        // unegocio, modifica and externo left at {} are written as NULL.
        const auto lit = [](const QString& t) { return t.isNull() ? QStringLiteral("NULL") : u'\'' + t + u'\''; };
        // %1 is the letter in five column names. For letter "A" these are A_SUC_DEFAULT through
        // VenceA. The first arg fills %1 to %9, and each later .arg fills the lowest remaining
        // marker, %10 to %13 in turn.
        ejecuta(
            QStringLiteral(
                "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, TALONARIO, DESCRIPCION, Letras, UNEGOCIO, Modificanumeracion, "
                "EXTERNO, %1_SUC_DEFAULT, %1_NRO_DESDE, %1_NRO_HASTA, %1_ULTIMO_NRO, Vence%1) VALUES "
                "('%2', %3, %4, 'x', %5, %6, %7, %8, %9, %10, %11, %12, %13)")
                .arg(letra, codigo, lit(sistema), QString::number(numero), lit(letras), lit(unegocio), lit(modifica),
                     lit(externo), QString::number(r.sucursal))
                .arg(r.desde)
                .arg(r.hasta)
                .arg(r.ultimo)
                .arg(r.vence.isEmpty() ? QStringLiteral("NULL") : lit(r.vence)));
    }
    static void config(const QString& clave, const QString& valor)
    {
        // A row is added without removing any earlier row for the same key.
        ejecuta(QStringLiteral("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', '%1', '%2')")
                    .arg(clave, valor));
    }
    // One entry line.
    static void linea(int periodo, int mes, int asiento, const QString& tipoReg,
                      const QString& tc = QStringLiteral("AS"), const QString& numero = QStringLiteral("00000001"),
                      int secuencia = 1, const QString& letra = QStringLiteral("X"))
    {
        // The date is built from periodo and the zero-padded month. Periodo 2024 with mes 3 gives
        // '2024-03-10', and periodo is also written to Periodo. tipoReg is quoted here.
        ejecuta(QStringLiteral(
                    "INSERT INTO MV_ASIENTOS (Fecha, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, Secuencia, [DEBE-HABER], "
                    "Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg) VALUES ('%1-%2-10', %3, %4, '1101', %5, "
                    "'D', 10, %6, '%7', '0001', '%8', '%9', %10)")
                    .arg(periodo)
                    .arg(mes, 2, 10, QLatin1Char('0'))
                    .arg(mes)
                    .arg(asiento)
                    .arg(secuencia)
                    .arg(periodo)
                    .arg(tc, numero, letra, u'\'' + tipoReg + u'\''));
    }

    testsupport::TempDatabase base;
    QTemporaryDir carpetaLog;
    // The same object is handed to the dialog service, so tests queue answers on it and read the
    // boxes shown.
    std::shared_ptr<ui::ScriptedDialogs> dialogos;

private:
    QByteArray temp_;
};

}  // namespace numeraciontest
