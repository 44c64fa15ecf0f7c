// The embedded provider: each database of a "sqlite:FOLDER" server is the file FOLDER/<name>.sqlite.
// SQL Server text is translated, run step by step, and its results and errors take ADO's shape.
#include "../Provider.h"
#include "../SchemaRowsets.h"
#include "LiteralShape.h"
#include "SqliteDatabase.h"
#include "SqliteValues.h"
#include "TsqlTranslator.h"

#include "../../Currency.h"
#include "../../RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <optional>
#include <set>
#include <utility>

namespace ado {

namespace {

using sqlite::Database;
using sqlite::Step;

const QString kProviderName = QStringLiteral("SQLite");

struct CompileObserver {
    std::atomic<bool> set{false};
    std::mutex mutex;
    std::function<void(const QString&)> observer;
};
CompileObserver& compileObserver()
{
    static CompileObserver o;
    return o;
}
void observeCompile(const QString& sql)
{
    CompileObserver& o = compileObserver();
    if (!o.set.load(std::memory_order_acquire)) return;
    const std::lock_guard lock(o.mutex);
    if (o.observer) o.observer(sql);
}

std::atomic<bool>& literalBinding()
{
    static std::atomic<bool> on{true};
    return on;
}

std::atomic<bool>& translationTemplates()
{
    static std::atomic<bool> on{true};
    return on;
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// --- errors in SQL Server's shape -----------------------------------------------------------------

Error providerError(long number, long native, const QString& state, const QString& description)
{
    return Error{number, description, kProviderName, state, native};
}

ProviderFailure failureOf(Error e) { return ProviderFailure{{std::move(e)}}; }

QString firstWord(const QString& sql)
{
    const QString t = sql.trimmed();
    qsizetype end = 0;
    while (end < t.size() && t[end].isLetter()) ++end;
    return t.left(end).toUpper();
}

// "UNIQUE constraint failed: T.a, T.b" -> "T"; "NOT NULL constraint failed: T.c" -> ("T", "c").
std::pair<QString, QString> constraintTarget(const QString& message)
{
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    if (colon < 0) return {};
    QString target = message.mid(colon + 2).trimmed();
    const qsizetype comma = target.indexOf(u',');
    if (comma >= 0) target.truncate(comma);
    const qsizetype dot = target.indexOf(u'.');
    if (dot < 0) return {target, QString()};
    return {target.left(dot), target.mid(dot + 1)};
}

QString quotedNear(const QString& message)
{
    // 'near "X": syntax error'
    const qsizetype open = message.indexOf(u'"');
    const qsizetype close = open < 0 ? -1 : message.indexOf(u'"', open + 1);
    return close < 0 ? QString() : message.mid(open + 1, close - open - 1);
}

QString afterColon(const QString& message)
{
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    QString name = colon < 0 ? message : message.mid(colon + 2).trimmed();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.mid(dot + 1);  // "main.T" -> "T"
}

Error functionError(const QString& message)
{
    struct Known {
        const char* prefix;
        long native;
    };
    static constexpr Known known[] = {
        {"Conversion failed when converting date", 241},
        {"Conversion failed", 245},
        {"Arithmetic overflow", 8115},
        {"Invalid length parameter", 536},
        {"Cannot convert a char value to money", 235},
        {"Error converting data type", 8114},
    };
    for (const Known& k : known)
        if (message.startsWith(QLatin1String(k.prefix)))
            return providerError(rt::err::CommandError, k.native, QStringLiteral("22018"), message);
    return providerError(rt::err::CommandError, 0, QStringLiteral("42000"), message);
}

Error mapSqliteError(int code, const QString& message, const QString& sql)
{
    const QString verb = firstWord(sql);
    const QString integrity = QStringLiteral("23000");
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: {
        const QString table = constraintTarget(message).first;
        const bool primary = code == SQLITE_CONSTRAINT_PRIMARYKEY;
        return providerError(rt::err::IntegrityViolation, 2627, integrity,
                             QStringLiteral("Violation of %1 constraint '%2_%3'. Cannot insert duplicate key in "
                                            "object 'dbo.%3'.")
                                 .arg(primary ? QStringLiteral("PRIMARY KEY") : QStringLiteral("UNIQUE KEY"),
                                      primary ? QStringLiteral("PK") : QStringLiteral("UQ"), table));
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return providerError(
            rt::err::IntegrityViolation, 547, integrity,
            QStringLiteral("The %1 statement conflicted with the %2 constraint.")
                .arg(verb.isEmpty() ? QStringLiteral("INSERT") : verb,
                     verb == QLatin1String("DELETE") ? QStringLiteral("REFERENCE") : QStringLiteral("FOREIGN KEY")));
    case SQLITE_CONSTRAINT_NOTNULL: {
        const auto [table, column] = constraintTarget(message);
        return providerError(
            rt::err::IntegrityViolation, 515, integrity,
            QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does "
                           "not allow nulls. %3 fails.")
                .arg(column, table, verb == QLatin1String("UPDATE") ? verb : QStringLiteral("INSERT")));
    }
    case SQLITE_CONSTRAINT_CHECK: {
        // A column's width is kept as a CHECK on its length (written length() or T-SQL's LEN()).
        if (message.contains(QLatin1String("length("), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("len("), Qt::CaseInsensitive))
            return providerError(rt::err::DataTruncated, 8152, QStringLiteral("22001"),
                                 QStringLiteral("String or binary data would be truncated."));
        return providerError(
            rt::err::IntegrityViolation, 547, integrity,
            QStringLiteral("The %1 statement conflicted with the CHECK constraint \"%2\".")
                .arg(verb.isEmpty() ? QStringLiteral("INSERT") : verb, constraintTarget(message).first));
    }
    default: break;
    }
    const int primaryCode = code & 0xFF;
    if (primaryCode == SQLITE_BUSY || primaryCode == SQLITE_LOCKED)
        return providerError(rt::err::Timeout, 1222, QStringLiteral("42000"),
                             QStringLiteral("Lock request time out period exceeded."));
    if (primaryCode == SQLITE_CONSTRAINT) return providerError(rt::err::IntegrityViolation, 547, integrity, message);
    if (message.startsWith(QLatin1String("no such table")))
        return providerError(rt::err::NoSuchTable, 208, QStringLiteral("42S02"),
                             QStringLiteral("Invalid object name '%1'.").arg(afterColon(message)));
    if (message.startsWith(QLatin1String("no such column")))
        return providerError(rt::err::CommandError, 207, QStringLiteral("42000"),
                             QStringLiteral("Invalid column name '%1'.").arg(afterColon(message)));
    if (message.contains(QLatin1String("syntax error")))
        return providerError(rt::err::CommandError, 102, QStringLiteral("42000"),
                             QStringLiteral("Incorrect syntax near '%1'.").arg(quotedNear(message)));
    if (message.startsWith(QLatin1String("incomplete input")))
        return providerError(rt::err::CommandError, 102, QStringLiteral("42000"),
                             QStringLiteral("Incorrect syntax near '%1'.").arg(sql.trimmed().section(u' ', -1)));
    return functionError(message);
}

// The server's number for a database it cannot open, with the clerk's sentence of why.
Error cannotOpenDatabase(const QString& why)
{
    return providerError(rt::err::Unspecified, 4060, QStringLiteral("42000"), why);
}

// A database name names a file in the server's folder, never a path elsewhere.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.') &&
           !name.contains(QChar(0));
}

// Whole paths: the messages name the file SQLite opens, wherever the program was started.
std::optional<QString> findDatabaseFile(const QString& folder, const QString& name)
{
    if (!isPlainName(name)) return std::nullopt;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return std::nullopt;
    const QFileInfo exact(dir.filePath(name + QStringLiteral(".sqlite")));
    if (exact.isFile()) return exact.absoluteFilePath();
    for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("*.sqlite")}, QDir::Files))
        if (entry.completeBaseName().compare(name, Qt::CaseInsensitive) == 0) return entry.absoluteFilePath();
    return std::nullopt;
}

// Why findDatabaseFile found no file for `name` in `folder`, naming the folder or the file looked for.
QString missingDatabaseText(const QString& folder, const QString& name)
{
    const QString cannot = QStringLiteral("No se puede abrir la base de datos");
    if (name.trimmed().isEmpty()) return cannot + QStringLiteral(": la conexión no dice cuál.");
    const QString base = QStringLiteral("%1 %2").arg(cannot, name);
    if (folder.isEmpty()) return base + QStringLiteral(": la conexión no dice en qué carpeta está.");
    const QDir dir(folder);
    if (!dir.exists()) return QStringLiteral("%1: no existe la carpeta %2.").arg(base, dir.absolutePath());
    if (!isPlainName(name))
        return QStringLiteral("%1: su nombre no es el de un archivo de la carpeta %2.").arg(base, dir.absolutePath());
    return QStringLiteral("%1: no existe el archivo %2.")
        .arg(base, QFileInfo(dir.filePath(name + QStringLiteral(".sqlite"))).absoluteFilePath());
}

// --- declared column types -------------------------------------------------------------------------

enum class Reader { Money, NumericCurrency, NumericDouble, Date, Bit, Integer, Double, Text, Blob, Undeclared };

struct Column {
    Reader reader = Reader::Undeclared;
    DataTypeEnum type = adVarChar;
    long size = 0;
};

