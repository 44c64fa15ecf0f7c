// Malformed and extreme statements on the embedded provider: each refused input gives a clear error
// and runs nothing, each extreme one the result the server gives, never a crash, an endless loop, a
// value turned into code or gigabytes of text. Then a fuzz run of mutated statements built from the
// dialect's own tokens (fixed seed).
#include "test_data_fixture.h"

#include "platform/data/Recordset.h"
#include "platform/data/sqlite/TsqlTranslator.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

// Holds the single character U+0000, which the cases below splice into statements.
const QString nul = QString(QChar(0));

// ---- refused inputs ----------------------------------------------------------------------------------

// Every statement the embedded provider must refuse. Those the rewriter cannot give a faithful
// meaning are refused before anything runs, naming the construct; the others fail where SQLite or
// the dialect's functions meet them. Either way the caller gets a clear error and nothing ran.
struct Rechazo {
    // Label that gtest prints through operator<< so that a failing case is shown by name.
    const char* nombre;
    QString sql;
    const char* construccion = nullptr;  // part of the construct the rewriter names; null: refused later
};

// Without this overload gtest would print the parameter as raw bytes.
std::ostream& operator<<(std::ostream& os, const Rechazo& c) { return os << c.nombre; }

// A connection to the fixture's database holding one account, 'Uno', with no ORDEN.
class ConUnaCuenta : public datatest::DataFixture {
protected:
    // ORDEN is left unset, so the row reads back as 'Uno' with a NULL ORDEN, and any refused
    // statement that ran would change one of these.
    void abreConUnaCuenta(ado::Connection& cn) const
    {
        cn.Open(connectionString());
        cn.Execute(QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE) VALUES ('1', 'Uno')"));
    }
};

// Each Rechazo value runs DaUnErrorClaroYNoEjecutaNada once, on its own fixture.
class Rechazos : public ConUnaCuenta, public ::testing::WithParamInterface<Rechazo> {};

TEST_P(Rechazos, DaUnErrorClaroYNoEjecutaNada)
{
    const Rechazo& c = GetParam();
    // Only cases that name a construct call the rewriter directly; the rest go straight to Execute
    // and are judged only by the error it raises.
    if (c.construccion) {
        const ado::sqlite::TranslatorContext contexto{QStringLiteral("EMPRESA"), {}};
        try {
            (void)ado::sqlite::translate(c.sql, contexto);
            // This is reached only if translate returned normally. An exception other than
            // TranslationError is not caught and fails the test.
            ADD_FAILURE() << "the rewriter took it";
        } catch (const ado::sqlite::TranslationError& error) {
            // The construct only has to contain the fragment, in any case. Some fragments are the
            // rewriter's own Spanish wording ("servidor", "paréntesis") rather than a keyword
            // taken from the statement.
            EXPECT_TRUE(error.construct.contains(QString::fromUtf8(c.construccion), Qt::CaseInsensitive))
                << error.construct.toStdString();
            // The caller-facing message must open with this fixed prefix, whatever the construct.
            EXPECT_TRUE(
                error.message.startsWith(QStringLiteral("Instrucción no soportada por la base de datos incorporada: ")))
                << error.message.toStdString();
        }
    }
    ado::Connection cn;
    abreConUnaCuenta(cn);
    // Every refused statement must raise a RuntimeError whose Description is not blank.
    const rt::RuntimeError e = expectError([&] { cn.Execute(c.sql); });
    EXPECT_FALSE(e.Description.trimmed().isEmpty());
    // Nothing ran: the row is still there, untouched.
    const ado::Recordset rs = cn.Execute(QStringLiteral("SELECT NOMBRE, ORDEN FROM CUENTAS"));
    EXPECT_EQ(rs[0].toString(), QStringLiteral("Uno"));
    EXPECT_TRUE(rs[1].isNull());
}

