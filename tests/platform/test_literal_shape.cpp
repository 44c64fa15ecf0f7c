// Literal values taken out of statements as bound values: which literals go, which stay as written,
// and that statements run through their shapes give exactly what they give as written.
#include "platform/data/sqlite/LiteralShape.h"
#include "test_data_fixture.h"

#include <QRandomGenerator>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

using ado::sqlite::Literal;
using ado::sqlite::literalShapeOf;

struct ShapeCase {
    const char* sql;
    const char* shape;                // nullptr: the statement runs as written
    std::vector<std::string> values;  // each literal taken out, as "i:5", "r:1.50" or "t:text"
};

std::string described(const Literal& literal)
{
    switch (literal.kind) {
    case Literal::Kind::Integer: return "i:" + std::to_string(literal.integer);
    case Literal::Kind::Real: return "r:" + literal.text;
    case Literal::Kind::Text: return "t:" + literal.text;
    }
    return {};
}

TEST(LiteralShape, TakesOutValuesAndLeavesWhatMustStayAsWritten)
{
    const std::vector<ShapeCase> cases = {
        {"SELECT * FROM T WHERE A = 'x' AND B = 5", "SELECT * FROM T WHERE A = ? AND B = ?", {"t:x", "i:5"}},
        {"INSERT INTO T VALUES ('O''Brien', -12.50, NULL, 1e3, .5)",
         "INSERT INTO T VALUES (?, -?, NULL, ?, ?)",
         {"t:O'Brien", "r:12.50", "r:1e3", "r:.5"}},
        {"update T set F = '2024-03-01 00:00:00' where ID=7;",
         "update T set F = ? where ID=?",
         {"t:2024-03-01 00:00:00", "i:7"}},
        {"DELETE FROM T WHERE A = ''", "DELETE FROM T WHERE A = ?", {"t:"}},
        // Names, quoted or not, and comments keep their digits and quotes.
        {"SELECT \"a'1\", [b 2], `c3`, T1.C2 FROM T9 WHERE X = 1 -- 'note' 5\n",
         "SELECT \"a'1\", [b 2], `c3`, T1.C2 FROM T9 WHERE X = ? -- 'note' 5\n",
         {"i:1"}},
        {"SELECT A FROM T /* 'x' 4 */ WHERE B = 'y'", "SELECT A FROM T /* 'x' 4 */ WHERE B = ?", {"t:y"}},
        // A number in an ordering clause names a column; LIMIT ends the clause.
        {"SELECT A, B FROM T WHERE C = 3 ORDER BY 2, 1 DESC LIMIT 10",
         "SELECT A, B FROM T WHERE C = ? ORDER BY 2, 1 DESC LIMIT ?",
         {"i:3", "i:10"}},
        {"SELECT A, COUNT(*) FROM T GROUP BY 1 HAVING COUNT(*) > 2",
         "SELECT A, COUNT(*) FROM T GROUP BY 1 HAVING COUNT(*) > ?",
         {"i:2"}},
        {"SELECT A FROM T WHERE B = 'q' ORDER BY (CASE WHEN A = 'z' THEN 0 ELSE 1 END)",
         "SELECT A FROM T WHERE B = ? ORDER BY (CASE WHEN A = 'z' THEN 0 ELSE 1 END)",
         {"t:q"}},
        // A type's length stays; the value cast does not.
        {"SELECT CAST('12' AS DECIMAL(18, 4)) AS V", "SELECT CAST(? AS DECIMAL(18, 4)) AS V", {"t:12"}},
        {"WITH X AS (SELECT 1 AS N) SELECT N FROM X", "WITH X AS (SELECT ? AS N) SELECT N FROM X", {"i:1"}},
        // Letters outside ASCII inside strings and names.
        {"SELECT Año FROM T WHERE N = 'Ñandú'", "SELECT Año FROM T WHERE N = ?", {"t:Ñandú"}},
        // Too large for 64 bits: SQLite reads it itself.
        {"SELECT -9223372036854775808, 'a' AS X", "SELECT -9223372036854775808, ? AS X", {"t:a"}},
        // Left as written.
        {"SELECT * FROM T", nullptr, {}},
        {"SELECT X'00FF' FROM T WHERE A = 1", nullptr, {}},
        {"SELECT * FROM T WHERE A = N'x'", nullptr, {}},
        {"SELECT 0x1F FROM T", nullptr, {}},
        {"SELECT * FROM T WHERE A = ? AND B = 1", nullptr, {}},
        {"SELECT * FROM T WHERE A = :a AND B = 1", nullptr, {}},
        {"SELECT * FROM T WHERE A = 1; DELETE FROM T", nullptr, {}},
        {"CREATE TABLE T (A varchar(10) DEFAULT 'x')", nullptr, {}},
        {"PRAGMA user_version = 3", nullptr, {}},
        {"SELECT * FROM T WHERE A = 'unterminated", nullptr, {}},
        {"SELECT * FROM T WHERE A = (1", nullptr, {}},
        {"SELECT * FROM T WHERE A = 1)", nullptr, {}},
        {"SELECT 5abc FROM T", nullptr, {}},
        {"SELECT 1.2.3 FROM T", nullptr, {}},
        {"(SELECT 1)", nullptr, {}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto shape = literalShapeOf(c.sql);
        if (!c.shape) {
            EXPECT_FALSE(shape.has_value());
            continue;
        }
        ASSERT_TRUE(shape.has_value());
        EXPECT_EQ(shape->text, c.shape);
        std::vector<std::string> values;
        for (const Literal& literal : shape->literals) values.push_back(described(literal));
        EXPECT_EQ(values, c.values);
    }
}

// A number's text alone reads as the same number would inside a statement, or not at all.
TEST(LiteralShape, NumbersAloneReadAsInsideAStatement)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"5", "i:5"},           {"0012", "i:12"}, {"1.50", "r:1.50"}, {"1e3", "r:1e3"},
        {"2.5E-3", "r:2.5E-3"}, {".5", "r:.5"},   {"7.", "r:7."},     {"1.2.3", nullptr},
        {"0x1F", nullptr},      {"1e", nullptr},  {"1e+", nullptr},   {"5abc", nullptr},
        {"", nullptr},          {"-5", nullptr},  {".", nullptr},     {"99999999999999999999", nullptr},
    };
    for (const auto& [digits, expected] : cases) {
        SCOPED_TRACE(digits);
        const auto number = ado::sqlite::plainNumber(digits);
        ASSERT_EQ(number.has_value(), expected != nullptr);
        if (number) {
            EXPECT_EQ(described(*number), expected);
            // Inside a statement, the same reading.
            const auto shape = literalShapeOf(std::string("SELECT ") + digits);
            ASSERT_TRUE(shape.has_value());
            EXPECT_EQ(described(shape->literals.at(0)), expected);
        }
    }
}

