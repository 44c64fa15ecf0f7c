// The connection and recordset over the embedded provider: opening, results and their types, the
// error list with SQL Server's numbers, atomic batches, nested transactions and shared files.
#include "test_data_fixture.h"

#include "platform/Currency.h"
#include "platform/data/FieldPositions.h"

#include <vector>

namespace {

using datatest::DataFixture;
using rt::Currency;

// Before every test the fixture's database is opened on cn, so each test starts with an open
// connection; count() relies on that.
class DataConnection : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        cn.Open(connectionString());
    }

    // Appends the given condition after WHERE and reads column 0 of the single row. The default
    // "1=1" counts every row of CUENTAS.
    long count(const QString& where = QStringLiteral("1=1"))
    {
        ado::Recordset rs = cn.Execute(QStringLiteral("SELECT COUNT(*) AS N FROM CUENTAS WHERE ") + where);
        return static_cast<long>(rs[0].toLong());
    }

    ado::Connection cn;
};

// --- opening ---------------------------------------------------------------------------------------

TEST_F(DataConnection, OpenFailuresFillErrorsAndRaise)
{
    // Each case gives a connection string, the Number the raised error must have, the native
    // number of the one item in the error list, and a part its description must contain.
    struct Case {
        QString connectionString;
        long number;
        long native;
        QString descriptionPart;
    } const cases[] = {
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:/nonexistent/folder;Database =EMPRESA;"), rt::err::Unspecified,
         4060, QStringLiteral("No se puede abrir la base de datos EMPRESA: no existe la carpeta /nonexistent/folder.")},
        {connectionString(QStringLiteral("NOEXISTE")), rt::err::Unspecified, 4060,
         QStringLiteral("No se puede abrir la base de datos NOEXISTE: no existe el archivo %1/NOEXISTE.sqlite.")
             .arg(dir.path())},
        {connectionString(QStringLiteral("../EMPRESA")), rt::err::Unspecified, 4060,
         QStringLiteral("No se puede abrir la base de datos ../EMPRESA: su nombre no es el de un archivo de la carpeta "
                        "%1.")
             .arg(dir.path())},
        {QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =;").arg(dir.path()), rt::err::Unspecified, 4060,
         QStringLiteral("No se puede abrir la base de datos: la conexión no dice cuál.")},
        {QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/tmp/x.mdb;"), rt::err::AdoProviderNotFound, 0,
         QStringLiteral("Microsoft.Jet.OLEDB.4.0")},
    };
    // A fresh Connection per case keeps one attempt's error list apart from the next. The loop
    // checks that a failed Open leaves exactly one error and the connection closed.
    for (const auto& c : cases) {
        ado::Connection other;
        const rt::RuntimeError e = expectError([&] { other.Open(c.connectionString); });
        EXPECT_EQ(e.Number, c.number) << c.connectionString.toStdString();
        EXPECT_TRUE(e.Description.contains(c.descriptionPart)) << e.Description.toStdString();
        ASSERT_EQ(other.Errors().Count(), 1);
        EXPECT_EQ(other.Errors()[0].NativeError, c.native);
        EXPECT_EQ(other.State(), ado::adStateClosed);
    }
    // No database file was made by the failed openings.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/NOEXISTE.sqlite")));
}

// Opening an open connection and closing a closed one both raise. On a closed connection, Execute
// raises AdoConnectionUnusable while BeginTrans raises AdoObjectClosed.
TEST_F(DataConnection, StateErrorsOfOpenAndClosedConnections)
{
    EXPECT_EQ(cn.State(), ado::adStateOpen);
    EXPECT_EQ(cn.DefaultDatabase(), QStringLiteral("EMPRESA"));
    EXPECT_EQ(expectError([&] { cn.Open(); }).Number, rt::err::AdoObjectOpen);
    cn.Close();
    EXPECT_EQ(expectError([&] { cn.Close(); }).Number, rt::err::AdoObjectClosed);
    EXPECT_EQ(expectError([&] { cn.Execute(QStringLiteral("SELECT 1")); }).Number, rt::err::AdoConnectionUnusable);
    EXPECT_EQ(expectError([&] { cn.BeginTrans(); }).Number, rt::err::AdoObjectClosed);
    // Open with no argument reuses the string of the earlier Open even after Close, and the same
    // database with its empty CUENTAS is reached again.
    cn.Open();  // the kept connection string opens again
    EXPECT_EQ(count(), 0);
}

// --- results -----------------------------------------------------------------------------------------

