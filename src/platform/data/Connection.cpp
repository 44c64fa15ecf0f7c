/*
 * Implements `Connection`. Each public call clears Errors, refuses a closed object, and, for work
 * that reaches the server, refuses a connection whose link or transaction was lost. Calls into the
 * session go through `throughProvider`, so every `ProviderFailure` ends in `raise`: that fills
 * Errors, marks an open transaction as lost on a link failure, and throws `rt::RuntimeError`.
 * `holdSession` keeps a process-wide list of open connections with the thread of each, which
 * `closeAllOpenOnThisThread` drains at the program's end. The test hooks set `lost_`,
 * `failedReopens_` and `faultHook_`, which the same checks then act on.
 */
#include "Connection.h"

#include "../App.h"
#include "../RuntimeError.h"
#include "Provider.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ado {

namespace {

const QString kSource = QStringLiteral("ADODB.Connection");

// Errors made here carry no SQL state and native number 0, so `isLinkFailure` never counts them as
// a broken link.
Error adoError(long number, const QString& description) { return Error{number, description, kSource, QString(), 0}; }

Error closedError()
{
    return adoError(rt::err::AdoObjectClosed,
                    QStringLiteral("La operación no está permitida si el objeto está cerrado."));
}

Error unusableError()
{
    return adoError(rt::err::AdoConnectionUnusable,
                    QStringLiteral("The connection cannot be used to perform this operation. It is either "
                                   "closed or invalid in this context."));
}

// State 08S01 and native 11 make `isLinkFailure` true, so raising this inside a transaction also
// sets `transactionLost_`.
Error networkLostError()
{
    return Error{rt::err::Unspecified,
                 QStringLiteral("[DBNETLIB][ConnectionWrite (send()).]General network error. Check your "
                                "network documentation."),
                 QStringLiteral("Microsoft OLE DB Provider for SQL Server"), QStringLiteral("08S01"), 11};
}

Error serverUnreachableError()
{
    return Error{rt::err::Unspecified, QStringLiteral("SQL Server does not exist or access denied."),
                 QStringLiteral("Microsoft OLE DB Provider for SQL Server"), QStringLiteral("08001"), 17};
}

// The states and the native number under which a provider reports a broken link.
bool isLinkFailure(const Error& e) { return e.NativeError == 11 || e.SQLState.startsWith(QStringLiteral("08")); }

// This is a case-insensitive substring test on the Provider value.
bool namesJet(const ConnectionString& cs)
{
    return cs.value(QStringLiteral("Provider")).contains(QStringLiteral("Jet"), Qt::CaseInsensitive);
}

}  // namespace

// Server takes precedence over Data Source when the string has it.
QString serverOf(const ConnectionString& cs)
{
    return cs.has(QStringLiteral("Server")) ? cs.value(QStringLiteral("Server"))
                                            : cs.value(QStringLiteral("Data Source"));
}

// For example, Server=SQLite:/data matches, since the prefix test ignores case.
bool isSqliteServer(const ConnectionString& cs)
{
    return serverOf(cs).startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive);
}