TEST(LiteralShape, TooManyValuesLeaveTheStatementAsWritten)
{
    std::string sql = "INSERT INTO T VALUES (0";
    for (std::size_t i = 1; i < ado::sqlite::kMaxBoundLiterals; ++i) sql += ", " + std::to_string(i);
    EXPECT_TRUE(literalShapeOf(sql + ")").has_value());
    EXPECT_FALSE(literalShapeOf(sql + ", 1)").has_value());
}

// The same statements run with their literals bound and as written give the same rows, columns,
// stored values and errors.
class LiteralBinding : public datatest::DataFixture {
protected:
    void TearDown() override
    {
        ado::sqlite::setLiteralBinding(true);
        ado::sqlite::setTranslationTemplates(true);
    }

    // Every row of every result of `sql`, each cell with its type, and the field names.
    QString outcome(ado::Connection& c, const QString& sql)
    {
        QString text;
        try {
            ado::Recordset rs = c.Execute(sql);
            if (!rs.isOpen()) return QStringLiteral("no rows");
            for (int i = 0; i < rs.FieldCount(); ++i)
                text += rs.Fields(i).Name() + u'|' + QString::number(rs.Fields(i).Type()) + u'|';
            text += u'\n';
            for (; !rs.Eof(); rs.MoveNext()) {
                for (int i = 0; i < rs.FieldCount(); ++i) {
                    const rt::Variant& v = rs[i];
                    // Numbers to the last bit.
                    const QString value = v.isNull() ? QStringLiteral("NULL")
                                          : v.kind() == rt::Variant::Kind::Double
                                              ? QString::number(v.toDouble(), 'g', 17)
                                              : v.text();
                    text += QString::number(static_cast<int>(v.kind())) + u':' + value + u'|';
                }
                text += u'\n';
            }
        } catch (const rt::RuntimeError& e) {
            text += QStringLiteral("error %1 %2").arg(e.Number).arg(e.Description);
        }
        return text;
    }

