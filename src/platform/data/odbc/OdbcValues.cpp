/*
 * Maps ODBC column descriptions to ADO field types and sizes, converts fetched Qt values into
 * runtime variants, and turns driver diagnostics into ADO errors. describeColumn prefers the ODBC
 * SQL type code and falls back to Qt's meta type. toVariant then switches on that chosen FieldInfo
 * type, so the two mappings must stay in step. On failures, splitFreeTdsSummary breaks Qt's joined
 * message into diagnostics. toAdoErrors then fills in SQL Server states from native numbers, puts
 * real errors before warnings, and gives every error the number that adoNumberForState derives.
 */
#include "OdbcProvider.h"

#include "platform/RuntimeError.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace ado::odbc {

namespace {

// SQL Server's money and smallmoney reach ODBC as DECIMAL(19,4) and DECIMAL(10,4).
bool looksLikeMoney(const ColumnShape& shape) { return shape.scale == 4 && (shape.length == 19 || shape.length == 10); }

// Returns adEmpty for 0 or any unlisted code, which tells describeColumn to fall back to the meta
// type. DECIMAL(19,4) becomes adCurrency, while DECIMAL(18,4) stays adNumeric.
DataTypeEnum typeFromSqlType(const ColumnShape& shape)
{
    using namespace sqltype;
    switch (shape.sqlType) {
    case Char: return adChar;
    case VarChar: return adVarChar;
    case LongVarChar: return adLongVarChar;
    case WChar: return adWChar;
    case WVarChar: return adVarWChar;
    case WLongVarChar: return adLongVarWChar;
    case Decimal:
    case Numeric: return looksLikeMoney(shape) ? adCurrency : adNumeric;
    case Integer: return adInteger;
    case SmallInt: return adSmallInt;
    case TinyInt: return adUnsignedTinyInt;
    case BigInt: return adBigInt;
    case Bit: return adBoolean;
    case Float:
    case Double: return adDouble;
    case Real: return adSingle;
    case Timestamp:
    case TypeTimestamp: return adDBTimeStamp;
    case Date:
    case TypeDate: return adDBDate;
    case Time:
    case TypeTime:
    case SsTime2: return adDBTime;
    case Binary: return adBinary;
    case VarBinary: return adVarBinary;
    case LongVarBinary: return adLongVarBinary;
    case Guid: return adGUID;
    default: return adEmpty;
    }
}

// For drivers that report a type of their own: what Qt decided to hand over.
DataTypeEnum typeFromMetaType(const QMetaType& meta)
{
    switch (meta.id()) {
    case QMetaType::Bool: return adBoolean;
    case QMetaType::Short:
    case QMetaType::UShort: return adSmallInt;
    case QMetaType::Int:
    case QMetaType::UInt: return adInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return adBigInt;
    case QMetaType::Double: return adDouble;
    case QMetaType::QDateTime: return adDBTimeStamp;
    case QMetaType::QDate: return adDBDate;
    case QMetaType::QTime: return adDBTime;
    case QMetaType::QByteArray: return adVarBinary;
    default: return adVarWChar;
    }
}

// adNumeric is grouped here so its DefinedSize is the column's digit count from the driver, not a
// fixed storage size.
bool isTextOrBinary(DataTypeEnum type)
{
    switch (type) {
    case adChar:
    case adVarChar:
    case adLongVarChar:
    case adWChar:
    case adVarWChar:
    case adLongVarWChar:
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
    case adNumeric: return true;
    default: return false;
    }
}

// The storage sizes ADO reports for fixed-size types.
long fixedSizeOf(DataTypeEnum type)
{
    switch (type) {
    case adUnsignedTinyInt: return 1;
    case adSmallInt:
    case adBoolean: return 2;
    case adInteger:
    case adSingle: return 4;
    case adBigInt:
    case adDouble:
    case adCurrency: return 8;
    case adDBDate:
    case adDBTime: return 6;
    case adDBTimeStamp:
    case adGUID: return 16;
    default: return 0;
    }
}

// Counts the digits right after the first point: "12.3400" gives 4, "1.5E3" gives 1, and "7" gives
// 0.
int decimalsIn(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) return 0;
    qsizetype end = point + 1;
    while (end < text.size() && text.at(end).isDigit()) ++end;
    return static_cast<int>(end - point - 1);
}