TEST_F(DataConnection, RecordsetNavigatesAndTypesValues)
{
    // affected receives the number of rows the statement touched: 1 for this single-row insert.
    long affected = 0;
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ALTA, ACTIVA, ORDEN, TASA) VALUES "
                              "('A1', 'Peña', 1234.5678, '2024-12-31 10:05:00', 1, 7, 0.123456)"),
               &affected);
    EXPECT_EQ(affected, 1);
    // B2 sets only CUENTA, SALDO and ACTIVA. Its ALTA is read back as null further on.
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, SALDO, ACTIVA) VALUES ('B2', 0.1, 0)"));

    ado::Recordset rs = cn.Execute(QStringLiteral("SELECT CUENTA, NOMBRE, SALDO, ALTA, ACTIVA, ORDEN, TASA, NOTAS, "
                                                  "ORDEN * 2 AS DOBLE FROM CUENTAS ORDER BY CUENTA"));
    // ORDER BY CUENTA puts A1 first and B2 second. RecordCount is already 2 before any move.
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_FALSE(rs.Eof());
    EXPECT_FALSE(rs.Bof());

    struct Expected {
        const char* field;
        ado::DataTypeEnum type;
        long size;
    } const fields[] = {{"cuenta", ado::adVarChar, 15},   {"NOMBRE", ado::adVarChar, 40}, {"Saldo", ado::adCurrency, 8},
                        {"ALTA", ado::adDBTimeStamp, 16}, {"ACTIVA", ado::adBoolean, 2},  {"ORDEN", ado::adInteger, 4},
                        {"TASA", ado::adNumeric, 19},     {"DOBLE", ado::adInteger, 4}};
    // Field names match whatever their case ("cuenta", "Saldo"). The computed DOBLE is typed
    // adInteger with size 4, like the ORDEN it comes from.
    for (const auto& f : fields) {
        const ado::Field field = rs.Fields(QString::fromUtf8(f.field));
        EXPECT_EQ(field.Type(), f.type) << f.field;
        EXPECT_EQ(field.DefinedSize(), f.size) << f.field;
    }

    EXPECT_EQ(rs[QStringLiteral("SALDO")].kind(), rt::Variant::Kind::Currency);
    // SALDO comes back as Currency with four decimals in its raw value: 1234.5678 gives raw
    // 12345678, and 0.1 on the next row gives raw 1000.
    EXPECT_EQ(rs[QStringLiteral("SALDO")].toCurrency(), Currency::fromRaw(12345678));
    EXPECT_EQ(rs[QStringLiteral("ALTA")].toDate(), rt::makeDate(QDate(2024, 12, 31), QTime(10, 5)));
    EXPECT_EQ(rs[QStringLiteral("ACTIVA")].kind(), rt::Variant::Kind::Boolean);
    EXPECT_TRUE(rs[QStringLiteral("ACTIVA")].toBool());
    EXPECT_EQ(rs[QStringLiteral("NOMBRE")].toString(), QStringLiteral("Peña"));
    EXPECT_EQ(rs[QStringLiteral("TASA")].kind(), rt::Variant::Kind::Double);
    EXPECT_TRUE(rs[QStringLiteral("NOTAS")].isNull());
    // Index 8 is DOBLE, the ninth column. ORDEN 7 times 2 gives 14.
    EXPECT_EQ(rs[8].toLong(), 14);

    rs.MoveNext();
    EXPECT_EQ(rs[QStringLiteral("SALDO")].toCurrency(), Currency::fromRaw(1000));
    EXPECT_FALSE(rs[QStringLiteral("ACTIVA")].toBool());
    EXPECT_TRUE(rs[QStringLiteral("ALTA")].isNull());
    // Past the last row, Eof holds, and both reading a field and moving further raise AdoEofOrBof.
    // An unknown name, or index 9 with only indexes 0 to 8 present, raises AdoItemNotFound.
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(expectError([&] { (void)rs[0]; }).Number, rt::err::AdoEofOrBof);
    EXPECT_EQ(expectError([&] { rs.MoveNext(); }).Number, rt::err::AdoEofOrBof);
    EXPECT_EQ(expectError([&] { (void)rs.Fields(QStringLiteral("NADA")); }).Number, rt::err::AdoItemNotFound);
    EXPECT_EQ(expectError([&] { (void)rs.Fields(9); }).Number, rt::err::AdoItemNotFound);
    // MovePrevious from past the end lands on the last row, B2. AbsolutePosition counts from 1, so
    // the first row reports 1.
    rs.MovePrevious();
    EXPECT_EQ(rs[0].toString(), QStringLiteral("B2"));
    rs.MoveFirst();
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.Close();
    EXPECT_EQ(expectError([&] { rs.Close(); }).Number, rt::err::AdoObjectClosed);

    // Open with a statement and a connection yields a recordset like Execute does. A result with
    // no rows is Eof and Bof at once, with RecordCount 0.
    ado::Recordset empty;
    empty.Open(QStringLiteral("SELECT CUENTA FROM CUENTAS WHERE CUENTA = 'ZZ'"), cn);
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.RecordCount(), 0);
}

