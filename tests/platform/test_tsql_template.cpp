// Texts that differ only in their literals translated once: every text of a key must come out of the
// key's translation exactly as its own translation, and the key must tell apart the values the
// translation treats differently.
#include "platform/data/sqlite/TsqlTranslator.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

namespace {

using ado::sqlite::literalsOf;
using ado::sqlite::Step;
using ado::sqlite::TranslationError;
using ado::sqlite::TranslatorContext;

TranslatorContext context()
{
    return TranslatorContext{QStringLiteral("EMPRESA"), [](const QString& column) {
                                 return column.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0 ||
                                        column.compare(QLatin1String("ALTA"), Qt::CaseInsensitive) == 0;
                             }};
}

QString described(const std::vector<Step>& steps)
{
    QStringList parts;
    for (const Step& step : steps) {
        parts << QStringLiteral("%1%2:%3 {%4} {%5}")
                     .arg(static_cast<int>(step.kind))
                     .arg(step.negate ? "!" : "")
                     .arg(step.sql, described(step.thenSteps), described(step.elseSteps));
    }
    return parts.join(QStringLiteral(" ; "));
}

QString translatedAndAttached(const QString& tsql)
{
    try {
        const ado::sqlite::Translation t = ado::sqlite::translate(tsql, context());
        return described(t.steps) + QStringLiteral(" attached:") +
               QStringList(t.attachedDatabases.begin(), t.attachedDatabases.end()).join(u',');
    } catch (const TranslationError& e) {
        return QStringLiteral("error ") + e.construct;
    }
}

QString fromTemplate(const ado::sqlite::TranslationTemplate& shape, const QString& tsql)
{
    const auto literals = literalsOf(tsql);
    if (!literals) return QStringLiteral("no literals");
    const ado::sqlite::Translation t = ado::sqlite::instantiate(shape, *literals);
    return described(t.steps) + QStringLiteral(" attached:") +
           QStringList(t.attachedDatabases.begin(), t.attachedDatabases.end()).join(u',');
}

struct Family {
    QStringList texts;  // one key; the first one's translation serves the others
    bool templated = true;
};

TEST(TsqlTemplate, EveryTextOfAKeyComesOutAsItsOwnTranslation)
{
    const std::vector<Family> families = {
        // Dates stored into and compared with date columns, quotes and letters outside ASCII in values.
        {{"INSERT INTO MV (TC, FECHA, CANT, IMPORTE) VALUES ('FC', '13/12/2026', 5, 12.50)",
          "INSERT INTO MV (TC, FECHA, CANT, IMPORTE) VALUES ('O''Brien', '1/2/25', 7, 0.01)",
          "INSERT INTO MV (TC, FECHA, CANT, IMPORTE) VALUES (N'Ñandú', '2024-02-29T10:05:00', 123456789, 1e3)"}},
        {{"SELECT A FROM T WHERE NOMBRE = 'abc' AND FECHA >= '01/03/2024' AND FECHA < '31/12/2024 10:05'",
          "SELECT A FROM T WHERE NOMBRE = '' AND FECHA >= '20240101' AND FECHA < '2024-12-31'"}},
        {{"SELECT * FROM T WHERE FECHA IN ('01/01/2024', '02/01/2024') AND X NOT IN ('a', 'b') AND ALTA "
          "BETWEEN '1/1/2020' AND '31/1/2020'",
          "SELECT * FROM T WHERE FECHA IN ('2023-05-06', '7.8.2023') AND X NOT IN ('c''', 'd') AND ALTA "
          "BETWEEN '20200101' AND '20200131'"}},
        // More dates in one text than are remembered from one reading to the next, and codes that hold a
        // date's separators but start with a letter, which stay as written even against a date column.
        {{"SELECT A FROM T WHERE FECHA IN ('01/01/2024', '02/01/2024', '03/01/2024', '04/01/2024', '05/01/2024', "
          "'06/01/2024') OR FECHA = 'N12-3' OR ALTA = 'x/1/2024'",
          "SELECT A FROM T WHERE FECHA IN ('2024-02-01', '7/2/24', '08/02/2024', '9.2.2024', '10/02/2024', "
          "'11/02/2024') OR FECHA = 'L7-8-9' OR ALTA = 'Z1.2.2024'"}},
        // A date-like text meets no date here, and stays as written; one in the stored form compares binary.
        {{"SELECT A FROM T WHERE NOMBRE = '01/02/2024' OR NOTA LIKE '1.2.2024%'",
          "SELECT A FROM T WHERE NOMBRE = '2024-02-01' OR NOTA LIKE '31/12/99%'"}},
        {{"SELECT A FROM T WHERE NOMBRE = '2024-01-01 00:00:00'",
          "SELECT A FROM T WHERE NOMBRE = '1999-12-31 23:59:59'"}},
        {{"SELECT ISNULL(MAX(FECHA), '01/01/1900') FROM T WHERE DATEADD(day, 1, FECHA) > '05/05/2024'",
          "SELECT ISNULL(MAX(FECHA), '2000-01-01') FROM T WHERE DATEADD(day, 30, FECHA) > '2024-06-30'"}},
        // "+" joins texts and adds decimals exactly; whole numbers add as they are.
        {{"SELECT A + 1.5, B + 'x', 2 + 3, C - 4 FROM T", "SELECT A + 0.25, B + '''', 20 + 30, C - 41 FROM T"}},
        {{"UPDATE T SET SALDO = SALDO + 10 WHERE K = 'a'", "UPDATE T SET SALDO = SALDO + 2 WHERE K = 'zz'"}},
        // TOP, batches, conditionals, joins, other databases.
        {{"SELECT TOP 5 A FROM T WHERE B = 'q' ORDER BY A", "SELECT TOP 50 A FROM T WHERE B = 'r' ORDER BY A"}},
        {{"IF EXISTS (SELECT 1 FROM T WHERE K = 'a') UPDATE T SET V = 1 WHERE K = 'a' ELSE INSERT INTO T (K, V, "
          "FECHA) VALUES ('a', 1, '01/01/2024')",
          "IF EXISTS (SELECT 1 FROM T WHERE K = 'b;c') UPDATE T SET V = 2 WHERE K = 'b;c' ELSE INSERT INTO T (K, V, "
          "FECHA) VALUES ('b;c', 2, '2/2/2022')"}},
        {{"BEGIN TRAN\nINSERT INTO T (K) VALUES ('x')\nUPDATE T SET V = 3 WHERE K = 'x'\nCOMMIT",
          "BEGIN TRAN\nINSERT INTO T (K) VALUES ('y')\nUPDATE T SET V = 4 WHERE K = 'y'\nCOMMIT"}},
        {{"UPDATE T SET V = U.V + 1 FROM T INNER JOIN U ON U.K = T.K WHERE T.K = 'a' AND U.FECHA = '1/1/2024'",
          "UPDATE T SET V = U.V + 2 FROM T INNER JOIN U ON U.K = T.K WHERE T.K = 'b' AND U.FECHA = '2/1/2024'"}},
        {{"SELECT A FROM OTRA.dbo.T WITH (NOLOCK) WHERE B = 1", "SELECT A FROM OTRA.dbo.T WITH (NOLOCK) WHERE B = 2"}},
        // Quotes and digits in names and comments are no literals.
        {{"SELECT [a'1], \"c 2\", T1.C3 FROM T1 -- 'x' 5\nWHERE D = 'z' /* 6 'y' */",
          "SELECT [a'1], \"c 2\", T1.C3 FROM T1 -- 'x' 5\nWHERE D = 'w' /* 6 'y' */"}},
        {{"SELECT CASE WHEN A = 'x' THEN 1 ELSE 2 END FROM T WHERE LEFT(B, 3) = 'abc'",
          "SELECT CASE WHEN A = 'y' THEN 7 ELSE 8 END FROM T WHERE LEFT(B, 4) = 'abcd'"}},
        // A literal read into a type's text, or whose value decides the statement: translated one by one.
        {{"SELECT CONVERT(varchar(10), FECHA, 103) FROM T", "SELECT CONVERT(varchar(12), FECHA, 103) FROM T"}, false},
        {{"SELECT CAST(A AS decimal(18, 4)) FROM T", "SELECT CAST(A AS decimal(10, 2)) FROM T"}, false},
        {{"SELECT TOP 100 PERCENT A FROM T", "SELECT TOP 50 PERCENT A FROM T"}, false},
    };
    for (const Family& family : families) {
        const QString& first = family.texts.front();
        SCOPED_TRACE(first.toStdString());
        const auto literals = literalsOf(first);
        ASSERT_TRUE(literals.has_value());
        const ado::sqlite::Translation own = ado::sqlite::translate(first, context());
        const auto shape = ado::sqlite::templateOf(first, *literals, context(), own);
        ASSERT_EQ(shape != nullptr, family.templated);
        for (const QString& text : family.texts) {
            SCOPED_TRACE(text.toStdString());
            const auto others = literalsOf(text);
            ASSERT_TRUE(others.has_value());
            ASSERT_EQ(others->key.toStdString(), literals->key.toStdString());
            if (shape) {
                EXPECT_EQ(fromTemplate(*shape, text), translatedAndAttached(text));
            }
        }
    }
}

// The literals are read where they stand in the text: they stay valid after the caller's text is gone,
// also when that text was itself a view of a buffer since freed.
TEST(TsqlTemplate, LiteralsOutliveTheTextTheyWereReadFrom)
{
    const QString first = QStringLiteral("INSERT INTO MV (TC, FECHA, CANT, NOTA) VALUES ('FC', '13/12/2026', 5, 'a')");
    const auto literals = literalsOf(first);
    ASSERT_TRUE(literals.has_value());
    const auto shape = ado::sqlite::templateOf(first, *literals, context(), ado::sqlite::translate(first, context()));
    ASSERT_NE(shape, nullptr);
    const QString second =
        QStringLiteral("INSERT INTO MV (TC, FECHA, CANT, NOTA) VALUES ('O''Neil', '1/2/25', 17, 'Ñandú 3-4')");
    std::optional<ado::sqlite::TextLiterals> others;
    {
        auto buffer = std::make_unique<QChar[]>(static_cast<std::size_t>(second.size()));
        std::copy(second.begin(), second.end(), buffer.get());
        others = literalsOf(QString::fromRawData(buffer.get(), second.size()));
        std::fill(buffer.get(), buffer.get() + second.size(), QChar(u'#'));
    }
    ASSERT_TRUE(others.has_value());
    const ado::sqlite::Translation t = ado::sqlite::instantiate(*shape, *others);
    EXPECT_EQ(described(t.steps), described(ado::sqlite::translate(second, context()).steps));
    ASSERT_EQ(others->literals.size(), 4U);
    EXPECT_EQ(others->literals[0].text, QStringLiteral("O'Neil"));
    EXPECT_EQ(others->literals[3].text, QStringLiteral("Ñandú 3-4"));
}

TEST(TsqlTemplate, KeysTellApartValuesTheTranslationTreatsDifferently)
{
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"SELECT A FROM T WHERE FECHA = 'abc'", "SELECT A FROM T WHERE FECHA = '01/02/2024'"},
        {"SELECT A FROM T WHERE NOMBRE = '2024-01-02 00:00:00'", "SELECT A FROM T WHERE NOMBRE = '02/01/2024'"},
        {"SELECT A + 1 FROM T", "SELECT A + 1.0 FROM T"},
        {"SELECT A FROM T WHERE B = 1", "SELECT A FROM T WHERE B = '1'"},
        {"SELECT A FROM T WHERE B = 1", "SELECT A FROM T WHERE B  = 1"},
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a);
        const auto x = literalsOf(QString::fromUtf8(a));
        const auto y = literalsOf(QString::fromUtf8(b));
        ASSERT_TRUE(x && y);
        EXPECT_NE(x->key, y->key);
    }
}

