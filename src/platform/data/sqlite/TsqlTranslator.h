#pragma once
// Translates the SQL Server text the program writes into SQLite statements. Works on tokens: string
// literals, quoted names and comments are never rewritten. A construct it cannot translate raises
// TranslationError naming it, so nothing runs half-translated.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ado::sqlite {

struct TranslationError {
    QString construct;  // the offending construct, e.g. "MERGE" or "CONVERT(xml, ...)"
    QString message;    // "No se puede traducir ..." style text for the error list
};

struct Step {
    enum class Kind {
        Sql,                  // `sql` is one SQLite statement
        BeginTransaction,     // BEGIN TRAN[SACTION]
        CommitTransaction,    // COMMIT [TRAN[SACTION]]
        RollbackTransaction,  // ROLLBACK [TRAN[SACTION]]
        Conditional,          // IF [NOT] EXISTS (sub-select) then [ELSE else]
        NoOp                  // SET NOCOUNT ON and other session settings with no SQLite meaning
    };
    Kind kind = Kind::Sql;
    QString sql;          // Sql: the statement; Conditional: a SELECT that returns a row when EXISTS holds
    bool negate = false;  // Conditional: IF NOT EXISTS
    std::vector<Step> thenSteps;
    std::vector<Step> elseSteps;
    QString source;  // the T-SQL text of the statement this step came from, as written
};

struct TranslatorContext {
    QString mainDatabase;  // the connection's database: "[db].dbo.T" with this name is the main schema
    // Whether a column of that name (any letter case, without table) holds date-times. A text literal
    // written as a date is brought to the stored form only where it meets such a column or a date
    // function; anywhere else it stays exactly as written. Without it no column counts as a date.
    std::function<bool(const QString& column)> isDateColumn;
    // "?" marks a value the caller binds when the statement runs (a parameterised statement); in any
    // other text it is refused.
    bool parameters = false;
};

struct Translation {
    std::vector<Step> steps;
    // Other databases of the same "server" referenced as [db].dbo.T or db.dbo.T (lower-case names, in
    // first-seen order), so the provider can ATTACH them before running the steps.
    std::vector<QString> attachedDatabases;
};

// Throws TranslationError.
Translation translate(const QString& tsql, const TranslatorContext& context);

// A text's literals (strings and numbers) taken out. Texts with one key differ only in their literals'
// values, and the key tells apart every class of value the translation treats differently (dates, the
// stored date-time form, whole numbers), so they translate alike but for those values.
struct TextLiterals {
    struct Literal {
        // A string's content (quotes undone), a number as written. Mostly a view into `source`: valid
        // while these literals are, and copied by whatever keeps it longer.
        QString text;
        bool string = false;
    };
    QString key;  // the text with each literal replaced by a mark of its class
    std::vector<Literal> literals;
    QString source;  // the scanned text, held for the literals that are views into it
};

// nullopt when the text holds no literal, or holds what the marks are written with.
std::optional<TextLiterals> literalsOf(const QString& tsql);

// A key that literalsOf gave, with where its literals' marks stand, found once for the texts read
// against it.
struct KeyPattern {
    KeyPattern() = default;
    explicit KeyPattern(QString key);
    QString key;
    std::vector<qsizetype> marks;
};

// The literals of a text whose key is the pattern's, as literalsOf gives them, read by comparing the
// text with the key instead of scanning it. nullopt when the text has another key, and sometimes when a
// literal stands glued to a name or a point (literalsOf then tells).
std::optional<TextLiterals> literalsWithKey(const QString& tsql, const KeyPattern& pattern);

// The translation shared by the texts of one key: each step's statement as the pieces between the
// literals, and where each literal goes.
struct TemplateText {
    struct Place {
        std::size_t literal = 0;
        bool date = false;  // brought to the stored form when written as a date, as a date literal is
    };
    std::vector<QString> pieces;  // one more than places
    std::vector<Place> places;
};
struct TemplateStep {
    Step::Kind kind = Step::Kind::Sql;
    TemplateText sql;
    bool negate = false;
    std::vector<TemplateStep> thenSteps;
    std::vector<TemplateStep> elseSteps;
};
struct TranslationTemplate {
    std::vector<TemplateStep> steps;
    std::vector<QString> attachedDatabases;
};

// The template of the key of `literals` (taken from `tsql`), or nullptr where the translation depends on a
// literal's value in a way the key does not tell, or where it does not give `own` (the text's own
// translation) back: such texts are translated one by one.
std::shared_ptr<const TranslationTemplate> templateOf(const QString& tsql, const TextLiterals& literals,
                                                      const TranslatorContext& context, const Translation& own);

// What a template writes at a place for `literal`: a string's content (quotes not doubled), brought to
// the stored form where the place is a date and the text reads as one; a number's text as written.
QString placeValue(const TextLiterals::Literal& literal, bool date);

// The translation of the text whose literals these are, from its key's template.
Translation instantiate(const TranslationTemplate& shape, const TextLiterals& literals);

}  // namespace ado::sqlite

// SQLite functions the translated text calls; registerFunctions (SqliteDatabase.h) provides them:
//   tsql_add(a, b)                 T-SQL "+": text+text joins, numbers add (exactly at four decimals),
//                                  datetime text + number adds days, NULL gives NULL
//   tsql_convert(type, value[, style])   CONVERT(type, value[, style]) and CAST(value AS type);
//                                  `type` is the T-SQL type text as written, e.g. 'varchar(10)', 'datetime'
//   getdate(), len(x), charindex(find, text[, start]), tsql_left(x, n), tsql_right(x, n) (LEFT/RIGHT are
//   join keywords in SQLite), month(d), year(d), day(d),
//   dateadd(part, n, d), datediff(part, a, b), replicate(x, n), ltrim/rtrim (built-in), upper/lower (built-in),
//   space(n), str(x[, len[, dec]]), isnumeric(x)
//   SUBSTRING -> substr, ISNULL -> ifnull, @@IDENTITY / SCOPE_IDENTITY() -> last_insert_rowid(),
//   @@ROWCOUNT -> changes()
// Date-time values are stored as 'YYYY-MM-DD HH:MM:SS' text; string literals written as day-first dates
// ('31/12/2024', '31/12/24 10:05') or ISO dates ('2024-12-31', '2024-12-31T10:05:00') are rewritten to that
// form where they are compared with, stored into or listed against a date column or a date function's
// result; the date functions read such texts themselves.