// A statement with "?" markers binds its values in order; they are stored exactly as the same values
// written as literals, never read as statement text, and the prepared statement serves each call.
// Fields read by their kept places: the rows and results of one statement, then a result whose columns
// stand elsewhere, then a name the result lacks.
TEST_F(DataConnection, FieldPositionsFollowTheResultsDescription)
{
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, ORDEN) VALUES ('A1', 'Uno', 1), ('B2', 'Dos', 2)"));
    ado::FieldPositions lugares;
    // Walks every row of the result and reads NOMBRE through the one lugares object for all three
    // statements, then joins the values with commas.
    const auto nombreDe = [&](const QString& sql) {
        ado::Recordset rs = cn.Execute(sql);
        QStringList nombres;
        for (; !rs.Eof(); rs.MoveNext()) nombres << lugares.value(rs, "NOMBRE").toString();
        return nombres.join(u',');
    };
    const QString unaCuenta = QStringLiteral("SELECT CUENTA, ORDEN, NOMBRE FROM CUENTAS WHERE CUENTA = '%1'");
    EXPECT_EQ(nombreDe(unaCuenta.arg(QStringLiteral("A1"))), QStringLiteral("Uno"));
    EXPECT_EQ(nombreDe(unaCuenta.arg(QStringLiteral("B2"))), QStringLiteral("Dos"));
    // Here NOMBRE is column 0, not column 2 as in the earlier statement, so a place kept from that
    // statement must not be applied to this result.
    EXPECT_EQ(nombreDe(QStringLiteral("SELECT NOMBRE, CUENTA FROM CUENTAS ORDER BY CUENTA")),
              QStringLiteral("Uno,Dos"));
    ado::Recordset sinNombre = cn.Execute(QStringLiteral("SELECT CUENTA FROM CUENTAS"));
    // A result without a NOMBRE column raises 3265 rather than returning another column's value.
    EXPECT_EQ(expectError([&] { (void)lugares.value(sinNombre, "NOMBRE"); }).Number, 3265);
}

TEST_F(DataConnection, ParameterisedStatementStoresValuesAsLiteralsWould)
{
    // Seven markers, so each call must supply exactly seven values in column order.
    const QString insert = QStringLiteral(
        "INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ALTA, ACTIVA, ORDEN, NOTAS) VALUES (?, ?, ?, ?, ?, ?, ?)");
    const QDateTime alta(QDate(2024, 12, 31), QTime(10, 5));
    long affected = 0;
    // The NOMBRE value holds quotes, a semicolon and a comment mark. It is stored as plain text,
    // and the table is still there to be read afterwards.
    cn.Execute(insert,
               {rt::Variant(QStringLiteral("P1")), rt::Variant(QStringLiteral("O'Brien'); DROP TABLE CUENTAS; --")),
                rt::Variant(Currency::fromRaw(12345678)), rt::Variant(alta), rt::Variant(true), rt::Variant(7),
                rt::Variant(rt::Null)},
               &affected);
    EXPECT_EQ(affected, 1);
    // Both an empty Variant and rt::Null are stored as null. The long 8L binds like the int 7
    // does.
    cn.Execute(insert, {rt::Variant(QStringLiteral("P2")), rt::Variant(), rt::Variant(Currency::fromRaw(-5)),
                        rt::Variant(rt::Null), rt::Variant(false), rt::Variant(8L), rt::Variant(QStringLiteral("n"))});
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ALTA, ACTIVA, ORDEN) VALUES "
                              "('L1', 'x', 1234.5678, '2024-12-31 10:05:00', 1, 7)"));
    ado::Recordset rs = cn.Execute(
        QStringLiteral("SELECT CUENTA, NOMBRE, SALDO, ALTA, ACTIVA, ORDEN, NOTAS FROM CUENTAS ORDER BY CUENTA"));
    ASSERT_EQ(rs.RecordCount(), 3);
    // ORDER BY CUENTA gives L1, P1, P2. Saldo and alta are taken from L1 so the bound values can
    // be compared with the same values written as literals.
    rs.MoveFirst();  // L1, written as literals
    const rt::Variant saldoLiteral = rs[2];
    const rt::Variant altaLiteral = rs[3];
    rs.MoveNext();  // P1
    EXPECT_EQ(rs[1].toString(), QStringLiteral("O'Brien'); DROP TABLE CUENTAS; --"));
    EXPECT_TRUE(rs[2] == saldoLiteral);
    EXPECT_EQ(rs[2].toCurrency(), Currency::fromRaw(12345678));
    EXPECT_TRUE(rs[3] == altaLiteral);
    EXPECT_TRUE(rs[4].toBool());
    EXPECT_EQ(rs[5].toLong(), 7);
    EXPECT_TRUE(rs[6].isNull());
    rs.MoveNext();  // P2
    EXPECT_TRUE(rs[1].isNull());
    EXPECT_EQ(rs[2].toCurrency(), Currency::fromRaw(-5));
    EXPECT_TRUE(rs[3].isNull());
    EXPECT_FALSE(rs[4].toBool());
    // A wrong number of values is refused with nothing written; a marker in plain text is refused.
    expectError([&] { cn.Execute(insert, {rt::Variant(QStringLiteral("P3"))}); });
    expectError([&] { cn.Execute(QStringLiteral("SELECT * FROM CUENTAS WHERE CUENTA = ?")); });
    EXPECT_EQ(count(), 3);
    // The fault hook sees it as any statement.
    cn.setFaultHook([](const QString&) -> std::optional<ado::Error> {
        return ado::Error{rt::err::Timeout, QStringLiteral("ocupada"), QStringLiteral("SQLite"),
                          QStringLiteral("HYT00"), 1222};
    });
    expectError([&] {
        cn.Execute(QStringLiteral("SELECT * FROM CUENTAS WHERE CUENTA = ?"), {rt::Variant(QStringLiteral("P1"))});
    });
    cn.setFaultHook({});
    // 'p2' finds the row stored as P2 because text comparisons ignore case, so RecordCount is 1.
    EXPECT_EQ(
        cn.Execute(QStringLiteral("SELECT NOMBRE FROM CUENTAS WHERE CUENTA = ?"), {rt::Variant(QStringLiteral("p2"))})
            .RecordCount(),
        1);
}