// Names, keywords and blanks are passed over in runs: a run's last word still goes on past it (digits,
// '$', letters beyond ASCII), and only an N standing alone before a quote opens a string. Each text is
// also read with its literals at every offset, so runs end at every place of the quick reading's blocks.
TEST(TsqlTemplate, LiteralsAreFoundWhereverARunOfNamesEnds)
{
    struct Case {
        const char* text;
        std::vector<std::pair<const char*, bool>> literals;  // text, string
        const char* keyHolds;                                // what of the text stays in the key
    };
    const std::vector<Case> cases = {
        {"SELECT N'a', AN'b', n'c', ABCDEFGN'd' FROM T", {{"a", true}, {"b", true}, {"c", true}, {"d", true}}, "AN"},
        {"SELECT T1.C3, A$1, x2y, ABCDEFGH9, @p7, #t8 FROM T WHERE K = 12 AND L=.5",
         {{"12", false}, {".5", false}},
         "ABCDEFGH9, @p7, #t8"},
        {"SELECT ÑANDU1, Año2 FROM T WHERE A=5", {{"5", false}}, "Año2"},
        {"SELECT A FROM [T 1] WHERE \"B 2\" = 3 -- 4\n AND C = 'x'", {{"3", false}, {"x", true}}, "[T 1]"},
    };
    for (const Case& c : cases) {
        for (int pad = 0; pad < 9; ++pad) {
            const QString text = QString(pad, u' ') + QString::fromUtf8(c.text);
            SCOPED_TRACE(text.toStdString());
            const auto literals = literalsOf(text);
            ASSERT_TRUE(literals.has_value());
            ASSERT_EQ(literals->literals.size(), c.literals.size());
            for (std::size_t k = 0; k < c.literals.size(); ++k) {
                EXPECT_EQ(literals->literals[k].text, QString::fromUtf8(c.literals[k].first));
                EXPECT_EQ(literals->literals[k].string, c.literals[k].second);
            }
            EXPECT_TRUE(literals->key.contains(QString::fromUtf8(c.keyHolds))) << literals->key.toStdString();
        }
    }
}