// The DATEADD cases carry no construct and fail where the function meets them. 2147483647 days is
// about 5.88 million years. 100000 years from 2024 reaches year 102024. A billion quarters is 250
// million years. -2147483648 months is about 179 million years back. Each goes past the dialect's
// date range, so each must fail rather than wrap.
INSTANTIATE_TEST_SUITE_P(
    Dialecto, Rechazos,
    ::testing::Values(
        Rechazo{"MERGE",
                QStringLiteral("MERGE INTO CUENTAS USING MOVIMIENTOS ON CUENTAS.CUENTA = MOVIMIENTOS.CUENTA "
                               "WHEN MATCHED THEN UPDATE SET ORDEN = 1;"),
                "MERGE"},
        Rechazo{"DECLARE", QStringLiteral("DECLARE @n int"), "DECLARE"},
        Rechazo{"variable", QStringLiteral("UPDATE CUENTAS SET ORDEN = @n"), "@n"},
        Rechazo{"EXEC", QStringLiteral("EXEC sp_who"), "EXEC"},
        Rechazo{"EXECUTE after a statement", QStringLiteral("UPDATE CUENTAS SET ORDEN = 1\nEXECUTE sp_x"), "EXECUTE"},
        Rechazo{"cursor", QStringLiteral("DECLARE c CURSOR FOR SELECT CUENTA FROM CUENTAS"), "DECLARE"},
        Rechazo{"OUTPUT", QStringLiteral("INSERT INTO CUENTAS (CUENTA) OUTPUT INSERTED.CUENTA VALUES ('2')"), "OUTPUT"},
        Rechazo{"PIVOT", QStringLiteral("SELECT * FROM CUENTAS PIVOT (SUM(ORDEN) FOR NOMBRE IN ([1])) p"), "PIVOT"},
        Rechazo{"temporary table", QStringLiteral("SELECT * INTO #t FROM CUENTAS"), "#t"},
        Rechazo{"SELECT INTO", QStringLiteral("SELECT CUENTA INTO T2 FROM CUENTAS"), "INTO"},
        Rechazo{"TOP WITH TIES", QStringLiteral("SELECT TOP 5 WITH TIES CUENTA FROM CUENTAS ORDER BY CUENTA"), "TIES"},
        Rechazo{"TOP PERCENT", QStringLiteral("SELECT TOP 10 PERCENT CUENTA FROM CUENTAS"), "PERCENT"},
        Rechazo{"FOR XML", QStringLiteral("SELECT CUENTA FROM CUENTAS FOR XML AUTO"), "XML"},
        Rechazo{"IF on a value", QStringLiteral("IF (SELECT COUNT(*) FROM CUENTAS) > 0 DELETE CUENTAS"), "IF"},
        Rechazo{"IF with AND", QStringLiteral("IF EXISTS (SELECT 1 FROM CUENTAS) AND 1 = 1 DELETE CUENTAS"), "IF"},
        Rechazo{"IF without a statement", QStringLiteral("IF EXISTS (SELECT 1 FROM CUENTAS)"), "IF"},
        Rechazo{"ELSE without IF", QStringLiteral("UPDATE CUENTAS SET ORDEN = 1 ELSE"), "ELSE"},
        Rechazo{"SET ROWCOUNT", QStringLiteral("SET ROWCOUNT 10"), "ROWCOUNT"},
        Rechazo{"UPDATE with LEFT JOIN",
                QStringLiteral("UPDATE CUENTAS SET ORDEN = 1 FROM CUENTAS LEFT JOIN MOVIMIENTOS "
                               "ON CUENTAS.CUENTA = MOVIMIENTOS.CUENTA"),
                "LEFT"},
        Rechazo{"DELETE with JOIN",
                QStringLiteral("DELETE CUENTAS FROM CUENTAS INNER JOIN MOVIMIENTOS "
                               "ON CUENTAS.CUENTA = MOVIMIENTOS.CUENTA"),
                "DELETE"},
        Rechazo{"DELETE TOP", QStringLiteral("DELETE TOP (5) FROM CUENTAS"), "TOP"},
        Rechazo{"TOP inside a UNION",
                QStringLiteral("SELECT CUENTA FROM CUENTAS UNION SELECT TOP 1 CUENTA FROM MOVIMIENTOS "
                               "ORDER BY 1"),
                "TOP"},
        Rechazo{"another server", QStringLiteral("SELECT * FROM srv.db.dbo.CUENTAS"), "servidor"},
        Rechazo{"open literal", QStringLiteral("SELECT 'open"), "literal"},
        Rechazo{"open parenthesis", QStringLiteral("SELECT (CUENTA FROM CUENTAS"), "paréntesis"},
        Rechazo{"BEGIN block", QStringLiteral("BEGIN\nDELETE CUENTAS"), "BEGIN"},
        Rechazo{"operator without operand", QStringLiteral("SELECT CUENTA + FROM CUENTAS"), "+"},
        Rechazo{"update from join cut short", QStringLiteral("UPDATE CUENTAS SET ORDEN = 1 FROM MOVIMIENTOS INNER")},
        Rechazo{"update from nothing", QStringLiteral("UPDATE CUENTAS SET ORDEN = 1 FROM")},
        Rechazo{"two hints before a select", QStringLiteral("WITH (NOLOCK) (NOLOCK) SELECT 1")},
        Rechazo{"NUL before a second statement",
                QStringLiteral("SELECT 1") + nul + QStringLiteral("; UPDATE CUENTAS SET ORDEN = 1")},
        Rechazo{"NUL inside a literal", QStringLiteral("UPDATE CUENTAS SET NOMBRE = 'a") + nul + QStringLiteral("b'")},
        Rechazo{"backtick quotes no name", QStringLiteral("UPDATE CUENTAS SET ORDEN = 1 WHERE NOMBRE = `NOMBRE`")},
        Rechazo{"question mark is no parameter", QStringLiteral("UPDATE CUENTAS SET ORDEN = 1 WHERE NOMBRE = ?")},
        Rechazo{"colon is no parameter", QStringLiteral("UPDATE CUENTAS SET ORDEN = 1 WHERE NOMBRE <> :x")},
        Rechazo{"DATEADD past the last year", QStringLiteral("SELECT DATEADD(day, 2147483647, '2024-01-01')")},
        Rechazo{"DATEADD count beyond an int", QStringLiteral("SELECT DATEADD(day, 3000000000, '2024-01-01')")},
        Rechazo{"DATEADD of many years", QStringLiteral("SELECT DATEADD(year, 100000, '2024-01-01')")},
        Rechazo{"DATEADD of the lowest int in months",
                QStringLiteral("SELECT DATEADD(month, -2147483648, '2024-01-01')")},
        Rechazo{"DATEADD of quarters past the range",
                QStringLiteral("SELECT DATEADD(quarter, 1000000000, '2024-01-01')")}));