TEST_F(DataConnection, StatementWithoutRowsGivesClosedRecordset)
{
    long affected = 0;
    // An UPDATE returns no rows, so the recordset is not open. On the empty table affected is 0.
    ado::Recordset rs = cn.Execute(QStringLiteral("UPDATE CUENTAS SET ORDEN = 1"), &affected);
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(affected, 0);
}

// --- errors --------------------------------------------------------------------------------------------

TEST_F(DataConnection, ProviderErrorsCarrySqlServerNumbers)
{
    // A1 is stored first, so inserting 'a1' collides with it regardless of case. The second
    // MOVIMIENTOS case names this existing account and still fails with 547.
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('A1')"));
    struct Case {
        const char* sql;
        long number;
        long native;
        const char* state;
        const char* description;  // empty: not compared
    } const cases[] = {
        {"INSERT INTO CUENTAS (CUENTA) VALUES ('a1')", rt::err::IntegrityViolation, 2627, "23000",
         "Violation of PRIMARY KEY constraint 'PK_CUENTAS'. Cannot insert duplicate key in object 'dbo.CUENTAS'."},
        {"INSERT INTO MOVIMIENTOS (CUENTA, IMPORTE) VALUES ('ZZ', 1)", rt::err::IntegrityViolation, 547, "23000", ""},
        {"INSERT INTO CUENTAS (NOMBRE) VALUES ('x')", rt::err::IntegrityViolation, 515, "23000",
         "Cannot insert the value NULL into column 'CUENTA', table 'CUENTAS'; column does not allow nulls. INSERT "
         "fails."},
        {"INSERT INTO CUENTAS (CUENTA) VALUES ('0123456789ABCDEF')", rt::err::DataTruncated, 8152, "22001",
         "String or binary data would be truncated."},
        {"INSERT INTO MOVIMIENTOS (CUENTA, IMPORTE) VALUES ('A1', 0)", rt::err::IntegrityViolation, 547, "23000", ""},
        {"SELECT * FROM NADA", rt::err::NoSuchTable, 208, "42S02", "Invalid object name 'NADA'."},
        {"SELECT NADA FROM CUENTAS", rt::err::CommandError, 207, "42000", "Invalid column name 'NADA'."},
        {"SELECT * FROM CUENTAS WHERE", rt::err::CommandError, 102, "42000", ""},
    };
    // Each case checks the raised Number, and then the first error's native number, SQLSTATE and,
    // when given, description. The raised description always equals the first error's description.
    for (const auto& c : cases) {
        const rt::RuntimeError e = expectError([&] { cn.Execute(QString::fromUtf8(c.sql)); });
        EXPECT_EQ(e.Number, c.number) << c.sql;
        ASSERT_GE(cn.Errors().Count(), 1) << c.sql;
        const ado::Error& first = cn.Errors()[0];
        EXPECT_EQ(first.NativeError, c.native) << c.sql << " " << first.Description.toStdString();
        EXPECT_EQ(first.SQLState, QString::fromUtf8(c.state)) << c.sql;
        // An empty description string, tested by its first character, skips the comparison for
        // that case.
        if (*c.description) {
            EXPECT_EQ(first.Description, QString::fromUtf8(c.description)) << c.sql;
        }
        EXPECT_EQ(e.Description, first.Description);
    }
    // The next call starts with an empty list.
    cn.Execute(QStringLiteral("SELECT 1"));
    EXPECT_EQ(cn.Errors().Count(), 0);
    EXPECT_EQ(expectError([&] { (void)cn.Errors().Item(0); }).Number, rt::err::AdoItemNotFound);
}

