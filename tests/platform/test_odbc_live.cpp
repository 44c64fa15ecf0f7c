// The ODBC route end to end, through the SQLite ODBC driver: the same QODBC calls a SQL Server
// session makes, against a database file of the test's own.
#include "platform/RuntimeError.h"
#include "platform/data/Connection.h"
#include "support/ErrorNumber.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;
using testsupport::expectError;

namespace {

// The driver as unixODBC registers it ("odbcinst -q -d -n SQLite3"), wherever the system put it: a
// registered absolute path must exist; a bare file name is the driver manager's to find.
bool sqliteOdbcDriverPresent()
{
    // Without Qt's ODBC plugin no driver can be reached, so the check stops before starting
    // odbcinst.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) return false;
    QProcess odbcinst;
    odbcinst.start(QStringLiteral("odbcinst"),
                   {QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("-n"), QStringLiteral("SQLite3")});
    // A missing odbcinst, no answer within 10 seconds, a crash or a nonzero exit (no such driver
    // registered) all count as absent.
    if (!odbcinst.waitForFinished(10000) || odbcinst.exitStatus() != QProcess::NormalExit || odbcinst.exitCode() != 0)
        return false;
    // Only the first Driver= line is judged; the loop returns there, and output without one means
    // absent.
    for (const QString& linea : QString::fromLocal8Bit(odbcinst.readAllStandardOutput()).split(u'\n')) {
        if (!linea.trimmed().startsWith(QStringLiteral("Driver="), Qt::CaseInsensitive)) continue;
        const QString driver = linea.section(u'=', 1).trimmed();
        return !driver.isEmpty() && (!QFileInfo(driver).isAbsolute() || QFileInfo::exists(driver));
    }
    return false;
}

class OdbcLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sqliteOdbcDriverPresent()) GTEST_SKIP() << "the SQLite ODBC driver is not installed";
        ASSERT_TRUE(dir.isValid());
        // Each test gets a fresh database file in its own temporary directory, so tests share no
        // rows. The MSDASQL provider passes the rest of the string on to ODBC.
        conn.Open(QStringLiteral("Provider=MSDASQL;Driver={SQLite3};Database=") + dir.filePath(QStringLiteral("x.db")));
        run("CREATE TABLE MOVS (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(40), IMPORTE NUMERIC(18,4), "
            "FECHA DATETIME, ACTIVO BIT)");
    }

    // Returns the row count that Execute writes through the pointer; it stays 0 if Execute never
    // sets it.
    long run(const char* sql)
    {
        long affected = 0;
        conn.Execute(QString::fromUtf8(sql), &affected);
        return affected;
    }

    // Counts through a query on the same connection, so within a transaction it sees that
    // transaction's own uncommitted rows.
    long countRows()
    {
        Recordset rs = conn.Execute(QStringLiteral("SELECT COUNT(*) AS N FROM MOVS"));
        return static_cast<long>(rs[0].toLong());
    }

    QTemporaryDir dir;
    Connection conn;
};

TEST_F(OdbcLive, ReadsTypedValuesAndNulls)
{
    // The amount goes in as text with four decimals, and the date falls on a leap day, so both
    // must survive the round trip exactly.
    EXPECT_EQ(run("INSERT INTO MOVS VALUES (1, 'Caja', '12345.6789', '2024-02-29 13:45:10', 1)"), 1);
    // Inserting only the ID leaves the other four columns null for the second row.
    EXPECT_EQ(run("INSERT INTO MOVS (ID) VALUES (2)"), 1);

    Recordset rs = conn.Execute(QStringLiteral("SELECT ID, NOMBRE, IMPORTE, FECHA, ACTIVO FROM MOVS ORDER BY ID"));
    ASSERT_EQ(rs.RecordCount(), 2);
    // The declared SQLite types come back as ADO types, and VARCHAR(40) keeps 40 as its defined
    // size.
    EXPECT_EQ(rs.Fields(QStringLiteral("ID")).Type(), adInteger);
    EXPECT_EQ(rs.Fields(QStringLiteral("NOMBRE")).Type(), adVarChar);
    EXPECT_EQ(rs.Fields(QStringLiteral("NOMBRE")).DefinedSize(), 40);
    EXPECT_EQ(rs.Fields(QStringLiteral("FECHA")).Type(), adDBTimeStamp);
    EXPECT_EQ(rs.Fields(QStringLiteral("ACTIVO")).Type(), adBoolean);

    EXPECT_EQ(rs[QStringLiteral("ID")].toLong(), 1);
    EXPECT_EQ(rs[QStringLiteral("NOMBRE")].toString(), QStringLiteral("Caja"));
    // Read as text under high precision, so the four decimals arrive whole.
    EXPECT_EQ(rs[QStringLiteral("IMPORTE")].toCurrency(), rt::Currency::fromRaw(123456789));
    EXPECT_EQ(rs[QStringLiteral("FECHA")].toDate(), rt::makeDate(QDate(2024, 2, 29), QTime(13, 45, 10)));
    EXPECT_TRUE(rs[QStringLiteral("ACTIVO")].toBool());

    // The second row's unset columns read as null, not as empty text, zero or a zero date.
    rs.MoveNext();
    EXPECT_TRUE(rs[QStringLiteral("NOMBRE")].isNull());
    EXPECT_TRUE(rs[QStringLiteral("IMPORTE")].isNull());
    EXPECT_TRUE(rs[QStringLiteral("FECHA")].isNull());
}

