// Databases reached through ODBC (Qt's QODBC driver): SQL Server through FreeTDS, Oracle through a
// configured DSN, and any ODBC driver named in the string.
#include "OdbcProvider.h"

#include "platform/data/Provider.h"
#include "platform/data/SchemaRowsets.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <array>
#include <atomic>
#include <dlfcn.h>
#include <memory>

namespace ado {

namespace {

using odbc::Diagnostic;
using odbc::Dialect;

// ODBC handle kinds, as the standard numbers them.
constexpr short kHandleDbc = 2;
// Statement handles are the kind failWith and failOnReadError read records from; connection
// handles serve failWithConnection.
constexpr short kHandleStmt = 3;

// Unpacks the native handle that Qt's driver or result exposes inside a QVariant. Anything not
// holding a void* yields null, which driverDiagnostics answers with no records.
void* handleIn(const QVariant& v)
{
    if (!v.isValid() || v.metaType() != QMetaType::fromType<void*>()) return nullptr;
    return *static_cast<void* const*>(v.constData());
}

// Qt keeps only the last record's native number and joins the texts, but SQL Server reports the
// real error first (2627) and "The statement has been terminated." (3621) after it. So the records
// are read from the driver manager Qt already loaded; when that is not possible, Qt's summary serves.
using GetDiagRecW = short (*)(short, void*, short, char16_t*, int*, char16_t*, short, short*);

// The driver manager stays loaded while Qt's driver is, so its entry point is looked up once.
GetDiagRecW diagnosticsEntry()
{
    static const GetDiagRecW entry = []() -> GetDiagRecW {
        // RTLD_NOLOAD finds the library only if it is already loaded, so this never loads a second
        // manager. When the library is not loaded, failures fall back to Qt's summary.
        void* const manager = dlopen("libodbc.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (manager == nullptr) return nullptr;
        const auto found = reinterpret_cast<GetDiagRecW>(dlsym(manager, "SQLGetDiagRecW"));
        // A library without the entry is released. When the entry is found, the handle stays open
        // so that the entry kept in the static stays callable.
        if (found == nullptr) dlclose(manager);
        return found;
    }();
    return entry;
}

std::vector<Diagnostic> driverDiagnostics(short handleType, void* handle)
{
    if (handle == nullptr) return {};
    const GetDiagRecW getDiagRec = diagnosticsEntry();
    if (getDiagRec == nullptr) return {};
    std::vector<Diagnostic> diagnostics;
    // Records are numbered from 1. Reading stops at the first call that neither succeeds nor
    // succeeds with info, which includes the end of the records, and never goes past 32.
    constexpr short kSuccess = 0, kSuccessWithInfo = 1, kMaxRecords = 32;
    for (short record = 1; record <= kMaxRecords; ++record) {
        std::array<char16_t, 6> state{};
        std::array<char16_t, 2048> message{};
        int native = 0;
        short length = 0;
        const short rc = getDiagRec(handleType, handle, record, state.data(), &native, message.data(),
                                    static_cast<short>(message.size()), &length);
        if (rc != kSuccess && rc != kSuccessWithInfo) break;
        // The reported length can exceed the buffer when a message was cut, so it is held to the
        // buffer's size less one for the terminator: a reported 4000 gives 2047.
        const qsizetype used = std::min<qsizetype>(length, static_cast<qsizetype>(message.size()) - 1);
        // The state is the five characters of SQLSTATE; the sixth slot holds the terminator.
        diagnostics.push_back({QString::fromUtf16(state.data(), 5), native, QString::fromUtf16(message.data(), used)});
    }
    return diagnostics;
}

Diagnostic fromQtError(const QSqlError& error, const QString& fallbackState)
{
    // Finds a state written in the text, such as "SQLSTATE=23000" or "SQLSTATE: 23000". Without
    // one, the caller's fallback is used, which is empty for statement and connection failures.
    static const QRegularExpression stateInText(QStringLiteral("SQLSTATE[\\s=:]*([0-9A-Z]{5})"));
    Diagnostic d;
    const auto match = stateInText.match(error.databaseText());
    d.sqlState = match.hasMatch() ? match.captured(1) : fallbackState;
    // Only the first of several ';'-joined native codes is kept. Text that is not a number gives
    // 0.
    d.nativeError = error.nativeErrorCode().section(QLatin1Char(';'), 0, 0).toLong();
    // The database's own text is preferred, and the driver's text serves when the database gave
    // none.
    d.message = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return d;
}

QString errorSourceFor(Dialect dialect)
{
    // Each dialect gets the OLE DB provider name used as the error source, and the generic ODBC
    // name covers every other dialect.
    switch (dialect) {
    case Dialect::SqlServer: return QStringLiteral("Microsoft OLE DB Provider for SQL Server");
    case Dialect::Oracle: return QStringLiteral("OraOLEDB");
    case Dialect::Generic: break;
    }
    return QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers");
}

QString bracketed(QString name)
{
    // Doubling each ']' keeps the name a single bracketed identifier: a]b becomes [a]]b].
    return QLatin1Char('[') + name.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

QString isolationStatement(int level)
{
    // Levels other than these four give no statement, and setIsolationLevel then leaves the level
    // unchanged.
    switch (level) {
    case adXactReadUncommitted: return QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    case adXactReadCommitted: return QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    case adXactRepeatableRead: return QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    case adXactSerializable: return QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE");
    default: return {};
    }
}

bool restrictionAllows(const std::vector<rt::Variant>& restrictions, std::size_t index, const QString& value)
{
    // A missing, Empty or Null restriction allows anything. Otherwise the whole name must match
    // without case, so "customers" allows CUSTOMERS.
    if (index >= restrictions.size() || restrictions[index].isEmpty() || restrictions[index].isNull()) return true;
    return restrictions[index].toString().compare(value, Qt::CaseInsensitive) == 0;
}

class OdbcSession final : public ProviderSession {
public:
    // Each session gets its own Qt connection name, so no two sessions share a QSqlDatabase. The
    // working database starts as the one the translated target names.
    explicit OdbcSession(odbc::OdbcTarget target)
            : target_(std::move(target)), connectionName_(nextConnectionName()), database_(target_.database)
    {}

    ~OdbcSession() override
    {
        if (db_.isOpen() && inTransaction_) db_.rollback();  // closing with work pending undoes it, as ADO does
        db_.close();
        // The handle is let go before removeDatabase, so no QSqlDatabase still refers to the name
        // when it is removed.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }

    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    // Must be called once, after construction and before anything else. It registers the QODBC
    // connection and logs in, throwing ProviderFailure when either step fails.
    void open(int connectTimeoutSeconds, int commandTimeoutSeconds)
    {
        commandTimeout_ = commandTimeoutSeconds;
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName_);
        if (!db_.isValid()) odbc::throwProviderNotAvailable(QStringLiteral("ODBC"));
        // A time-out in the target of 0 or more wins over the caller's. A result of 0 or less sets
        // no login time-out.
        const int timeout = target_.connectTimeoutSeconds >= 0 ? target_.connectTimeoutSeconds : connectTimeoutSeconds;
        if (timeout > 0) db_.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(timeout));
        login();
    }

    QString name() const override { return target_.providerName; }

    std::vector<ResultSetPtr> execute(const QString& text, long& recordsAffected) override
    {
        QSqlQuery query = newQuery();
        // A failed exec raises with the statement's records. Otherwise every result is drained,
        // even when the caller wants only the first.
        if (!query.exec(text)) failWith(query);
        return drainResults(query, recordsAffected);
    }

    // Every result is drained before the next statement, or FreeTDS loses its place.
    std::vector<ResultSetPtr> drainResults(QSqlQuery& query, long& recordsAffected) const
    {
        std::vector<ResultSetPtr> results;
        long affected = -1;
        // The loop reads the current result before asking for the next, because exec already
        // leaves the query on the first one.
        do {
            if (query.record().count() > 0) {
                results.push_back(readResult(query));
            } else if (const int rows = query.numRowsAffected(); rows >= 0) {
                // Counts add up across data statements: an INSERT of 2 rows and an UPDATE of 3
                // rows give 5. Statements reporting -1 change nothing, so a batch with no counts
                // yields -1.
                affected = std::max(affected, 0L) + rows;
            }
        } while (query.nextResult());
        // nextResult returns false both at the end and on an error, so the error is checked once
        // the loop ends.
        if (query.lastError().type() != QSqlError::NoError) failWith(query);
        recordsAffected = affected;
        return results;
    }

    std::vector<ResultSetPtr> executeWithParameters(const QString& text, const std::vector<rt::Variant>& parameters,
                                                    long& recordsAffected) override
    {
        QSqlQuery query = newQuery();
        // Values are bound by position in the order given. A failed prepare raises the same way a
        // failed exec does.
        if (!query.prepare(text)) failWith(query);
        for (const rt::Variant& value : parameters) query.addBindValue(boundValue(value));
        if (!query.exec()) failWith(query);
        return drainResults(query, recordsAffected);
    }

    // Money goes as its exact decimal text (the server converts it), never through a double.
    static QVariant boundValue(const rt::Variant& value)
    {
        switch (value.kind()) {
        case rt::Variant::Kind::Empty:
        // Empty and Null are bound as a null of text type, which gives the driver a type to bind
        // the NULL with.
        case rt::Variant::Kind::Null: return QVariant(QMetaType::fromType<QString>());
        case rt::Variant::Kind::Currency: return value.toCurrency().toString();
        default: return value.toQVariant();
        }
    }

    void beginTransaction() override
    {
        if (!db_.transaction()) failWithConnection();
        // The flag is set only after the driver accepts, so a failed begin leaves nothing for the
        // destructor to roll back.
        inTransaction_ = true;
    }

    void commitTransaction() override
    {
        const bool ok = db_.commit();
        // The flag drops before the result is checked, so even a failed commit counts as ended and
        // the destructor does not roll back afterwards.
        inTransaction_ = false;
        if (!ok) failWithConnection();
    }

    void rollbackTransaction() override
    {
        const bool ok = db_.rollback();
        inTransaction_ = false;
        if (!ok) failWithConnection();
    }

    ResultSetPtr schema(SchemaEnum schema, const std::vector<rt::Variant>& restrictions) override
    {
        // Every schema other than the columns schema gets the tables rowset.
        return schema == adSchemaColumns ? columnsRowset(restrictions) : tablesRowset(restrictions);
    }

    // Qt 6.4's QODBC allocates each statement inside exec, so no per-statement time-out can be set;
    // FreeTDS takes one per login ("Timeout", seconds a reply may take; 0 waits without limit). A
    // new value therefore needs a new login: taken at once when the server reports no transaction
    // open (nothing would be lost), else from the next opening.
    void setCommandTimeout(int seconds) override
    {
        // A changed value is stored even when no new login follows here, so the next login picks
        // it up.
        if (seconds == commandTimeout_) return;
        commandTimeout_ = seconds;
        // Another dialect, a closed link, a transaction this session began or one the server
        // reports all leave the value waiting for the next login.
        if (target_.dialect != Dialect::SqlServer || !db_.isOpen() || inTransaction_ || !serverHasNoTransaction())
            return;
        db_.close();
        login();
        // The new login starts in the target's database, so a database chosen since then is
        // selected again, followed by the stored isolation statement.
        if (database_.compare(target_.database, Qt::CaseInsensitive) != 0 && !database_.isEmpty())
            runSilently(QStringLiteral("USE ") + bracketed(database_));
        if (!isolation_.isEmpty()) runSilently(isolation_);
    }

    // Only SQL Server takes the level as a statement; other drivers keep their own default.
    void setIsolationLevel(IsolationLevelEnum level) override
    {
        if (target_.dialect != Dialect::SqlServer) return;
        // Only a level with a statement is kept, so that it can be given again after a new login.
        if (const QString statement = isolationStatement(level); !statement.isEmpty()) {
            runSilently(statement);
            isolation_ = statement;
        }
    }

    void setDefaultDatabase(const QString& database) override
    {
        // Other dialects only record the name, for defaultDatabase and for the catalog column of
        // schema rowsets.
        if (target_.dialect == Dialect::SqlServer) runSilently(QStringLiteral("USE ") + bracketed(database));
        database_ = database;
    }

    QString defaultDatabase() const override { return database_; }

private:
    static QString nextConnectionName()
    {
        // The atomic counter keeps names distinct across threads; the first session is named
        // "ado-odbc-1".
        static std::atomic<unsigned long> counter{0};
        return QStringLiteral("ado-odbc-%1").arg(++counter);
    }

    QString source() const { return errorSourceFor(target_.dialect); }

    void login()
    {
        QString odbcString = target_.connectionString;
        // FreeTDS takes the command time-out as a login keyword appended to the translated string.
        // A value of 0 adds nothing, so replies wait without limit.
        if (target_.dialect == Dialect::SqlServer && commandTimeout_ > 0)
            odbcString += QStringLiteral(";Timeout=%1").arg(commandTimeout_);
        db_.setDatabaseName(odbc::qtDatabaseNameFor(odbcString));
        if (!db_.open()) throw ProviderFailure{odbc::toAdoErrors(openingDiagnostics(), target_.dialect, source())};
    }

    bool serverHasNoTransaction()
    {
        try {
            long ignored = 0;
            const std::vector<ResultSetPtr> results = execute(QStringLiteral("SELECT @@TRANCOUNT"), ignored);
            // The server counts as having no transaction only when its one-row answer is exactly
            // 0. A failure to ask counts as an open transaction, so the current login is kept.
            return !results.empty() && results.front()->rowCount == 1 && results.front()->value(0, 0).toLong() == 0;
        } catch (const ProviderFailure&) {
            return false;
        }
    }

    // Qt has freed the connection handle by now, so its summary is all there is.
    std::vector<Diagnostic> openingDiagnostics() const
    {
        // The state 08001 is used when the error text names none.
        const Diagnostic summary = fromQtError(db_.lastError(), QStringLiteral("08001"));
        // For SQL Server, the summary's text, number and state go to splitFreeTdsSummary, which
        // turns them into the list of records.
        if (target_.dialect == Dialect::SqlServer)
            return odbc::splitFreeTdsSummary(summary.message, summary.nativeError, summary.sqlState);
        return {summary};
    }

    QSqlQuery newQuery() const
    {
        QSqlQuery query(db_);
        // Forward-only suits readResult, which walks each result once, row by row and column by
        // column in order.
        query.setForwardOnly(true);
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);  // decimals as text, never a double
        return query;
    }

    [[noreturn]] void failWith(const QSqlQuery& query) const
    {
        // The records come from the statement's own handle. When none come back, Qt's last error
        // becomes the single record.
        std::vector<Diagnostic> diagnostics = driverDiagnostics(kHandleStmt, handleIn(query.result()->handle()));
        if (diagnostics.empty()) diagnostics.push_back(fromQtError(query.lastError(), QString()));
        throw ProviderFailure{odbc::toAdoErrors(diagnostics, target_.dialect, source())};
    }

    [[noreturn]] void failWithConnection() const
    {
        // The same as failWith, but reading from the connection handle, for transaction calls that
        // have no statement.
        std::vector<Diagnostic> diagnostics = driverDiagnostics(kHandleDbc, handleIn(db_.driver()->handle()));
        if (diagnostics.empty()) diagnostics.push_back(fromQtError(db_.lastError(), QString()));
        throw ProviderFailure{odbc::toAdoErrors(diagnostics, target_.dialect, source())};
    }

    void runSilently(const QString& statement)
    {
        long ignored = 0;
        // Results and counts are thrown away, but failures still raise.
        execute(statement, ignored);
    }

    ResultSetPtr readResult(QSqlQuery& query) const
    {
        const QSqlRecord record = query.record();
        auto result = std::make_shared<ResultSet>();
        struct Reading {
            int scale;
            QSql::NumericalPrecisionPolicy precision;
        };
        std::vector<Reading> readings;
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            const odbc::ColumnShape shape{field.typeID(), field.length(), field.precision(), field.metaType()};
            result->fields.push_back(odbc::describeColumn(field.name(), shape));
            readings.push_back(
                {field.precision(), odbc::readAsDouble(shape) ? QSql::LowPrecisionDouble : QSql::HighPrecision});
        }
        // The name index is built once every field is known, before any row is read.
        result->buildIndex();
        while (query.next()) {
            // Qt fetches a forward-only row's columns in order, each as the policy in force when it
            // is asked for, so each column gets its own.
            for (int i = 0; i < record.count(); ++i) {
                const Reading& reading = readings[static_cast<std::size_t>(i)];
                // The policy changes only when it differs from the one in force, so a run of
                // columns of the same kind sets it once.
                if (query.numericalPrecisionPolicy() != reading.precision)
                    query.setNumericalPrecisionPolicy(reading.precision);
                const QVariant value = query.value(i);
                // A suspect value is checked at once, while the statement's records still describe
                // this fetch.
                if (mayBeReadFailure(value)) failOnReadError(query);
                result->appendValue(odbc::toVariant(value, result->fields[static_cast<std::size_t>(i)], reading.scale));
            }
            ++result->rowCount;
        }
        // A fetch error ends next() early, so it is checked here rather than taken for the end of
        // the rows.
        if (query.lastError().type() != QSqlError::NoError) failWith(query);
        return result;
    }