namespace {

// The connections open now, by the thread that opened each.
struct OpenConnections {
    std::mutex mutex;
    std::vector<std::pair<Connection*, std::thread::id>> list;
};

OpenConnections& openConnections()
{
    // Never destroyed: a connection of a static object may close during the static destruction.
    static OpenConnections* const open = new OpenConnections;
    return *open;
}

void addOpenConnection(Connection* connection)
{
    // The function-local static runs the lambda once per process, so `closeAllOpenOnThisThread` is
    // registered with `rt::onEnd` only on the first opening.
    static const bool closedAtTheEnd = [] {
        rt::onEnd(&Connection::closeAllOpenOnThisThread);
        return true;
    }();
    (void)closedAtTheEnd;
    OpenConnections& open = openConnections();
    const std::lock_guard lock(open.mutex);
    open.list.emplace_back(connection, std::this_thread::get_id());
}

void removeOpenConnection(const Connection* connection)
{
    OpenConnections& open = openConnections();
    const std::lock_guard lock(open.mutex);
    // Every entry for this connection is removed; an object not in the list leaves it unchanged.
    std::erase_if(open.list, [connection](const auto& entry) { return entry.first == connection; });
}

// One connection still open that the calling thread opened, taken out of the list; none when no
// such connection is left.
Connection* takeOpenConnectionOfThisThread()
{
    OpenConnections& open = openConnections();
    const std::lock_guard lock(open.mutex);
    // The first entry of the calling thread is taken out while the lock is held. The caller then
    // closes it after the lock is released: `Close` calls `removeOpenConnection`, which locks the
    // same mutex again.
    const auto ours = std::find_if(open.list.begin(), open.list.end(),
                                   [](const auto& entry) { return entry.second == std::this_thread::get_id(); });
    if (ours == open.list.end()) return nullptr;
    Connection* const connection = ours->first;
    open.list.erase(ours);
    return connection;
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() { holdSession(nullptr); }

void Connection::holdSession(std::unique_ptr<ProviderSession> session)
{
    // Open to closed removes the entry, closed to open adds one, and open to another session
    // leaves the list as it is. Removal comes before the old session is released.
    if (session_ && !session) removeOpenConnection(this);
    const bool opens = !session_ && session;
    session_ = std::move(session);  // a session let go closes: the provider rolls back what is still open
    if (opens) addOpenConnection(this);
}

void Connection::closeAllOpenOnThisThread()
{
    while (Connection* connection = takeOpenConnectionOfThisThread()) connection->Close();
}

// The given errors replace the list, and an empty list gets one generic error. Only the first
// error decides the number thrown, and whether a transaction open now is marked lost.
void Connection::raise(std::vector<Error> errors)
{
    errors_.Clear();
    for (auto& e : errors) errors_.Add(std::move(e));
    if (errors_.empty()) errors_.Add(adoError(rt::err::Unspecified, QStringLiteral("Unspecified error")));
    const Error& first = errors_.Item(0);
    if (transactionLevel_ > 0 && isLinkFailure(first)) transactionLost_ = true;
    throw rt::RuntimeError(first.Number, first.Description, first.Source);
}

void Connection::failIfLost()
{
    if (lost_ || transactionLost_) raise({networkLostError()});
}

void Connection::failIfLinkBroken()
{
    if (lost_) raise({networkLostError()});
}

template <typename Call>
decltype(auto) Connection::throughProvider(Call&& call)
{
    // Only a `ProviderFailure` is converted; any other exception passes through. `raise` never
    // returns, so the catch path needs no value.
    try {
        return call();
    } catch (ProviderFailure& failure) {
        raise(std::move(failure.errors));
    }
}

void Connection::Open(const QString& connectionString, const QString& /*user*/, const QString& /*password*/,
                      long /*options*/)
{
    errors_.Clear();
    if (session_)
        raise({adoError(rt::err::AdoObjectOpen,
                        QStringLiteral("La operación no está permitida si el objeto está abierto."))});
    if (!connectionString.trimmed().isEmpty()) connectionString_ = connectionString;
    // One pending failure is spent per call, before the string is parsed. After
    // `simulateConnectionLoss(2)` and `Close`, two `Open` calls raise error 17 and the third
    // opens.
    if (failedReopens_ > 0) {
        --failedReopens_;
        raise({serverUnreachableError()});
    }
    const ado::ConnectionString cs = ado::ConnectionString::parse(connectionString_);
    if (namesJet(cs) && !isSqliteServer(cs))
        raise({adoError(rt::err::AdoProviderNotFound,
                        QStringLiteral("Provider cannot be found. It may not be properly installed. (%1: no "
                                       "existe un proveedor para bases Access en este sistema)")
                            .arg(cs.value(QStringLiteral("Provider"))))});
    holdSession(throughProvider([&] {
        return isSqliteServer(cs) ? openSqliteProvider(cs, connectionTimeout_)
                                  : openOdbcProvider(cs, connectionTimeout_, commandTimeout_);
    }));
    // A fresh session starts with no transaction and a live link; the provider rolled back what
    // the old session had.
    transactionLevel_ = 0;
    transactionLost_ = false;
    lost_ = false;
    // Settings made before this opening (or kept from an earlier one) go to the new session.
    try {
        // The time-out is sent only once it was set explicitly, and the isolation only when it
        // differs from read committed, so the provider otherwise keeps its own.
        if (commandTimeoutSet_) session_->setCommandTimeout(commandTimeout_);
        if (isolation_ != adXactReadCommitted) session_->setIsolationLevel(isolation_);
        if (!defaultDatabase_.isEmpty()) session_->setDefaultDatabase(defaultDatabase_);
        // Reading the name back makes the kept value what the session actually reports.
        defaultDatabase_ = session_->defaultDatabase();
    } catch (ProviderFailure& failure) {
        // A failed setting closes the new session before raising, so a failed `Open` leaves the
        // object closed.
        holdSession(nullptr);
        raise(std::move(failure.errors));
    }
}

void Connection::Close()
{
    errors_.Clear();
    if (!session_) raise({closedError()});
    holdSession(nullptr);
    transactionLevel_ = 0;
    transactionLost_ = false;
    // `failedReopens_` is not reset here; pending simulated failures survive a `Close`.
    lost_ = false;
}

ObjectStateEnum Connection::State() const { return session_ ? adStateOpen : adStateClosed; }

void Connection::runFaultHook(const QString& text)
{
    if (faultHook_)
        if (std::optional<Error> fault = faultHook_(text)) raise({std::move(*fault)});
}

// Null results are skipped. For example, results {empty, 3 rows} give the second; {} gives a
// closed recordset. The chosen pointer is moved out of `results`.
Recordset Connection::firstResultOf(std::vector<ResultSetPtr>& results)
{
    Recordset rs;
    for (auto& result : results)
        if (result && result->rowCount > 0) {
            rs.attach(std::move(result));
            break;
        }
    // A statement whose results all come back empty still gives the first one (open, at EOF).
    if (!rs.isOpen() && !results.empty() && results.front()) rs.attach(results.front());
    return rs;
}

Recordset Connection::Execute(const QString& text, long* recordsAffected, long /*options*/)
{
    errors_.Clear();
    if (!session_) raise({unusableError()});
    failIfLost();
    runFaultHook(text);
    long affected = -1;
    // Most texts are run one after another: the list of one serves the next. A text run while another
    // one runs finds none and makes its own.
    std::vector<ResultSetPtr> results = std::move(spareResults_);
    throughProvider([&] { session_->executeInto(text, affected, results); });
    if (recordsAffected) *recordsAffected = affected;
    Recordset rs = firstResultOf(results);
    // Clearing releases the remaining results but keeps the room, which is then stored for the
    // next call.
    results.clear();
    spareResults_ = std::move(results);
    return rs;
}

Recordset Connection::Execute(const QString& text, const std::vector<rt::Variant>& parameters, long* recordsAffected)
{
    errors_.Clear();
    if (!session_) raise({unusableError()});
    failIfLost();
    runFaultHook(text);
    long affected = -1;
    std::vector<ResultSetPtr> results =
        throughProvider([&] { return session_->executeWithParameters(text, parameters, affected); });
    if (recordsAffected) *recordsAffected = affected;
    return firstResultOf(results);
}

Recordset Connection::ExecuteProcedure(const QString& name, const std::vector<ProcedureArgument>& arguments,
                                       long* recordsAffected)
{
    errors_.Clear();
    if (!session_) raise({unusableError()});
    failIfLost();
    // Building the text inside `throughProvider` lets a bad name fill Errors like any provider
    // failure. The text only feeds the fault hook; the session gets the name and the arguments.
    runFaultHook(throughProvider([&] { return procedureCallText(name, arguments); }));
    long affected = -1;
    std::vector<ResultSetPtr> results =
        throughProvider([&] { return session_->callProcedure(name, arguments, affected); });
    if (recordsAffected) *recordsAffected = affected;
    return firstResultOf(results);
}

long Connection::BeginTrans()
{
    errors_.Clear();
    if (!session_) raise({closedError()});
    failIfLost();
    throughProvider([&] { session_->beginTransaction(); });
    // The level rises only after the provider began the transaction: the first call returns 1, a
    // nested one returns 2.
    return ++transactionLevel_;
}

void Connection::CommitTrans()
{
    errors_.Clear();
    if (!session_) raise({closedError()});
    failIfLost();
    throughProvider([&] { session_->commitTransaction(); });
    // The level never goes below 0, though the provider is still asked to commit.
    if (transactionLevel_ > 0) --transactionLevel_;
}

void Connection::RollbackTrans()
{
    errors_.Clear();
    if (!session_) raise({closedError()});
    // The transaction is given up even when the rollback fails: a broken link already took it, and
    // nothing of it could be continued anyway.
    const auto forget = [this] {
        if (transactionLevel_ > 0) --transactionLevel_;
        if (transactionLevel_ == 0) transactionLost_ = false;
    };
    try {
        failIfLinkBroken();
        throughProvider([&] { session_->rollbackTransaction(); });
    } catch (const rt::RuntimeError&) {
        forget();
        throw;
    }
    forget();
}

void Connection::setCommandTimeout(int seconds)
{
    commandTimeout_ = seconds;
    commandTimeoutSet_ = true;
    // While the object is closed or the link is lost, the value is only kept; `Open` sends it
    // later.
    if (session_ && !lost_) throughProvider([&] { session_->setCommandTimeout(seconds); });
}

void Connection::setIsolationLevel(IsolationLevelEnum level)
{
    isolation_ = level;
    if (session_ && !lost_) throughProvider([&] { session_->setIsolationLevel(level); });
}

QString Connection::DefaultDatabase() const { return session_ ? session_->defaultDatabase() : defaultDatabase_; }

// If the provider refuses, the throw skips the assignment below, so the kept name is unchanged.
void Connection::setDefaultDatabase(const QString& database)
{
    errors_.Clear();
    if (session_) {
        failIfLost();
        throughProvider([&] { session_->setDefaultDatabase(database); });
    }
    defaultDatabase_ = database;
}

QString Connection::Provider() const
{
    if (session_) return session_->name();
    const QString provider = ado::ConnectionString::parse(connectionString_).value(QStringLiteral("Provider"));
    // A closed connection whose string names no provider reports MSDASQL.
    return provider.isEmpty() ? QStringLiteral("MSDASQL") : provider;
}

Recordset Connection::OpenSchema(SchemaEnum schema, const std::vector<rt::Variant>& restrictions)
{
    errors_.Clear();
    if (!session_) raise({unusableError()});
    failIfLost();
    Recordset rs;
    rs.attach(throughProvider([&] { return session_->schema(schema, restrictions); }));
    return rs;
}

// The session is kept open: calls fail through `failIfLost` until `Close` and a new `Open`.
void Connection::simulateConnectionLoss(int failedReopens)
{
    lost_ = true;
    failedReopens_ = failedReopens;
}

}  // namespace ado