Column columnFromDeclaredType(const char* declared)
{
    if (!declared || !*declared) return {};
    QString t = QString::fromLatin1(declared).trimmed().toUpper();
    long length = -1;
    int scale = 0;
    const qsizetype open = t.indexOf(u'(');
    if (open >= 0) {
        const QString inside = t.mid(open + 1, t.indexOf(u')', open) - open - 1).remove(u' ');
        const auto parts = inside.split(u',');
        length = parts[0] == QLatin1String("MAX") ? std::numeric_limits<int>::max() : parts[0].toLong();
        if (parts.size() > 1) scale = parts[1].toInt();
        t = t.left(open).trimmed();
    }
    const long textSize = length < 0 ? 1 : length;
    if (t == u"MONEY") return {Reader::Money, adCurrency, 8};
    if (t == u"SMALLMONEY") return {Reader::Money, adCurrency, 4};
    if (t == u"DECIMAL" || t == u"NUMERIC")
        return {scale <= 4 ? Reader::NumericCurrency : Reader::NumericDouble, adNumeric, 19};
    if (t == u"DATETIME" || t == u"SMALLDATETIME" || t == u"DATE" || t == u"DATETIME2")
        return {Reader::Date, adDBTimeStamp, 16};
    if (t == u"BIT") return {Reader::Bit, adBoolean, 2};
    if (t == u"INT" || t == u"INTEGER") return {Reader::Integer, adInteger, 4};
    if (t == u"SMALLINT") return {Reader::Integer, adSmallInt, 2};
    if (t == u"TINYINT") return {Reader::Integer, adUnsignedTinyInt, 1};
    if (t == u"BIGINT") return {Reader::Integer, adBigInt, 8};
    if (t == u"FLOAT" || t == u"REAL" || t == u"DOUBLE") return {Reader::Double, adDouble, 8};
    if (t == u"CHAR") return {Reader::Text, adChar, textSize};
    if (t == u"VARCHAR") return {Reader::Text, adVarChar, textSize};
    if (t == u"NCHAR") return {Reader::Text, adWChar, textSize};
    if (t == u"NVARCHAR") return {Reader::Text, adVarWChar, textSize};
    if (t == u"TEXT") return {Reader::Text, adLongVarChar, std::numeric_limits<int>::max()};
    if (t == u"NTEXT") return {Reader::Text, adLongVarWChar, std::numeric_limits<int>::max() / 2};
    if (t == u"VARBINARY" || t == u"BINARY") return {Reader::Blob, adVarBinary, textSize};
    if (t == u"BLOB" || t == u"IMAGE") return {Reader::Blob, adLongVarBinary, std::numeric_limits<int>::max()};
    return {};
}

Column columnFromStorage(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER: return {Reader::Undeclared, adInteger, 4};
    case SQLITE_FLOAT: return {Reader::Undeclared, adDouble, 8};
    case SQLITE_BLOB: return {Reader::Undeclared, adVarBinary, 0};
    default: return {Reader::Undeclared, adVarChar, 0};
    }
}

// --- reading cells -----------------------------------------------------------------------------------
// Cells are stored as the result's compact cells (whole number, floating number or UTF-8 text); the
// column's reading turns them into values when the recordset reads them. Each reader stores what its
// values are made from, so no value (and no QString) is built while the rows are fetched.

QString cellText(sqlite3_stmt* s, int i)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return QString::fromUtf8(text, sqlite3_column_bytes(s, i));
}

CellReading readingOf(Reader reader)
{
    switch (reader) {
    case Reader::Money:
    case Reader::NumericCurrency: return CellReading::Money;
    case Reader::Date: return CellReading::Date;
    case Reader::Bit: return CellReading::Boolean;
    default: return CellReading::AsStored;
    }
}

// The cells are read through the column's sqlite3_value: one call into the statement per cell, then
// plain reads of that value. The connection is never shared between threads, so the value needs no
// protection of its own.
void appendTextCell(ResultSet& out, sqlite3_value* v)
{
    // The text before its length: the length is then that of the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    out.appendText(text, sqlite3_value_bytes(v));
}

bool bitValue(sqlite3_value* v, int storage)
{
    if (storage == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const QString t = QString::fromUtf8(text, sqlite3_value_bytes(v)).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    }
    return sqlite3_value_double(v) != 0;
}

void appendCell(ResultSet& out, sqlite3_stmt* s, int i, Reader reader)
{
    sqlite3_value* const v = sqlite3_column_value(s, i);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return out.appendNull();
    switch (reader) {
    case Reader::Money:
    case Reader::NumericCurrency:
    case Reader::Integer:
    case Reader::Blob:
    case Reader::Undeclared: break;  // as stored; the money reading makes Currency of it
    case Reader::NumericDouble:
    case Reader::Double:
        if (storage == SQLITE_TEXT) return appendTextCell(out, v);
        return out.appendReal(sqlite3_value_double(v));
    case Reader::Date:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return out.appendReal(sqlite3_value_double(v));
        return appendTextCell(out, v);
    case Reader::Bit: return out.appendInteger(bitValue(v, storage) ? 1 : 0);
    case Reader::Text: return appendTextCell(out, v);
    }
    switch (storage) {
    case SQLITE_INTEGER: return out.appendInteger(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return out.appendReal(sqlite3_value_double(v));
    default: return appendTextCell(out, v);
    }
}

// --- the processor's vector state ----------------------------------------------------------------------
// Qt's regular expressions (the translator uses some) run PCRE2's JIT code, which uses AVX registers and
// leaves their upper halves dirty. Until something clears them, every SSE instruction of SQLite (built for
// plain x86-64) pays a transition penalty: stepping through a large result took twice as long after the
// first translation. Clearing them before a statement runs costs one instruction.
#if defined(__x86_64__)
__attribute__((target("avx"))) void zeroUpperAvxHalves() { _mm256_zeroupper(); }

void clearUpperVectorState()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) zeroUpperAvxHalves();
}
#else
void clearUpperVectorState() {}
#endif

// --- the session ---------------------------------------------------------------------------------------

struct BatchOutput {
    std::vector<ResultSetPtr> results;
    long affected = -1;
};

// The statement's first word, upper-case, read from its own text without making a copy of it (a
// statement run per row would otherwise copy its whole text twice).
std::string_view firstWordOf(sqlite3_stmt* s, char (&buffer)[8])
{
    const char* text = sqlite3_sql(s);
    if (!text) return {};
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    std::size_t length = 0;
    for (; std::isalpha(static_cast<unsigned char>(text[length])); ++length) {
        if (length == sizeof buffer) return {};  // longer than any verb asked about
        buffer[length] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[length])));
    }
    return {buffer, length};
}

bool firstWordIsOneOf(sqlite3_stmt* s, std::initializer_list<std::string_view> verbs)
{
    if (sqlite3_stmt_readonly(s)) return false;
    char buffer[8];
    const std::string_view verb = firstWordOf(s, buffer);
    return std::find(verbs.begin(), verbs.end(), verb) != verbs.end();
}

bool isDataStatement(sqlite3_stmt* s) { return firstWordIsOneOf(s, {"INSERT", "UPDATE", "DELETE", "REPLACE", "WITH"}); }

bool changesSchema(sqlite3_stmt* s) { return firstWordIsOneOf(s, {"CREATE", "ALTER", "DROP", "ATTACH"}); }

int countWork(const std::vector<Step>& steps, bool& controlsTransactions, bool& writes)
{
    int count = 0;
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::BeginTransaction:
        case Step::Kind::CommitTransaction:
        case Step::Kind::RollbackTransaction: controlsTransactions = true; break;
        case Step::Kind::NoOp: break;
        case Step::Kind::Conditional:
            count += 1 + countWork(step.thenSteps, controlsTransactions, writes) +
                     countWork(step.elseSteps, controlsTransactions, writes);
            writes = true;
            break;
        case Step::Kind::Sql: {
            const QString trimmed = step.sql.trimmed();
            const qsizetype semi = trimmed.indexOf(u';');
            count += (semi >= 0 && semi < trimmed.size() - 1) ? 2 : 1;  // statements joined in one step
            if (firstWord(trimmed) != u"SELECT") writes = true;
            break;
        }
        }
    }
    return count;
}

// The result's columns as the statement describes them: their fields with readings and the index by
// name, and how each column's cells are read. A kept statement keeps its description until SQLite
// prepares it again (a schema change), which its count of new preparations tells.
struct Shape {
    // The result without rows: handed as it is to every run that finds none, copied for one that does.
    std::shared_ptr<const ResultSet> empty;
    std::vector<Column> plan;
    int undeclared = 0;  // columns without a declared type, typed by their first value
    int preparations = 0;
};

// A literal of a statement as it is bound: a decimal already read as SQLite reads it.
struct BoundValue {
    sqlite::Literal::Kind kind = sqlite::Literal::Kind::Text;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

// Statement texts are long: the standard library's unseeded hash
// of the UTF-16 text is several times quicker than qHash's seeded one.
struct TextHash {
    std::size_t operator()(const QString& text) const noexcept
    {
        return std::hash<std::u16string_view>{}(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                                    static_cast<std::size_t>(text.size())));
    }
};

// A text with its hash worked out once: a statement met again is hashed once, not once per table it
// is looked up in, and a shape's key never again.
struct HashedText {
    QString text;
    std::size_t hash = 0;

    explicit HashedText(QString t) : text(std::move(t)), hash(TextHash{}(text)) {}
    bool operator==(const HashedText& other) const { return hash == other.hash && text == other.text; }
};
struct StoredHash {
    std::size_t operator()(const HashedText& key) const noexcept { return key.hash; }
};

// A statement text's shape (the key of its prepared statement) and its values.
struct ShapedText {
    HashedText key;
    std::vector<BoundValue> values;
};

