/*
 * Turns an OLE DB style connection string into the ODBC string handed to the driver, and checks
 * whether a DSN is defined on this machine. translateConnectionString picks a route from the
 * Provider keyword. SQL Server providers get a FreeTDS string built from the server address,
 * database and credentials. Oracle providers need a DSN that the caller's lookup confirms. An
 * empty or MSDASQL provider passes its keywords through. Each route fills an OdbcTarget through
 * OdbcStringBuilder, which braces values with quoteOdbcValue. systemDsnExists reads the system and
 * user odbc.ini files and compares their section headers with the name.
 */
#include "OdbcProvider.h"

#include "platform/ArchivoComun.h"
#include "platform/RuntimeError.h"
#include "platform/data/Provider.h"

#include <QDir>
#include <QRegularExpression>
#include <initializer_list>

namespace ado::odbc {

namespace {

// Keys are tried in the order given, and the first one present wins, even when its value is empty;
// the result is trimmed, and it is empty when no key is present.
QString firstValueOf(const ConnectionString& cs, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString k = QString::fromLatin1(key);
        if (cs.has(k)) return cs.value(k).trimmed();
    }
    return {};
}

// Case-insensitive prefix match, so a versioned name such as "SQLOLEDB.1" still matches
// "SQLOLEDB".
bool startsWithAny(const QString& text, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes)
        if (text.startsWith(QString::fromLatin1(prefix), Qt::CaseInsensitive)) return true;
    return false;
}

bool isSqlServerProvider(const QString& provider)
{
    return startsWithAny(provider, {"SQLOLEDB", "SQLNCLI", "MSOLEDBSQL"});
}

bool isOracleProvider(const QString& provider) { return startsWithAny(provider, {"OraOLEDB", "MSDAORA"}); }

// ADO's default provider is the ODBC bridge, so a string without one goes to ODBC as well.
bool isOdbcBridge(const QString& provider) { return provider.isEmpty() || startsWithAny(provider, {"MSDASQL"}); }

// Only "SSPI", "true" and "yes" count, in any case and after trimming; "No", "False", an empty
// value or anything else reads as false.
bool isTruthy(const QString& value)
{
    static const QStringList yes{QStringLiteral("sspi"), QStringLiteral("true"), QStringLiteral("yes")};
    return yes.contains(value.trimmed(), Qt::CaseInsensitive);
}

// Joins key=value pairs with ';' and adds no leading or trailing separator. addQuoted writes the
// pair even for an empty value (giving "UID="), while addQuotedIfAny leaves empty values out.
class OdbcStringBuilder {
public:
    void add(const QString& key, const QString& value)
    {
        if (!text_.isEmpty()) text_ += QLatin1Char(';');
        text_ += key + QLatin1Char('=') + value;
    }
    void addQuoted(const QString& key, const QString& value) { add(key, quoteOdbcValue(value)); }
    void addQuotedIfAny(const QString& key, const QString& value)
    {
        if (!value.isEmpty()) addQuoted(key, value);
    }
    QString text() const { return text_; }

private:
    QString text_;
};

struct ServerAddress {
    QString host;  // with "\instance" when one is named
    QString port;
};