    // What each statement gives, in order, on a fresh copy of the database.
    QStringList outcomes(const QStringList& statements, bool binding, const QString& database, bool templates = true)
    {
        ado::sqlite::setLiteralBinding(binding);
        ado::sqlite::setTranslationTemplates(templates);
        makeDatabase(database, QString::fromUtf8(datatest::kSchema));
        ado::Connection c;
        c.Open(connectionString(database));
        QStringList out;
        // Each twice: the second run meets the text again.
        for (const QString& sql : statements) out << outcome(c, sql) << outcome(c, sql);
        // The stored values themselves, to the last bit of each number.
        out << outcome(c, QStringLiteral("SELECT CUENTA, NOMBRE, typeof(SALDO), SALDO + 0 AS S, TASA + 0 AS T, ORDEN, "
                                         "quote(ALTA) FROM CUENTAS ORDER BY CUENTA"));
        return out;
    }
};

// Statements as the program writes them: values of every kind, errors, a schema changed midway.
QStringList statementTable()
{
    return {
        QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ALTA, ORDEN, TASA) VALUES ('C1', 'O''Brien', "
                       "1234.5678, '2024-03-01', 1, 0.123456)"),
        QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ALTA, ORDEN, TASA) VALUES ('C2', 'Ñandú', "
                       "-0.1, '2024-03-02', 2, 1e-3)"),
        QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ORDEN) VALUES ('C3', NULL, 10, 3)"),
        QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ORDEN) VALUES ('C4', 'x', 99999999999.9999, "
                       "9223372036854775807)"),
        // A key met twice, a value too long, a check broken: the same errors.
        QStringLiteral("INSERT INTO CUENTAS (CUENTA) VALUES ('c1')"),
        QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE) VALUES ('C5', "
                       "'ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ')"),
        QStringLiteral("INSERT INTO MOVIMIENTOS (CUENTA, IMPORTE) VALUES ('C1', 0)"),
        QStringLiteral("UPDATE CUENTAS SET SALDO = SALDO + 0.0001 WHERE CUENTA = 'C1 '"),
        // Column names, numbers naming columns, the type of a computed value.
        QStringLiteral("SELECT 'x', 1 + 2, CUENTA AS \"5\" FROM CUENTAS WHERE ORDEN > 1 ORDER BY 1, 3 DESC"),
        QStringLiteral("SELECT ORDEN, COUNT(*) AS N FROM CUENTAS GROUP BY 1 HAVING COUNT(*) >= 1 ORDER BY 1 DESC"),
        QStringLiteral("SELECT CUENTA, CAST(SALDO AS VARCHAR(4)) AS S FROM CUENTAS WHERE SALDO > -1 ORDER BY CUENTA"),
        QStringLiteral("SELECT TOP 2 CUENTA FROM CUENTAS WHERE NOMBRE LIKE '%a%' OR NOMBRE = 'x' ORDER BY CUENTA"),
        QStringLiteral("SELECT CUENTA FROM CUENTAS WHERE ALTA >= '2024-03-02' AND ISNULL(NOMBRE, '') <> ''"),
        QStringLiteral("SELECT CUENTA FROM CUENTAS WHERE ORDEN IN (1, 3) AND SALDO BETWEEN -5 AND 1e12"),
        QStringLiteral("SELECT CUENTA FROM V_CUENTAS WHERE NOMBRE = 'o''brien'"),
        QStringLiteral("DELETE FROM CUENTAS WHERE CUENTA = 'C3'"),
        // A column added: a kept shape reads the new column.
        QStringLiteral("SELECT * FROM CUENTAS WHERE CUENTA = 'C1'"),
        QStringLiteral("ALTER TABLE CUENTAS ADD EXTRA varchar(5)"),
        QStringLiteral("UPDATE CUENTAS SET EXTRA = 'e' WHERE CUENTA = 'C2'"),
        QStringLiteral("SELECT * FROM CUENTAS WHERE CUENTA = 'C2'"),
        QStringLiteral("SELECT CUENTA FROM NOEXISTE WHERE A = 1"),
    };
}

