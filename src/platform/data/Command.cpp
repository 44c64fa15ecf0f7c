/*
 * Builds and runs ADO-style commands. A stored-procedure call is turned into `EXEC name @p =
 * literal, ...` text: the procedure and parameter names are checked against fixed patterns, and
 * each value is written as a literal. `Command::Execute` hands plain text to `Connection::Execute`
 * and a stored procedure, with its appended arguments, to `Connection::ExecuteProcedure`.
 */
#include "Command.h"

#include "../RuntimeError.h"

#include <QRegularExpression>

namespace ado {

namespace {

// Wraps one error as a `ProviderFailure`, with source ADODB.Command and state 42000. Because it is
// thrown as a provider failure, a connection's `throughProvider` turns it into an Errors entry and
// a run-time error.
ProviderFailure commandFailure(long native, const QString& description)
{
    return ProviderFailure{
        {Error{rt::err::CommandError, description, QStringLiteral("ADODB.Command"), QStringLiteral("42000"), native}}};
}

// These are the character and BSTR types. An argument declared with any of them is quoted even
// when its value is a number.
bool isTextType(DataTypeEnum type)
{
    switch (type) {
    case adChar:
    case adWChar:
    case adVarChar:
    case adVarWChar:
    case adLongVarChar:
    case adLongVarWChar:
    case adBSTR: return true;
    default: return false;
    }
}

// A value as a literal the server reads back as the same value: text quoted with inner quotes
// doubled, numbers with a point, dates in the ISO form every dialect reads.
}  // namespace

// Empty and Null both become NULL, and so does any value kind not handled below.
QString procedureArgumentLiteral(const ProcedureArgument& argument)
{
    const rt::Variant& value = argument.value;
    if (value.isNull() || value.isEmpty()) return QStringLiteral("NULL");
    if (isTextType(argument.type) || value.kind() == rt::Variant::Kind::String) {
        QString text = value.text();
        // Truncation counts characters of the value, before quotes are doubled. For example, size
        // 3 and text O'Brien become O'B, written as 'O''B'.
        if (argument.size > 0 && text.size() > argument.size) text.truncate(argument.size);
        return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    switch (value.kind()) {
    case rt::Variant::Kind::Boolean: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case rt::Variant::Kind::Long: return QString::number(value.toLong());
    case rt::Variant::Kind::Currency: return value.toCurrency().toString(u'.');
    // Seventeen significant digits are enough for the text to read back as the same double.
    case rt::Variant::Kind::Double: return QString::number(value.toDouble(), 'g', 17);
    case rt::Variant::Kind::Date: return u'\'' + value.toDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
    default: return QStringLiteral("NULL");
    }
}

// For example, name dbo.GetOrders with @id = 5 and @name = "x" gives `EXEC dbo.GetOrders @id = 5,
// @name = 'x'`. A name that fails the pattern raises 2812, as SQL Server does for an unknown
// procedure.
QString procedureCallText(const QString& name, const std::vector<ProcedureArgument>& arguments)
{
    static const QRegularExpression objectName(QStringLiteral("^[A-Za-z_#][A-Za-z0-9_#$@.]*$"));
    static const QRegularExpression parameterName(QStringLiteral("^@[A-Za-z0-9_]+$"));
    if (!objectName.match(name).hasMatch())
        throw commandFailure(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    QString text = QStringLiteral("EXEC ") + name;
    QString separator = QStringLiteral(" ");
    for (const ProcedureArgument& argument : arguments) {
        if (!parameterName.match(argument.name).hasMatch())
            throw commandFailure(0, QStringLiteral("Invalid parameter name '%1'.").arg(argument.name));
        text += separator + argument.name + QStringLiteral(" = ") + procedureArgumentLiteral(argument);
        separator = QStringLiteral(", ");
    }
    return text;
}

ProcedureArgument Command::CreateParameter(const QString& name, DataTypeEnum type, int direction, long size,
                                           const rt::Variant& value)
{
    // Only the direction is checked; the type, size and value are kept as given.
    if (direction != adParamInput)
        throw rt::RuntimeError(3001,
                               QStringLiteral("Arguments are of the wrong type, are out of acceptable range, "
                                              "or are in conflict with one another."),
                               QStringLiteral("ADODB.Command"));
    return ProcedureArgument{name, type, size, value};
}

Recordset Command::Execute(long* recordsAffected)
{
    if (CommandType == adCmdStoredProc) return connection_.ExecuteProcedure(CommandText, parameters_, recordsAffected);
    return connection_.Execute(CommandText, recordsAffected);
}

}  // namespace ado
