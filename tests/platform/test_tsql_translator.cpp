// The T-SQL rewriter: each case is a batch as the program writes it and the steps it must become.
#include "platform/data/sqlite/TsqlTranslator.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using ado::sqlite::Step;
using ado::sqlite::TranslationError;
using ado::sqlite::TranslatorContext;

// Declared ahead because describing a Conditional step recurses into the lists of its then and
// else steps, so the two overloads call each other.
QString describe(const std::vector<Step>& steps);

// One readable line per batch: Sql steps as their text, the others by name, joined with " ; ".
QString describe(const Step& step)
{
    // Only the Sql kind shows the translated text itself; the transaction kinds and NoOp become
    // fixed words, so the expected strings in kCases can check statement splitting without caring
    // about how those steps are run.
    switch (step.kind) {
    case Step::Kind::Sql: return step.sql;
    case Step::Kind::BeginTransaction: return QStringLiteral("BEGIN");
    case Step::Kind::CommitTransaction: return QStringLiteral("COMMIT");
    case Step::Kind::RollbackTransaction: return QStringLiteral("ROLLBACK");
    case Step::Kind::NoOp: return QStringLiteral("NOOP");
    // A Conditional's sql holds only the EXISTS query and negate adds "NOT ", giving e.g. "IF NOT
    // EXISTS(SELECT 1 FROM U) {INSERT INTO U VALUES (1)}"; an ELSE IF nests a further Conditional
    // inside the else braces, as in the else_if case.
    case Step::Kind::Conditional: {
        QString text =
            QStringLiteral("IF %1EXISTS(%2) {%3}").arg(step.negate ? "NOT " : "", step.sql, describe(step.thenSteps));
        // The ELSE part is written only when elseSteps holds something, so an IF without ELSE
        // reads as just "IF EXISTS(...) {...}" with no empty braces after it.
        if (!step.elseSteps.empty()) text += QStringLiteral(" ELSE {%1}").arg(describe(step.elseSteps));
        return text;
    }
    }
    // Reached only for a kind outside those listed above; it gives an empty piece, which would
    // show as a blank between two " ; " separators.
    return {};
}

// An empty list joins to an empty string, so a Conditional whose then steps came out empty would
// show as "{}".
QString describe(const std::vector<Step>& steps)
{
    QStringList parts;
    for (const Step& step : steps) parts << describe(step);
    return parts.join(QStringLiteral(" ; "));
}

// F, FECHA and [FECHA DESDE] hold date-times in the cases' tables.
TranslatorContext mainIsCentral()
{
    // The main database is named Central, so its prefix is dropped from names while any other
    // database is kept as an attached one. The predicate compares without regard to case and
    // includes a name with a blank, so F, fecha and [FECHA DESDE] all count as date columns;
    // against these a date-like text becomes the stored 'yyyy-mm-dd hh:mm:ss' form, while a text
    // compared with any other column gets COLLATE CI_AS instead.
    return TranslatorContext{QStringLiteral("Central"), [](const QString& column) {
                                 return QStringList{"F", "FECHA", "FECHA DESDE"}.contains(column, Qt::CaseInsensitive);
                             }};
}

// Any TranslationError thrown by translate passes through to the caller; the parameterized test
// below catches it so that a rejected batch fails just its own case.
QString translated(const QString& tsql) { return describe(ado::sqlite::translate(tsql, mainIsCentral()).steps); }

// name becomes the gtest name of the instance, tsql is the batch as written, and expected is the
// describe() line the translation must produce, compared as a whole string.
struct Case {
    const char* name;
    const char* tsql;
    const char* expected;
};

class Translates : public ::testing::TestWithParam<Case> {};

TEST_P(Translates, ToTheExpectedSteps)
{
    const Case& c = GetParam();
    // Only TranslationError is turned into a reported failure with its message and the input
    // batch; any other exception still reaches gtest and fails the case there.
    try {
        EXPECT_EQ(translated(QString::fromUtf8(c.tsql)).toStdString(), c.expected) << c.tsql;
    } catch (const TranslationError& error) {
        ADD_FAILURE() << "rejected: " << error.message.toStdString() << "\n" << c.tsql;
    }
}