TEST_F(LiteralBinding, StatementsGiveTheSameWithBoundValuesAsWritten)
{
    const QStringList statements = statementTable();
    const QStringList written = outcomes(statements, false, QStringLiteral("ESCRITA"));
    const QStringList bound = outcomes(statements, true, QStringLiteral("LIGADA"));
    ASSERT_EQ(written.size(), bound.size());
    for (qsizetype i = 0; i < written.size(); ++i) EXPECT_EQ(bound[i], written[i]) << i;
}

// The provider reads a decimal literal with SQLite's own conversion: the bound number is the literal's
// to the last bit, for amounts and for numbers with more digits than a double holds.
TEST_F(LiteralBinding, DecimalsAreBoundToTheLastBit)
{
    ado::Connection c;
    c.Open(connectionString());
    QRandomGenerator random(20261213);
    for (int i = 0; i < 2000; ++i) {
        const QString number =
            i % 2 ? QStringLiteral("%1.%2").arg(random.bounded(1000000000)).arg(random.bounded(10000))
                  : QStringLiteral("0.%1%2").arg(random.bounded(1000000000)).arg(random.bounded(1000000000));
        // The same query twice: its literal bound, then read by SQLite itself.
        const QString sql = QStringLiteral("SELECT %1 AS Q").arg(number);
        const ado::Recordset bound = c.Execute(sql);
        ado::sqlite::setLiteralBinding(false);
        const ado::Recordset written = c.Execute(sql);
        ado::sqlite::setLiteralBinding(true);
        ASSERT_EQ(bound[0].toDouble(), written[0].toDouble()) << number.toStdString();
    }
}

// Texts that differ only in their values, translated once: dates written in any form meeting date
// columns or not, values compared or stored, kept apart from statements written alike but for one
// value's class; each run with and without the shared translations on a fresh database.
TEST_F(LiteralBinding, StatementsGiveTheSameTranslatedOnceAsTranslatedOneByOne)
{
    QStringList statements = statementTable();
    int orden = 10;
    for (const char* alta : {"01/04/2024", "2024-04-02", "3/4/24 10:05", "20240404", "no es fecha"}) {
        ++orden;
        statements << QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ALTA, ORDEN) VALUES ('D%1', '%2', "
                                     "%1.5, '%2', %1)")
                          .arg(orden)
                          .arg(QString::fromUtf8(alta));
    }
    for (const char* desde : {"01/04/2024", "2024-04-02 00:00:00", "3/4/24", "x"}) {
        statements << QStringLiteral("SELECT CUENTA, ALTA FROM CUENTAS WHERE ALTA >= '%1' AND NOMBRE <> '%1' "
                                     "ORDER BY CUENTA")
                          .arg(QString::fromUtf8(desde));
        statements << QStringLiteral("SELECT CUENTA FROM CUENTAS WHERE ALTA IN ('%1', '02/04/2024') OR NOMBRE = "
                                     "'%1' ORDER BY 1")
                          .arg(QString::fromUtf8(desde));
        statements << QStringLiteral("UPDATE CUENTAS SET ALTA = '%1', SALDO = SALDO + 0.25 WHERE CUENTA = 'D11'")
                          .arg(QString::fromUtf8(desde));
    }
    statements << QStringLiteral("IF EXISTS (SELECT 1 FROM CUENTAS WHERE CUENTA = 'D12') UPDATE CUENTAS SET ORDEN = 1 "
                                 "WHERE CUENTA = 'D12' ELSE INSERT INTO CUENTAS (CUENTA) VALUES ('D12')")
               << QStringLiteral("IF EXISTS (SELECT 1 FROM CUENTAS WHERE CUENTA = 'D99') UPDATE CUENTAS SET ORDEN = 2 "
                                 "WHERE CUENTA = 'D99' ELSE INSERT INTO CUENTAS (CUENTA) VALUES ('D99')")
               << QStringLiteral("SELECT TOP 100 PERCENT CUENTA FROM CUENTAS WHERE ORDEN > 0")
               << QStringLiteral("SELECT TOP 10 PERCENT CUENTA FROM CUENTAS WHERE ORDEN > 0")
               << QStringLiteral("SELECT CONVERT(varchar(10), ALTA, 103) AS F FROM CUENTAS WHERE CUENTA = 'D11'")
               << QStringLiteral("SELECT CONVERT(varchar(4), ALTA, 103) AS F FROM CUENTAS WHERE CUENTA = 'D13'");
    const QStringList oneByOne = outcomes(statements, true, QStringLiteral("UNAAUNA"), false);
    const QStringList once = outcomes(statements, true, QStringLiteral("UNAVEZ"), true);
    ASSERT_EQ(oneByOne.size(), once.size());
    for (qsizetype i = 0; i < once.size(); ++i) EXPECT_EQ(once[i], oneByOne[i]) << i;
}