// "host[\instance][,port]", optionally behind "tcp:" as the SQL Server clients accept it.
ServerAddress parseServerAddress(QString server)
{
    if (server.startsWith(QStringLiteral("tcp:"), Qt::CaseInsensitive)) server = server.mid(4);
    ServerAddress address;
    // The port follows the last comma. For example, "(local)\SQLEXPRESS,1433" gives host
    // "(local)\SQLEXPRESS" and port "1433", and the machine rewrite below then makes the host
    // "localhost\SQLEXPRESS".
    const qsizetype comma = server.lastIndexOf(QLatin1Char(','));
    address.host = (comma >= 0 ? server.left(comma) : server).trimmed();
    if (comma >= 0) address.port = server.mid(comma + 1).trimmed();
    // "(local)" and "." name this machine for the SQL Server clients; FreeTDS needs a host name.
    const qsizetype slash = address.host.indexOf(QLatin1Char('\\'));
    const QString machine = slash >= 0 ? address.host.left(slash) : address.host;
    if (machine == QLatin1String(".") || machine.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        address.host = QStringLiteral("localhost") + (slash >= 0 ? address.host.mid(slash) : QString());
    return address;
}

// Both spellings are accepted. A value that is not a whole number, or is negative, gives -1: "30"
// gives 30, while "abc" and "-5" give -1.
int connectTimeoutOf(const ConnectionString& cs)
{
    const QString text = firstValueOf(cs, {"Connect Timeout", "Connection Timeout"});
    bool ok = false;
    const int seconds = text.toInt(&ok);
    return ok && seconds >= 0 ? seconds : -1;
}

OdbcTarget sqlServerTarget(const ConnectionString& cs, const QString& provider)
{
    const ServerAddress address =
        parseServerAddress(firstValueOf(cs, {"Server", "Data Source", "Address", "Addr", "Network Address"}));
    OdbcTarget target;
    target.dialect = Dialect::SqlServer;
    // The version suffix after the first dot is dropped: "SQLNCLI11.1" is reported as "SQLNCLI11".
    target.providerName = provider.section(QLatin1Char('.'), 0, 0).toUpper();
    target.database = firstValueOf(cs, {"Database", "Initial Catalog"});
    target.connectTimeoutSeconds = connectTimeoutOf(cs);

    OdbcStringBuilder odbc;
    odbc.add(QStringLiteral("DRIVER"), QStringLiteral("{FreeTDS}"));
    odbc.addQuoted(QStringLiteral("SERVER"), address.host);
    odbc.addQuotedIfAny(QStringLiteral("PORT"), address.port);
    odbc.addQuotedIfAny(QStringLiteral("DATABASE"), target.database);
    // Integrated security replaces the user and password entirely, so no UID or PWD is written
    // then.
    if (isTruthy(firstValueOf(cs, {"Integrated Security", "Trusted_Connection"}))) {
        odbc.add(QStringLiteral("Trusted_Connection"), QStringLiteral("Yes"));
    } else {
        odbc.addQuoted(QStringLiteral("UID"), firstValueOf(cs, {"UId", "User ID", "User"}));
        // "Pwd" is taken when present; otherwise the value of "Password" is used.
        odbc.addQuoted(QStringLiteral("PWD"), cs.value(QStringLiteral("Pwd"), cs.value(QStringLiteral("Password"))));
    }
    odbc.addQuotedIfAny(QStringLiteral("APP"), firstValueOf(cs, {"Application Name"}));
    odbc.addQuotedIfAny(QStringLiteral("WSID"), firstValueOf(cs, {"Workstation ID"}));
    // The protocol version and client character set are always fixed, whatever the source string
    // says.
    odbc.add(QStringLiteral("TDS_Version"), QStringLiteral("7.4"));
    odbc.add(QStringLiteral("ClientCharset"), QStringLiteral("UTF-8"));
    target.connectionString = odbc.text();
    return target;
}

OdbcTarget oracleTarget(const ConnectionString& cs, const QString& provider, const DsnLookup& dsnExists)
{
    const QString dsn = firstValueOf(cs, {"Data Source", "DSN"});
    // An empty DSN, or one the lookup does not confirm, throws ProviderFailure before any string
    // is built; the Oracle route also leaves the database empty.
    if (dsn.isEmpty() || !dsnExists(dsn)) throwProviderNotAvailable(provider);
    OdbcTarget target;
    target.dialect = Dialect::Oracle;
    target.providerName = provider;
    target.connectTimeoutSeconds = connectTimeoutOf(cs);
    OdbcStringBuilder odbc;
    odbc.addQuoted(QStringLiteral("DSN"), dsn);
    odbc.addQuoted(QStringLiteral("UID"), firstValueOf(cs, {"User Id", "UID", "User"}));
    // Unlike the SQL Server route, "Password" is preferred here over "PWD".
    odbc.addQuoted(QStringLiteral("PWD"), cs.value(QStringLiteral("Password"), cs.value(QStringLiteral("PWD"))));
    target.connectionString = odbc.text();
    return target;
}

// The string goes on as written; only the OLE DB keywords ODBC does not know are left out.
OdbcTarget bridgeTarget(const ConnectionString& cs)
{
    OdbcTarget target;
    target.dialect = Dialect::Generic;
    target.providerName = QStringLiteral("MSDASQL");
    target.database = firstValueOf(cs, {"Database", "Initial Catalog"});
    target.connectTimeoutSeconds = connectTimeoutOf(cs);
    OdbcStringBuilder odbc;
    // Pairs keep the order items() yields. Keys are trimmed, and empty keys are skipped along with
    // Provider and Connect Timeout.
    for (const auto& [key, value] : cs.items()) {
        const QString k = key.trimmed();
        if (k.isEmpty() || k.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0 ||
            k.compare(QLatin1String("Connect Timeout"), Qt::CaseInsensitive) == 0)
            continue;
        // A value already wrapped in braces, such as "{SQL Server}", is kept unchanged rather than
        // braced a second time.
        const bool alreadyBraced = value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}'));
        odbc.add(k, alreadyBraced ? value : quoteOdbcValue(value));
    }
    target.connectionString = odbc.text();
    return target;
}

