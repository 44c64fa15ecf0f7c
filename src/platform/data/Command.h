#pragma once
// ADO's command object, for what the program asks of it: a statement or a stored procedure bound to
// a connection, input parameters made with CreateParameter and appended, and Execute.
#include "Connection.h"
#include "Provider.h"

#include <QString>
#include <vector>

namespace ado {

enum CommandTypeEnum : int { adCmdText = 1, adCmdStoredProc = 4 };
enum ParameterDirectionEnum : int { adParamInput = 1 };

class Command {
public:
    explicit Command(Connection& activeConnection) : connection_(activeConnection) {}

    CommandTypeEnum CommandType = adCmdText;
    QString CommandText;

    // Only input parameters exist here; another direction raises 3001 (arguments of the wrong type).
    static ProcedureArgument CreateParameter(const QString& name, DataTypeEnum type, int direction, long size,
                                             const rt::Variant& value);
    void Append(ProcedureArgument parameter) { parameters_.push_back(std::move(parameter)); }
    const std::vector<ProcedureArgument>& Parameters() const { return parameters_; }

    // A statement runs as text on the connection; a stored procedure by name with its parameters.
    Recordset Execute(long* recordsAffected = nullptr);

private:
    Connection& connection_;
    std::vector<ProcedureArgument> parameters_;
};

}  // namespace ado