// Texts of one key run with their values bound straight to the key's statements: batches of two
// statements (the second failing leaves nothing of the first), values the translation moves (TOP), constants
// it adds, dates in several forms, numbers of every form including those that must run as written, and a
// number naming a column; each family's texts against the same texts run as written one by one.
TEST_F(LiteralBinding, TextsOfOneKeyBoundToTheirStatementsGiveWhatTheyGiveAsWritten)
{
    QStringList statements;
    const QString alta = QStringLiteral("INSERT INTO CUENTAS (CUENTA, NOMBRE, SALDO, ALTA, ORDEN, TASA) VALUES "
                                        "('%1', '%2', %3, '%4', %5, %6)\r\nINSERT INTO MOVIMIENTOS (CUENTA, IMPORTE) "
                                        "VALUES ('%1', %7)");
    struct Alta {
        const char* cuenta;
        const char* nombre;
        const char* saldo;
        const char* fecha;
        const char* orden;
        const char* tasa;
        const char* importe;  // 0 breaks the movement's check: the account must not stay
    };
    for (const Alta& a : std::vector<Alta>{{"K1", "O'Brien", "10.5", "01/04/2024", "1", "0.5", "3"},
                                           {"K2", "Ñandú", "2.25", "2024-04-02", "2", "1e-3", "1"},
                                           {"K3", "", "0.0001", "3/4/24 10:05", "3", ".5", "2"},
                                           {"K4", "sin movimiento", "7.5", "04/04/2024", "4", "0.25", "0"},
                                           {"K5", "NULL", "99.99", "no es fecha", "5", "2.5E-3", "4"},
                                           {"K6", "grande", "1.5", "06/04/2024", "99999999999999999999", "1.0", "5"}})
        statements << alta.arg(QString::fromUtf8(a.cuenta),
                               QString::fromUtf8(a.nombre).replace(u'\'', QLatin1String("''")),
                               QString::fromUtf8(a.saldo), QString::fromUtf8(a.fecha), QString::fromUtf8(a.orden),
                               QString::fromUtf8(a.tasa), QString::fromUtf8(a.importe));
    for (const char* tope : {"1", "2", "5"})
        statements << QStringLiteral("SELECT TOP %1 CUENTA, NOMBRE FROM CUENTAS WHERE NOMBRE <> 'x%1' AND ORDEN >= %1 "
                                     "ORDER BY CUENTA DESC")
                          .arg(QString::fromUtf8(tope));
    for (const char* cuenta : {"K1", "K2", "K3", "K9"})
        statements << QStringLiteral("SELECT CAST(ORDEN AS varchar) + '-%1' AS T, ISNULL(NOMBRE, 'sin %1') AS N, "
                                     "SALDO * 2 AS S FROM CUENTAS WHERE CUENTA = '%1'")
                          .arg(QString::fromUtf8(cuenta));
    for (const auto& [desde, hasta] : std::vector<std::pair<const char*, const char*>>{
             {"01/04/2024", "03/04/2024"}, {"2024-04-02", "2024-04-07"}, {"31/12/2023", "1/1/2030"}})
        statements << QStringLiteral("SELECT CUENTA, ALTA FROM CUENTAS WHERE ALTA >= '%1' AND ALTA < '%2' ORDER BY "
                                     "CUENTA")
                          .arg(QString::fromUtf8(desde), QString::fromUtf8(hasta));
    for (const auto& [tasa, suma] : std::vector<std::pair<const char*, const char*>>{
             {"0.125", "7"}, {"1e2", "8"}, {".75", "9"}, {"2.5E-3", "10"}, {"1.2.3", "11"}, {"3.5", "12"}})
        statements << QStringLiteral("UPDATE CUENTAS SET TASA = %1, ORDEN = ORDEN + %2 WHERE CUENTA = 'K1'")
                          .arg(QString::fromUtf8(tasa), QString::fromUtf8(suma));
    for (const auto& [orden, columna] :
         std::vector<std::pair<const char*, const char*>>{{"0", "1"}, {"1", "2"}, {"2", "1"}})
        statements << QStringLiteral("SELECT CUENTA, NOMBRE FROM CUENTAS WHERE ORDEN > %1 ORDER BY %2, 1")
                          .arg(QString::fromUtf8(orden), QString::fromUtf8(columna));
    const QStringList asWritten = outcomes(statements, false, QStringLiteral("ESCRITAS"), false);
    const QStringList bound = outcomes(statements, true, QStringLiteral("LIGADAS"), true);
    ASSERT_EQ(asWritten.size(), bound.size());
    for (qsizetype i = 0; i < bound.size(); ++i) EXPECT_EQ(bound[i], asWritten[i]) << i;
}