// The same value to the last bit (a negative zero is not a zero).
bool sameValue(const BoundValue& a, const BoundValue& b)
{
    return a.kind == b.kind && a.integer == b.integer &&
           std::bit_cast<std::uint64_t>(a.real) == std::bit_cast<std::uint64_t>(b.real) && a.text == b.text;
}

// A statement kept prepared, with the description of its result.
struct Prepared {
    explicit Prepared(Statement s) : statement(std::move(s)) {}

    Statement statement;
    std::shared_ptr<const Shape> shape;
    // The text whose values are bound to it now: met again, its values need no binding.
    std::shared_ptr<const ShapedText> boundFrom;
    // Or the values a template's text bound, kept here while they stay bound: the next text's values
    // that are the same need no binding.
    std::vector<BoundValue> ownValues;
    bool ownBound = false;
    bool running = false;  // being stepped: the same statement met again meanwhile gets one of its own
};
using KeptStatements = std::unordered_map<HashedText, Prepared, StoredHash>;

// A text's UTF-8 bytes; plain ASCII, most values, is copied as it stands.
std::string utf8Of(const QString& text)
{
    std::string out(static_cast<std::size_t>(text.size()), '\0');
    const QChar* const chars = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (chars[i].unicode() >= 0x80) return text.toStdString();
        out[static_cast<std::size_t>(i)] = static_cast<char>(chars[i].unicode());
    }
    return out;
}

// What a batch's steps do, worked out once.
struct StepsSummary {
    int work = 0;  // statements to run
    bool controlsTransactions = false;
    bool writes = false;

    explicit StepsSummary(const std::vector<Step>& steps) { work = countWork(steps, controlsTransactions, writes); }
    // Statements that write and are not the batch's own transaction run as one.
    bool atomic() const { return work > 1 && !controlsTransactions && writes; }
};

// A translated text with what its steps do, worked out once, and each step's statement hashed once: a
// text met again looks its statements up without hashing them again.
struct KeptTranslation {
    sqlite::Translation translation;
    StepsSummary summary;
    std::vector<HashedText> stepTexts;  // one per step, in order; empty but for statements

    explicit KeptTranslation(sqlite::Translation t) : translation(std::move(t)), summary(translation.steps)
    {
        stepTexts.reserve(translation.steps.size());
        for (const Step& step : translation.steps)
            stepTexts.emplace_back(step.kind == Step::Kind::Sql ? step.sql : QString());
    }
};

// A template's statement run with each text's values bound to its kept prepared statement: the
// statement is neither written out with the values nor read again for them.
struct PlannedValue {
    std::optional<std::size_t> literal;  // the text's literal bound here; without one, `constant`
    bool date = false;                   // brought to the stored form when written as a date
    BoundValue constant;
};
struct PlannedStep {
    Step::Kind kind = Step::Kind::Sql;
    HashedText sql{QString()};  // the statement's shape when `bound`, else the statement as it stands
    bool bound = false;
    std::vector<PlannedValue> values;
    // The kept statement of `sql` as last found, while the kept statements are as they were then.
    mutable Prepared* kept = nullptr;
    mutable std::uint64_t keptGeneration = 0;
};
struct TemplatePlan {
    std::vector<PlannedStep> steps;
    std::vector<QString> attachedDatabases;
    StepsSummary summary;
    std::size_t values = 0;  // of all its steps
};

// A key's shared translation, and how its texts run once the key comes back.
struct KeptTemplate {
    std::shared_ptr<const sqlite::TranslationTemplate> shape;  // nullptr: the key's texts are translated one by one
    std::shared_ptr<const TemplatePlan> plan;                  // nullptr: each text is written out and run
    bool planTried = false;
};

// What a text runs: its translation, or its key's plan with the text's values in the order they are bound.
struct Work {
    std::shared_ptr<const KeptTranslation> kept;
    std::shared_ptr<const TemplatePlan> plan;
    std::vector<BoundValue> values;

    const StepsSummary& summary() const { return kept ? kept->summary : plan->summary; }
    const std::vector<QString>& attachedDatabases() const
    {
        return kept ? kept->translation.attachedDatabases : plan->attachedDatabases;
    }
};

class SqliteSession final : public ProviderSession {
public:
    SqliteSession(QString folder, QString database, std::unique_ptr<Database> db)
            : folder_(std::move(folder)), database_(std::move(database)), db_(std::move(db))
    {}

    ~SqliteSession() override
    {
        if (tranCount_ > 0) sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

    QString name() const override { return kProviderName; }

    // The text's translation, its other databases attached; a text that cannot be translated fails
    // as the server refuses a statement.
    Work translationOf(const QString& text, bool parameters)
    {
        Work work;
        try {
            refreshDateColumns();
            work = translated(text, parameters);
        } catch (const sqlite::TranslationError& e) {
            throw failureOf(providerError(rt::err::CommandError, 0, QStringLiteral("42000"), e.message));
        }
        for (const QString& other : work.attachedDatabases()) attach(other);
        return work;
    }

    std::vector<ResultSetPtr> execute(const QString& text, long& recordsAffected) override
    {
        std::vector<ResultSetPtr> results;
        executeInto(text, recordsAffected, results);
        return results;
    }

    void executeInto(const QString& text, long& recordsAffected, std::vector<ResultSetPtr>& results) override
    {
        results.clear();
        Work work = translationOf(text, false);
        // The values' list serves the next text, whatever the outcome.
        struct GiveBackValues {
            std::vector<BoundValue>& values;
            std::vector<BoundValue>& spare;
            GiveBackValues(std::vector<BoundValue>& v, std::vector<BoundValue>& s) : values(v), spare(s) {}
            GiveBackValues(const GiveBackValues&) = delete;
            GiveBackValues& operator=(const GiveBackValues&) = delete;
            ~GiveBackValues()
            {
                if (values.capacity() > spare.capacity()) spare = std::move(values);
            }
        } giveBack{work.values, spareValues_};
        const StepsSummary& summary = work.summary();
        BatchOutput out;
        out.results = std::move(results);
        if (summary.controlsTransactions) {
            failIfFileMoved();
        } else if (summary.writes) {
            failIfMovedBeforeWrite();
        }
        const int startLevel = tranCount_;
        const auto run = [&] {
            if (work.kept) {
                runSteps(work.kept->translation.steps, out, &work.kept->stepTexts);
            } else {
                runPlanned(*work.plan, work.values, out);
            }
        };
        try {
            if (summary.atomic()) {
                runAtomically(run);
            } else {
                run();
            }
        } catch (ProviderFailure&) {
            // A transaction that this batch began and left open is not left holding the write lock.
            if (startLevel == 0 && tranCount_ > 0) {
                rollbackQuietly();
                abandonedTransaction_ = true;
            }
            throw;
        }
        recordsAffected = out.affected;
        results = std::move(out.results);
    }

    std::vector<ResultSetPtr> executeWithParameters(const QString& text, const std::vector<rt::Variant>& parameters,
                                                    long& recordsAffected) override
    {
        const std::shared_ptr<const KeptTranslation> kept = translationOf(text, true).kept;
        const std::vector<sqlite::Step>& steps = kept->translation.steps;
        if (steps.size() != 1 || steps.front().kind != sqlite::Step::Kind::Sql)
            throw failureOf(
                providerError(rt::err::CommandError, 0, QStringLiteral("42000"),
                              QStringLiteral("Una instrucción con parámetros debe ser una sola instrucción")));
        const QString& sql = steps.front().sql;
        std::optional<Prepared> spare;
        Prepared& prepared = *statementFor(
            HashedText(sql), [&] { return prepare(sql); }, spare);
        prepared.boundFrom.reset();
        prepared.ownBound = false;
        sqlite3_stmt* stmt = prepared.statement.get();
        if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(parameters.size()))
            throw failureOf(providerError(rt::err::CommandError, 0, QStringLiteral("07001"),
                                          QStringLiteral("La instrucción espera %1 valores y recibió %2")
                                              .arg(sqlite3_bind_parameter_count(stmt))
                                              .arg(parameters.size())));
        for (std::size_t i = 0; i < parameters.size(); ++i) bindValue(stmt, static_cast<int>(i) + 1, parameters[i]);
        if (!sqlite3_stmt_readonly(stmt)) failIfMovedBeforeWrite();
        BatchOutput out;
        runPrepared(prepared, sql, out);
        recordsAffected = out.affected;
        return std::move(out.results);
    }

    // A bound value is stored as the same value written as a literal would be: column affinity turns a
    // number's text into the number, dates take the stored form.
    static void bindValue(sqlite3_stmt* stmt, int index, const rt::Variant& value)
    {
        const auto text = [&](const QString& t) {
            const QByteArray bytes = t.toUtf8();
            sqlite3_bind_text(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        };
        switch (value.kind()) {
        case rt::Variant::Kind::Empty:
        case rt::Variant::Kind::Null: sqlite3_bind_null(stmt, index); break;
        case rt::Variant::Kind::Boolean: sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0); break;
        case rt::Variant::Kind::Long: sqlite3_bind_int64(stmt, index, value.toLong()); break;
        case rt::Variant::Kind::Double: sqlite3_bind_double(stmt, index, value.toDouble()); break;
        case rt::Variant::Kind::Currency: text(value.toCurrency().toString()); break;
        case rt::Variant::Kind::String: text(*value.stringIf()); break;
        case rt::Variant::Kind::Date: text(sqlite::formatStoredDateTime(value.toDate())); break;
        }
    }