    // Qt hands a value it failed to fetch over as NULL (or empty text) and only prints the driver's
    // error; such a value is checked against the statement's diagnostics, which any later call on it
    // would clear.
    static bool mayBeReadFailure(const QVariant& value)
    {
        // A genuine NULL or empty string also matches here; it passes unless the records hold a
        // state outside class 01.
        return value.isNull() || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
    }

    void failOnReadError(const QSqlQuery& query) const
    {
        std::vector<Diagnostic> diagnostics = driverDiagnostics(kHandleStmt, handleIn(query.result()->handle()));
        const bool failed = std::any_of(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& d) {
            // States beginning with 01 are warnings. Any other state fails the read and raises
            // every record together.
            return !d.sqlState.startsWith(QLatin1String("01"));
        });
        if (failed) throw ProviderFailure{odbc::toAdoErrors(diagnostics, target_.dialect, source())};
    }

    // Without a database name the catalog column is Null.
    rt::Variant catalog() const { return database_.isEmpty() ? rt::Variant(rt::Null) : rt::Variant(database_); }

    struct NamedTable {
        QString name;
        QString type;
    };

    std::vector<NamedTable> namedTables() const
    {
        std::vector<NamedTable> tables;
        // Tables, views and system tables are listed in that order, each name tagged with its type
        // text.
        const std::pair<QSql::TableType, const char*> kinds[] = {
            {QSql::Tables, "TABLE"}, {QSql::Views, "VIEW"}, {QSql::SystemTables, "SYSTEM TABLE"}};
        for (const auto& [kind, typeName] : kinds)
            for (const QString& name : db_.tables(kind)) tables.push_back({name, QString::fromLatin1(typeName)});
        // An empty listing is believed only after a probe statement runs, and the probe raises
        // when the link has dropped.
        if (tables.empty()) confirmLink();
        return tables;
    }