// ---- extreme but valid inputs -----------------------------------------------------------------------

// Statements at the edges of what the dialect takes: the result the server gives, never a crash, an
// endless loop or gigabytes of text.
struct CasoExtremo {
    const char* nombre;
    QString sql;
    // The first column of the first row as text, with the string "NULL" standing for a null value.
    QString resultado;
};

std::ostream& operator<<(std::ostream& os, const CasoExtremo& c) { return os << c.nombre; }

// Shares the one-account setup, so LEN(NOMBRE) measures 'Uno', which has 3 characters.
class Extremos : public ConUnaCuenta, public ::testing::WithParamInterface<CasoExtremo> {};

TEST_P(Extremos, DaElResultadoDelServidor)
{
    const CasoExtremo& c = GetParam();
    ado::Connection cn;
    abreConUnaCuenta(cn);
    const ado::Recordset rs = cn.Execute(c.sql);
    // Asserted first so that an empty result never reaches the rs[0] read below.
    ASSERT_FALSE(rs.Eof());
    // Mapping null to "NULL" lets one QString column also cover the STR case, which must give
    // null.
    EXPECT_EQ(rs[0].isNull() ? QStringLiteral("NULL") : rs[0].toString(), c.resultado);
}

// Worked values for the cases below. "2 - - LEN(NOMBRE)" is 2 - (-3) = 5, whereas reading "--" as
// a comment would leave 2. Day-first '31/12/2024' plus one day in style 112 (yyyymmdd) is
// 20250101. 'ab' repeated 2147483647 times would be over 4 billion characters, so it must stop at
// 8000. STR(1.5, 5, 1) right-aligns "1.5" in a width of 5. The SPACE case counts with length
// because LEN in the dialect ignores trailing blanks.
INSTANTIATE_TEST_SUITE_P(
    Dialecto, Extremos,
    ::testing::Values(
        CasoExtremo{"minus minus is no comment", QStringLiteral("SELECT - - 5"), QStringLiteral("5")},
        CasoExtremo{"minus minus before a column", QStringLiteral("SELECT 2 - - LEN(NOMBRE) FROM CUENTAS"),
                    QStringLiteral("5")},
        CasoExtremo{"DATEADD within range",
                    QStringLiteral("SELECT CONVERT(varchar(8), DATEADD(day, 1, '31/12/2024'), 112)"),
                    QStringLiteral("20250101")},
        CasoExtremo{"REPLICATE stops at 8000", QStringLiteral("SELECT LEN(REPLICATE('ab', 2147483647))"),
                    QStringLiteral("8000")},
        CasoExtremo{"REPLICATE of the largest count",
                    QStringLiteral("SELECT LEN(REPLICATE('ab', 9223372036854775807))"), QStringLiteral("8000")},
        CasoExtremo{"SPACE stops at 8000", QStringLiteral("SELECT length(SPACE(2147483647))"), QStringLiteral("8000")},
        CasoExtremo{"STR of a huge length", QStringLiteral("SELECT STR(1, 2147483647)"), QStringLiteral("NULL")},
        CasoExtremo{"STR as the server writes it", QStringLiteral("SELECT STR(1.5, 5, 1)"), QStringLiteral("  1.5")}));