    // The stored procedures the program calls on the server, answered with the statement that reads
    // the same rows from the embedded database.
    std::vector<ResultSetPtr> callProcedure(const QString& name, const std::vector<ProcedureArgument>& arguments,
                                            long& recordsAffected) override
    {
        const auto argument = [&](const QString& wanted) {
            for (const ProcedureArgument& a : arguments)
                if (a.name.compare(wanted, Qt::CaseInsensitive) == 0) return procedureArgumentLiteral(a);
            throw failureOf(providerError(rt::err::CommandError, 201, QStringLiteral("42000"),
                                          QStringLiteral("Procedure or function '%1' expects parameter '%2', which "
                                                         "was not supplied.")
                                              .arg(name, wanted)));
        };
        if (name.compare(QLatin1String("sp1_getCfg"), Qt::CaseInsensitive) == 0)
            return execute(QStringLiteral("SELECT TOP 1 VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION "
                                          "WHERE CLAVE = ") +
                               argument(QStringLiteral("@Campo")) +
                               QStringLiteral(" ORDER BY CASE WHEN GRUPO = 'DATOS' THEN 0 ELSE 1 END"),
                           recordsAffected);
        throw failureOf(providerError(rt::err::CommandError, 2812, QStringLiteral("42000"),
                                      QStringLiteral("Could not find stored procedure '%1'.").arg(name)));
    }

    void beginTransaction() override
    {
        failIfFileMoved();
        abandonedTransaction_ = false;
        if (tranCount_ == 0) fileCheckedInTransaction_ = false;
        if (tranCount_ == 0) exec("BEGIN IMMEDIATE");
        ++tranCount_;
    }

    void commitTransaction() override
    {
        if (tranCount_ == 0)
            throw failureOf(providerError(rt::err::CommandError, 3902, QStringLiteral("25000"),
                                          QStringLiteral("The COMMIT TRANSACTION request has no corresponding "
                                                         "BEGIN TRANSACTION.")));
        if (tranCount_ == 1) {
            // Writes that skipped the per-statement check must not be committed into a moved file.
            if (fileCheckedInTransaction_) failIfFileMoved();
            fileCheckedInTransaction_ = false;
            exec("COMMIT");
        }
        --tranCount_;
    }

    void rollbackTransaction() override
    {
        // The ROLLBACK a caller sends after its failed transaction batch: that transaction is undone already.
        if (tranCount_ == 0 && std::exchange(abandonedTransaction_, false)) return;
        if (tranCount_ == 0)
            throw failureOf(providerError(rt::err::CommandError, 3903, QStringLiteral("25000"),
                                          QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding "
                                                         "BEGIN TRANSACTION.")));
        tranCount_ = 0;
        fileCheckedInTransaction_ = false;
        exec("ROLLBACK");
    }

    ResultSetPtr schema(SchemaEnum schema, const std::vector<rt::Variant>& restrictions) override;

    void setCommandTimeout(int seconds) override
    {
        // A command time-out of 0 waits without limit, as on the server; a day stands for that.
        const int ms = seconds > 0 ? seconds * 1000 : 24 * 3600 * 1000;
        sqlite3_busy_timeout(db_->handle(), ms);
    }

    void setIsolationLevel(IsolationLevelEnum level) override
    {
        exec(level == adXactReadUncommitted ? "PRAGMA read_uncommitted=1" : "PRAGMA read_uncommitted=0");
    }

    void setDefaultDatabase(const QString& database) override
    {
        if (database.compare(database_, Qt::CaseInsensitive) == 0 || database.trimmed().isEmpty()) return;
        const auto file = findDatabaseFile(folder_, database);
        if (!file) throw failureOf(noSuchDatabase(database));
        if (tranCount_ > 0)
            throw failureOf(providerError(rt::err::CommandError, 574, QStringLiteral("42000"),
                                          QStringLiteral("USE statement is not allowed inside a transaction.")));
        forgetPrepared();
        db_ = openFile(*file);
        database_ = database;
        attached_.clear();
        schemaVersion_ = -1;
    }

    QString defaultDatabase() const override { return database_; }

    static std::unique_ptr<Database> openFile(const QString& path)
    {
        try {
            return std::make_unique<Database>(path, false);  // with the default busy time-out
        } catch (const rt::RuntimeError& e) {
            // Refused as the server refuses a database it cannot open, with what the file's trouble is.
            throw failureOf(cannotOpenDatabase(e.Description));
        }
    }