// Every name must be distinct and made only of letters, digits and underscores, because
// INSTANTIATE_TEST_SUITE_P below uses it as the test name and gtest rejects duplicates or other
// characters.
const Case kCases[] = {
    // table hints
    {"nolock", "SELECT * FROM TA_USUARIOS with(nolock) WHERE Nombre = 'ana'",
     "SELECT * FROM TA_USUARIOS WHERE Nombre = 'ana' COLLATE CI_AS"},
    {"nolock_spaced", "Select * from ta_usuarios  WITH ( NOLOCK )  where Nombre = 'x'",
     "Select * from ta_usuarios where Nombre = 'x' COLLATE CI_AS"},
    {"nolock_bare", "SELECT A FROM T (nolock ) INNER JOIN U with (nolock) ON T.A = U.A",
     "SELECT A FROM T INNER JOIN U ON T.A = U.A"},
    {"hint_after_bracketed_name_and_index", "SELECT A FROM [T] (NOLOCK), U x WITH (NOLOCK, INDEX(ix_a)) WHERE B = 1",
     "SELECT A FROM \"T\", U x WHERE B = 1"},
    {"rowlock_updlock", "UPDATE T WITH (ROWLOCK, UPDLOCK) SET A = 1", "UPDATE T SET A = 1"},
    // TOP -> LIMIT
    {"top_1", "SELECT TOP 1  * FROM CLIENTES with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='A1'",
     "SELECT * FROM CLIENTES WHERE LTRIM(RTRIM(CODIGO)) = 'A1' COLLATE CI_AS LIMIT 1"},
    {"top_paren_order", "select top (10) CODIGO from T order by CODIGO desc",
     "select CODIGO from T order by CODIGO desc LIMIT 10"},
    {"top_distinct", "SELECT DISTINCT TOP 5 NOMBRE FROM MA_MODELOS", "SELECT DISTINCT NOMBRE FROM MA_MODELOS LIMIT 5"},
    {"top_braces", "SELECT TOP {3} A FROM T", "SELECT A FROM T LIMIT 3"},
    {"top_100_percent_and_subselect",
     "SELECT     TOP 100 PERCENT IdFamilia, (SELECT     TOP 1 idfamilia FROM v_ta_familias a Where a.IdFamilia < "
     "b.IdFamilia "
     "ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b ORDER BY IdFamilia",
     "SELECT IdFamilia, (SELECT idfamilia FROM v_ta_familias a Where a.IdFamilia < b.IdFamilia ORDER BY idfamilia DESC "
     "LIMIT 1) "
     "AS \"relative\" FROM V_TA_FAMILIAS b ORDER BY IdFamilia"},
    {"top_paging",
     "SELECT  [CUENTA], ID  FROM (SELECT TOP 5 *  FROM MV_CTROL WHERE ID NOT IN (SELECT TOP 0 ID FROM MV_CTROL "
     "WHERE CUENTA = 'A'   ORDER BY FECHAHORA  )  and CUENTA = 'A' ORDER BY FECHAHORA ) AS Paginacion ORDER BY "
     "FECHAHORA",
     "SELECT \"CUENTA\", ID FROM (SELECT * FROM MV_CTROL WHERE ID NOT IN (SELECT ID FROM MV_CTROL WHERE CUENTA = 'A' "
     "COLLATE CI_AS ORDER BY "
     "FECHAHORA LIMIT 0) and CUENTA = 'A' COLLATE CI_AS ORDER BY FECHAHORA LIMIT 5) AS Paginacion ORDER BY FECHAHORA"},
    {"top_union_branch", "SELECT TOP 1 A FROM T UNION ALL SELECT B FROM U",
     "SELECT * FROM (SELECT A FROM T LIMIT 1) UNION ALL SELECT B FROM U"},
    {"top_in_insert_select", "INSERT INTO T (A) SELECT TOP 2 A FROM U", "INSERT INTO T(A) SELECT A FROM U LIMIT 2"},
    {"top_inside_column_name", "SELECT laptop, top_x FROM T", "SELECT laptop, top_x FROM T"},
    // functions
    {"isnull_substring",
     "select isnull(A,0), SUBSTRING(ltrim(B),1,1) from T where substring(ltrim(idarticulo),1,1)<>'0'",
     "select ifnull(A, 0), substr(ltrim(B), 1, 1) from T where substr(ltrim(idarticulo), 1, 1) <> '0' COLLATE CI_AS"},
    {"getdate", "select  getDate() as fecha", "select getdate() as fecha"},
    {"registered_functions_kept",
     "SELECT LEN(A), CHARINDEX('x', A), LEFT(A, 2), RIGHT(A, 3), MONTH(F), YEAR(F), DAY(F) FROM T",
     "SELECT LEN(A), CHARINDEX('x', A), tsql_left(A, 2), tsql_right(A, 3), MONTH(F), YEAR(F), DAY(F) FROM T"},
    {"left_join_is_not_left", "SELECT A FROM T LEFT OUTER JOIN U ON T.K = U.K LEFT JOIN V ON V.K = T.K",
     "SELECT A FROM T LEFT OUTER JOIN U ON T.K = U.K LEFT JOIN V ON V.K = T.K"},
    {"dateadd_datediff_part", "SELECT DATEADD(day, 1, F), DATEDIFF(dd, F, getdate()), DATEPART(month, F) FROM T",
     "SELECT DATEADD('day', 1, F), DATEDIFF('dd', F, getdate()), month(F) FROM T"},
    {"convert", "SELECT CUENTA, CONVERT(NVARCHAR,FECHAHORA) AS FECHAHORA, convert(varchar(10), F, 103) FROM MV",
     "SELECT CUENTA, tsql_convert('NVARCHAR', FECHAHORA) AS FECHAHORA, tsql_convert('varchar(10)', F, 103) FROM MV"},
    {"convert_like", "SELECT * FROM T WHERE CONVERT(NVARCHAR,[NOMBRE]) LIKE '%abc%'",
     "SELECT * FROM T WHERE tsql_convert('NVARCHAR', \"NOMBRE\") LIKE '%abc%'"},
    {"convert_date_style", "SELECT CONVERT(datetime, '31/12/2024', 103)",
     "SELECT tsql_convert('datetime', '31/12/2024', 103)"},
    {"cast", "SELECT CAST(A AS decimal(18, 4)), cast(isnull(B, 0) as int) FROM T",
     "SELECT tsql_convert('decimal(18,4)', A), tsql_convert('int', ifnull(B, 0)) FROM T"},
    {"identity_rowcount", "SELECT @@IDENTITY, SCOPE_IDENTITY(), IDENT_CURRENT('T'), @@ROWCOUNT",
     "SELECT last_insert_rowid(), last_insert_rowid(), last_insert_rowid(), changes()"},
    // "+"
    {"plus_two", "SELECT A + B FROM T", "SELECT tsql_add(A, B) FROM T"},
    {"plus_chain", "SELECT 'a' + B + 'c' AS X FROM T", "SELECT tsql_add(tsql_add('a', B), 'c') AS X FROM T"},
    {"plus_precedence", "SELECT A * 2 + B / C - D FROM T WHERE X + 1 > Y * 3 AND Z = 'q' + R",
     "SELECT tsql_add(A * 2, B / C) - D FROM T WHERE tsql_add(X, 1) > Y * 3 AND Z = tsql_add('q', R)"},
    {"plus_minus_left_assoc", "SELECT A - B + C FROM T", "SELECT tsql_add(A - B, C) FROM T"},
    {"plus_unary_left_alone", "SELECT -A + +B, C * -1 FROM T", "SELECT tsql_add(-A, +B), C * -1 FROM T"},
    {"plus_numbers_stay", "SELECT 1 + 2, (A + 1) FROM T", "SELECT 1 + 2, (tsql_add(A, 1)) FROM T"},
    {"plus_decimals_exact", "SELECT 0.1 + 0.2", "SELECT tsql_add(0.1, 0.2)"},
    {"in_list_after_expression", "SELECT A FROM T WHERE LTRIM(RTRIM(B)) NOT IN ('x', 'y') AND C IN ('z')",
     "SELECT A FROM T WHERE LTRIM(RTRIM(B)) COLLATE CI_AS NOT IN ('x', 'y') AND C IN ('z')"},
    {"date_text_compared_as_text",
     "SELECT A FROM T WHERE CONVERT(varchar(10), F, 103) = '31/12/2024' AND F >= '01/12/2024'",
     "SELECT A FROM T WHERE tsql_convert('varchar(10)', F, 103) = '31/12/2024' COLLATE CI_AS AND F >= '2024-12-01 "
     "00:00:00'"},
    // A text written as a date becomes the stored form only where it meets a date column or a date function.
    {"date_text_into_text_column", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K', '31/12/2024')",
     "INSERT INTO TA_CONFIGURACION(CLAVE, VALOR) VALUES ('K', '31/12/2024')"},
    {"date_text_into_date_column",
     "INSERT INTO T (A, FECHA) VALUES ('31/12/2024', '31/12/2024'), ('1/2/24', '2024-02-01')",
     "INSERT INTO T(A, FECHA) VALUES ('31/12/2024', '2024-12-31 00:00:00'), ('1/2/24', '2024-02-01 00:00:00')"},
    {"date_text_set", "UPDATE T SET FECHA = '31/12/2024', A = '31/12/2024'",
     "UPDATE T SET FECHA = '2024-12-31 00:00:00', A = '31/12/2024' COLLATE CI_AS"},
    {"date_text_between", "SELECT A FROM T WHERE T.F BETWEEN '01/12/2024' AND '31/12/2024 23:59'",
     "SELECT A FROM T WHERE T.F BETWEEN '2024-12-01 00:00:00' AND '2024-12-31 23:59:00'"},
    {"date_text_against_date_functions",
     "SELECT A FROM T WHERE DATEADD(day, 1, A) > '31/12/2024' AND '1/1/2025' < GETDATE()",
     "SELECT A FROM T WHERE DATEADD('day', 1, A) > '2024-12-31 00:00:00' AND '2025-01-01 00:00:00' < getdate()"},
    {"date_text_against_text", "SELECT A FROM T WHERE A = '31/12/2024' OR MAX(F) < '2024-12-31'",
     "SELECT A FROM T WHERE A = '31/12/2024' COLLATE CI_AS OR MAX(F) < '2024-12-31 00:00:00'"},
    {"plus_calls_case_qualified",
     "SELECT LTRIM(T.A) + ' ' + CASE WHEN B IS NULL THEN C ELSE B + 'x' END + U.D FROM T, U",
     "SELECT tsql_add(tsql_add(tsql_add(LTRIM(T.A), ' '), CASE WHEN B IS NULL THEN C ELSE tsql_add(B, 'x') END), U.D) "
     "FROM T, U"},
    {"plus_in_update_set", "UPDATE T SET A = A + 1, B = 'x' + B WHERE C = 1",
     "UPDATE T SET A = tsql_add(A, 1), B = tsql_add('x', B) WHERE C = 1"},
    // names
    {"dbo_dropped",
     "SELECT dbo.MA_CUENTAS.CODIGO FROM dbo.MA_CUENTAS INNER JOIN [dbo].[MA_CUENTASADIC] ON dbo.MA_CUENTAS.CODIGO = "
     "[dbo].[MA_CUENTASADIC].CODIGO",
     "SELECT MA_CUENTAS.CODIGO FROM MA_CUENTAS INNER JOIN \"MA_CUENTASADIC\" ON MA_CUENTAS.CODIGO = "
     "\"MA_CUENTASADIC\".CODIGO"},
    {"main_database_prefix", "SELECT A FROM [Central].DBO.V_MA_ARTICULOS WHERE K = 1",
     "SELECT A FROM V_MA_ARTICULOS WHERE K = 1"},
    {"other_database", "SELECT * FROM Estadisticas.dbo.TA_CONFIGURACION c, [Otra]..T2",
     "SELECT * FROM \"estadisticas\".TA_CONFIGURACION c, \"otra\".T2"},
    {"brackets_with_blank", "Select * from MV_EJERCICIOS where [FECHA DESDE] <= '2024-12-31' and [a\"b] = 1",
     "Select * from MV_EJERCICIOS where \"FECHA DESDE\" <= '2024-12-31 00:00:00' and \"a\"\"b\" = 1"},
    // DELETE and UPDATE forms
    {"delete_without_from", " DELETE v_mv_ctrol_cpte WHERE TC='APLI' and SUCURSAL='0001'",
     "DELETE FROM v_mv_ctrol_cpte WHERE TC = 'APLI' COLLATE CI_AS and SUCURSAL = '0001' COLLATE CI_AS"},
    {"delete_with_from", "DELETE FROM T WHERE A = 1", "DELETE FROM T WHERE A = 1"},
    {"delete_t_from_t", "DELETE T FROM T WHERE A = 1", "DELETE FROM T WHERE A = 1"},
    {"update_from_join", "UPDATE T SET T.A = U.B FROM T INNER JOIN U ON T.K = U.K WHERE U.C = 1",
     "UPDATE T SET A = U.B FROM U WHERE (T.K = U.K) AND (U.C = 1)"},
    {"update_alias_from_joins", "UPDATE x SET A = u.B FROM dbo.T x JOIN U u ON x.K = u.K INNER JOIN V ON V.K = u.K",
     "UPDATE T AS x SET A = u.B FROM U AS u, V WHERE (x.K = u.K) AND (V.K = u.K)"},
    {"update_from_other_table", "UPDATE T SET A = U.B FROM U WHERE U.K = T.K",
     "UPDATE T SET A = U.B FROM U WHERE U.K = T.K"},
    // literals: N prefix, dates
    {"n_prefix", "SELECT * FROM V WHERE (TC = N'RM') AND X = n'O''Neil'",
     "SELECT * FROM V WHERE (TC = 'RM' COLLATE CI_AS) AND X = 'O''Neil' COLLATE CI_AS"},
    {"dates",
     "SELECT * FROM T WHERE F IN ('31/12/2024', '1/2/24', '31/12/24 10:05', '31/12/2024 10:05:07', '1/1/50', "
     "'2024-12-31', '2024-12-31 10:05', '2024-12-31T10:05:07.123')",
     "SELECT * FROM T WHERE F IN ('2024-12-31 00:00:00', '2024-02-01 00:00:00', '2024-12-31 10:05:00', '2024-12-31 "
     "10:05:07', "
     "'1950-01-01 00:00:00', '2024-12-31 00:00:00', '2024-12-31 10:05:00', '2024-12-31 10:05:07')"},
    {"not_dates", "SELECT '31/02/2024', '2024-13-01', '12/2024', 'a 1/2/24', '25:00'",
     "SELECT '31/02/2024', '2024-13-01', '12/2024', 'a 1/2/24', '25:00'"},
    // session settings, transactions, splitting
    {"session_settings", "SET NOCOUNT ON\nSET DATEFORMAT dmy\nset ansi_warnings off\nSELECT 1\nSET NOCOUNT OFF",
     "NOOP ; NOOP ; NOOP ; SELECT 1 ; NOOP"},
    {"transaction_batch",
     "BEGIN TRANSACTION \r\r\rINSERT INTO T (A) VALUES (1)\rDELETE MV_APLICACION WHERE ID=5\r\nCOMMIT TRANSACTION",
     "BEGIN ; INSERT INTO T(A) VALUES (1) ; DELETE FROM MV_APLICACION WHERE ID = 5 ; COMMIT"},
    {"transaction_forms", "begin tran t1; rollback tran t1; BEGIN TRANSACTION; COMMIT; ROLLBACK",
     "BEGIN ; ROLLBACK ; BEGIN ; COMMIT ; ROLLBACK"},
    {"multi_line_statement", "SELECT A,\n  B\nFROM T\nWHERE A = 1\n  AND B IN (SELECT B\nFROM U)\nORDER BY A",
     "SELECT A, B FROM T WHERE A = 1 AND B IN (SELECT B FROM U) ORDER BY A"},
    {"update_set_on_next_line", "UPDATE T\nSET A = 1\nWHERE B = 2\nSELECT @@ROWCOUNT",
     "UPDATE T SET A = 1 WHERE B = 2 ; SELECT changes()"},
    {"insert_select_continues", "INSERT INTO T (A)\nSELECT A FROM U\nUNION ALL\nSELECT B FROM V",
     "INSERT INTO T(A) SELECT A FROM U UNION ALL SELECT B FROM V"},
    {"same_line_statements",
     "INSERT INTO T VALUES (1) INSERT INTO T VALUES (2) UPDATE T SET A = 3 DELETE T WHERE A = 4 SELECT @@IDENTITY",
     "INSERT INTO T VALUES (1) ; INSERT INTO T VALUES (2) ; UPDATE T SET A = 3 ; DELETE FROM T WHERE A = 4 ; SELECT "
     "last_insert_rowid()"},
    {"go_lines", "CREATE TABLE X (A int)\nGO\nINSERT INTO X VALUES (1);\ngo\n;;\nDROP TABLE X;",
     "CREATE TABLE X(A int) ; INSERT INTO X VALUES (1) ; DROP TABLE X"},
    {"foreign_key_actions_continue",
     "CREATE TABLE X (A int, FOREIGN KEY (A) REFERENCES Y(A) ON DELETE CASCADE)\nINSERT INTO X VALUES (1)",
     "CREATE TABLE X(A int, FOREIGN KEY (A) REFERENCES Y(A) ON DELETE CASCADE) ; INSERT INTO X VALUES (1)"},
    {"alter_add_column", "ALTER TABLE dbo.CLIENTES ADD ACTIVO bit Not Null  CONSTRAINT DF_CLIENTES_ACTIVO DEFAULT (1) ",
     "ALTER TABLE CLIENTES ADD ACTIVO bit Not Null CONSTRAINT DF_CLIENTES_ACTIVO DEFAULT (1)"},
    {"alter_drop_column_continues", "ALTER TABLE T\nDROP COLUMN A", "ALTER TABLE T DROP COLUMN A"},
    {"truncate", "TRUNCATE TABLE dbo.T", "DELETE FROM T"},
    {"comments", "SELECT A -- the code\nFROM T /* all rows\n */ WHERE B = 1", "SELECT A FROM T WHERE B = 1"},
    // IF EXISTS
    {"if_not_exists_insert",
     "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'MIRKCORE_IDBASE') INSERT INTO TA_CONFIGURACION "
     "(GRUPO, CLAVE, VALOR) "
     "VALUES ('DATOS', 'MIRKCORE_IDBASE', '7')",
     "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'MIRKCORE_IDBASE' COLLATE CI_AS) {INSERT INTO "
     "TA_CONFIGURACION(GRUPO, CLAVE, VALOR) "
     "VALUES ('DATOS', 'MIRKCORE_IDBASE', '7')}"},
    {"if_exists_else",
     "IF EXISTS (SELECT TOP 1 * FROM T with(nolock) WHERE K = 1)\n UPDATE T SET A = 2 WHERE K = 1\nELSE\n INSERT INTO "
     "T (K, A) VALUES (1, 2)\nSELECT 1",
     "IF EXISTS(SELECT * FROM T WHERE K = 1 LIMIT 1) {UPDATE T SET A = 2 WHERE K = 1} ELSE {INSERT INTO T(K, A) VALUES "
     "(1, 2)} ; SELECT 1"},
    {"if_exists_blocks",
     "IF EXISTS (SELECT 1 FROM T WHERE K = 1)\nBEGIN\n DELETE T WHERE K = 1\n INSERT INTO L VALUES (1)\nEND\nELSE "
     "BEGIN\n UPDATE T SET A = CASE WHEN A = 1 THEN 2 ELSE 3 END\nEND",
     "IF EXISTS(SELECT 1 FROM T WHERE K = 1) {DELETE FROM T WHERE K = 1 ; INSERT INTO L VALUES (1)} ELSE {UPDATE T SET "
     "A = CASE WHEN A = 1 THEN 2 ELSE 3 END}"},
    {"else_if", "IF EXISTS (SELECT 1 FROM T) DELETE T ELSE IF NOT EXISTS (SELECT 1 FROM U) INSERT INTO U VALUES (1)",
     "IF EXISTS(SELECT 1 FROM T) {DELETE FROM T} ELSE {IF NOT EXISTS(SELECT 1 FROM U) {INSERT INTO U VALUES (1)}}"},
    {"if_inside_transaction",
     "BEGIN TRANSACTION\nIF NOT EXISTS (SELECT 1 FROM T WHERE K = 1) INSERT INTO T (K) VALUES (1)\nCOMMIT TRANSACTION",
     "BEGIN ; IF NOT EXISTS(SELECT 1 FROM T WHERE K = 1) {INSERT INTO T(K) VALUES (1)} ; COMMIT"},
};