// --- batches and transactions ---------------------------------------------------------------------------

TEST_F(DataConnection, FailingBatchAppliesNothing)
{
    // The second insert duplicates the first, and the whole batch is undone. count() is 0, not 1.
    const QString batch = QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('A1');\n"
                                         "INSERT INTO CUENTAS (CUENTA) VALUES ('A1');\n");
    const rt::RuntimeError e = expectError([&] { cn.Execute(batch); });
    EXPECT_EQ(cn.Errors()[0].NativeError, 2627);
    EXPECT_EQ(e.Number, rt::err::IntegrityViolation);
    EXPECT_EQ(count(), 0);

    long affected = 0;
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('A1');\n"
                              "INSERT INTO CUENTAS (CUENTA) VALUES ('A2');\n"
                              "UPDATE CUENTAS SET ORDEN = 3;\n"),
               &affected);
    // affected adds up over the batch: one row for each insert plus the two rows the UPDATE
    // touched gives 4.
    EXPECT_EQ(affected, 4);
    EXPECT_EQ(count(), 2);
}

// Text compares without regard to case or trailing blanks also when an expression, not the column,
// stands on one side, as the trimmed lookups write it.
TEST_F(DataConnection, TextComparisonsIgnoreCaseAlsoAroundExpressions)
{
    // Stored with mixed case and two trailing blanks. Each condition below must still match it,
    // or, for the <> one, not match it.
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('Cli001  ')"));
    EXPECT_EQ(count(QStringLiteral("CUENTA = 'CLI001'")), 1);
    EXPECT_EQ(count(QStringLiteral("LTRIM(RTRIM(CUENTA)) = 'cli001'")), 1);
    EXPECT_EQ(count(QStringLiteral("'CLI001' = LTRIM(CUENTA)")), 1);
    EXPECT_EQ(count(QStringLiteral("LTRIM(RTRIM(CUENTA)) <> 'cli001'")), 0);
}