private:
    static Error noSuchDatabase(const QString& name)
    {
        return providerError(rt::err::CommandError, 911, QStringLiteral("42000"),
                             QStringLiteral("Database '%1' does not exist. Make sure that the name is entered "
                                            "correctly.")
                                 .arg(name));
    }

    // `file`: the database file the failure concerns, when not the main one.
    ProviderFailure currentFailure(int code, const QString& sql, const QString& file = {})
    {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_->handle()));
        // SQLite ends a transaction itself on some errors; keep the count true to the handle.
        if (tranCount_ > 0 && sqlite3_get_autocommit(db_->handle())) {
            tranCount_ = 0;
            abandonedTransaction_ = true;
        }
        Error error = mapSqliteError(code, message, sql);
        // A failure of the file itself is told in the clerk's words; its number stays the server's.
        const QString told = sqlite::fileFailureText(code, file.isEmpty() ? mainFile() : file);
        if (!told.isEmpty()) error.Description = told;
        return failureOf(std::move(error));
    }

    QString mainFile() const { return QString::fromUtf8(sqlite3_db_filename(db_->handle(), "main")); }

    // The names of the date-time columns of the open databases (tables and views), read again only
    // when a schema changed. The translator turns a date-like literal into the stored form only
    // where it meets one of them.
    void refreshDateColumns()
    {
        // The pager's data version moves with every change this handle has seen, its own and other
        // connections'; while it stands still no schema changed and no statement needs to be sent.
        unsigned dataVersion = 0;
        const bool knowsVersion =
            sqlite3_file_control(db_->handle(), "main", SQLITE_FCNTL_DATA_VERSION, &dataVersion) == SQLITE_OK;
        if (knowsVersion && schemaVersion_ >= 0 && dataVersion == dataVersion_ &&
            attached_.size() == dateColumnsAttached_)
            return;
        dataVersion_ = dataVersion;
        int version = 0;
        {
            if (!schemaVersionQuery_) {
                sqlite3_stmt* raw = nullptr;
                if (sqlite3_prepare_v2(db_->handle(), "PRAGMA main.schema_version", -1, &raw, nullptr) != SQLITE_OK)
                    return;
                schemaVersionQuery_.reset(raw);
            }
            sqlite3_stmt* stmt = schemaVersionQuery_.get();
            if (sqlite3_step(stmt) == SQLITE_ROW) version = sqlite3_column_int(stmt, 0);
            sqlite3_reset(stmt);
        }
        if (version == schemaVersion_ && attached_.size() == dateColumnsAttached_) return;
        translations_.clear();
        parameterTranslations_.clear();
        forgetTemplates();
        seenKeys_.clear();
        refusedShapes_.clear();
        dateColumns_.clear();
        for (const auto& [catalog, alias] : catalogs()) {
            (void)catalog;
            const QString sql = QStringLiteral("SELECT DISTINCT upper(p.name) FROM \"%1\".sqlite_master AS m, "
                                               "pragma_table_info(m.name, '%1') AS p "
                                               "WHERE m.type IN ('table', 'view') AND (upper(p.type) LIKE '%DATE%' OR "
                                               "upper(p.type) LIKE '%TIME%')")
                                    .arg(alias);
            const QByteArray bytes = sql.toUtf8();
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v2(db_->handle(), bytes.constData(), static_cast<int>(bytes.size()), &raw, nullptr) !=
                SQLITE_OK)
                continue;
            const Statement stmt(raw);
            while (sqlite3_step(stmt.get()) == SQLITE_ROW)
                dateColumns_.insert(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0))));
        }
        schemaVersion_ = version;
        dateColumnsAttached_ = attached_.size();
    }

    // A file deleted or replaced while open keeps taking writes into the unlinked copy, which nobody
    // will read again: a write is refused instead of being reported as saved.
    void failIfFileMoved()
    {
        int moved = 0;
        if (sqlite3_file_control(db_->handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved) return;
        throw failureOf(providerError(
            rt::err::CommandError, 0, QStringLiteral("HY000"),
            QStringLiteral("El archivo de la base de datos %1 fue borrado o reemplazado mientras estaba abierto: "
                           "no se grabó nada. Vuelva a abrir la conexión.")
                .arg(database_)));
    }

    // Inside a transaction the file is checked at its first write and again at its commit, not at
    // every row a loop writes.
    void failIfMovedBeforeWrite()
    {
        if (tranCount_ > 0 && fileCheckedInTransaction_) return;
        failIfFileMoved();
        fileCheckedInTransaction_ = tranCount_ > 0;
    }

    void exec(const char* sql)
    {
        const int rc = sqlite3_exec(db_->handle(), sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw currentFailure(sqlite3_extended_errcode(db_->handle()), QString::fromLatin1(sql));
    }

    void rollbackQuietly()
    {
        sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        tranCount_ = 0;
    }

    void attach(const QString& name)
    {
        const QString schemaName = name.toLower();
        if (attached_.count(schemaName) || schemaName.compare(database_, Qt::CaseInsensitive) == 0) return;
        const auto file = findDatabaseFile(folder_, name);
        if (!file) throw failureOf(noSuchDatabase(name));
        // Only an existing database is attached: an empty file would take the writes meant for one.
        if (sqlite::checkDatabaseFile(*file) != SQLITE_OK)
            throw failureOf(
                providerError(rt::err::CommandError, 0, QStringLiteral("42000"), sqlite::refusedFileText(*file)));
        Statement stmt = prepare(QStringLiteral("ATTACH DATABASE ?1 AS ?2"));
        const QByteArray path = file->toUtf8();
        const QByteArray alias = schemaName.toUtf8();
        sqlite3_bind_text(stmt.get(), 1, path.constData(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt.get(), 2, alias.constData(), static_cast<int>(alias.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_DONE)
            throw currentFailure(sqlite3_extended_errcode(db_->handle()), QStringLiteral("ATTACH"), *file);
        attached_.insert(schemaName);
        attachedNames_.push_back(QFileInfo(*file).completeBaseName());
    }

    Statement prepare(const QString& sql)
    {
        observeCompile(sql);
        const QByteArray bytes = sql.toUtf8();
        sqlite3_stmt* raw = nullptr;
        const int rc =
            sqlite3_prepare_v2(db_->handle(), bytes.constData(), static_cast<int>(bytes.size()), &raw, nullptr);
        Statement stmt(raw);
        if (rc != SQLITE_OK) throw currentFailure(sqlite3_extended_errcode(db_->handle()), sql);
        return stmt;
    }

    template <typename Run>
    void runAtomically(const Run& run)
    {
        const bool outer = tranCount_ == 0;
        exec(outer ? "BEGIN IMMEDIATE" : "SAVEPOINT tsql_batch");
        try {
            run();
        } catch (ProviderFailure&) {
            if (outer) {
                sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            } else if (!sqlite3_get_autocommit(db_->handle())) {
                sqlite3_exec(db_->handle(), "ROLLBACK TO tsql_batch; RELEASE tsql_batch", nullptr, nullptr, nullptr);
            }
            throw;
        }
        exec(outer ? "COMMIT" : "RELEASE tsql_batch");
    }

    // `texts`, when given, holds each step's statement already hashed.
    void runSteps(const std::vector<Step>& steps, BatchOutput& out, const std::vector<HashedText>* texts = nullptr)
    {
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Step& step = steps[k];
            switch (step.kind) {
            case Step::Kind::Sql: runSql(texts ? (*texts)[k] : HashedText(step.sql), out); break;
            case Step::Kind::Conditional:
                runSteps(rowExists(step.sql) != step.negate ? step.thenSteps : step.elseSteps, out);
                break;
            default: runControl(step.kind); break;
            }
        }
    }

    // A step that runs no statement of its own.
    void runControl(Step::Kind kind)
    {
        switch (kind) {
        case Step::Kind::BeginTransaction: beginTransaction(); break;
        case Step::Kind::CommitTransaction: commitTransaction(); break;
        case Step::Kind::RollbackTransaction: rollbackTransaction(); break;
        default: break;
        }
    }

    // A template's statements with a text's values bound in order.
    void runPlanned(const TemplatePlan& plan, const std::vector<BoundValue>& values, BatchOutput& out)
    {
        std::size_t next = 0;
        for (const PlannedStep& step : plan.steps) {
            if (step.kind != Step::Kind::Sql) {
                runControl(step.kind);
            } else if (!step.bound) {
                runSql(step.sql, out);
            } else {
                runBound(step, values.data() + next, out);
                next += step.values.size();
            }
        }
    }

    void runBound(const PlannedStep& step, const BoundValue* values, BatchOutput& out)
    {
        std::optional<Prepared> spare;
        Prepared* prepared = step.keptGeneration == keptGeneration_ ? step.kept : nullptr;
        if (!prepared || prepared->running) {
            prepared = statementFor(
                step.sql, [&] { return prepare(step.sql.text); }, spare);
            if (!spare) {
                step.kept = prepared;
                step.keptGeneration = keptGeneration_;
            }
        }
        bindOwnValues(*prepared, values, step.values.size());
        runPrepared(*prepared, step.sql.text, out);
    }

    // The values bound where the statement keeps them; those bound already need no binding again.
    static void bindOwnValues(Prepared& prepared, const BoundValue* values, std::size_t count)
    {
        sqlite3_stmt* const stmt = prepared.statement.get();
        if (!prepared.ownBound || prepared.ownValues.size() != count) {
            prepared.boundFrom.reset();
            prepared.ownValues.assign(values, values + count);
            for (std::size_t k = 0; k < count; ++k) bindLiteral(stmt, static_cast<int>(k) + 1, prepared.ownValues[k]);
            prepared.ownBound = true;
            return;
        }
        for (std::size_t k = 0; k < count; ++k) {
            if (sameValue(prepared.ownValues[k], values[k])) continue;
            prepared.ownValues[k] = values[k];  // a text may move: bound again from where it now stands
            bindLiteral(stmt, static_cast<int>(k) + 1, prepared.ownValues[k]);
        }
    }

    bool rowExists(const QString& select)
    {
        Statement stmt = prepare(select);
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw currentFailure(rc, select);
    }

    // A declared column type read once: the same few types come back with every statement.
    Column declaredColumn(const char* declared)
    {
        if (!declared) return {};
        const std::string_view key(declared);
        if (const auto kept = declaredTypes_.find(key); kept != declaredTypes_.end()) return kept->second;
        const Column c = columnFromDeclaredType(declared);
        declaredTypes_.emplace(std::string(key), c);
        return c;
    }

    // The T-SQL text as SQLite statements. The same text comes back often (configuration, booklet and
    // numbering reads), so its translation is kept until a schema changes, which may change it.
    // Texts that differ only in their literals' values (a row per piece of a posting) share one
    // translation, made from the first of them, and only the values are written into it. A key with
    // such a translation is looked for first: the texts of a loop differ from one another, so a lookup
    // of the whole text would miss on nearly every one of them.
    Work translated(const QString& text, bool parameters)
    {
        auto& kepts = parameters ? parameterTranslations_ : translations_;
        std::optional<sqlite::TextLiterals> literals;
        if (!parameters && translationTemplates().load(std::memory_order_relaxed)) {
            if (std::optional<Work> work = fromRecentTemplate(text)) return std::move(*work);
            literals = sqlite::literalsOf(text);
        }
        std::optional<HashedText> key;
        if (literals) {
            if (KeptTemplate* recent = recentTemplate(literals->key)) return fromTemplate(*recent, *literals);
            key.emplace(literals->key);
            if (const auto found = templates_.find(*key); found != templates_.end() && found->second->shape) {
                rememberTemplate(found->first.text, found->second);
                return fromTemplate(*found->second, *literals);
            }
        }
        HashedText whole(text);
        if (const auto found = kepts.find(whole); found != kepts.end()) return Work{found->second, nullptr, {}};
        sqlite::TranslatorContext context{
            database_, [this](const QString& column) { return dateColumns_.count(column.toUpper()) > 0; }};
        context.parameters = parameters;
        auto kept = std::make_shared<const KeptTranslation>(sqlite::translate(text, context));
        // A key's translation is made when the key comes back: a text met once costs no more than before.
        if (key && !templates_.count(*key)) {
            if (seenKeys_.count(*key)) {
                if (templates_.size() >= kKeptTemplates) forgetTemplates();
                auto entry = std::make_shared<KeptTemplate>();
                entry->shape = sqlite::templateOf(text, *literals, context, kept->translation);
                templates_.emplace(*key, std::move(entry));
                seenKeys_.erase(*key);
            } else {
                if (seenKeys_.size() >= kKeptTemplates) seenKeys_.clear();
                seenKeys_.insert(*key);
            }
        }
        if (kepts.size() >= kKeptTexts) kepts.clear();
        kepts.emplace(std::move(whole), kept);
        return Work{std::move(kept), nullptr, {}};
    }

    // A loop sends texts of a few keys in turn, each mostly followed by the same one. A text is read
    // against the keys met last where they stand, which costs less than scanning it for its key and
    // looking that up; the key that followed the last one the time before is tried first.
    std::optional<Work> fromRecentTemplate(const QString& text)
    {
        const std::size_t count = recentTemplates_.size();
        const std::size_t predicted = recentTemplates_[lastRecent_].followedBy;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t index = (predicted + k) % count;
            const RecentTemplate& recent = recentTemplates_[index];
            if (!recent.kept) continue;
            if (std::optional<sqlite::TextLiterals> literals = sqlite::literalsWithKey(text, recent.pattern)) {
                usedRecent(index);
                return fromTemplate(*recent.kept, *literals);
            }
        }
        return std::nullopt;
    }

    KeptTemplate* recentTemplate(const QString& key)
    {
        for (std::size_t index = 0; index < recentTemplates_.size(); ++index) {
            const RecentTemplate& recent = recentTemplates_[index];
            if (recent.kept && recent.pattern.key == key) {
                usedRecent(index);
                return recent.kept.get();
            }
        }
        return nullptr;
    }

    void usedRecent(std::size_t index)
    {
        recentTemplates_[lastRecent_].followedBy = index;
        lastRecent_ = index;
    }

    void rememberTemplate(const QString& key, std::shared_ptr<KeptTemplate> kept)
    {
        recentTemplates_[nextRecent_] = RecentTemplate{sqlite::KeyPattern(key), std::move(kept), 0};
        usedRecent(nextRecent_);
        nextRecent_ = (nextRecent_ + 1) % recentTemplates_.size();
    }

    void forgetTemplates()
    {
        templates_.clear();
        recentTemplates_.fill({});
    }

    // A text of a known key: its values bound to the key's statements where they bind as the text's
    // own literals would, else the text written out from the template.
    Work fromTemplate(KeptTemplate& kept, const sqlite::TextLiterals& literals)
    {
        // The compile observer sees each statement as written; without binding each runs as written.
        const bool binding =
            literalBinding().load(std::memory_order_relaxed) && !compileObserver().set.load(std::memory_order_acquire);
        if (binding) {
            if (!kept.planTried) {
                kept.planTried = true;
                kept.plan = planOf(*kept.shape, literals);
            }
            if (kept.plan) {
                Work work{nullptr, kept.plan, std::exchange(spareValues_, {})};
                work.values.clear();
                if (plannedValues(*kept.plan, literals, work.values)) return work;
            }
        }
        return Work{std::make_shared<const KeptTranslation>(sqlite::instantiate(*kept.shape, literals)), nullptr, {}};
    }

    // The template's statements as shapes with their values' sources, worked out on the first text that
    // runs through them: each place's literal must be one value taken out where the text's own statement
    // takes it out, and each shape must prepare. nullptr where any is not so.
    std::shared_ptr<const TemplatePlan> planOf(const sqlite::TranslationTemplate& shape,
                                               const sqlite::TextLiterals& literals)
    {
        for (const QString& other : shape.attachedDatabases) attach(other);
        std::vector<PlannedStep> steps;
        std::vector<Step> counted;  // the steps as they count, with a stand-in for each value
        for (const sqlite::TemplateStep& step : shape.steps) {
            if (step.kind == Step::Kind::Conditional) return nullptr;
            PlannedStep planned;
            planned.kind = step.kind;
            if (step.kind == Step::Kind::Sql && !planStatement(step.sql, literals, planned)) return nullptr;
            Step forCount;
            forCount.kind = step.kind;
            forCount.sql = step.sql.pieces.empty() ? QString() : step.sql.pieces.front();
            for (std::size_t k = 1; k < step.sql.pieces.size(); ++k) forCount.sql += u'0' + step.sql.pieces[k];
            counted.push_back(std::move(forCount));
            steps.push_back(std::move(planned));
        }
        std::size_t values = 0;
        for (const PlannedStep& step : steps) values += step.values.size();
        return std::make_shared<const TemplatePlan>(
            TemplatePlan{std::move(steps), shape.attachedDatabases, StepsSummary(counted), values});
    }

    bool planStatement(const sqlite::TemplateText& text, const sqlite::TextLiterals& literals, PlannedStep& planned)
    {
        if (text.places.empty()) {
            planned.sql = HashedText(text.pieces.empty() ? QString() : text.pieces.front());
            return true;
        }
        // The statement as the first text writes it, and where each place's literal stands in it.
        std::string sample = text.pieces.front().toStdString();
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        for (std::size_t k = 0; k < text.places.size(); ++k) {
            const sqlite::TemplateText::Place& place = text.places[k];
            const sqlite::TextLiterals::Literal& literal = literals.literals[place.literal];
            const std::size_t begin = sample.size();
            const std::string value = sqlite::placeValue(literal, place.date).toStdString();
            if (literal.string) {
                sample += '\'';
                for (const char c : value) sample.append(c == '\'' ? 2 : 1, c);
                sample += '\'';
            } else {
                sample += value;
            }
            spans.emplace_back(begin, sample.size());
            sample += text.pieces[k + 1].toStdString();
        }
        std::optional<sqlite::LiteralShape> shape = sqlite::literalShapeOf(sample);
        if (!shape) return false;
        std::size_t next = 0;  // the first place not met yet
        for (sqlite::Literal& literal : shape->literals) {
            PlannedValue value;
            if (next < spans.size() && literal.begin == spans[next].first && literal.end == spans[next].second) {
                value.literal = text.places[next].literal;
                value.date = text.places[next].date;
                ++next;
            } else if (next < spans.size() && literal.end > spans[next].first) {
                return false;  // the place's literal is not taken out whole
            } else {
                std::optional<BoundValue> constant = boundValueOf(std::move(literal));
                if (!constant) return false;
                value.constant = std::move(*constant);
            }
            planned.values.push_back(std::move(value));
        }
        if (next != spans.size()) return false;
        planned.sql = HashedText(QString::fromStdString(shape->text));
        planned.bound = true;
        if (prepared_.count(planned.sql)) return true;
        if (refusedShapes_.count(planned.sql)) return false;
        Statement stmt = prepareShape(planned.sql.text, planned.values.size());
        if (!stmt) {
            if (refusedShapes_.size() >= kRefusedShapes) refusedShapes_.clear();
            refusedShapes_.insert(planned.sql);
            return false;
        }
        makeRoomForStatement();
        prepared_.emplace(planned.sql, Prepared(std::move(stmt)));
        return true;
    }

    // The values of a text of the plan's key in the order they are bound; false where one of its
    // numbers would not be taken out of its statement as the first text's was (it then runs as written).
    bool plannedValues(const TemplatePlan& plan, const sqlite::TextLiterals& literals, std::vector<BoundValue>& out)
    {
        out.reserve(plan.values);
        for (const PlannedStep& step : plan.steps) {
            for (const PlannedValue& value : step.values) {
                if (!value.literal) {
                    out.push_back(value.constant);
                    continue;
                }
                const sqlite::TextLiterals::Literal& literal = literals.literals[*value.literal];
                if (literal.string) {
                    // Written where it is kept; only a date place can differ from the literal's text.
                    out.emplace_back().text = utf8Of(value.date ? sqlite::placeValue(literal, true) : literal.text);
                    continue;
                }
                // A number starting with its point reads apart from what stands before it only in some places.
                if (literal.text.startsWith(u'.')) return false;
                std::optional<sqlite::Literal> number = sqlite::plainNumber(utf8Of(literal.text));
                if (!number) return false;
                std::optional<BoundValue> bound = boundValueOf(std::move(*number));
                if (!bound) return false;
                out.push_back(std::move(*bound));
            }
        }
        return true;
    }

    // A literal as it is bound: a decimal read as SQLite reads it.
    std::optional<BoundValue> boundValueOf(sqlite::Literal literal)
    {
        BoundValue value{literal.kind, literal.integer, 0.0, std::move(literal.text)};
        if (value.kind == sqlite::Literal::Kind::Real) {
            const std::optional<double> real = realOf(value.text);
            if (!real) return std::nullopt;
            value.real = *real;
        }
        return value;
    }

    // Statements of one SQLite statement each are kept prepared and run again when the same text comes
    // back, as a hand-written program keeps its statements; SQLite prepares one again by itself when the
    // schema it was prepared against changed.
    void forgetPrepared()
    {
        prepared_.clear();
        ++keptGeneration_;
        schemaVersionQuery_.reset();
        realCast_.reset();
        refusedShapes_.clear();
    }

    static bool onlyBlanks(const char* from, const char* end)
    {
        for (; from < end; ++from)
            if (!std::isspace(static_cast<unsigned char>(*from)) && *from != ';') return false;
        return true;
    }

    // The kept statements but those running, when there are as many as are kept.
    void makeRoomForStatement()
    {
        if (prepared_.size() < kKeptTexts) return;
        for (auto it = prepared_.begin(); it != prepared_.end();)
            it = it->second.running ? std::next(it) : prepared_.erase(it);
        ++keptGeneration_;
    }

    // The kept statement of `key`, made by `make` and kept when there is none; nullptr when `make`
    // gives none. A statement running is not run again from inside its run: the same text met
    // meanwhile runs on a statement of its own, held by `spare` and not kept.
    template <typename Make>
    Prepared* statementFor(const HashedText& key, const Make& make, std::optional<Prepared>& spare)
    {
        auto found = prepared_.find(key);
        if (found != prepared_.end() && !found->second.running) return &found->second;
        Statement stmt = make();
        if (!stmt) return nullptr;
        return keep(key, std::move(stmt), spare);
    }

    // A statement just prepared for `key`, kept unless the kept one is running.
    Prepared* keep(const HashedText& key, Statement stmt, std::optional<Prepared>& spare)
    {
        if (prepared_.find(key) == prepared_.end()) {
            makeRoomForStatement();
            return &prepared_.emplace(key, Prepared(std::move(stmt))).first->second;
        }
        spare.emplace(std::move(stmt));
        return &*spare;
    }

    // Runs a kept statement where it is kept, and resets it whatever the outcome.
    void runPrepared(Prepared& prepared, const QString& sql, BatchOutput& out)
    {
        struct Running {
            Prepared& prepared;
            explicit Running(Prepared& p) : prepared(p) { prepared.running = true; }
            Running(const Running&) = delete;
            Running& operator=(const Running&) = delete;
            ~Running()
            {
                sqlite3_reset(prepared.statement.get());
                prepared.running = false;
            }
        } running{prepared};
        runStatement(prepared.statement.get(), sql, out, &prepared.shape);
    }

    void runSql(const HashedText& text, BatchOutput& out)
    {
        const QString& sql = text.text;
        observeCompile(sql);
        const bool binding = literalBinding().load(std::memory_order_relaxed);
        // A text met lately: its shape and values are known.
        if (binding) {
            if (const auto known = shapedTexts_.find(text); known != shapedTexts_.end()) {
                const std::shared_ptr<const ShapedText> shaped = known->second;
                if (runShaped(shaped, sql, out)) return;
                shapedTexts_.erase(text);
            }
        }
        if (auto kept = prepared_.find(text); kept != prepared_.end() && !kept->second.running) {
            runPrepared(kept->second, sql, out);
            return;
        }
        const QByteArray bytes = sql.toUtf8();
        if (binding) {
            if (std::shared_ptr<const ShapedText> shaped = shapeOf(bytes)) {
                if (runShaped(shaped, sql, out)) {
                    if (shapedTexts_.size() >= kKeptTexts) shapedTexts_.clear();
                    shapedTexts_.emplace(text, std::move(shaped));
                    return;
                }
            }
        }
        const char* tail = bytes.constData();
        const char* const end = tail + bytes.size();
        while (tail < end) {
            sqlite3_stmt* raw = nullptr;
            const char* next = nullptr;
            const int rc = sqlite3_prepare_v2(db_->handle(), tail, static_cast<int>(end - tail), &raw, &next);
            Statement stmt(raw);
            const QString statementText = QString::fromUtf8(tail, static_cast<qsizetype>((next ? next : end) - tail));
            if (rc != SQLITE_OK) throw currentFailure(sqlite3_extended_errcode(db_->handle()), statementText);
            // A text SQLite stops reading early (a NUL, which the translator refuses) would otherwise be
            // prepared again forever.
            const bool stuck = !next || next <= tail;
            const bool whole = tail == bytes.constData() && !stuck && onlyBlanks(next, end);
            tail = stuck ? end : next;
            if (stmt && whole) {
                std::optional<Prepared> spare;
                runPrepared(*keep(text, std::move(stmt), spare), statementText, out);
                return;
            }
            if (stmt) runStatement(stmt.get(), statementText, out);
        }
    }

    // The statement's shape with its values ready to bind (decimals read as SQLite reads them), or
    // nothing when it has none or its shape is known not to run as the statement.
    std::shared_ptr<const ShapedText> shapeOf(const QByteArray& bytes)
    {
        std::optional<sqlite::LiteralShape> shape =
            sqlite::literalShapeOf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!shape) return nullptr;
        auto shaped = std::make_shared<ShapedText>(ShapedText{HashedText(QString::fromStdString(shape->text)), {}});
        if (refusedShapes_.count(shaped->key)) return nullptr;
        shaped->values.reserve(shape->literals.size());
        for (sqlite::Literal& literal : shape->literals) {
            std::optional<BoundValue> value = boundValueOf(std::move(literal));
            if (!value) return nullptr;
            shaped->values.push_back(std::move(*value));
        }
        return shaped;
    }

    // Runs the statement as its shape with its values bound, preparing the shape once. False when the
    // shape does not run as the statement would: the statement then runs as written.
    bool runShaped(const std::shared_ptr<const ShapedText>& shaped, const QString& sql, BatchOutput& out)
    {
        std::optional<Prepared> spare;
        Prepared* const kept = statementFor(
            shaped->key, [&] { return prepareShape(shaped->key.text, shaped->values.size()); }, spare);
        if (!kept) {
            if (refusedShapes_.size() >= kRefusedShapes) refusedShapes_.clear();
            refusedShapes_.insert(shaped->key);
            return false;
        }
        Prepared& prepared = *kept;
        // `boundFrom` holds the bound texts for as long as they stay bound.
        if (prepared.boundFrom != shaped) {
            int index = 1;
            for (const BoundValue& value : shaped->values) bindLiteral(prepared.statement.get(), index++, value);
            prepared.boundFrom = shaped;
            prepared.ownBound = false;
        }
        runPrepared(prepared, sql, out);
        return true;
    }

    // The shape prepared, or nothing when it would not run as the statement: it does not prepare (a
    // value where SQLite wants a literal), it holds parameters other than the literals taken out, or a
    // result column is named after an expression that held a literal.
    Statement prepareShape(const QString& shape, std::size_t values)
    {
        const QByteArray text = shape.toUtf8();
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db_->handle(), text.constData(), static_cast<int>(text.size()), &raw, &tail);
        Statement stmt(raw);
        if (rc != SQLITE_OK || !stmt || !onlyBlanks(tail, text.constData() + text.size()) ||
            sqlite3_bind_parameter_count(raw) != static_cast<int>(values))
            return nullptr;
        for (int i = 0, columns = sqlite3_column_count(raw); i < columns; ++i) {
            const char* name = sqlite3_column_name(raw, i);
            if (name && std::strchr(name, '?')) return nullptr;
        }
        return stmt;
    }

    // A text is bound where it stands, not copied: the caller keeps `value` until the statement has run
    // and lets go of it, or holds it for as long as it stays bound.
    static void bindLiteral(sqlite3_stmt* stmt, int index, const BoundValue& value)
    {
        switch (value.kind) {
        case sqlite::Literal::Kind::Integer: sqlite3_bind_int64(stmt, index, value.integer); break;
        case sqlite::Literal::Kind::Real: sqlite3_bind_double(stmt, index, value.real); break;
        case sqlite::Literal::Kind::Text:
            sqlite3_bind_text(stmt, index, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
            break;
        }
    }

    // A decimal literal's number as SQLite reads the literal: its own conversion, to the last bit.
    std::optional<double> realOf(const std::string& digits)
    {
        if (!realCast_) {
            sqlite3_stmt* raw = nullptr;
            sqlite3_prepare_v2(db_->handle(), "SELECT CAST(?1 AS REAL)", -1, &raw, nullptr);
            realCast_.reset(raw);
            if (!realCast_) return std::nullopt;
        }
        sqlite3_stmt* stmt = realCast_.get();
        sqlite3_bind_text(stmt, 1, digits.data(), static_cast<int>(digits.size()), SQLITE_STATIC);
        std::optional<double> value;
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_double(stmt, 0);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return value;
    }

    static int preparationsOf(sqlite3_stmt* stmt) { return sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0); }

    std::shared_ptr<const Shape> describe(sqlite3_stmt* stmt, int columns)
    {
        auto shape = std::make_shared<Shape>();
        auto empty = std::make_shared<ResultSet>();
        const auto count = static_cast<std::size_t>(columns);
        empty->fields.reserve(count);
        shape->plan.reserve(count);
        for (int i = 0; i < columns; ++i) {
            const Column c = declaredColumn(sqlite3_column_decltype(stmt, i));
            shape->plan.push_back(c);
            shape->undeclared += c.reader == Reader::Undeclared ? 1 : 0;
            empty->fields.push_back(FieldInfo{QString::fromUtf8(sqlite3_column_name(stmt, i)), c.type, c.size});
            empty->setReading(i, readingOf(c.reader));
        }
        empty->buildIndex();
        shape->empty = std::move(empty);
        shape->preparations = preparationsOf(stmt);
        return shape;
    }

    void runStatement(sqlite3_stmt* stmt, const QString& text, BatchOutput& out,
                      std::shared_ptr<const Shape>* keptShape = nullptr)
    {
        clearUpperVectorState();
        // The columns are read after the first step: a statement that SQLite had to prepare again
        // (its schema changed) describes its new columns only from then on.
        int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw currentFailure(sqlite3_extended_errcode(db_->handle()), text);
        const int columns = sqlite3_column_count(stmt);
        std::shared_ptr<ResultSet> result;
        std::shared_ptr<const Shape> shape;
        std::vector<bool> undecided;  // columns without a declared type not typed yet
        int undecidedCount = 0;
        if (columns > 0) {
            if (keptShape && *keptShape && (*keptShape)->preparations == preparationsOf(stmt) &&
                (*keptShape)->plan.size() == static_cast<std::size_t>(columns)) {
                shape = *keptShape;
            } else {
                shape = describe(stmt, columns);
                if (keptShape) *keptShape = shape;
            }
            undecidedCount = shape->undeclared;
            if (undecidedCount > 0 && rc == SQLITE_ROW)
                for (const Column& c : shape->plan) undecided.push_back(c.reader == Reader::Undeclared);
        }
        long rows = 0;
        // Most runs find no row: they hand out the shape's own empty result, and only a run with rows
        // makes a result of its own.
        if (columns > 0 && rc == SQLITE_ROW) result = std::make_shared<ResultSet>(*shape->empty);
        for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
            if (undecidedCount > 0) typeUndecidedColumns(stmt, *result, undecided, undecidedCount);
            for (int i = 0; i < columns; ++i)
                appendCell(*result, stmt, i, shape->plan[static_cast<std::size_t>(i)].reader);
            ++rows;
        }
        if (rc != SQLITE_DONE) throw currentFailure(sqlite3_extended_errcode(db_->handle()), text);
        if (result) {
            result->rowCount = rows;
            out.results.push_back(std::move(result));
        } else if (columns > 0) {
            out.results.push_back(shape->empty);
        }
        if (columns == 0 && isDataStatement(stmt))
            out.affected = std::max(out.affected, 0L) + sqlite3_changes(db_->handle());
        // A table made or changed inside an open transaction moves no data version yet: its date
        // columns are read again before the next statement.
        if (columns == 0 && changesSchema(stmt)) schemaVersion_ = -1;
    }

    // Exactly 'YYYY-MM-DD HH:MM:SS', the form every date-time value takes in the database.
    static bool isStoredDateTimeCell(sqlite3_stmt* stmt, int col)
    {
        constexpr int storedLength = 19;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return sqlite3_column_bytes(stmt, col) == storedLength && sqlite::parseStoredDateTime(text, storedLength);
    }

    static void typeUndecidedColumns(sqlite3_stmt* stmt, ResultSet& result, std::vector<bool>& undecided,
                                     int& undecidedCount)
    {
        for (std::size_t col = 0; col < undecided.size(); ++col) {
            const int storage = sqlite3_column_type(stmt, static_cast<int>(col));
            if (!undecided[col] || storage == SQLITE_NULL) continue;
            Column c = columnFromStorage(storage);
            // A computed date-time (GETDATE(), DATEADD, CONVERT(datetime, ...)) comes back in the stored
            // form; the server types it as a date-time, so it reads as one.
            if (storage == SQLITE_TEXT && isStoredDateTimeCell(stmt, static_cast<int>(col))) {
                c = Column{Reader::Date, adDBTimeStamp, 16};
                result.setReading(static_cast<int>(col), CellReading::Date);
            }
            // The description is shared with the statement's other results: a column that keeps the type it
            // was described with (text, most computed columns) leaves it unshared.
            const FieldInfo& described = std::as_const(result.fields)[col];
            if (described.Type != c.type || described.DefinedSize != c.size) {
                result.fields[col].Type = c.type;
                result.fields[col].DefinedSize = c.size;
            }
            undecided[col] = false;
            --undecidedCount;
        }
    }

    ResultSetPtr tablesRowset(const std::vector<rt::Variant>& restrictions);
    ResultSetPtr columnsRowset(const std::vector<rt::Variant>& restrictions);
    std::vector<std::pair<QString, QString>> catalogs() const;  // (catalog name, schema alias)

    QString folder_;
    QString database_;
    std::unique_ptr<Database> db_;
    std::set<QString> attached_;          // lower-case schema names
    std::vector<QString> attachedNames_;  // their database names, as the files spell them
    int tranCount_ = 0;
    bool fileCheckedInTransaction_ = false;  // a write of the open transaction checked the file
    bool abandonedTransaction_ = false;
    std::set<QString> dateColumns_;  // upper-case names
    int schemaVersion_ = -1;
    std::size_t dateColumnsAttached_ = 0;  // a failure ended the open transaction; the caller's ROLLBACK finds none
    unsigned dataVersion_ = 0;
    static constexpr std::size_t kKeptTexts = 128;
    std::map<std::string, Column, std::less<>> declaredTypes_;
    // Keyed with their hashes kept: a lookup walks its bucket without hashing the texts it passes.
    std::unordered_map<HashedText, std::shared_ptr<const KeptTranslation>, StoredHash> translations_;
    std::unordered_map<HashedText, std::shared_ptr<const KeptTranslation>, StoredHash> parameterTranslations_;
    // Translations by their texts' keys, with the plans their texts run through.
    static constexpr std::size_t kKeptTemplates = 256;
    std::unordered_map<HashedText, std::shared_ptr<KeptTemplate>, StoredHash> templates_;
    std::unordered_set<HashedText, StoredHash> seenKeys_;  // keys met once, without a translation yet
    struct RecentTemplate {
        sqlite::KeyPattern pattern;
        std::shared_ptr<KeptTemplate> kept;  // of `templates_`
        std::size_t followedBy = 0;          // the entry of the text that came next the last time
    };
    std::array<RecentTemplate, 8> recentTemplates_;
    std::size_t nextRecent_ = 0;  // the entry replaced next
    std::size_t lastRecent_ = 0;  // the entry of the last text
    // The list a text's values were bound from, kept for the next text's.
    std::vector<BoundValue> spareValues_;
    // Declared after the handle, so they are finalized before it closes.
    KeptStatements prepared_;
    std::uint64_t keptGeneration_ = 1;  // moves whenever a kept statement is let go
    Statement schemaVersionQuery_;
    Statement realCast_;
    // Shapes that do not run as their statements; read again when a schema changes.
    static constexpr std::size_t kRefusedShapes = 1024;
    std::unordered_set<HashedText, StoredHash> refusedShapes_;
    // The shapes of the texts met lately, so a text that comes back is not read again.
    std::unordered_map<HashedText, std::shared_ptr<const ShapedText>, StoredHash> shapedTexts_;
};