double textToDouble(const QVariant& value)
{
    // A value that is already a double passes straight through.
    if (value.metaType().id() == QMetaType::Double) return value.toDouble();
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    // When the trimmed text does not parse, QVariant's own conversion is used instead, which gives
    // 0 for values it cannot convert.
    return ok ? d : value.toDouble();
}

// Exact when it fits a Currency (four decimals, about 9.2e14); a double otherwise, as nothing
// exact can hold it.
rt::Variant decimalValue(const QVariant& value, int scale)
{
    const QString text = value.toString().trimmed();
    // The column's scale decides when it is known (0 or more); otherwise the decimals are counted
    // in the text. For example, with scale -1, "12.34567" has 5 decimals and becomes a double.
    const bool fitsFourDecimals = scale >= 0 ? scale <= 4 : decimalsIn(text) <= 4;
    if (fitsFourDecimals) {
        try {
            // An empty parse result also falls through to the double below.
            if (const auto exact = rt::Currency::parse(text, QLatin1Char('.'), QChar())) return *exact;
        } catch (const rt::RuntimeError&) {
            // Too large for Currency: falls through to a double.
        }
    }
    return textToDouble(value);
}

rt::Variant dateTimeValue(const QVariant& value)
{
    // Drivers that hand the timestamp over as text are parsed as ISO 8601 with milliseconds.
    if (value.metaType().id() == QMetaType::QString)
        return QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    return value.toDateTime();
}

// A time of day alone is the time on the run time's day zero.
rt::Variant timeValue(const QVariant& value)
{
    const QTime time = value.metaType().id() == QMetaType::QString
                           ? QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs)
                           : value.toTime();
    // The date is fixed at 1899-12-30, so only the time part carries information.
    return rt::makeDate(QDate(1899, 12, 30), time);
}

QString stripDriverPrefixes(QString text)
{
    // Removes the leading run of bracketed tags, then trims: "[FreeTDS][SQL Server]Login failed"
    // becomes "Login failed".
    static const QRegularExpression prefixes(QStringLiteral("^(\\[[^\\]]*\\])+"));
    return text.remove(prefixes).trimmed();
}

// SQLSTATE class 01 marks a warning, not an error.
bool isWarningState(const QString& state) { return state.startsWith(QLatin1String("01")); }

}  // namespace

bool readAsDouble(const ColumnShape& shape)
{
    return shape.sqlType == sqltype::Float || shape.sqlType == sqltype::Real || shape.sqlType == sqltype::Double;
}

FieldInfo describeColumn(const QString& name, const ColumnShape& shape)
{
    FieldInfo info;
    info.Name = name;
    const DataTypeEnum fromSql = typeFromSqlType(shape);
    // The SQL type code wins whenever it maps; Qt's meta type is used only when the code gives
    // adEmpty.
    info.Type = fromSql != adEmpty ? fromSql : typeFromMetaType(shape.metaType);
    // A negative length (unknown) is clamped to 0 for text, binary and numeric columns.
    info.DefinedSize = isTextOrBinary(info.Type) ? std::max(shape.length, 0) : fixedSizeOf(info.Type);
    return info;
}

rt::Variant toVariant(const QVariant& value, const FieldInfo& field, int scale)
{
    // A null value is checked before the type switch, so every type yields rt::Null for NULL.
    if (value.isNull()) return rt::Null;
    switch (field.Type) {
    case adCurrency:
    case adNumeric:
    case adDecimal: return decimalValue(value, scale);
    case adDouble:
    case adSingle: return textToDouble(value);
    case adBoolean:
        // A nonzero number or the text "true" (in any case) counts as true.
        return value.toLongLong() != 0 || value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case adSmallInt:
    case adInteger:
    case adBigInt:
    case adUnsignedTinyInt:
    case adTinyInt: return value.toLongLong();
    case adDBTimeStamp:
    case adDate: return dateTimeValue(value);
    case adDBDate: return value.toDate();
    case adDBTime: return timeValue(value);
    case adBinary:
    case adVarBinary:
    // Each byte 0–255 becomes the character with that code, so the bytes can be recovered from the
    // string.
    case adLongVarBinary: return QString::fromLatin1(value.toByteArray());  // one character per byte
    default: return value.toString();
    }
}