TEST(TsqlTemplate, TextsWithoutPlainLiteralsHaveNoKey)
{
    const QStringList texts = {
        QStringLiteral("SELECT A FROM T"),
        QStringLiteral("SELECT A FROM T WHERE B = 'unterminated"),
        QStringLiteral("SELECT A FROM T /* 1"),
        QStringLiteral("SELECT [A FROM T WHERE B = 1"),
        QStringLiteral("SELECT A FROM T WHERE B = 'x") + QChar(0) + QStringLiteral("' AND C = 1"),
        QStringLiteral("SELECT A FROM T WHERE B = '") + QChar(1) + QStringLiteral("0") + QChar(2) + u'\'',
    };
    for (const QString& text : texts) EXPECT_FALSE(literalsOf(text).has_value()) << text.toStdString();
}

// A text read against the key of another text gives exactly what its own scan gives, or nothing: a text
// taken for the wrong key would run another statement's translation with its values.
void expectReadAsItsOwnScan(const QString& text, const QString& key, bool expectMatch)
{
    SCOPED_TRACE(text.toStdString());
    const auto matched = ado::sqlite::literalsWithKey(text, ado::sqlite::KeyPattern(key));
    const auto own = literalsOf(text);
    if (expectMatch) {
        EXPECT_TRUE(matched.has_value()) << "not read against " << key.toStdString();
    }
    if (!matched) return;
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->key, key);
    EXPECT_EQ(matched->key, own->key);
    ASSERT_EQ(matched->literals.size(), own->literals.size());
    for (std::size_t k = 0; k < own->literals.size(); ++k) {
        EXPECT_EQ(matched->literals[k].text, own->literals[k].text);
        EXPECT_EQ(matched->literals[k].string, own->literals[k].string);
    }
}