// --- schema rowsets ----------------------------------------------------------------------------------

bool restrictionAllows(const std::vector<rt::Variant>& restrictions, std::size_t index, const QString& value)
{
    if (index >= restrictions.size()) return true;
    const rt::Variant& r = restrictions[index];
    if (r.isEmpty() || r.isNull()) return true;
    return r.text().trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0;
}

// The tables and views of one attached schema, by name, without SQLite's own.
QString tablesOf(const QString& alias)
{
    return QStringLiteral("SELECT name, type FROM \"%1\".sqlite_master WHERE type IN ('table','view') AND "
                          "substr(name, 1, 7) <> 'sqlite_' ORDER BY name")
        .arg(alias);
}

std::vector<std::pair<QString, QString>> SqliteSession::catalogs() const
{
    std::vector<std::pair<QString, QString>> out{{database_, QStringLiteral("main")}};
    for (const QString& name : attachedNames_) out.emplace_back(name, name.toLower());
    return out;
}

ResultSetPtr SqliteSession::tablesRowset(const std::vector<rt::Variant>& restrictions)
{
    auto rs = std::make_shared<ResultSet>();
    rs->fields = {{QStringLiteral("TABLE_CATALOG"), adVarWChar, 128},
                  {QStringLiteral("TABLE_SCHEMA"), adVarWChar, 128},
                  {QStringLiteral("TABLE_NAME"), adVarWChar, 128},
                  {QStringLiteral("TABLE_TYPE"), adVarWChar, 32}};
    const QString dbo = QStringLiteral("dbo");
    for (const auto& [catalog, alias] : catalogs()) {
        if (!restrictionAllows(restrictions, 0, catalog) || !restrictionAllows(restrictions, 1, dbo)) continue;
        Statement stmt = prepare(tablesOf(alias));
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const QString table = cellText(stmt.get(), 0);
            const QString type = cellText(stmt.get(), 1) == u"view" ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
            if (!restrictionAllows(restrictions, 2, table) || !restrictionAllows(restrictions, 3, type)) continue;
            for (const rt::Variant& value :
                 {rt::Variant(catalog), rt::Variant(dbo), rt::Variant(table), rt::Variant(type)})
                rs->appendValue(value);
            ++rs->rowCount;
        }
        if (rc != SQLITE_DONE) throw currentFailure(rc, QStringLiteral("sqlite_master"));
    }
    rs->buildIndex();
    return rs;
}