    // Qt's driver answers a catalogue call that failed (a dropped link) with an empty list and no
    // error; an empty answer is believed only when the link still runs a statement.
    void confirmLink() const
    {
        QSqlQuery probe = newQuery();
        // Oracle needs a FROM clause, so its probe selects from DUAL.
        if (!probe.exec(target_.dialect == Dialect::Oracle ? QStringLiteral("SELECT 1 FROM DUAL")
                                                           : QStringLiteral("SELECT 1")))
            failWith(probe);
        long ignored = 0;
        // The probe's result is drained like any other, so the link is ready for the next
        // statement.
        drainResults(probe, ignored);
    }

    static std::shared_ptr<ResultSet> rowsetWith(std::initializer_list<FieldInfo> fields)
    {
        auto rowset = std::make_shared<ResultSet>();
        rowset->fields.assign(fields);
        rowset->buildIndex();
        return rowset;
    }

    ResultSetPtr tablesRowset(const std::vector<rt::Variant>& restrictions) const
    {
        auto rowset = rowsetWith({{QStringLiteral("TABLE_CATALOG"), adVarWChar, 128},
                                  {QStringLiteral("TABLE_SCHEMA"), adVarWChar, 128},
                                  {QStringLiteral("TABLE_NAME"), adVarWChar, 128},
                                  {QStringLiteral("TABLE_TYPE"), adVarWChar, 128}});
        for (const NamedTable& table : namedTables()) {
            // Only restriction indexes 2 (table name) and 3 (table type) are checked here.
            if (!restrictionAllows(restrictions, 2, table.name) || !restrictionAllows(restrictions, 3, table.type))
                continue;
            // Rows follow the field order: the catalog, a Null schema, the name and the type.
            for (const rt::Variant& value :
                 {catalog(), rt::Variant(rt::Null), rt::Variant(table.name), rt::Variant(table.type)})
                rowset->appendValue(value);
            ++rowset->rowCount;
        }
        return rowset;
    }