// The naming lambda makes a failing case show up under its own name, e.g.
// TsqlTranslator/Translates.ToTheExpectedSteps/top_union_branch, rather than under an index
// number.
INSTANTIATE_TEST_SUITE_P(TsqlTranslator, Translates, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Whatever a literal holds comes through untouched: rewriting works on tokens, never inside literals.
TEST(TsqlTranslatorLiterals, ContentIsNeverRewritten)
{
    // Each content is something the rewriter would change if it stood outside a literal: a "+", a
    // table hint, TOP, comment openers, brackets, a GO line, @@IDENTITY, a semicolon, CONVERT or
    // IF EXISTS. Quotes inside are already doubled, as in it''s and N''x'', so every content stays
    // a single valid string literal.
    const char* contents[] = {"a + b",
                              "x with(nolock) y",
                              "SELECT TOP 5 * FROM T",
                              "-- not a comment",
                              "/* nor this */",
                              "[x]",
                              "line\nbreak",
                              "\nGO\n",
                              "it''s",
                              "ISNULL(a, b)",
                              "dbo.T",
                              "N''x''",
                              "\"q\"",
                              "@@IDENTITY",
                              "; DELETE T",
                              "CONVERT(int, 1)",
                              "IF EXISTS"};
    for (const char* content : contents) {
        // arg inserts the content unchanged, so the expected text below differs from the input
        // only by the COLLATE CI_AS added after a string compared with a non-date column.
        const QString literal = QStringLiteral("'%1'").arg(QString::fromUtf8(content));
        EXPECT_EQ(translated(QStringLiteral("SELECT A FROM T WHERE B = %1").arg(literal)).toStdString(),
                  QStringLiteral("SELECT A FROM T WHERE B = %1 COLLATE CI_AS").arg(literal).toStdString())
            << content;
    }
}

TEST(TsqlTranslatorLiterals, RandomConcatenationsKeepEveryLiteral)
{
    const QStringList pieces{"a + b", "'", "x with(nolock)", "TOP 5", "--",   "[x]", "\r\n", "GO",
                             "/*",    ";", "dbo.",           "N'",    "12/31"};
    // The fixed seed makes all 200 rounds the same on every run, so a failure can be reproduced.
    QRandomGenerator random(20240501);
    for (int round = 0; round < 200; ++round) {
        QStringList literals;
        QStringList operands;
        // There are one to four literals per round, and since a content takes zero to three pieces
        // some literals are just '' ; joined with " + ", they force nested tsql_add calls around
        // them.
        const int count = 1 + static_cast<int>(random.bounded(4));
        for (int k = 0; k < count; ++k) {
            QString content;
            for (int p = 0, n = static_cast<int>(random.bounded(4)); p < n; ++p)
                content += pieces[static_cast<int>(random.bounded(pieces.size()))];
            // Doubling is done after the pieces are joined, so "N'" followed by "'" gives N''''
            // inside the content, and still only one literal results.
            content.replace(QLatin1Char('\''), QLatin1String("''"));
            literals << QStringLiteral("'%1'").arg(content);
            operands << literals.back();
        }
        const QString sql = translated(QStringLiteral("SELECT %1 AS X").arg(operands.join(QStringLiteral(" + "))));
        // Each literal appears, in order, exactly as written.
        qsizetype from = 0;
        for (const QString& literal : literals) {
            // The whole literal is searched for, quotes included, so a literal whose content was
            // rewritten, split at a ";" or cut at "--" would not be found.
            const qsizetype at = sql.indexOf(literal, from);
            ASSERT_GE(at, 0) << sql.toStdString() << "\n  missing " << literal.toStdString();
            from = at + literal.size();
        }
    }
}

TEST(TsqlTranslatorDatabases, OtherDatabasesAreReportedOnceInFirstSeenOrder)
{
    // Four references: Estad with dbo, the main database spelled CENTRAL in another case, estad
    // again in the ".." form, and Otra with every part in brackets.
    const auto translation = ado::sqlite::translate(
        QStringLiteral("SELECT * FROM Estad.dbo.A INNER JOIN [CENTRAL].dbo.B ON 1 = 1 INNER JOIN estad..C ON 1 = 1 "
                       "INNER JOIN [Otra].[dbo].[D] ON 1 = 1"),
        mainIsCentral());
    // Two entries only: the main database is left out whatever its case, and Estad and estad count
    // as one database.
    ASSERT_EQ(translation.attachedDatabases.size(), 2u);
    // Names are reported in lower case and in the order first met, so Estad comes before Otra.
    EXPECT_EQ(translation.attachedDatabases[0], QStringLiteral("estad"));
    EXPECT_EQ(translation.attachedDatabases[1], QStringLiteral("otra"));
    // The main-database prefix is dropped, leaving plain B, while the other databases stay as
    // quoted lower-case qualifiers with dbo removed; the bracketed [D] becomes "D" and the
    // unbracketed A and C stay unquoted.
    EXPECT_EQ(describe(translation.steps).toStdString(),
              std::string("SELECT * FROM \"estad\".A INNER JOIN B ON 1 = 1 INNER JOIN \"estad\".C ON 1 = 1 INNER JOIN "
                          "\"otra\".\"D\" ON 1 = 1"));
}

// Each statement of a batch keeps the text it was written as, so a server that runs a batch one
// statement at a time can send each on its own.
TEST(TsqlTranslatorSources, EachTopLevelStepKeepsItsText)
{
    // The batch mixes \r\n line ends, a semicolon inside a string literal, a trailing line
    // comment, statements ended by ";" and an IF whose body sits on the same line as its
    // condition.
    const QString batch =
        QStringLiteral("BEGIN TRANSACTION\r\nINSERT INTO T (A) VALUES ('x;y')\r\n  UPDATE T SET A = 'z' -- note\r\n"
                       "IF NOT EXISTS (SELECT 1 FROM T) DELETE T;SELECT A FROM T;\r\nCOMMIT TRAN");
    // The default context is used here, with no main database and no date columns; only the source
    // texts are checked, not the translated SQL.
    const auto steps = ado::sqlite::translate(batch, TranslatorContext{}).steps;
    std::vector<QString> sources;
    for (const Step& step : steps) sources.push_back(step.source);
    // Each source is the statement as written with surrounding blanks, the "-- note" comment and
    // the ending semicolon left out; 'x;y' stays whole, and the IF keeps its DELETE body inside
    // its own source.
    const std::vector<QString> expected{
        QStringLiteral("BEGIN TRANSACTION"),    QStringLiteral("INSERT INTO T (A) VALUES ('x;y')"),
        QStringLiteral("UPDATE T SET A = 'z'"), QStringLiteral("IF NOT EXISTS (SELECT 1 FROM T) DELETE T"),
        QStringLiteral("SELECT A FROM T"),      QStringLiteral("COMMIT TRAN")};
    // The whole vector is compared, so exactly six top-level steps must come out and the DELETE
    // inside the IF must not appear as a step of its own.
    EXPECT_EQ(sources, expected);
}

}  // namespace