// Only the outermost commit writes. A rollback at any depth undoes everything, whether started
// through BeginTrans or through statement text.
TEST_F(DataConnection, NestedTransactionsCountLikeSqlServer)
{
    // BeginTrans returns the nesting level after it: 1 for the outer transaction, 2 for the inner
    // one.
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('A1')"));
    EXPECT_EQ(cn.BeginTrans(), 2);
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('A2')"));
    cn.CommitTrans();    // inner: only counts
    cn.RollbackTrans();  // rolls everything back
    EXPECT_EQ(count(), 0);

    // The same counting holds for transactions opened by statement text. After the inner COMMIT, a
    // second connection still sees no row until the outer one commits.
    cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('B1')"));
    cn.Execute(QStringLiteral("COMMIT TRANSACTION"));
    ado::Connection reader;
    reader.Open(connectionString());
    EXPECT_EQ(reader.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS"))[0].toLong(), 0);  // still open
    cn.Execute(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(reader.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS"))[0].toLong(), 1);
    // COMMIT with no transaction open raises CommandError with native number 3902.
    EXPECT_EQ(expectError([&] { cn.Execute(QStringLiteral("COMMIT TRANSACTION")); }).Number, rt::err::CommandError);
    EXPECT_EQ(cn.Errors()[0].NativeError, 3902);
}

// A second connection can read while the first holds an open write transaction. Its own write
// fails with Timeout and native number 1222 until the first commits.
TEST_F(DataConnection, TwoConnectionsShareOneFile)
{
    ado::Connection second;
    // A short command timeout makes the blocked writer give up soon instead of stalling the test.
    second.setCommandTimeout(1);
    second.Open(connectionString());
    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('A1')"));
    // Readers go on while a writer holds the file (WAL); a second writer waits, then times out.
    EXPECT_EQ(second.Execute(QStringLiteral("SELECT COUNT(*) FROM CUENTAS"))[0].toLong(), 0);
    const rt::RuntimeError e =
        expectError([&] { second.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('B1')")); });
    EXPECT_EQ(e.Number, rt::err::Timeout);
    EXPECT_EQ(second.Errors()[0].NativeError, 1222);
    // Once the first connection commits, the second writer succeeds, and both rows are counted.
    cn.CommitTrans();
    second.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('B1')"));
    EXPECT_EQ(count(), 2);
}

// The same text runs again on a kept statement; when its columns changed meanwhile (here or on
// another connection) the result describes the new columns, not the ones first seen.
TEST_F(DataConnection, SameTextAfterItsColumnsChangedDescribesTheNewOnes)
{
    // The first run of the text keeps its statement. Its SALDO is typed Currency.
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO) VALUES ('A1', 'Uno', 12.5)"));
    const QString sql = QStringLiteral("SELECT * FROM V_CUENTAS");
    const auto lee = [&] { return cn.Execute(sql); };
    ado::Recordset rs = lee();
    ASSERT_EQ(rs.FieldCount(), 3);
    EXPECT_EQ(rs.Fields(QStringLiteral("Saldo")).Type(), ado::adCurrency);

    ado::Connection other;
    other.Open(connectionString());
    // Same names, same count: only the declared types tell the columns apart.
    other.Execute(QStringLiteral("DROP VIEW V_CUENTAS"));
    // Same three names but swapped sources: NOMBRE now carries SALDO's values and SALDO carries
    // NOMBRE's text. Only the re-described result reads them right.
    other.Execute(
        QStringLiteral("CREATE VIEW V_CUENTAS AS SELECT CUENTA, SALDO AS NOMBRE, NOMBRE AS SALDO FROM CUENTAS"));
    rs = lee();
    EXPECT_EQ(rs.Fields(QStringLiteral("saldo")).Type(), ado::adVarChar);
    EXPECT_EQ(rs[QStringLiteral("SALDO")].toString(), QStringLiteral("Uno"));
    // 12.5 read as Currency has raw value 125000, four decimals, as with SALDO elsewhere.
    EXPECT_EQ(rs[QStringLiteral("nombre")].toCurrency(), Currency::fromRaw(125000));

    cn.Execute(QStringLiteral("DROP VIEW V_CUENTAS"));
    // Changed on cn itself, the view gains a fourth column, and the next run reports four fields.
    cn.Execute(QStringLiteral("CREATE VIEW V_CUENTAS AS SELECT CUENTA, NOMBRE, SALDO, ORDEN AS POSICION FROM CUENTAS"));
    rs = lee();
    ASSERT_EQ(rs.FieldCount(), 4);
    EXPECT_EQ(rs.Fields(QStringLiteral("Posicion")).Type(), ado::adInteger);
    EXPECT_EQ(rs[QStringLiteral("Saldo")].toCurrency(), Currency::fromRaw(125000));
}

// Statements that differ only in a value run as one kept statement whose columns are described once; a
// column without a declared type takes the type of its first value in each result, never the one an
// earlier result of the same statement took.
TEST_F(DataConnection, UndeclaredColumnTypedByEachResultsOwnValue)
{
    // Every text has the shape SELECT value AS M, so they share one kept statement. Each case
    // lists the type and size M must report for its own value.
    struct Case {
        QString sql;
        ado::DataTypeEnum type;
        long size;
    } const cases[] = {
        {QStringLiteral("SELECT 7 AS M"), ado::adInteger, 4},
        {QStringLiteral("SELECT 'abc' AS M"), ado::adVarChar, 0},
        {QStringLiteral("SELECT '2024-05-06 07:08:09' AS M"), ado::adDBTimeStamp, 16},
        {QStringLiteral("SELECT 'abd' AS M"), ado::adVarChar, 0},
        {QStringLiteral("SELECT 2.5 AS M"), ado::adDouble, 8},
        {QStringLiteral("SELECT 8 AS M"), ado::adInteger, 4},
    };
    // The second round runs on statements already kept from the first round. Each result must
    // still take M's type from its own value, not from what the first round saw.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            ado::Recordset rs = cn.Execute(c.sql);
            EXPECT_EQ(rs.Fields(QStringLiteral("M")).Type(), c.type) << c.sql.toStdString();
            EXPECT_EQ(rs.Fields(QStringLiteral("M")).DefinedSize(), c.size) << c.sql.toStdString();
        }
    }
}

// A statement's runs that find no row and those that find rows are results of their own: one held from
// an empty run stays empty with its columns as described, whatever the runs with rows around it typed,
// and an empty run after the columns changed describes the new ones.
TEST_F(DataConnection, EmptyAndFilledRunsOfOneStatementKeepTheirOwnResults)
{
    // A1 has ORDEN 3 and A2 has ORDEN 4, so DOBLE reads 6 and 8. ZZ, ZY and ZX match no row.
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ORDEN) VALUES ('A1', 'Uno', 12.5, 3)"));
    cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ORDEN) VALUES ('A2', 'Dos', 1, 4)"));
    struct Case {
        const char* cuenta;
        long rows;
        ado::DataTypeEnum doble;  // computed, typed by the first value of a result with rows
        long valor;
    } const cases[] = {
        {"ZZ", 0, ado::adVarChar, 0}, {"A1", 1, ado::adInteger, 6}, {"ZY", 0, ado::adVarChar, 0},
        {"A2", 1, ado::adInteger, 8}, {"ZZ", 0, ado::adVarChar, 0}, {"ZX", 0, ado::adVarChar, 0},
    };
    const QString sql = QStringLiteral("SELECT CUENTA, SALDO, ORDEN * 2 AS DOBLE FROM CUENTAS WHERE CUENTA = '%1'");
    // All six results are held open before any is read, so a later run of the same text must not
    // change a result taken earlier. Empty ones report DOBLE as adVarChar, ones with rows as
    // adInteger.
    for (int round = 0; round < 2; ++round) {
        std::vector<ado::Recordset> held;
        for (const Case& c : cases) held.push_back(cn.Execute(sql.arg(QLatin1String(c.cuenta))));
        for (std::size_t i = 0; i < held.size(); ++i) {
            const Case& c = cases[i];
            ado::Recordset& rs = held[i];
            SCOPED_TRACE(c.cuenta);
            ASSERT_TRUE(rs.isOpen());
            ASSERT_EQ(rs.FieldCount(), 3);
            EXPECT_EQ(rs.RecordCount(), c.rows);
            EXPECT_EQ(rs.Eof(), c.rows == 0);
            EXPECT_EQ(rs.Fields(QStringLiteral("SALDO")).Type(), ado::adCurrency);
            EXPECT_EQ(rs.Fields(QStringLiteral("doble")).Type(), c.doble);
            if (c.rows > 0) {
                EXPECT_EQ(rs[QStringLiteral("CUENTA")].toString(), QLatin1String(c.cuenta));
                EXPECT_EQ(rs[QStringLiteral("DOBLE")].toLong(), c.valor);
                rs.MoveNext();
                EXPECT_TRUE(rs.Eof());
            }
        }
    }

    // The view is redefined on another connection between two empty runs. The second run reports
    // the four new columns with their new types, although it finds no row.
    const QString vista = QStringLiteral("SELECT * FROM V_CUENTAS WHERE CUENTA = 'ZZ'");
    EXPECT_EQ(cn.Execute(vista).FieldCount(), 3);
    ado::Connection other;
    other.Open(connectionString());
    other.Execute(QStringLiteral("DROP VIEW V_CUENTAS"));
    other.Execute(QStringLiteral("CREATE VIEW V_CUENTAS AS SELECT CUENTA, ORDEN AS NOMBRE, NOMBRE AS SALDO, ALTA "
                                 "FROM CUENTAS"));
    ado::Recordset rs = cn.Execute(vista);
    ASSERT_EQ(rs.FieldCount(), 4);
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.Fields(QStringLiteral("NOMBRE")).Type(), ado::adInteger);
    EXPECT_EQ(rs.Fields(QStringLiteral("ALTA")).Type(), ado::adDBTimeStamp);
}