// ---- fuzz ------------------------------------------------------------------------------------------

// Statements of the dialect as the program writes them; mutated token by token.
const QStringList semillas{
    QStringLiteral(
        "SELECT TOP 5 CUENTA, ISNULL(NOMBRE, '') AS N FROM CUENTAS with(nolock) WHERE CUENTA = '1' ORDER BY CUENTA"),
    QStringLiteral("UPDATE CUENTAS SET ORDEN = 1 FROM CUENTAS INNER JOIN MOVIMIENTOS ON CUENTAS.CUENTA = "
                   "MOVIMIENTOS.CUENTA WHERE IMPORTE > 0"),
    QStringLiteral("IF NOT EXISTS (SELECT * FROM CUENTAS WHERE CUENTA = '2') INSERT INTO CUENTAS (CUENTA, ALTA) VALUES "
                   "('2', '31/12/2024') ELSE DELETE CUENTAS WHERE CUENTA = '2'"),
    QStringLiteral("SELECT CONVERT(varchar(10), ALTA, 103) + ' ' + LEFT(NOMBRE, 3), DATEADD(day, 1, getDate()), "
                   "DATEDIFF(month, ALTA, getdate()) FROM dbo.CUENTAS"),
    QStringLiteral(
        "BEGIN TRANSACTION\r\nUPDATE CUENTAS SET SALDO = SALDO + 1.5 WHERE CHARINDEX('a', NOMBRE) > 0\r\nGO\r\nCOMMIT"),
    QStringLiteral("SELECT SUBSTRING(NOMBRE, 1, 2), LEN(NOMBRE), RIGHT(CUENTA, 1), MONTH(ALTA), YEAR(ALTA), DAY(ALTA), "
                   "REPLICATE('0', 4), STR(SALDO, 10, 2) FROM [EMPRESA].dbo.[CUENTAS] (nolock)"),
    QStringLiteral("SET NOCOUNT ON; SELECT CASE WHEN SALDO > 0 THEN 'D' ELSE 'H' END, CAST(SALDO AS decimal(18,4)), "
                   "@@IDENTITY FROM V_CUENTAS"),
};

// Pieces the mutations insert: the dialect's own tokens and characters that have tripped it before.
const QStringList piezas{
    QStringLiteral("SELECT"),
    QStringLiteral("FROM"),
    QStringLiteral("WHERE"),
    QStringLiteral("UPDATE"),
    QStringLiteral("SET"),
    QStringLiteral("INNER"),
    QStringLiteral("JOIN"),
    QStringLiteral("ON"),
    QStringLiteral("WITH"),
    QStringLiteral("(NOLOCK)"),
    QStringLiteral("TOP"),
    QStringLiteral("CASE"),
    QStringLiteral("END"),
    QStringLiteral("IF"),
    QStringLiteral("EXISTS"),
    QStringLiteral("ELSE"),
    QStringLiteral("BEGIN"),
    QStringLiteral("GO"),
    QStringLiteral("\r\n"),
    QStringLiteral("("),
    QStringLiteral(")"),
    QStringLiteral(","),
    QStringLiteral(";"),
    QStringLiteral("+"),
    QStringLiteral("-"),
    QStringLiteral("*"),
    QStringLiteral("/"),
    QStringLiteral("="),
    QStringLiteral("."),
    QStringLiteral("'"),
    QStringLiteral("''"),
    QStringLiteral("N'x'"),
    QStringLiteral("["),
    QStringLiteral("]"),
    QStringLiteral("\""),
    QStringLiteral("`"),
    QStringLiteral("?"),
    QStringLiteral(":"),
    QStringLiteral("$"),
    QStringLiteral("@x"),
    QStringLiteral("@@IDENTITY"),
    QStringLiteral("--"),
    QStringLiteral("/*"),
    QStringLiteral("*/"),
    QStringLiteral("'31/12/2024'"),
    QStringLiteral("2147483647"),
    QStringLiteral("-9223372036854775808"),
    QStringLiteral("1e308"),
    QStringLiteral("DATEADD(day,"),
    QStringLiteral("REPLICATE('x',"),
    QStringLiteral("STR(1,"),
    QStringLiteral("CONVERT(datetime,"),
    QStringLiteral("dbo."),
    QStringLiteral("#t"),
    QString(QChar(0)),
    QString(QChar(0xFFFD)),
};