// The ODBC settings files are named by the environment: only a regular file of a settings file's
// size is read (a pipe or a device there would hold the opening of the connection).
QString readTextFile(const QString& path)
{
    // A 4 MiB cap on the file read.
    constexpr qint64 kMaximoOdbcIni = 4LL * 1024 * 1024;
    const rt::ArchivoLeido leido = rt::LeeArchivoComun(path, kMaximoOdbcIni);
    // When the file is missing, refused or unreadable, no data comes back, and the empty text
    // yields no DSN names.
    return leido.datos ? QString::fromUtf8(*leido.datos) : QString();
}

}  // namespace

void throwProviderNotAvailable(const QString& provider)
{
    // A single error is thrown, numbered rt::err::AdoProviderNotFound, with the provider's name
    // appended to the description.
    Error e;
    e.Number = rt::err::AdoProviderNotFound;
    e.Description = QStringLiteral("Proveedor no disponible en este sistema: ") + provider;
    e.Source = QStringLiteral("ADODB.Connection");
    throw ProviderFailure{{e}};
}

QString quoteOdbcValue(const QString& value)
{
    // Braces are needed for any ';', '{', '}' or '=', or for leading or trailing whitespace. For
    // example, "a;b" becomes "{a;b}" and "x}y" becomes "{x}}y}"; an empty value is returned
    // unchanged.
    static const QRegularExpression needsBraces(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (!needsBraces.match(value).hasMatch()) return value;
    QString doubled = value;
    doubled.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + doubled + QLatin1Char('}');
}

OdbcTarget translateConnectionString(const ConnectionString& cs, const DsnLookup& dsnExists)
{
    // The order of checks matters: SQL Server, then Oracle, then the bridge. An empty provider
    // falls to the bridge, and any other provider throws.
    const QString provider = cs.value(QStringLiteral("Provider")).trimmed();
    if (isSqlServerProvider(provider)) return sqlServerTarget(cs, provider);
    if (isOracleProvider(provider)) return oracleTarget(cs, provider, dsnExists);
    if (isOdbcBridge(provider)) return bridgeTarget(cs);
    throwProviderNotAvailable(provider);
}

// QODBC puts "DSN=" in front of a name that carries neither DRIVER= nor SERVER=, so a DSN string
// is handed over without its own "DSN=".
QString qtDatabaseNameFor(const QString& odbcString)
{
    // For example, "DSN=ora;UID=x" becomes "ora;UID=x", while a string containing DRIVER= or
    // SERVER= is passed on whole.
    const bool qtTakesAsIs = odbcString.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
                             odbcString.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
    if (!qtTakesAsIs && odbcString.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive)) return odbcString.mid(4);
    return odbcString;
}

QStringList dsnSectionNames(const QString& iniText)
{
    QStringList names;
    // Each line is trimmed, which also drops a trailing '\r'. Only lines that are wholly "[...]"
    // count; duplicate names are kept.
    const auto lines = QStringView(iniText).split(QLatin1Char('\n'));
    for (const QStringView rawLine : lines) {
        const QStringView line = rawLine.trimmed();
        if (line.size() < 2 || !line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']'))) continue;
        const QString name = line.mid(1, line.size() - 2).trimmed().toString();
        // Sections of the manager itself, not data sources.
        if (name.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("ODBC Data Sources"), Qt::CaseInsensitive) == 0)
            continue;
        names.push_back(name);
    }
    return names;
}

bool systemDsnExists(const QString& name)
{
    // ODBCSYSINI names a folder (default /etc), whereas ODBCINI names the user file itself
    // (default ~/.odbc.ini).
    const QString systemFolder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    const QString userFile = qEnvironmentVariable("ODBCINI", QDir::homePath() + QStringLiteral("/.odbc.ini"));
    // The system file is checked first; a case-insensitive match in either file is enough.
    for (const QString& path : {systemFolder + QStringLiteral("/odbc.ini"), userFile})
        if (dsnSectionNames(readTextFile(path)).contains(name, Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace ado::odbc