// --- schema rowsets ----------------------------------------------------------------------------------------

TEST_F(DataConnection, SchemaRowsetsListTablesViewsAndColumns)
{
    // Each table and view is listed under catalog EMPRESA and schema dbo, in name order, with type
    // TABLE or VIEW.
    ado::Recordset tables = cn.OpenSchema(ado::adSchemaTables);
    QStringList seen;
    for (; !tables.Eof(); tables.MoveNext()) {
        EXPECT_EQ(tables[QStringLiteral("TABLE_CATALOG")].toString(), QStringLiteral("EMPRESA"));
        EXPECT_EQ(tables[QStringLiteral("TABLE_SCHEMA")].toString(), QStringLiteral("dbo"));
        seen << tables[QStringLiteral("TABLE_NAME")].toString() + u':' +
                    tables[QStringLiteral("TABLE_TYPE")].toString();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("CUENTAS:TABLE"), QStringLiteral("MOVIMIENTOS:TABLE"),
                                 QStringLiteral("V_CUENTAS:VIEW")}));

    // Restrictions go in the order catalog, schema, table, column; an empty Variant leaves that
    // position open. "cuentas" matches CUENTAS regardless of case, and its eight columns come back
    // in ordinal order.
    ado::Recordset columns =
        cn.OpenSchema(ado::adSchemaColumns, {rt::Variant(QStringLiteral("EMPRESA")), rt::Variant(),
                                             rt::Variant(QStringLiteral("cuentas")), rt::Variant()});
    ASSERT_EQ(columns.RecordCount(), 8);
    EXPECT_EQ(columns[QStringLiteral("COLUMN_NAME")].toString(), QStringLiteral("CUENTA"));
    EXPECT_EQ(columns[QStringLiteral("ORDINAL_POSITION")].toLong(), 1);
    EXPECT_EQ(columns[QStringLiteral("DATA_TYPE")].toLong(), ado::adVarChar);
    EXPECT_EQ(columns[QStringLiteral("CHARACTER_MAXIMUM_LENGTH")].toLong(), 15);
    EXPECT_FALSE(columns[QStringLiteral("IS_NULLABLE")].toBool());
    columns.MoveNext();
    EXPECT_TRUE(columns[QStringLiteral("IS_NULLABLE")].toBool());

    // Only three restrictions are given here. A table that does not exist yields an empty result
    // rather than an error.
    EXPECT_EQ(cn.OpenSchema(ado::adSchemaColumns, {rt::Variant(QStringLiteral("EMPRESA")), rt::Variant(),
                                                   rt::Variant(QStringLiteral("NADA"))})
                  .RecordCount(),
              0);
}

