// The Oracle form of statements: the ordered text rules, the script cutter, and the Oracle road
// through ODBC to a data source of the test's own.
#include "DbFixture.h"
#include "support/ErrorNumber.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

namespace {

// A connection string naming the OraOLEDB provider. Only under such a string does ORACLE_Dicc
// rewrite text, as the second test shows.
const QString kCadenaOracle = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORA;User Id=U;Password=P;");

// One rewrite case: a label, the SQL Server text and the exact Oracle text expected, blanks
// included.
struct CasoRegla {
    const char* nombre;
    const char* sqlServer;
    const char* oracle;
};

// Each rule alone, then statements where several meet, which shows the order they run in.
const CasoRegla kReglas[] = {
    {"una palabra LEN", "len", "LENGTH"},
    {"una palabra otra", "CUENTA", "CUENTA"},
    {"vacio", "", ""},
    {"top con where y order by", "SELECT TOP 10 A, B FROM T WHERE X = 1 ORDER BY A",
     "SELECT  A, B FROM T WHERE X = 1    AND ROWNUM <= 10  ORDER BY A"},
    {"top con group by sin where", "SELECT TOP 3 CUENTA, COUNT(*) FROM MV GROUP BY CUENTA ORDER BY CUENTA",
     "SELECT  CUENTA, COUNT(*) FROM MV    WHERE ROWNUM <= 3  GROUP BY CUENTA ORDER BY CUENTA "},
    {"top dentro de una palabra", "SELECT laptop FROM T", "SELECT lap T  WHERE ROWNUM <= FROM  "},
    {"len con blancos", "select len(A), LEN (B), Len    (C), BLEN(D) from T",
     "select LENGTH(A), LENGTH(B), LENGTH(C), BLEN(D) from T"},
    {"corchetes", "SELECT [NOMBRE] FROM [MA CUENTAS]", "SELECT \"NOMBRE\" FROM \"MA CUENTAS\""},
    {"fecha iso", "SELECT * FROM T WHERE F >= '2024-02-01' AND G = 'ABC' AND H = '5' AND I = '10:30'",
     "SELECT * FROM T WHERE F >= TO_DATE('01/02/2024','DD/MM/YYYY') AND G = 'ABC' AND H = '5' AND I = '10:30'"},
    {"fecha mes primero", "SELECT * FROM T WHERE F = '12/31/2023'",
     "SELECT * FROM T WHERE F = TO_DATE('31/12/2023','DD/MM/YYYY')"},
    {"fecha repetida", "SELECT * FROM T WHERE F BETWEEN '2024-01-05' AND '2024-01-05'",
     "SELECT * FROM T WHERE F BETWEEN TO_DATE('05/01/2024','DD/MM/YYYY') AND TO_DATE('05/01/2024','DD/MM/YYYY')"},
    {"charindex", "SELECT CHARINDEX('-', CUENTA) FROM T", "SELECT InStr('-', CUENTA) FROM T"},
    {"convert y estilo 103", "SELECT CONVERT(NVARCHAR, FECHA, 103), CONVERT(INT, NUMERO) FROM T WHERE COD = 103",
     "SELECT TO_CHAR( FECHA, 'DD/MM/YYYY'), TO_NUMBER( NUMERO) FROM T WHERE COD = 103"},
    {"estilo 103 tras una llamada anidada", "SELECT CONVERT(NVARCHAR, ISNULL(F, 0), 103) FROM T",
     "SELECT TO_CHAR( NVL(F, 0), 'DD/MM/YYYY') FROM T"},
    {"texto vacio tras where", "UPDATE T SET A = '' WHERE B = '' AND C=''",
     "UPDATE T SET A = '' WHERE B  IS NULL  AND C IS NULL "},
    {"substring e isnull", "SELECT SUBSTRING(A,1,2), ISNULL(B,0) FROM T", "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T"},
    {"reglas en orden", "SELECT TOP 2 ISNULL([NOMBRE],'') FROM T WHERE [NOMBRE] = '' ORDER BY LEN(NOMBRE)",
     "SELECT  NVL(\"NOMBRE\",'') FROM T WHERE \"NOMBRE\"  IS NULL     AND ROWNUM <= 2  ORDER BY LENGTH(NOMBRE)"},
    {"valores citados quedan como estan", "UPDATE T SET A = 'ISNULL([x]) Charindex LEN(' WHERE B = 1",
     "UPDATE T SET A = 'ISNULL([x]) Charindex LEN(' WHERE B = 1"},
};

// TOP n becomes "ROWNUM <= n", joined with AND to an existing WHERE ahead of ORDER BY, or placed
// as a new WHERE ahead of GROUP BY. TOP is found even inside "laptop". ISO and month-first dates
// become TO_DATE with DD/MM/YYYY, while '5' and '10:30' stay as they are. = '' after WHERE becomes
// IS NULL, and text inside quotes is left alone.
TEST(ReglasOracle, CadaReglaYSuOrden)
{
    db::DB_Dll o;
    o.gConnString = kCadenaOracle;
    for (const CasoRegla& c : kReglas) {
        // SCOPED_TRACE puts the case label on any failure inside the loop, since all cases share
        // one EXPECT.
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(o.ORACLE_Dicc(QString::fromUtf8(c.sqlServer)), QString::fromUtf8(c.oracle));
    }
}

TEST(ReglasOracle, OtraConexionDejaElTextoYUnTopSinCantidadFalla)
{
    db::DB_Dll o;
    // A SQL Server connection string leaves the text untouched, even with TOP, LEN, brackets and a
    // date in it.
    o.gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=S;Database =D;");
    const QString sql = QStringLiteral("SELECT TOP 5 LEN(A) FROM [T] WHERE F = '2024-01-01'");
    EXPECT_EQ(o.ORACLE_Dicc(sql), sql);
    EXPECT_EQ(o.ORACLE_Dicc(QStringLiteral("LEN")), QStringLiteral("LEN"));

    o.gConnString = kCadenaOracle;
    // Under the Oracle string, a TOP with no count after it raises error 5, invalid procedure
    // call.
    EXPECT_EQ(testsupport::errorNumberOf([&] { o.ORACLE_Dicc(QStringLiteral("SELECT TOP 5")); }),
              rt::err::InvalidProcedureCall);
}

// One script-cutting case: the script, the pieces CortaGuionOracle must return, and what remains
// in the script, which the call takes by reference and rewrites.
struct CasoCorte {
    const char* nombre;
    const char* guion;
    std::vector<QString> sentencias;
    const char* restoDelGuion;  // what the script argument holds afterwards
};

TEST(CorteDeGuionOracle, GoRetornosYLasDocePalabrasClave)
{
    // BEGIN TRANSACTION and begin trans become SET TRANSACTION, and COMMIT or ROLLBACK TRANSACTION
    // become COMMIT or ROLLBACK. SET NOCOUNT ON and text before the first keyword are dropped. GO
    // splits whether it stands on its own line, sits between statements or leads a line. An IF
    // [NOT] EXISTS test becomes a piece of its own. A script with only a SELECT yields no pieces
    // and is left as "SELECT 1 ".
    const std::vector<CasoCorte> casos = {
        {"transaccion con dos insert",
         "BEGIN TRANSACTION\r\nINSERT INTO A VALUES (1)\r\nINSERT INTO A VALUES (2)\r\nCOMMIT TRANSACTION",
         {QStringLiteral("SET TRANSACTION"), QStringLiteral("INSERT INTO A VALUES (1)"),
          QStringLiteral("INSERT INTO A VALUES (2)"), QStringLiteral("COMMIT")},
         ""},
        {"go en sus tres formas",
         "CREATE TABLE X (A INT)\r\nGO\r\nDROP TABLE Y GO UPDATE Z SET A=1\r\nGO DELETE FROM Z",
         {QStringLiteral("CREATE TABLE X (A INT)"), QStringLiteral("DROP TABLE Y"), QStringLiteral("UPDATE Z SET A=1"),
          QStringLiteral("DELETE FROM Z")},
         ""},
        {"las doce palabras",
         "antes INSERT a DELETE b UPDATE c CREATE d DROP e ALTER f SET TRANSACTION COMMIT ROLLBACK "
         "IF NOT EXISTS (g) IF EXISTS (h) GRANT i",
         {QStringLiteral("INSERT a"), QStringLiteral("DELETE b"), QStringLiteral("UPDATE c"),
          QStringLiteral("CREATE d"), QStringLiteral("DROP e"), QStringLiteral("ALTER f"),
          QStringLiteral("SET TRANSACTION"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"),
          QStringLiteral("IF NOT EXISTS (g)"), QStringLiteral("IF EXISTS (h)"), QStringLiteral("GRANT i")},
         ""},
        {"minusculas, nocount y rollback trans",
         "set nocount on\r\nbegin trans\r\ninsert into t select * from u\r\nrollback trans",
         {QStringLiteral("SET TRANSACTION"), QStringLiteral("insert into t select * from u"),
          QStringLiteral("ROLLBACK")},
         ""},
        {"insert condicional en dos trozos",
         "IF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T VALUES (1)",
         {QStringLiteral("IF NOT EXISTS (SELECT 1 FROM T)"), QStringLiteral("INSERT INTO T VALUES (1)")},
         ""},
        {"palabras dentro de valores no cortan",
         "INSERT INTO T VALUES ('x DELETE FROM T; COMMIT', 'it''s UPDATE T') UPDATE T SET A = 'GO  GO '",
         {QStringLiteral("INSERT INTO T VALUES ('x DELETE FROM T; COMMIT', 'it''s UPDATE T')"),
          QStringLiteral("UPDATE T SET A = 'GO  GO '")},
         ""},
        {"solo select", "SELECT 1\r\nGO\r\n", {}, "SELECT 1 "},
    };
    for (const CasoCorte& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString guion = QString::fromUtf8(c.guion);
        // CortaGuionOracle is called on the class, with no object or connection.
        EXPECT_EQ(db::DB_Dll::CortaGuionOracle(guion), c.sentencias);
        EXPECT_EQ(guion, QString::fromUtf8(c.restoDelGuion));
    }
}

// The Oracle road for real: an ODBC data source named in the connection string, served here by the
// SQLite ODBC driver; what reaches it is the rewritten text (SQLite knows LENGTH and SUBSTR, not LEN).
class OracleOdbc : public dbtest::ConDialogos {
protected:
    void SetUp() override
    {
        ConDialogos::SetUp();
        // The test is skipped when either the Qt ODBC driver or the SQLite ODBC library at its
        // fixed path is missing.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")) ||
            !QFileInfo::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so")))
            GTEST_SKIP() << "the SQLite ODBC driver is not installed";
        ASSERT_TRUE(dir.isValid());
        QFile ini(dir.filePath(QStringLiteral("odbc.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Defines the data source ORA_PRUEBA with the SQLite3 driver, backed by a database file in
        // the temporary folder, which is removed together with the folder.
        ini.write("[ORA_PRUEBA]\nDriver=SQLite3\nDatabase=" + dir.filePath(QStringLiteral("ora.db")).toUtf8() + "\n");
        ini.close();
        // The previous ODBCINI is kept. In TearDown, a null value means it was unset, so the
        // variable is removed instead of being set to empty.
        previo = qgetenv("ODBCINI");
        qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toUtf8());
    }
    void TearDown() override
    {
        if (previo.isNull())
            qunsetenv("ODBCINI");
        else
            qputenv("ODBCINI", previo);
        ConDialogos::TearDown();
    }
    QTemporaryDir dir;
    QByteArray previo;
};

TEST_F(OracleOdbc, ElTextoReescritoLlegaAlOrigenDeDatos)
{
    db::DB_Dll& o = db::gDB();
    // Data Source ORA_PRUEBA matches the section written in odbc.ini, so this Oracle provider
    // string ends at the SQLite file.
    o.OpenServerADODB(false, ado::adUseClient,
                      QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORA_PRUEBA;User Id=U;Password=P;"), false,
                      false);
    ASSERT_TRUE(o.gOpenFlag);
    o.gCnn.Execute(QStringLiteral("CREATE TABLE CLIENTES (CODIGO VARCHAR(10), NOMBRE VARCHAR(40))"));

    // The script mixes SET NOCOUNT, a transaction, GO and IF NOT EXISTS. The doubled quote in
    // O''Brien has to survive the cut as part of a value.
    QString guion = QStringLiteral(
        "SET NOCOUNT ON\r\nBEGIN TRANSACTION\r\nINSERT INTO CLIENTES VALUES ('1', 'Ana Perez')\r\nGO\r\n"
        "IF NOT EXISTS (SELECT 1 FROM CLIENTES WHERE CODIGO = '2') INSERT INTO CLIENTES VALUES ('2', 'O''Brien')\r\n"
        "COMMIT TRANSACTION");
    long filas = 0;
    o.EjecutaConsultaSQL(guion, filas);
    EXPECT_TRUE(o.gCnn.Errors().empty());
    // Two rows are expected, one from each INSERT.
    EXPECT_EQ(filas, 2);

    ado::Recordset rs;
    // LEN, SUBSTRING and brackets are SQL Server forms that SQLite would reject. They have to
    // arrive as LENGTH, SUBSTR and double quotes. "Ana Perez" has 9 characters.
    o.AbrirRecordset(
        QStringLiteral("SELECT LEN (NOMBRE) AS L, SUBSTRING(NOMBRE, 1, 3) AS P FROM [CLIENTES] ORDER BY CODIGO"), rs);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[QStringLiteral("L")].toLong(), 9);
    EXPECT_EQ(rs[QStringLiteral("P")].toString(), QStringLiteral("Ana"));
    rs.MoveNext();
    ASSERT_FALSE(rs.Eof());
    // The stored name carries a single quote, so the doubling was undone by the database and not
    // by the cut.
    EXPECT_EQ(rs[QStringLiteral("P")].toString(), QStringLiteral("O'B"));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(OracleOdbc, SinOrigenDeDatosElProveedorNoEsta)
{
    // A data source that is not in odbc.ini is reported as AdoProviderNotFound.
    ado::Connection c;
    EXPECT_EQ(testsupport::errorNumberOf([&] {
                  c.Open(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=NO_EXISTE;User Id=U;Password=P;"));
              }),
              rt::err::AdoProviderNotFound);
}

}  // namespace