TEST(TsqlTemplate, ATextReadAgainstAKeyGivesWhatItsOwnScanGives)
{
    struct Case {
        QString keyFrom;  // the text whose key the other is read against
        QString text;
        bool matches;  // both are read against that key (the text has it)
    };
    const QString ctl1 = QStringLiteral("SELECT A FROM T WHERE B = 'x") + QChar(1) + QStringLiteral("'");
    const std::vector<Case> cases = {
        {"SELECT * FROM S_TA_EQUIV WHERE IdArticulo = 'A1' AND IDUNIDAD = 'UN' AND IDUNIDAD_EQUIV = 'CJ'",
         "SELECT * FROM S_TA_EQUIV WHERE IdArticulo = 'B''7' AND IDUNIDAD = N'Ñ' AND IDUNIDAD_EQUIV = ''", true},
        {"SELECT A FROM T WHERE FECHA = '01/02/2024' AND N = 5 AND I = 2.5",
         "SELECT A FROM T WHERE FECHA = '2024-12-31' AND N = 123456 AND I = .25", true},
        {"SELECT A FROM T WHERE FECHA = '01/02/2024'", "SELECT A FROM T WHERE FECHA = 'abc'", false},
        {"SELECT A FROM T WHERE N = 5", "SELECT A FROM T WHERE N = 5.5", false},
        {"SELECT A FROM T WHERE N = 5", "SELECT A FROM T WHERE N = 5 AND M = 1", false},
        {"SELECT A FROM T WHERE N = 5 AND M = 1", "SELECT A FROM T WHERE N = 5", false},
        {"SELECT A FROM T WHERE N = 5", "SELECT A FROM T WHERE N = -5", false},
        {"SELECT A FROM T WHERE N = 5", "SELECT A FROM T WHERE N = 'unterminated", false},
        {"SELECT A FROM T WHERE B = 'x'", ctl1, false},
        // What ends a piece would read on into the literal: a name into digits, a point into digits.
        {"SELECT ABC.5 FROM T", "SELECT ABC5.5 FROM T", false},
        {"SELECT x..5 FROM T", "SELECT x.5.5 FROM T", false},
        {"SELECT A FROM T WHERE B IN('x')", "SELECT A FROM T WHERE B IN('y')", true},
        {"SELECT A FROM T WHERE B = N 'x'", "SELECT A FROM T WHERE B = N'x'", false},
        // A stored date-time's mark ends in the letter a name after a plain string may start with.
        {"SELECT 'a'TT FROM T", "SELECT '2024-13-45 00:00:00'T FROM T", true},
        {"SELECT 1e FROM T", "SELECT 1e5 FROM T", false},
        {"SELECT A FROM T -- it's\n WHERE B = 1 /* 'c' */", "SELECT A FROM T -- it's\n WHERE B = 22 /* 'c' */", true},
        {"SELECT A FROM T WHERE B = 3", QStringLiteral("SELECT A FROM T WHERE B = ") + QChar(0x0663), true},
    };
    for (const Case& c : cases) {
        const auto first = literalsOf(c.keyFrom);
        ASSERT_TRUE(first.has_value()) << c.keyFrom.toStdString();
        expectReadAsItsOwnScan(c.text, first->key, c.matches);
        expectReadAsItsOwnScan(c.keyFrom, first->key, c.matches);
    }
}