// Splits on whitespace and on each of ( ) , ; = +. The punctuation is kept as tokens of its own
// and the whitespace is dropped. For example, "ISNULL(NOMBRE, '')" becomes ISNULL, (, NOMBRE, ",",
// '', ). Quotes are not tracked, so "' '" becomes two "'" tokens.
QStringList partes(const QString& sql)
{
    QStringList out;
    QString actual;
    for (const QChar c : sql) {
        const bool separa = c.isSpace() || QStringLiteral("(),;=+").contains(c);
        if (separa) {
            if (!actual.isEmpty()) out << actual;
            actual.clear();
            if (!c.isSpace()) out << QString(c);
        } else {
            actual += c;
        }
    }
    // Flushes the last token when the text does not end on a separator.
    if (!actual.isEmpty()) out << actual;
    return out;
}

// Applies one to four random edits to the seed's tokens. It then rejoins them with a single space
// or with nothing, chosen at random. Joining with nothing glues words together, so "SELECT" and
// "TOP" become "SELECTTOP", which is one more malformed shape.
QString muta(QRandomGenerator& azar, const QString& semilla)
{
    QStringList t = partes(semilla);
    // Returns an index in [0, n). n is raised to at least 1 so that bounded always gets a positive
    // bound, and an empty list yields 0.
    const auto al = [&](qsizetype n) {
        return static_cast<qsizetype>(azar.bounded(static_cast<quint32>(std::max<qsizetype>(n, 1))));
    };
    // n is drawn once, before the loop, as 1 plus a value in 0..3.
    for (int m = 0, n = 1 + static_cast<int>(azar.bounded(4U)); m < n; ++m) {
        switch (azar.bounded(5U)) {
        // The bound is size + 1, so the inserted piece can also land after the last token.
        case 0: t.insert(al(t.size() + 1), piezas[al(piezas.size())]); break;
        case 1:
            if (!t.isEmpty()) t.removeAt(al(t.size()));
            break;
        case 2:
            if (!t.isEmpty()) {
                const qsizetype k = al(t.size());
                // The duplicate goes in just before the original, so the token appears twice in a
                // row.
                t.insert(k, t[k]);
            }
            break;
        case 3:
            // The two indices may coincide, in which case the swap changes nothing.
            if (t.size() > 1) t.swapItemsAt(al(t.size()), al(t.size()));
            break;
        default:
            // The cut keeps the first 1..size tokens. Because of the +1, at least one token always
            // remains.
            if (!t.isEmpty()) t = t.mid(0, al(t.size()) + 1);  // cut short
            break;
        }
    }
    return t.join(azar.bounded(2U) ? QStringLiteral(" ") : QString());
}

// A plain fixture; the test below inserts a fuller row of its own.
class Fuzz : public datatest::DataFixture {};

TEST_F(Fuzz, SentenciasMutadasDanUnResultadoOUnErrorClaro)
{
    ado::Connection cn;
    cn.Open(connectionString());
    // SALDO and ALTA are filled so that the seeds that read them, through arithmetic, CHARINDEX,
    // DATEDIFF and the date parts, have values to work on.
    cn.Execute(
        QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ALTA) VALUES ('1', 'Uno', 10, '2024-01-31')"));
    // The fixed seed gives the same 40000 statements on every run, so a failure reproduces.
    // SCOPED_TRACE prints the offending statement.
    QRandomGenerator azar(20261212);
    int traducidas = 0;
    for (int ronda = 0; ronda < 40000; ++ronda) {
        const QString sql =
            muta(azar, semillas[static_cast<qsizetype>(azar.bounded(static_cast<quint32>(semillas.size())))]);
        SCOPED_TRACE(sql.toStdString());
        try {
            // The rewriter is tried first to split statements it refuses, which only need a
            // non-empty message, from those that go on to the engine.
            ado::sqlite::translate(sql, ado::sqlite::TranslatorContext{QStringLiteral("EMPRESA"), {}});
            ++traducidas;
        } catch (const ado::sqlite::TranslationError& e) {
            ASSERT_FALSE(e.message.isEmpty());
            // A statement the rewriter refused is never executed.
            continue;
        }
        try {
            // The untranslated text goes to Execute, as a caller would send it.
            cn.Execute(sql);
        } catch (const rt::RuntimeError& e) {
            // ASSERT inside the catch stops the whole run at the first blank description, rather
            // than repeating the failure for later rounds.
            ASSERT_FALSE(e.Description.trimmed().isEmpty());
        }
        // A failed batch never leaves a transaction open behind it.
        if (cn.State() != ado::adStateOpen) cn.Open(connectionString());
    }
    // The mutations must leave enough statements whole to reach the engine, not only the lexer.
    EXPECT_GT(traducidas, 500);
}

}  // namespace