// --- lost connection ---------------------------------------------------------------------------------------

TEST_F(DataConnection, SimulatedLossFailsUntilReopenedAndKeepsSettings)
{
    // The command timeout and isolation level set here must survive the loss, the close and the
    // reopen.
    cn.setCommandTimeout(7);
    cn.setIsolationLevel(ado::adXactReadUncommitted);
    // After the simulated loss the connection still reports open, yet Execute and BeginTrans both
    // fail with Unspecified. The first error carries native 11, SQLSTATE 08S01 and the network
    // message.
    cn.simulateConnectionLoss(1);
    EXPECT_EQ(cn.State(), ado::adStateOpen);
    const rt::RuntimeError e = expectError([&] { cn.Execute(QStringLiteral("SELECT 1")); });
    EXPECT_EQ(e.Number, rt::err::Unspecified);
    EXPECT_EQ(cn.Errors()[0].NativeError, 11);
    EXPECT_EQ(cn.Errors()[0].SQLState, QStringLiteral("08S01"));
    EXPECT_EQ(cn.Errors()[0].Description,
              QStringLiteral("[DBNETLIB][ConnectionWrite (send()).]General network error. Check your network "
                             "documentation."));
    EXPECT_EQ(expectError([&] { cn.BeginTrans(); }).Number, rt::err::Unspecified);

    // After Close, the first Open fails with native 17 and leaves the connection closed. The next
    // Open succeeds with the kept settings.
    cn.Close();
    EXPECT_EQ(expectError([&] { cn.Open(); }).Number, rt::err::Unspecified);
    EXPECT_EQ(cn.Errors()[0].NativeError, 17);
    EXPECT_EQ(cn.State(), ado::adStateClosed);
    cn.Open();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(cn.CommandTimeout(), 7);
    EXPECT_EQ(cn.IsolationLevel(), ado::adXactReadUncommitted);
}

}  // namespace

namespace {

TEST_F(DataConnection, OtherDatabaseOfTheServerIsAttachedByName)
{
    // makeDatabase creates a second database next to EMPRESA. A three-part name reaches its
    // tables, with or without brackets around the database name.
    makeDatabase(QStringLiteral("ESTADISTICAS"),
                 QStringLiteral("CREATE TABLE VENTAS (ID int); INSERT INTO VENTAS VALUES (1), (2);"));
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM ESTADISTICAS.dbo.VENTAS"))[0].toLong(), 2);
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM [ESTADISTICAS].dbo.VENTAS"))[0].toLong(), 2);
    // An unknown database name fails with native 911 and creates no file for it.
    expectError([&] { cn.Execute(QStringLiteral("SELECT * FROM OTRA.dbo.VENTAS")); });
    EXPECT_EQ(cn.Errors()[0].NativeError, 911);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/OTRA.sqlite")));

    // Once the default database is switched, unqualified table names resolve in ESTADISTICAS.
    cn.setDefaultDatabase(QStringLiteral("ESTADISTICAS"));
    EXPECT_EQ(cn.DefaultDatabase(), QStringLiteral("ESTADISTICAS"));
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT COUNT(*) FROM VENTAS"))[0].toLong(), 2);
}

}  // namespace
