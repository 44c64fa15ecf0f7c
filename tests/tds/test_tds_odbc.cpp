// The SQL Server road through FreeTDS under QODBC, against the TDS peer on 127.0.0.1: the login
// checked, statements and their row counts, values of the SQL Server types read back, and the
// server's error numbers in the connection's error list.
#include "PeerTds.h"

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "session/EnlacesCapas.h"
#include "session/SessionState.h"
#include "support/TempDatabase.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool freetdsPresente()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")) &&
           QFileInfo::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so"));
}

class ViaTds : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!freetdsPresente()) GTEST_SKIP() << "FreeTDS is not installed";
    }
    testsupport::TempDatabase base;
    tdstest::PeerTds peer{base.server(), base.database(), QStringLiteral("sa_prueba"), QStringLiteral("Cl@ve;1")};
};

TEST_F(ViaTds, LoginSentenciasYValores)
{
    ado::Connection c;
    c.Open(peer.cadenaConexion(QStringLiteral("sa_prueba"), QStringLiteral("Cl@ve;1")));
    ASSERT_EQ(c.State(), ado::adStateOpen);

    long filas = 0;
    c.Execute(QStringLiteral("CREATE TABLE PRUEBA_TDS (ID INT, NOMBRE NVARCHAR(40), IMPORTE MONEY, ALTA DATETIME)"));
    c.Execute(QStringLiteral("INSERT INTO PRUEBA_TDS VALUES (1, N'Ñandú', 12345.6789, '2024-02-29T13:45:10')"), &filas);
    EXPECT_EQ(filas, 1);
    c.Execute(QStringLiteral("INSERT INTO PRUEBA_TDS (ID) VALUES (2)"), &filas);

    ado::Recordset rs = c.Execute(QStringLiteral("SELECT ID, NOMBRE, IMPORTE, ALTA FROM PRUEBA_TDS ORDER BY ID"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[QStringLiteral("ID")].toLong(), 1);
    EXPECT_EQ(rs[QStringLiteral("NOMBRE")].toString(), QStringLiteral("Ñandú"));
    EXPECT_EQ(rs[QStringLiteral("IMPORTE")].toCurrency(), rt::Currency::fromRaw(123456789));
    EXPECT_EQ(rs[QStringLiteral("ALTA")].toDate(), rt::makeDate(QDate(2024, 2, 29), QTime(13, 45, 10)));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    EXPECT_TRUE(rs[QStringLiteral("NOMBRE")].isNull());
    EXPECT_TRUE(rs[QStringLiteral("IMPORTE")].isNull());

    c.Execute(QStringLiteral("UPDATE PRUEBA_TDS SET NOMBRE = 'x'"), &filas);
    EXPECT_EQ(filas, 2);
}

// The code-lookup control's configuration procedure travels as a call to the server's procedure,
// its key a literal (a quote in it stays inside).
TEST_F(ViaTds, ProcedimientoAlmacenadoPorSuNombre)
{
    ado::Connection c;
    c.Open(peer.cadenaConexion(QStringLiteral("sa_prueba"), QStringLiteral("Cl@ve;1")));
    c.Execute(QStringLiteral(
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('Deshabilita''Algo', 'SI', 'x')"));
    ado::Command comando(c);
    comando.CommandType = ado::adCmdStoredProc;
    comando.CommandText = QStringLiteral("sp1_getCfg");
    comando.Append(ado::Command::CreateParameter(QStringLiteral("@Campo"), ado::adChar, ado::adParamInput, 50,
                                                 QStringLiteral("Deshabilita'Algo")));
    ado::Recordset rs = comando.Execute();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[QStringLiteral("Valor")].toString(), QStringLiteral("SI"));
    EXPECT_EQ(rs[QStringLiteral("ValorAux")].toString(), QStringLiteral("x"));

    ado::Command otro(c);
    otro.CommandType = ado::adCmdStoredProc;
    otro.CommandText = QStringLiteral("sp1_noExiste");
    EXPECT_THROW(otro.Execute(), rt::RuntimeError);
    EXPECT_EQ(c.Errors().Item(0).NativeError, 2812);
}

TEST_F(ViaTds, ClaveEquivocadaDaElErrorDeLoginDelServidor)
{
    ado::Connection c;
    try {
        c.Open(peer.cadenaConexion(QStringLiteral("sa_prueba"), QStringLiteral("otra")));
        FAIL() << "the login was accepted";
    } catch (const rt::RuntimeError&) {}
    EXPECT_NE(c.State(), ado::adStateOpen);
    ASSERT_FALSE(c.Errors().empty());
    bool hay18456 = false;
    for (long i = 0; i < c.Errors().Count(); ++i) hay18456 = hay18456 || c.Errors().Item(i).NativeError == 18456;
    EXPECT_TRUE(hay18456);
}

TEST_F(ViaTds, ErroresDelServidorConSuNumero)
{
    ado::Connection c;
    c.Open(peer.cadenaConexion(QStringLiteral("sa_prueba"), QStringLiteral("Cl@ve;1")));
    c.Execute(QStringLiteral("CREATE TABLE UNICA (ID INT PRIMARY KEY)"));
    c.Execute(QStringLiteral("INSERT INTO UNICA VALUES (1)"));
    struct Caso {
        const char* sql;
        long nativo;
    };
    const Caso casos[] = {
        {"INSERT INTO UNICA VALUES (1)", 2627},
        {"SELECT * FROM NO_EXISTE", 208},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql);
        EXPECT_THROW(c.Execute(QString::fromUtf8(caso.sql)), rt::RuntimeError);
        ASSERT_FALSE(c.Errors().empty());
        EXPECT_EQ(c.Errors().Item(0).NativeError, caso.nativo);
    }
}

// A peer that drops the connection, never answers or answers garbage: a clear error within the login
// time-out.
TEST_F(ViaTds, PeerQueCierraCallaOContestaBasuraDaUnErrorClaroATiempo)
{
    for (const auto modo :
         {tdstest::PeerTds::Modo::Cierra, tdstest::PeerTds::Modo::Calla, tdstest::PeerTds::Modo::Basura}) {
        SCOPED_TRACE(static_cast<int>(modo));
        peer.fijaModo(modo);
        ado::Connection c;
        QElapsedTimer reloj;
        reloj.start();
        QString cadena = peer.cadenaConexion(QStringLiteral("sa_prueba"), QStringLiteral("Cl@ve;1"));
        cadena.replace(QStringLiteral("Connect Timeout=5;"), QStringLiteral("Connect Timeout=2;"));
        EXPECT_THROW(c.Open(cadena), rt::RuntimeError);
        EXPECT_LT(reloj.elapsed(), 15000);
        EXPECT_NE(c.State(), ado::adStateOpen);
        ASSERT_FALSE(c.Errors().empty());
        EXPECT_FALSE(c.Errors().Item(0).Description.isEmpty());
    }
}

// A peer that falls silent in the middle of a statement: the command time-out ends the wait with a
// time-out error, whether it was given before the opening or changed on the open connection.
TEST_F(ViaTds, PeerQueCallaAMitadDeSentenciaTerminaPorTiempo)
{
    for (const bool antesDeAbrir : {true, false}) {
        SCOPED_TRACE(antesDeAbrir ? "fijado antes de abrir" : "cambiado con la conexion abierta");
        peer.fijaModo(tdstest::PeerTds::Modo::Responde);
        ado::Connection c;
        if (antesDeAbrir) c.setCommandTimeout(1);
        c.Open(peer.cadenaConexion(QStringLiteral("sa_prueba"), QStringLiteral("Cl@ve;1")));
        if (!antesDeAbrir) c.setCommandTimeout(1);
        c.Execute(QStringLiteral("SELECT 1 AS UNO"));

        peer.fijaModo(tdstest::PeerTds::Modo::Calla);
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_THROW(c.Execute(QStringLiteral("SELECT 2 AS DOS")), rt::RuntimeError);
        EXPECT_LT(reloj.elapsed(), 15000);
        ASSERT_FALSE(c.Errors().empty());
        EXPECT_EQ(c.Errors().Item(0).Number, rt::err::Timeout);
        EXPECT_FALSE(c.Errors().Item(0).Description.isEmpty());
    }
}

// A new time-out needs a new login on this road; it is never taken at the cost of an open transaction.
TEST_F(ViaTds, NuevoTiempoDeEsperaNoPierdeLaTransaccionAbierta)
{
    ado::Connection c;
    c.Open(peer.cadenaConexion(QStringLiteral("sa_prueba"), QStringLiteral("Cl@ve;1")));
    c.Execute(QStringLiteral("CREATE TABLE ESPERA (ID INT)"));
    c.Execute(QStringLiteral("BEGIN TRANSACTION"));
    c.Execute(QStringLiteral("INSERT INTO ESPERA VALUES (1)"));
    c.setCommandTimeout(7);
    c.Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(c.Execute(QStringLiteral("SELECT COUNT(*) AS N FROM ESPERA"))[0].toLong(), 1);
    // With no transaction open the new login keeps the session's database and settings.
    c.setIsolationLevel(ado::adXactReadUncommitted);
    c.setCommandTimeout(9);
    EXPECT_EQ(c.Execute(QStringLiteral("SELECT COUNT(*) AS N FROM ESPERA"))[0].toLong(), 1);
}

// The database object over the SQL Server road: a connection dropped in the middle of a batch is
// reopened silently and the statement runs again, as against a real server.
class ObjetoViaTds : public ViaTds {
protected:
    void SetUp() override
    {
        ViaTds::SetUp();
        if (IsSkipped()) return;
        sesion::resetSession();
        sesion::EnlazaCapasInferiores();
        dialogos = std::make_shared<ui::ScriptedDialogs>();
        ui::setDialogService(dialogos);
    }
    void TearDown() override
    {
        db::releaseGDB();
        ui::setDialogService(std::make_shared<ui::ScreenDialogs>());
        sesion::resetSession();
    }
    std::shared_ptr<ui::ScriptedDialogs> dialogos;
};

TEST_F(ObjetoViaTds, ConexionCortadaEnUnLoteSeReabreYElLoteSeRepite)
{
    db::DB_Dll& o = db::gDB();
    o.OpenServerADODB(false, ado::adUseClient,
                      peer.cadenaConexion(QStringLiteral("sa_prueba"), QStringLiteral("Cl@ve;1")), false, false);
    ASSERT_TRUE(o.gOpenFlag);
    o.EjecutaConsultaSQL(QStringLiteral("CREATE TABLE CORTE (ID INT)"));
    ASSERT_TRUE(o.gCnn.Errors().empty());

    peer.fijaModo(tdstest::PeerTds::Modo::CortaElProximoLote);
    long filas = 0;
    o.EjecutaConsultaSQL(QStringLiteral("INSERT INTO CORTE VALUES (1)"), filas);
    EXPECT_TRUE(o.gCnn.Errors().empty()) << o.gCnn.Errors().Item(0).Description.toStdString();
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(o.gCnn.State(), ado::adStateOpen);
    ado::Recordset rs;
    o.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM CORTE"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[QStringLiteral("N")].toLong(), 1);
    EXPECT_TRUE(dialogos->shown().empty());
}

}  // namespace
