// The collation, LIKE and SQL Server functions of the embedded database, called in plain SQLite text.
#include "test_data_fixture.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <QFile>
#include <cstdlib>

namespace {

// After the base SetUp writes EMPRESA.sqlite from kSchema, a second sqlite::Database opens that
// same file. Statements here run on it through the SQLite C API, without ado::Connection.
class SqliteFunctions : public datatest::DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        db = std::make_unique<ado::sqlite::Database>(dir.path() + QStringLiteral("/EMPRESA.sqlite"), false);
    }

    // The first column of the first row as text ("NULL" for NULL); an error becomes "ERROR: message".
    QString scalar(const QString& sql) const
    {
        // Prepares only the first statement of sql and steps it once, so only row 1, column 0 is
        // read; a statement that gives no row returns an empty string.
        sqlite3_stmt* stmt = nullptr;
        const QByteArray bytes = sql.toUtf8();
        // Prepare errors and step errors both take their message from the connection handle,
        // giving the "ERROR: " texts the cases compare.
        if (sqlite3_prepare_v2(db->handle(), bytes.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db->handle()));
        QString out;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            out = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                      ? QStringLiteral("NULL")
                      : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        else if (rc != SQLITE_DONE)
            out = QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db->handle()));
        sqlite3_finalize(stmt);
        return out;
    }

    struct SqlCase {
        const char* sql;
        const char* expected;
    };
    void expectAll(std::initializer_list<SqlCase> cases) const
    {
        for (const auto& c : cases) EXPECT_EQ(scalar(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
    }

    std::unique_ptr<ado::sqlite::Database> db;
};

// CI_AS as these cases pin it: letter case and trailing blanks are ignored, accents are not, ñ
// sorts between n and o, á sorts between a and b, and a shorter prefix sorts first.
TEST_F(SqliteFunctions, CollationComparesLikeSpanishCaseInsensitiveAccentSensitive)
{
    expectAll({
        {"SELECT 'ñandú' = 'ÑANDÚ' COLLATE CI_AS", "1"},
        {"SELECT 'abc  ' = 'ABC' COLLATE CI_AS", "1"},
        {"SELECT 'canción' = 'cancion' COLLATE CI_AS", "0"},
        {"SELECT 'ñ' = 'n' COLLATE CI_AS", "0"},
        {"SELECT 'n' < 'ñ' COLLATE CI_AS AND 'ñ' < 'o' COLLATE CI_AS", "1"},
        {"SELECT 'a' < 'á' COLLATE CI_AS AND 'á' < 'b' COLLATE CI_AS", "1"},
        {"SELECT 'Zeta' > 'alfa' COLLATE CI_AS", "1"},
        {"SELECT 'ab' < 'abc' COLLATE CI_AS", "1"},
    });
    // Declared on the column: the primary key treats case variants as the same key.
    db->execScript(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('Peña')"));
    // 'PEÑA  ' differs from the stored 'Peña' only in case and trailing blanks, so the column's
    // collation counts one match.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CUENTAS WHERE CUENTA = 'PEÑA  '")), QStringLiteral("1"));
    // The primary key uses the same collation, so 'PEÑA' collides with 'Peña' and execScript
    // throws.
    EXPECT_THROW(db->execScript(QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('PEÑA')")), rt::RuntimeError);
}

// LIKE ignores case but not accents. It accepts bracket classes with ranges and ^ negation, reads
// [_] as a literal underscore, honours ESCAPE and gives NULL for a NULL operand.
TEST_F(SqliteFunctions, LikeIsCaseInsensitiveWithSqlServerClasses)
{
    expectAll({
        {"SELECT 'Ñandú' LIKE 'ñ%'", "1"},
        {"SELECT 'ABC' LIKE 'a%'", "1"},
        {"SELECT 'abc' LIKE '[a-c]bc'", "1"},
        {"SELECT 'dbc' LIKE '[^a]bc'", "1"},
        {"SELECT 'abc' LIKE '[^a]bc'", "0"},
        {"SELECT 'xbc' LIKE '[abc]bc'", "0"},
        {"SELECT 'a_c' LIKE 'a[_]c'", "1"},
        {"SELECT 'abc' LIKE 'a_c'", "1"},
        {"SELECT 'canción' LIKE '%CION'", "0"},
        {"SELECT 'canción' LIKE '%CIÓN'", "1"},
        {"SELECT '50%' LIKE '50!%' ESCAPE '!'", "1"},
        {"SELECT '500' LIKE '50!%' ESCAPE '!'", "0"},
        {"SELECT NULL LIKE 'a'", "NULL"},
    });
}

TEST_F(SqliteFunctions, ALikePatternOverTheConnectionsLimitIsRefusedBeforeItIsCompiled)
{
    // printf('%.*c', n, c) repeats c n times. A 50000-character pattern is compiled and matches
    // 'a', one more character is refused, and a much longer pattern is refused the same way.
    expectAll({
        {"SELECT 'a' LIKE printf('%.*c', 50000, '%')", "1"},
        {"SELECT 'a' LIKE printf('%.*c', 50001, '%')", "ERROR: string or blob too big"},
        {"SELECT 'a' LIKE printf('%.*c', 5000000, 'a')", "ERROR: string or blob too big"},
    });
}

// An allocation that fails inside a function ends the statement with "out of memory" and the process
// goes on; it never ends the process. Run in a child whose address space is capped just above what
// it holds, so the function's own copy of a large text cannot be had.
TEST_F(SqliteFunctions, AFailedAllocationInAFunctionEndsAsAnErrorOfTheStatement)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a capped address space and the address sanitizer do not mix";
#else
    // Gives the process's current address-space size in bytes, from the VmSize line of
    // /proc/self/status, which is in kilobytes: "VmSize:  123456 kB" gives 123456 * 1024. An
    // unreadable file or a missing line gives 0, which fails the assertion below.
    const auto enUso = [] {
        QFile estado(QStringLiteral("/proc/self/status"));
        if (!estado.open(QIODevice::ReadOnly)) return rlim_t{0};
        for (const QByteArray& linea : estado.readAll().split('\n'))
            if (linea.startsWith("VmSize:"))
                return static_cast<rlim_t>(linea.mid(7).trimmed().split(' ')[0].toULongLong()) * 1024;
        return rlim_t{0};
    };
    ASSERT_GT(enUso(), 0u);
    const struct {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"SELECT charindex('b', printf('%.*c', 40000000, 'a'))", "ERROR: out of memory"},
        {"SELECT tsql_left(printf('%.*c', 40000000, 'a'), 3)", "ERROR: out of memory"},
        // The collation cannot report an error: it must not need memory at all.
        {"SELECT 'ñ' = 'ñ' || printf('%.*c', 30000000, 'a') COLLATE CI_AS", "0"},
    };
    // Runs inside the child process that EXPECT_EXIT starts. The soft limit is the child's size at
    // that moment plus 96 MiB, the hard limit is left unlimited, and the exit code is 0 only if
    // scalar returns the expected text.
    const auto conTope = [&](const char* sql, const char* esperado) {
        const rlimit tope{enUso() + 96u * 1024 * 1024, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &tope);
        // std::_Exit ends the child without running destructors or atexit handlers, so only the
        // exit code carries the result.
        std::_Exit(scalar(QString::fromUtf8(sql)) == QString::fromUtf8(esperado) ? 0 : 1);
    };
    // The empty regex accepts any stderr output; only the exit code is checked.
    for (const auto& c : casos) EXPECT_EXIT(conTope(c.sql, c.esperado), ::testing::ExitedWithCode(0), "") << c.sql;
#endif
}

// tsql_add follows SQL Server's +. Two texts are joined ('12' + '3' is '123'), and a text and a
// number add as numbers ('5' + 2 is 7). A date text plus n adds n days, so 0.5 is twelve hours,
// and integers stay integers.
TEST_F(SqliteFunctions, TsqlAddJoinsTextAndAddsNumbersExactly)
{
    expectAll({
        {"SELECT tsql_add(0.1, 0.2) = 0.3", "1"},
        {"SELECT tsql_add(1, 2)", "3"},
        {"SELECT typeof(tsql_add(1, 2))", "integer"},
        {"SELECT tsql_add('ab', 'cd')", "abcd"},
        {"SELECT tsql_add('12', '3')", "123"},
        {"SELECT tsql_add('5', 2)", "7"},
        {"SELECT tsql_add(1.5, ' 2.25')", "3.75"},
        {"SELECT tsql_add('2024-01-31 00:00:00', 1)", "2024-02-01 00:00:00"},
        {"SELECT tsql_add('2024-01-31 10:00:00', 0.5)", "2024-01-31 22:00:00"},
        {"SELECT tsql_add(NULL, 1)", "NULL"},
        {"SELECT tsql_add('x', 1)", "ERROR: Conversion failed when converting the varchar value 'x' to data type int."},
    });
}

TEST_F(SqliteFunctions, SumIsExactAtFourDecimals)
{
    // The table holds ten rows of 0.1 in group dec; 2, 3 and NULL in group int; one value with
    // five decimals; and a group holding only NULL.
    db->execScript(QStringLiteral("CREATE TABLE N (V, G); "
                                  "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 10) "
                                  "INSERT INTO N SELECT 0.1, 'dec' FROM c; "
                                  "INSERT INTO N VALUES (2, 'int'), (3, 'int'), (NULL, 'int'), (1.23456, 'odd'),"
                                  " (NULL, 'null');"));
    // The window case takes the sixth dec row and the two before it: three 0.1 values that must
    // sum to exactly 0.3.
    expectAll({
        {"SELECT SUM(V) = 1.0 FROM N WHERE G = 'dec'", "1"},
        {"SELECT SUM(V) FROM N WHERE G = 'int'", "5"},
        {"SELECT typeof(SUM(V)) FROM N WHERE G = 'int'", "integer"},
        {"SELECT SUM(V) FROM N WHERE G = 'odd'", "1.23456"},
        {"SELECT SUM(V) FROM N WHERE G = 'null'", "NULL"},
        {"SELECT SUM(V) OVER (ORDER BY rowid ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) = 0.3 FROM N "
         "WHERE G = 'dec' LIMIT 1 OFFSET 5",
         "1"},
    });
}

TEST_F(SqliteFunctions, ConvertFollowsSqlServerTypesAndStyles)
{
    expectAll({
        {"SELECT tsql_convert('varchar(10)', '2024-12-31 10:05:00', 103)", "31/12/2024"},
        {"SELECT tsql_convert('varchar(8)', '2024-12-31 10:05:00', 112)", "20241231"},
        {"SELECT tsql_convert('varchar(8)', '2024-12-31 10:05:00', 108)", "10:05:00"},
        {"SELECT tsql_convert('varchar(19)', '2024-12-31 10:05:00', 120)", "2024-12-31 10:05:00"},
        {"SELECT tsql_convert('varchar(10)', '2024-12-31 10:05:00', 23)", "2024-12-31"},
        {"SELECT tsql_convert('varchar(30)', '2024-12-31 10:05:00')", "2024-12-31 10:05:00"},
        {"SELECT tsql_convert('varchar(3)', 'abcdef')", "abc"},
        {"SELECT tsql_convert('char(5)', 'ab')", "ab   "},
        {"SELECT tsql_convert('varchar(20)', 12.5)", "12.5"},
        {"SELECT tsql_convert('int', 12.9)", "12"},
        {"SELECT tsql_convert('int', -12.9)", "-12"},
        {"SELECT tsql_convert('int', ' -7 ')", "-7"},
        {"SELECT tsql_convert('int', 'x')",
         "ERROR: Conversion failed when converting the varchar value 'x' to data type int."},
        {"SELECT tsql_convert('money', 1.23456) = 1.2346", "1"},
        {"SELECT tsql_convert('decimal(10,2)', 2.3451)", "2.35"},
        {"SELECT tsql_convert('numeric(10,0)', 2.5)", "3"},
        {"SELECT tsql_convert('datetime', '31/12/2024')", "2024-12-31 00:00:00"},
        {"SELECT tsql_convert('datetime', '31/12/24 10:05')", "2024-12-31 10:05:00"},
        {"SELECT tsql_convert('datetime', '20241231')", "2024-12-31 00:00:00"},
        {"SELECT tsql_convert('datetime', '2024-12-31T10:05:00')", "2024-12-31 10:05:00"},
        {"SELECT tsql_convert('date', '2024-12-31 10:05:00')", "2024-12-31 00:00:00"},
        {"SELECT tsql_convert('datetime', 2)", "1900-01-03 00:00:00"},
        {"SELECT tsql_convert('datetime', '31/02/2024')",
         "ERROR: Conversion failed when converting date and/or time from character string."},
        {"SELECT tsql_convert('bit', '1')", "1"},
        {"SELECT tsql_convert('bit', 0)", "0"},
        {"SELECT tsql_convert('float', '1.5')", "1.5"},
        {"SELECT tsql_convert('int', NULL)", "NULL"},
    });
}

// len drops trailing blanks and counts characters, not bytes. charindex ignores case and starts at
// a 1-based position. left and right are quoted because LEFT is an SQLite keyword. str fills with
// * when 123456 does not fit in 3. A month after 31 January is 29 February 2024, and datediff
// counts boundaries crossed, so two minutes across midnight is one day.
TEST_F(SqliteFunctions, TextAndDateFunctions)
{
    expectAll({
        {"SELECT len('abc  ')", "3"},
        {"SELECT len('ñandú')", "5"},
        {"SELECT charindex('B', 'abcb')", "2"},
        {"SELECT charindex('b', 'abcb', 3)", "4"},
        {"SELECT charindex('z', 'abc')", "0"},
        {"SELECT \"left\"('abcdef', 2) || \"right\"('abcdef', 2) || tsql_left('xy', 1)", "abefx"},
        {"SELECT tsql_left('abc', -1)", "ERROR: Invalid length parameter passed to the left function."},
        {"SELECT replicate('0', 3) || space(2) || 'x'", "000  x"},
        {"SELECT str(3.14159, 6, 2)", "  3.14"},
        {"SELECT str(123456, 3)", "***"},
        {"SELECT isnumeric('12.5') || isnumeric('abc') || isnumeric(NULL)", "100"},
        {"SELECT year('2024-03-15 00:00:00') || '-' || month('15/03/2024') || '-' || day('2024-03-15')", "2024-3-15"},
        {"SELECT dateadd('month', 1, '2024-01-31 00:00:00')", "2024-02-29 00:00:00"},
        {"SELECT dateadd('dd', -1, '2024-03-01 00:00:00')", "2024-02-29 00:00:00"},
        {"SELECT datediff('day', '2024-01-01 23:59:00', '2024-01-02 00:01:00')", "1"},
        {"SELECT datediff('month', '2024-01-31', '2024-02-01')", "1"},
        {"SELECT datediff('year', '2024-12-31', '2025-01-01')", "1"},
        {"SELECT length(getdate())", "19"},
    });
}

}  // namespace
