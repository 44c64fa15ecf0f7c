#pragma once
// A database connection in ADO's shape: open from a connection string, Execute, transactions,
// time-outs, isolation, State, Errors and schema queries. The provider is chosen from the string:
//   - Server=sqlite:FOLDER (any provider keyword): the embedded SQLite database FOLDER/<Database>.sqlite
//   - PROVIDER=SQLOLEDB with any other server: SQL Server through ODBC (FreeTDS)
//   - Provider=OraOLEDB...: Oracle through ODBC when a DSN of that name exists
//   - Microsoft.Jet...: no provider on this system (error 3706)
// A failing call fills Errors() with the provider's errors and raises rt::RuntimeError with the
// first error's number and description.
#include "AdoTypes.h"
#include "ConnectionString.h"
#include "Recordset.h"

#include <functional>
#include <memory>
#include <optional>

namespace ado {

class ProviderSession;
struct ProcedureArgument;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Open(const QString& connectionString = {}, const QString& user = {}, const QString& password = {},
              long options = -1);
    void Close();  // raises 3704 when closed
    ObjectStateEnum State() const;

    // Runs a statement or a batch. Returns the first result that has rows (closed recordset when none).
    Recordset Execute(const QString& text, long* recordsAffected = nullptr, long options = -1);
    // Runs one statement whose values are marked "?", binding `parameters` in order (ADO's prepared
    // command with parameters). The values never become statement text.
    Recordset Execute(const QString& text, const std::vector<rt::Variant>& parameters, long* recordsAffected = nullptr);
    // Runs a stored procedure with its input arguments (ADO's command of type adCmdStoredProc).
    Recordset ExecuteProcedure(const QString& name, const std::vector<ProcedureArgument>& arguments,
                               long* recordsAffected = nullptr);
    long BeginTrans();  // nesting level
    void CommitTrans();
    void RollbackTrans();
    // Transactions open on this connection now; 0 after a reopening (the provider rolled them back).
    int TransactionLevel() const { return transactionLevel_; }
    // True from a call that failed on a broken link (state 08..., native 11) while a transaction was
    // open: the server rolled that transaction back with the link, so nothing more of it may run and
    // it is never committed. It lasts until the transaction is given up (RollbackTrans forgets it even
    // when the dead link refuses the rollback) or the connection is opened again.
    bool TransactionLost() const { return transactionLost_; }

    ErrorList& Errors() { return errors_; }
    const ErrorList& Errors() const { return errors_; }

    QString ConnectionString() const { return connectionString_; }
    void setConnectionString(const QString& s) { connectionString_ = s; }
    int ConnectionTimeout() const { return connectionTimeout_; }
    void setConnectionTimeout(int seconds) { connectionTimeout_ = seconds; }
    int CommandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(int seconds);
    CursorLocationEnum CursorLocation() const { return cursorLocation_; }
    void setCursorLocation(CursorLocationEnum c) { cursorLocation_ = c; }
    void setCursorLocation(long c) { cursorLocation_ = static_cast<CursorLocationEnum>(c); }
    IsolationLevelEnum IsolationLevel() const { return isolation_; }
    void setIsolationLevel(IsolationLevelEnum level);
    QString DefaultDatabase() const;
    void setDefaultDatabase(const QString& database);
    QString Provider() const;  // "SQLOLEDB", "SQLite", ...

    // Schema rowsets: adSchemaTables (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE) and
    // adSchemaColumns (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION,
    // DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE). Restrictions: Empty means any.
    Recordset OpenSchema(SchemaEnum schema, const std::vector<rt::Variant>& restrictions = {});

    // Closes every connection opened on the calling thread that is still open, wherever it is held.
    // The program's end runs it (rt::End), so that a connection of an object the end never destroys (a
    // window's control) is closed as well: SQLite then folds its log into the file and removes the
    // working files. A connection of another thread serves that thread only and is left to it.
    static void closeAllOpenOnThisThread();

    // Test hook: the link to the server is lost. Every call then fails as a broken network link does
    // (number rt::err::Unspecified, native error 11) until the connection is closed and opened again;
    // the next `failedReopens` openings fail as well.
    void simulateConnectionLoss(int failedReopens = 0);
    // Test hook: sees every text that Execute is about to send; an error it returns fails that call
    // as the provider would, before anything runs. An empty hook removes it.
    using FaultHook = std::function<std::optional<Error>(const QString& text)>;
    void setFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

private:
    // Every session this object holds is in the list of open connections, with the thread it was
    // opened on; each call gives it the session it holds from then on (none: closed).
    void holdSession(std::unique_ptr<ProviderSession> session);
    [[noreturn]] void raise(std::vector<Error> errors);
    // Fails when the link is broken or a broken link took the open transaction.
    void failIfLost();
    // Fails only when the link itself is broken (a rollback may still reach the provider).
    void failIfLinkBroken();
    // Runs a call into the provider; its failure fills the error list and raises the run-time error.
    template <typename Call>
    decltype(auto) throughProvider(Call&& call);
    Recordset firstResultOf(std::vector<ResultSetPtr>& results);
    void runFaultHook(const QString& text);

    std::unique_ptr<ProviderSession> session_;
    ErrorList errors_;
    QString connectionString_;
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
    bool commandTimeoutSet_ = false;  // the provider keeps its own wait until a time-out is given
    CursorLocationEnum cursorLocation_ = adUseServer;
    IsolationLevelEnum isolation_ = adXactReadCommitted;
    QString defaultDatabase_;
    int transactionLevel_ = 0;
    bool transactionLost_ = false;
    bool lost_ = false;
    int failedReopens_ = 0;
    FaultHook faultHook_;
    std::vector<ResultSetPtr> spareResults_;  // an emptied list of results, kept for its room
};

}  // namespace ado