    ResultSetPtr columnsRowset(const std::vector<rt::Variant>& restrictions) const
    {
        auto rowset = schemaColumnsRowset();
        for (const NamedTable& table : namedTables()) {
            // For columns, index 2 again restricts the table and index 3 the column name.
            if (!restrictionAllows(restrictions, 2, table.name)) continue;
            const QSqlRecord record = db_.record(table.name);
            if (record.isEmpty()) confirmLink();  // a listed table has columns
            for (int i = 0; i < record.count(); ++i) {
                const QSqlField field = record.field(i);
                if (!restrictionAllows(restrictions, 3, field.name())) continue;
                const FieldInfo info = odbc::describeColumn(
                    field.name(), {field.typeID(), field.length(), field.precision(), field.metaType()});
                // Only the six text types get a CHARACTER_MAXIMUM_LENGTH, namely their defined
                // size; the rest get Null.
                const bool isText = info.Type == adChar || info.Type == adVarChar || info.Type == adLongVarChar ||
                                    info.Type == adWChar || info.Type == adVarWChar || info.Type == adLongVarWChar;
                appendSchemaColumn(*rowset,
                                   {catalog(), rt::Variant(rt::Null), table.name, field.name(), i + 1LL, info.Type,
                                    isText ? std::optional<long long>(info.DefinedSize) : std::nullopt,
                                    field.requiredStatus() != QSqlField::Required});
            }
        }
        return rowset;
    }

    odbc::OdbcTarget target_;
    QString connectionName_;
    QSqlDatabase db_;
    // The working database: it starts as the target's, changes with setDefaultDatabase and is
    // selected again after a new login.
    QString database_;
    // True between a successful begin and a commit or rollback. While it is set, the destructor
    // rolls back and setCommandTimeout makes no new login.
    bool inTransaction_ = false;
    // Seconds a SQL Server reply may take, sent at each login; 0 sends no limit.
    int commandTimeout_ = 0;
    QString isolation_;  // the level's statement, given again after a new login
};

}  // namespace

std::unique_ptr<ProviderSession> openOdbcProvider(const ConnectionString& cs, int connectTimeoutSeconds,
                                                  int commandTimeoutSeconds)
{
    // The connection string is first translated into an ODBC target, with systemDsnExists given to
    // the translation.
    auto session = std::make_unique<OdbcSession>(odbc::translateConnectionString(cs, odbc::systemDsnExists));
    // open throws on a failed login, so the unique_ptr frees the half-made session and nothing is
    // returned.
    session->open(connectTimeoutSeconds, commandTimeoutSeconds);
    return session;
}

}  // namespace ado