// A key's statement keeps the values it was last run with: the next text's values are bound where they
// differ, one or all of them, a value growing past and shrinking below what fits in place, a hostile
// value, and the statement let go and prepared again once more statements were kept than are kept.
TEST_F(LiteralBinding, TextsOfOneKeyInTurnGiveWhatTheyGiveAsWritten)
{
    QStringList statements = statementTable().mid(0, 4);
    const QString busca = QStringLiteral("SELECT CUENTA, NOMBRE, ORDEN FROM CUENTAS WHERE CUENTA = '%1' OR NOMBRE = "
                                         "'%2' OR ORDEN = %3 ORDER BY CUENTA");
    const QString otra = QStringLiteral("SELECT CUENTA AS C%1 FROM CUENTAS WHERE ORDEN = %2");
    struct Busca {
        const char* cuenta;
        const char* nombre;
        const char* orden;
    };
    const std::vector<Busca> values = {
        {"C1", "x", "0"},        {"C1", "O''Brien", "0"},
        {"C2", "O''Brien", "0"}, {"C2", "un nombre largo que no cabe en su lugar, con ''comillas''", "3"},
        {"C2", "x", "3"},        {"x'' OR ''1''=''1", "C4", "3"},
        {"C3", "Ñandú", "4"},    {"C1", "x", "0"},
    };
    int turn = 0;
    for (const Busca& b : values) {
        statements << busca.arg(QString::fromUtf8(b.cuenta), QString::fromUtf8(b.nombre), QString::fromUtf8(b.orden));
        // Other keys in between, and after the middle one more of them than statements are kept.
        const int others = ++turn == 4 ? 140 : 2;
        for (int k = 0; k < others; ++k) statements << otra.arg(turn * 1000 + k).arg(k % 3);
    }
    const QStringList asWritten = outcomes(statements, false, QStringLiteral("ESCRITAS"), false);
    const QStringList bound = outcomes(statements, true, QStringLiteral("LIGADAS"), true);
    ASSERT_EQ(asWritten.size(), bound.size());
    for (qsizetype i = 0; i < bound.size(); ++i) EXPECT_EQ(bound[i], asWritten[i]) << i;
}

}  // namespace
