#pragma once
// What a database provider gives the Connection. Providers throw ProviderFailure with one or more
// errors in ADO's shape; the Connection files them in its error list and raises the run-time error.
#include "AdoTypes.h"
#include "ConnectionString.h"

#include <memory>
#include <vector>

namespace ado {

struct ProviderFailure {
    std::vector<Error> errors;
};

// One input argument of a stored procedure call: its name ("@Campo"), type, size and value.
struct ProcedureArgument {
    QString name;
    DataTypeEnum type = adVarChar;
    long size = 0;  // characters of a text argument; 0 leaves the text as it is
    rt::Variant value;
};

// "EXEC name @a = literal, ..." with each value a literal of its kind (text quoted, quotes doubled;
// a fixed-length text cut to its size). Raises ProviderFailure when the name is no plain object name.
QString procedureArgumentLiteral(const ProcedureArgument& argument);
QString procedureCallText(const QString& name, const std::vector<ProcedureArgument>& arguments);

class ProviderSession {
public:
    virtual ~ProviderSession() = default;
    virtual QString name() const = 0;

    // Runs a T-SQL text (one statement or a batch). Returns every result that has columns, in order.
    // recordsAffected receives the rows changed by the batch's data statements (-1 when none ran).
    virtual std::vector<ResultSetPtr> execute(const QString& text, long& recordsAffected) = 0;
    // The same, with the results put in `results` (emptied first), whose room then serves the next text.
    virtual void executeInto(const QString& text, long& recordsAffected, std::vector<ResultSetPtr>& results)
    {
        results = execute(text, recordsAffected);
    }
    // Runs one statement whose values are marked "?" with `parameters` bound in order; a text that
    // comes back often is kept prepared, as a hand-written program keeps its statements.
    virtual std::vector<ResultSetPtr>
    executeWithParameters(const QString& text, const std::vector<rt::Variant>& parameters, long& recordsAffected) = 0;
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
    virtual ResultSetPtr schema(SchemaEnum schema, const std::vector<rt::Variant>& restrictions) = 0;
    virtual void setCommandTimeout(int seconds) = 0;
    virtual void setIsolationLevel(IsolationLevelEnum level) = 0;
    virtual void setDefaultDatabase(const QString& database) = 0;
    virtual QString defaultDatabase() const = 0;
    // Runs a stored procedure. A server runs it by name; the embedded database answers the
    // procedures it knows with the statement that reads the same rows.
    virtual std::vector<ResultSetPtr>
    callProcedure(const QString& name, const std::vector<ProcedureArgument>& arguments, long& recordsAffected)
    {
        return execute(procedureCallText(name, arguments), recordsAffected);
    }
};

// Factories, one per provider (each in its own folder). They throw ProviderFailure when the
// database cannot be opened.
std::unique_ptr<ProviderSession> openSqliteProvider(const ConnectionString& cs, int connectTimeoutSeconds);
// The ODBC session starts with the connection's command time-out (0: none).
std::unique_ptr<ProviderSession> openOdbcProvider(const ConnectionString& cs, int connectTimeoutSeconds,
                                                  int commandTimeoutSeconds);

// The string's server: its "Server" value, else its "Data Source".
QString serverOf(const ConnectionString& cs);
// True when the string names the embedded database (Server=sqlite:FOLDER).
bool isSqliteServer(const ConnectionString& cs);

}  // namespace ado