// Texts put together from pieces that end and start where a scan must look past them, each read against
// the keys of all the others.
TEST(TsqlTemplate, NoTextIsReadAgainstAKeyItsOwnScanDoesNotGive)
{
    const QStringList pieces = {
        "SELECT A FROM T WHERE B = ",
        "'x'",
        "N'y'",
        "'O''B'",
        "5",
        ".5",
        "1e3",
        "1e",
        "7.",
        "x",
        "N",
        "..",
        " ",
        "(",
        ")",
        ",",
        "-- '\n",
        "/* 9 */",
        "[a 1]",
        "\"b\"",
        "AB",
        "'01/02/2024'",
        "'2024-01-02 00:00:00'",
        "T",
        "$",
        "@p",
        "Ñ",
        "'",
        "''",
        "-",
        ".",
    };
    std::mt19937 random(47);
    std::uniform_int_distribution<qsizetype> pick(1, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 6);
    QStringList texts;
    std::vector<ado::sqlite::KeyPattern> keys;
    for (int n = 0; n < 600; ++n) {
        QString text = pieces.front();
        for (int k = length(random); k > 0; --k) text += pieces[pick(random)];
        texts << text;
        if (const auto own = literalsOf(text)) keys.emplace_back(own->key);
    }
    for (const QString& text : texts)
        for (const ado::sqlite::KeyPattern& key : keys) {
            const auto matched = ado::sqlite::literalsWithKey(text, key);
            if (!matched) continue;
            const auto own = literalsOf(text);
            ASSERT_TRUE(own.has_value()) << text.toStdString();
            ASSERT_EQ(own->key, key.key) << text.toStdString();
            ASSERT_EQ(matched->literals.size(), own->literals.size());
            for (std::size_t k = 0; k < own->literals.size(); ++k) {
                ASSERT_EQ(matched->literals[k].text, own->literals[k].text) << text.toStdString();
                ASSERT_EQ(matched->literals[k].string, own->literals[k].string) << text.toStdString();
            }
        }
}

}  // namespace