TEST_F(OdbcLive, FailingStatementsFillTheErrorList)
{
    run("INSERT INTO MOVS (ID) VALUES (1)");
    // expectError returns the error that was thrown; its number must equal the first entry the
    // connection's Errors list holds.
    const rt::RuntimeError duplicate = expectError([&] { run("INSERT INTO MOVS (ID) VALUES (1)"); });
    ASSERT_GE(conn.Errors().Count(), 1);
    const Error& first = conn.Errors()[0];
    EXPECT_EQ(duplicate.Number, first.Number);
    EXPECT_TRUE(first.Description.contains(QStringLiteral("UNIQUE constraint failed")))
        << first.Description.toStdString();
    EXPECT_EQ(first.NativeError, 19);  // the driver's own number
    // The SQLSTATE, whatever it is, is the standard five characters.
    EXPECT_EQ(first.SQLState.size(), 5);

    // After the second failure, the first entry in Errors describes that failure, so the list
    // reflects the latest statement.
    expectError([&] { run("SELECT * FROM NO_EXISTE"); });
    ASSERT_GE(conn.Errors().Count(), 1);
    EXPECT_TRUE(conn.Errors()[0].Description.contains(QStringLiteral("no such table")));
    EXPECT_EQ(conn.Errors()[0].Number, rt::err::CommandError);
}

TEST_F(OdbcLive, RolledBackWorkIsGone)
{
    run("INSERT INTO MOVS (ID) VALUES (1)");
    conn.BeginTrans();
    run("INSERT INTO MOVS (ID) VALUES (2)");
    // The uncommitted row is visible on the connection that inserted it; the rollback then removes
    // it.
    EXPECT_EQ(countRows(), 2);
    conn.RollbackTrans();
    EXPECT_EQ(countRows(), 1);

    conn.BeginTrans();
    run("INSERT INTO MOVS (ID) VALUES (3)");
    // A commit keeps the row, so the count grows from 1 to 2.
    conn.CommitTrans();
    EXPECT_EQ(countRows(), 2);
}

TEST_F(OdbcLive, SchemaRowsetsListTablesViewsAndColumns)
{
    run("CREATE VIEW V_MOVS AS SELECT ID FROM MOVS");
    Recordset tables = conn.OpenSchema(adSchemaTables);
    std::map<QString, QString> typeByName;
    for (; !tables.Eof(); tables.MoveNext())
        typeByName[tables[QStringLiteral("TABLE_NAME")].toString()] = tables[QStringLiteral("TABLE_TYPE")].toString();
    EXPECT_EQ(typeByName[QStringLiteral("MOVS")], QStringLiteral("TABLE"));
    EXPECT_EQ(typeByName[QStringLiteral("V_MOVS")], QStringLiteral("VIEW"));

    // The third restriction, the table name, is given in lowercase, yet the five columns of MOVS
    // are found, in ordinal order starting with ID.
    Recordset columns = conn.OpenSchema(adSchemaColumns, {rt::Variant(), rt::Variant(), QStringLiteral("movs")});
    ASSERT_EQ(columns.RecordCount(), 5);
    EXPECT_EQ(columns[QStringLiteral("COLUMN_NAME")].toString(), QStringLiteral("ID"));
    EXPECT_EQ(columns[QStringLiteral("ORDINAL_POSITION")].toLong(), 1);
    EXPECT_EQ(columns[QStringLiteral("DATA_TYPE")].toLong(), adInteger);
    // An integer column has no character length, so the field is null rather than 0.
    EXPECT_TRUE(columns[QStringLiteral("CHARACTER_MAXIMUM_LENGTH")].isNull());
    columns.MoveNext();
    EXPECT_EQ(columns[QStringLiteral("COLUMN_NAME")].toString(), QStringLiteral("NOMBRE"));
    EXPECT_EQ(columns[QStringLiteral("CHARACTER_MAXIMUM_LENGTH")].toLong(), 40);
    EXPECT_TRUE(columns[QStringLiteral("IS_NULLABLE")].toBool());
}

TEST(OdbcLiveOpen, MissingDriverFailsAsAConnectionError)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) GTEST_SKIP() << "Qt's ODBC driver is not installed";
    Connection conn;
    try {
        // The driver name is registered nowhere, so Open must throw.
        conn.Open(QStringLiteral("Provider=MSDASQL;Driver={NoSuchOdbcDriver};Database=/nonexistent"));
        FAIL() << "opened a connection through a driver that does not exist";
    } catch (const rt::RuntimeError& e) {
        // Failure to open is reported with the Unspecified number, the Errors list is filled with
        // a description, and the connection is left closed.
        EXPECT_EQ(e.Number, rt::err::Unspecified);
        ASSERT_GE(conn.Errors().Count(), 1);
        EXPECT_FALSE(conn.Errors()[0].Description.isEmpty());
    }
    EXPECT_EQ(conn.State(), adStateClosed);
}

}  // namespace