long adoNumberForState(const QString& sqlState)
{
    // Checks run in this order: class 23, 42S02, class 08, 22001, then the three time-out states;
    // anything else, warnings included, gives CommandError.
    if (sqlState.startsWith(QLatin1String("23"))) return rt::err::IntegrityViolation;
    if (sqlState == QLatin1String("42S02")) return rt::err::NoSuchTable;
    if (sqlState.startsWith(QLatin1String("08"))) return rt::err::Unspecified;
    if (sqlState == QLatin1String("22001")) return rt::err::DataTruncated;
    // FreeTDS gives a query time-out the ODBC 2 state S1T00.
    if (sqlState == QLatin1String("HYT00") || sqlState == QLatin1String("HYT01") || sqlState == QLatin1String("S1T00"))
        return rt::err::Timeout;
    return rt::err::CommandError;
}

QString sqlServerStateForNative(long nativeError)
{
    // Native numbers are grouped by the SQLSTATE they receive; any unlisted number gives an empty
    // string, which callers read as "no known state".
    switch (nativeError) {
    case 2627:
    case 2601:
    case 547:
    case 515: return QStringLiteral("23000");
    case 208: return QStringLiteral("42S02");
    case 8152:
    case 2628: return QStringLiteral("22001");
    case 11:
    case 10053:
    case 10054:
    case 20004:
    case 20006:
    case 20017:
    case 20047: return QStringLiteral("08S01");
    case 20009: return QStringLiteral("08001");
    default: return {};
    }
}

std::vector<Diagnostic> splitFreeTdsSummary(const QString& text, long lastNativeError, const QString& sqlState)
{
    // Splits just before each "[FreeTDS]" that begins the text or follows whitespace, and consumes
    // that whitespace.
    static const QRegularExpression messageStart(QStringLiteral("(^|\\s)(?=\\[FreeTDS\\])"));
    std::vector<Diagnostic> diagnostics;
    // Every part receives the same SQLSTATE and a native number of 0; only the last part gets the
    // real number below.
    for (const QString& part : text.split(messageStart, Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) diagnostics.push_back({sqlState, 0, part.trimmed()});
    if (diagnostics.empty()) diagnostics.push_back({sqlState, 0, text});
    diagnostics.back().nativeError = lastNativeError;
    // The last message, which carries the known number, moves to the front. For example,
    // "[FreeTDS]A [FreeTDS]B" with 20009 gives B (20009) first, then A (0).
    std::rotate(diagnostics.begin(), diagnostics.end() - 1, diagnostics.end());
    return diagnostics;
}

std::vector<Error> toAdoErrors(const std::vector<Diagnostic>& diagnostics, Dialect dialect, const QString& source)
{
    std::vector<Error> errors;
    for (const Diagnostic& d : diagnostics) {
        Error e;
        e.SQLState = d.sqlState;
        // For SQL Server, only an empty or HY000 state is replaced, and only when the native
        // number is listed; other states are kept.
        if (dialect == Dialect::SqlServer && (e.SQLState.isEmpty() || e.SQLState == QLatin1String("HY000"))) {
            const QString known = sqlServerStateForNative(d.nativeError);
            if (!known.isEmpty()) e.SQLState = known;
        }
        e.NativeError = d.nativeError;
        // A broken link reads as SQL Server's own "General network error" (11, state 08S01), as
        // the SQL Server provider reports it and the reconnection looks for it; FreeTDS numbers it
        // its own way and may hand it over with a warning's state.
        if (dialect == Dialect::SqlServer && sqlServerStateForNative(d.nativeError) == QLatin1String("08S01")) {
            e.SQLState = QStringLiteral("08S01");
            e.NativeError = 11;
        }
        e.Description = dialect == Dialect::SqlServer ? stripDriverPrefixes(d.message) : d.message.trimmed();
        e.Source = source;
        errors.push_back(std::move(e));
    }
    // Empty input returns an empty list, so front() below is never reached on an empty vector.
    if (errors.empty()) return errors;
    // The error ADO raises is the first real one: informational lines ("Changed database context",
    // "The statement has been terminated") go behind it.
    std::stable_partition(errors.begin(), errors.end(), [](const Error& e) { return !isWarningState(e.SQLState); });
    // When every entry is a warning, the first warning's state sets the number, which gives
    // CommandError.
    const long number = adoNumberForState(errors.front().SQLState);
    for (Error& e : errors) e.Number = number;
    return errors;
}

}  // namespace ado::odbc