ResultSetPtr SqliteSession::columnsRowset(const std::vector<rt::Variant>& restrictions)
{
    auto rs = schemaColumnsRowset();
    const QString dbo = QStringLiteral("dbo");
    for (const auto& [catalog, alias] : catalogs()) {
        if (!restrictionAllows(restrictions, 0, catalog) || !restrictionAllows(restrictions, 1, dbo)) continue;
        Statement tables = prepare(tablesOf(alias));
        const QByteArray aliasBytes = alias.toUtf8();
        while (sqlite3_step(tables.get()) == SQLITE_ROW) {
            const QString table = cellText(tables.get(), 0);
            if (!restrictionAllows(restrictions, 2, table)) continue;
            Statement info = prepare(QStringLiteral("SELECT cid, name, type, \"notnull\", hidden FROM "
                                                    "pragma_table_xinfo(?1, ?2)"));
            const QByteArray tableBytes = table.toUtf8();
            sqlite3_bind_text(info.get(), 1, tableBytes.constData(), static_cast<int>(tableBytes.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(info.get(), 2, aliasBytes.constData(), static_cast<int>(aliasBytes.size()),
                              SQLITE_TRANSIENT);
            while (sqlite3_step(info.get()) == SQLITE_ROW) {
                if (sqlite3_column_int(info.get(), 4) == 1) continue;  // hidden columns of virtual tables
                const QString column = cellText(info.get(), 1);
                if (!restrictionAllows(restrictions, 3, column)) continue;
                const QByteArray declared = cellText(info.get(), 2).toUtf8();
                const Column c = columnFromDeclaredType(declared.constData());
                const bool textual = c.reader == Reader::Text;
                appendSchemaColumn(*rs, {rt::Variant(catalog), rt::Variant(dbo), table, column,
                                         sqlite3_column_int(info.get(), 0) + 1LL, c.type,
                                         textual ? std::optional<long long>(c.size) : std::nullopt,
                                         sqlite3_column_int(info.get(), 3) == 0});
            }
        }
    }
    rs->buildIndex();
    return rs;
}

ResultSetPtr SqliteSession::schema(SchemaEnum schema, const std::vector<rt::Variant>& restrictions)
{
    if (!restrictions.empty() && !restrictions[0].isEmpty() && !restrictions[0].isNull()) {
        const QString catalog = restrictions[0].text().trimmed();
        if (catalog.compare(database_, Qt::CaseInsensitive) != 0 && tranCount_ == 0 &&
            findDatabaseFile(folder_, catalog))
            attach(catalog);
    }
    switch (schema) {
    case adSchemaTables: return tablesRowset(restrictions);
    case adSchemaColumns: return columnsRowset(restrictions);
    }
    throw failureOf(providerError(rt::err::CommandError, 0, QStringLiteral("HYC00"),
                                  QStringLiteral("Object or data matching the name, range, or selection criteria "
                                                 "was not found within the scope of this operation.")));
}

}  // namespace

void sqlite::setLiteralBinding(bool on) { literalBinding().store(on, std::memory_order_relaxed); }

void sqlite::setTranslationTemplates(bool on) { translationTemplates().store(on, std::memory_order_relaxed); }

void sqlite::setCompileObserver(std::function<void(const QString&)> observer)
{
    CompileObserver& o = compileObserver();
    const std::lock_guard lock(o.mutex);
    o.observer = std::move(observer);
    o.set.store(static_cast<bool>(o.observer), std::memory_order_release);
}

std::unique_ptr<ProviderSession> openSqliteProvider(const ConnectionString& cs, int /*connectTimeoutSeconds*/)
{
    const QString folder = serverOf(cs).mid(static_cast<qsizetype>(sizeof("sqlite:") - 1));
    QString database = cs.value(QStringLiteral("Database"));
    if (database.isEmpty()) database = cs.value(QStringLiteral("Initial Catalog"));
    const auto file = findDatabaseFile(folder, database);
    if (!file) throw failureOf(cannotOpenDatabase(missingDatabaseText(folder, database)));
    return std::make_unique<SqliteSession>(folder, database, SqliteSession::openFile(*file));
}

}  // namespace ado
