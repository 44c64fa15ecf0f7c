#pragma once
// The ODBC provider's pure parts, kept apart so they can be tested without a driver: turning an
// OLE DB style connection string into an ODBC one, naming ADO types for ODBC columns, converting
// values, and shaping driver diagnostics as ADO errors.
#include "platform/data/AdoTypes.h"
#include "platform/data/ConnectionString.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace ado::odbc {

// The server family behind the session: decides the error text, isolation and USE statements.
enum class Dialect { SqlServer, Oracle, Generic };

struct OdbcTarget {
    QString connectionString;  // handed to SQLDriverConnect
    Dialect dialect = Dialect::Generic;
    QString providerName;            // the name the session reports ("SQLOLEDB", "MSDASQL", ...)
    QString database;                // the initial database named by the string (may be empty)
    int connectTimeoutSeconds = -1;  // the string's "Connect Timeout"; -1 when it names none
};

using DsnLookup = std::function<bool(const QString& dsn)>;

// Wraps a value in {...} (with '}' doubled) when it could otherwise end the value or add a keyword.
QString quoteOdbcValue(const QString& value);

// Throws ProviderFailure (3706) for providers that have no ODBC route here, e.g. Oracle without a DSN.
OdbcTarget translateConnectionString(const ConnectionString& cs, const DsnLookup& dsnExists);
// Throws ProviderFailure (3706) "Proveedor no disponible en este sistema: <provider>".
[[noreturn]] void throwProviderNotAvailable(const QString& provider);

// The name to give QODBC for an ODBC string: QODBC puts "DSN=" in front of any name without
// DRIVER= or SERVER=, so a DSN string goes without its own "DSN=".
QString qtDatabaseNameFor(const QString& odbcString);

// DSN names (sections) of an odbc.ini text, and whether this machine defines one of that name in
// the system or the user file (ODBCSYSINI/ODBCINI are honoured as unixODBC does).
QStringList dsnSectionNames(const QString& iniText);
bool systemDsnExists(const QString& name);

// The ODBC SQL type codes the mapping knows (values fixed by the ODBC standard).
namespace sqltype {
inline constexpr int Char = 1, Numeric = 2, Decimal = 3, Integer = 4, SmallInt = 5, Float = 6, Real = 7, Double = 8,
                     Date = 9, Time = 10, Timestamp = 11, VarChar = 12, TypeDate = 91, TypeTime = 92,
                     TypeTimestamp = 93, LongVarChar = -1, Binary = -2, VarBinary = -3, LongVarBinary = -4, BigInt = -5,
                     TinyInt = -6, Bit = -7, WChar = -8, WVarChar = -9, WLongVarChar = -10, Guid = -11, SsTime2 = -154;
}

struct ColumnShape {
    int sqlType = 0;     // ODBC SQL type; 0 when the driver gave none
    int length = -1;     // column size (characters for text, digits for numbers)
    int scale = -1;      // decimal digits; -1 when unknown
    QMetaType metaType;  // what Qt will hand over
};

FieldInfo describeColumn(const QString& name, const ColumnShape& shape);
// Whether the column is fetched as a double. Approximate numbers (FLOAT, REAL) are: as text they
// need up to 24 characters (402.09 is "402.08999999999997"), more than the column size that Qt
// sizes its text buffer by. Exact numbers (DECIMAL, NUMERIC, MONEY) come as text, never a double.
bool readAsDouble(const ColumnShape& shape);
// NULL gives rt::Null. Decimals and money arrive as text (high precision) and become Currency
// without passing through a double.
rt::Variant toVariant(const QVariant& value, const FieldInfo& field, int scale);

struct Diagnostic {
    QString sqlState;
    long nativeError = 0;
    QString message;
};

// Qt's summary of a failed opening (the driver's messages joined, the last one's native number),
// split back into one diagnostic per FreeTDS message; the one whose number is known comes first.
std::vector<Diagnostic> splitFreeTdsSummary(const QString& text, long lastNativeError, const QString& sqlState);

// The HRESULT ADO raises for a SQLSTATE.
long adoNumberForState(const QString& sqlState);
// SQL Server's SQLSTATE for its own error numbers, for diagnostics that carry none.
QString sqlServerStateForNative(long nativeError);
// One ADO error per diagnostic; all carry the number of the first real error.
std::vector<Error> toAdoErrors(const std::vector<Diagnostic>& diagnostics, Dialect dialect, const QString& source);

}  // namespace ado::odbc
