// The ODBC provider's pure parts: connection strings, column types, values and error shaping.
#include "platform/RuntimeError.h"
#include "platform/data/Provider.h"
#include "platform/data/odbc/OdbcProvider.h"
#include "support/NombresSinArchivo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ado;
using namespace ado::odbc;

namespace {

// The tail every FreeTDS target ends with: the protocol version and the UTF-8 client character
// set.
const QString kFreeTdsTail = QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");

// A DSN lookup that never finds one, so the translation does not depend on this machine's ODBC
// setup.
bool noDsn(const QString&) { return false; }

// The label names a case in failure messages, since the generated test names are only numbered.
struct TranslationCase {
    const char* label;
    QString input;
    QString expected;
};

class OdbcTranslation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(OdbcTranslation, BuildsTheOdbcString)
{
    const TranslationCase& c = GetParam();
    const OdbcTarget target = translateConnectionString(ConnectionString::parse(c.input), noDsn);
    EXPECT_EQ(target.connectionString, c.expected) << c.label;
}

// SQLOLEDB becomes FreeTDS, and keywords match regardless of case and surrounding spaces.
// "host\\inst,1433" splits into SERVER and PORT, and "(local)" becomes localhost. Values holding
// ';' are wrapped in braces with '}' doubled, so a password cannot add keywords. OLE DB synonyms
// map to ODBC names, and Connect Timeout and Network Library are left out of the string. MSDASQL
// and bare DSN strings pass on with only quoting changed. The lambda names tests "case0", "case1"
// and so on, since the labels hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Strings, OdbcTranslation,
    ::testing::Values(
        TranslationCase{
            "plain server",
            QStringLiteral("PROVIDER=SQLOLEDB;Server=db01;Database =EMPRESA;UId=ana;Pwd=clave;Connect Timeout=5;"),
            QStringLiteral("DRIVER={FreeTDS};SERVER=db01;DATABASE=EMPRESA;UID=ana;PWD=clave") + kFreeTdsTail},
        TranslationCase{
            "named instance and port",
            QStringLiteral("PROVIDER=SQLOLEDB;Server=10.0.0.5\\SQLEXPRESS,1433;Database =X;UId=u;Pwd=p;"),
            QStringLiteral("DRIVER={FreeTDS};SERVER=10.0.0.5\\SQLEXPRESS;PORT=1433;DATABASE=X;UID=u;PWD=p") +
                kFreeTdsTail},
        TranslationCase{"local machine with instance",
                        QStringLiteral("PROVIDER=SQLOLEDB;Server=(local)\\SQL2019;Database =X;UId=u;Pwd=p;"),
                        QStringLiteral("DRIVER={FreeTDS};SERVER=localhost\\SQL2019;DATABASE=X;UID=u;PWD=p") +
                            kFreeTdsTail},
        TranslationCase{"quoted password with ';' cannot add keywords",
                        QStringLiteral("PROVIDER=SQLOLEDB;Server=h;Database =X;UId=u;Pwd=\"a;DRIVER=evil\";"),
                        QStringLiteral("DRIVER={FreeTDS};SERVER=h;DATABASE=X;UID=u;PWD={a;DRIVER=evil}") +
                            kFreeTdsTail},
        TranslationCase{"braces in a value are doubled on the closing side",
                        QStringLiteral("PROVIDER=SQLOLEDB;Server=h;Database =X;UId=u;Pwd=\"x}y{z\";"),
                        QStringLiteral("DRIVER={FreeTDS};SERVER=h;DATABASE=X;UID=u;PWD={x}}y{z}") + kFreeTdsTail},
        TranslationCase{"OLE DB synonyms and extra keywords",
                        QStringLiteral("Provider=SQLOLEDB.1;Data Source=h,1500;Initial Catalog=X;User ID=u;Password=p;"
                                       "Application Name=Contable;Network Library=DBMSSOCN"),
                        QStringLiteral("DRIVER={FreeTDS};SERVER=h;PORT=1500;DATABASE=X;UID=u;PWD=p;APP=Contable") +
                            kFreeTdsTail},
        TranslationCase{"integrated security",
                        QStringLiteral("Provider=SQLOLEDB;Server=h;Database=X;Integrated Security=SSPI"),
                        QStringLiteral("DRIVER={FreeTDS};SERVER=h;DATABASE=X;Trusted_Connection=Yes") + kFreeTdsTail},
        TranslationCase{"ODBC bridge passes the string on without the provider",
                        QStringLiteral("Provider=MSDASQL;Driver={SQLite3};Database=/tmp/x.db"),
                        QStringLiteral("Driver={SQLite3};Database=/tmp/x.db")},
        TranslationCase{"DSN without provider", QStringLiteral("DSN=contab;UID=u;PWD=\"p;q\""),
                        QStringLiteral("DSN=contab;UID=u;PWD={p;q}")}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST(OdbcTranslationTarget, ReportsDialectDatabaseAndTimeout)
{
    const OdbcTarget target =
        translateConnectionString(ConnectionString::parse(QStringLiteral(
                                      "PROVIDER=SQLOLEDB;Server=h;Database =EMPRESA;UId=u;Pwd=p;Connect Timeout=7;")),
                                  noDsn);
    // The connect timeout is reported here as 7 seconds, outside the ODBC string.
    EXPECT_EQ(target.dialect, Dialect::SqlServer);
    EXPECT_EQ(target.providerName, QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(target.database, QStringLiteral("EMPRESA"));
    EXPECT_EQ(target.connectTimeoutSeconds, 7);
}

TEST(OdbcTranslationTarget, OracleUsesTheDsnOnlyWhenItExists)
{
    const ConnectionString cs = ConnectionString::parse(
        QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=CONTAB;User Id=u;Password=p;x;"));
    try {
        // With no DSN named after the data source, the translation throws one ProviderFailure
        // error that names the full provider.
        translateConnectionString(cs, noDsn);
        FAIL() << "an Oracle string without a DSN must not open";
    } catch (const ProviderFailure& failure) {
        ASSERT_EQ(failure.errors.size(), 1u);
        EXPECT_EQ(failure.errors[0].Number, rt::err::AdoProviderNotFound);
        EXPECT_EQ(failure.errors[0].Description,
                  QStringLiteral("Proveedor no disponible en este sistema: OraOLEDB.Oracle.1"));
    }
    // Once the lookup finds "CONTAB", Data Source becomes DSN and the stray "x" item is dropped.
    const OdbcTarget target =
        translateConnectionString(cs, [](const QString& dsn) { return dsn == QLatin1String("CONTAB"); });
    EXPECT_EQ(target.dialect, Dialect::Oracle);
    EXPECT_EQ(target.connectionString, QStringLiteral("DSN=CONTAB;UID=u;PWD=p"));
}

TEST(OdbcTranslationTarget, UnknownProviderIsNotAvailable)
{
    EXPECT_THROW(
        translateConnectionString(ConnectionString::parse(QStringLiteral("Provider=Foo.Bar;Data Source=x")), noDsn),
        ProviderFailure);
}

TEST(OdbcTranslationTarget, QtGetsDsnStringsWithoutTheirOwnDsnKeyword)
{
    // The leading "DSN=" is removed only when it is followed by plain DSN options; with a SERVER
    // present the string is passed whole.
    EXPECT_EQ(qtDatabaseNameFor(QStringLiteral("DSN=CONTAB;UID=u;PWD=p")), QStringLiteral("CONTAB;UID=u;PWD=p"));
    EXPECT_EQ(qtDatabaseNameFor(QStringLiteral("DRIVER={FreeTDS};SERVER=h")),
              QStringLiteral("DRIVER={FreeTDS};SERVER=h"));
    EXPECT_EQ(qtDatabaseNameFor(QStringLiteral("DSN=a;SERVER=h")), QStringLiteral("DSN=a;SERVER=h"));
}

TEST(OdbcDsn, ReadsSectionsOfTheUserFile)
{
    // Section names are trimmed, and the ODBC and ODBC Data Sources sections are not counted as
    // DSNs.
    EXPECT_EQ(dsnSectionNames(QStringLiteral("[ODBC]\nTrace=No\n [CONTAB] \nDriver=x\n[ODBC Data Sources]\n[Otra]\n")),
              (QStringList{QStringLiteral("CONTAB"), QStringLiteral("Otra")}));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString userFile = dir.filePath(QStringLiteral("odbc.ini"));
    QFile file(userFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[ContabOra]\nDriver=Oracle\n");
    file.close();
    const QByteArray saved = qgetenv("ODBCINI");
    // ODBCINI points the lookup at this file, and names match regardless of case: "contabora"
    // finds "ContabOra".
    qputenv("ODBCINI", userFile.toLocal8Bit());
    EXPECT_TRUE(systemDsnExists(QStringLiteral("contabora")));
    EXPECT_FALSE(systemDsnExists(QStringLiteral("NoExiste")));
    // The variable is put back, or unset if it was unset before, so later tests see the
    // environment they started with.
    if (saved.isNull())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", saved);
}

// ODBCINI naming a pipe or a device: no DSN is found there, at once.
TEST(OdbcDsn, UserFileThatIsNoFileHoldsNoDsn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray saved = qgetenv("ODBCINI");
    // Each kind of special file is made under a fresh name and set as ODBCINI in turn; none may
    // report a DSN.
    for (const auto& especial : testsupport::NombresSinArchivo()) {
        SCOPED_TRACE(especial.nombre);
        const QString userFile = dir.filePath(QString::fromUtf8(especial.nombre));
        ASSERT_TRUE(testsupport::CreaEspecial(especial.tipo, userFile));
        qputenv("ODBCINI", userFile.toLocal8Bit());
        const testsupport::Vigia vigia("systemDsnExists");
        EXPECT_FALSE(systemDsnExists(QStringLiteral("ContabOra")));
    }
    if (saved.isNull())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", saved);
}

// One ODBC column: its SQL type, length and scale, with the ADO type and defined size expected for
// it.
struct ColumnCase {
    int sqlType;
    int length;
    int scale;
    DataTypeEnum type;
    long definedSize;
};

TEST(OdbcColumns, MapsOdbcTypesToAdoTypes)
{
    using namespace sqltype;
    // A decimal of scale 4 becomes currency of size 8 at precision 19 or 10, while scale 2 stays
    // numeric with its precision as size. A timestamp is 16 bytes, a bit 2, and character types
    // keep their length, up to 2147483647 for long text.
    const ColumnCase cases[] = {
        {Decimal, 19, 4, adCurrency, 8},
        {Decimal, 10, 4, adCurrency, 8},
        {Numeric, 18, 2, adNumeric, 18},
        {TypeTimestamp, 23, 3, adDBTimeStamp, 16},
        {Bit, 1, -1, adBoolean, 2},
        {Integer, 10, -1, adInteger, 4},
        {SmallInt, 5, -1, adSmallInt, 2},
        {TinyInt, 3, -1, adUnsignedTinyInt, 1},
        {BigInt, 19, -1, adBigInt, 8},
        {Double, 15, -1, adDouble, 8},
        {Float, 15, -1, adDouble, 8},
        {Real, 7, -1, adSingle, 4},
        {Char, 3, -1, adChar, 3},
        {VarChar, 40, -1, adVarChar, 40},
        {WChar, 2, -1, adWChar, 2},
        {WVarChar, 50, -1, adVarWChar, 50},
        {LongVarChar, 2147483647, -1, adLongVarChar, 2147483647},
    };
    for (const ColumnCase& c : cases) {
        const FieldInfo info = describeColumn(QStringLiteral("c"), {c.sqlType, c.length, c.scale, QMetaType()});
        EXPECT_EQ(info.Type, c.type) << "sql type " << c.sqlType;
        EXPECT_EQ(info.DefinedSize, c.definedSize) << "sql type " << c.sqlType;
    }
    // A type of the driver's own falls back on what Qt hands over.
    EXPECT_EQ(describeColumn(QStringLiteral("c"), {-999, 8, -1, QMetaType::fromType<qlonglong>()}).Type, adBigInt);
}

TEST(OdbcValues, DecimalsAndMoneyAreExact)
{
    const FieldInfo money{QStringLiteral("m"), adCurrency, 8};
    // Read from text with no double in between, the largest money value lands exactly on the int64
    // limit, raw 9223372036854775807.
    const rt::Variant big = toVariant(QVariant(QStringLiteral("922337203685477.5807")), money, 4);
    ASSERT_EQ(big.kind(), rt::Variant::Kind::Currency);
    EXPECT_EQ(big.toCurrency().raw(), 9223372036854775807LL);
    EXPECT_EQ(toVariant(QVariant(QStringLiteral("-0.0100")), money, 4).toCurrency().raw(), -100);

    const FieldInfo numeric{QStringLiteral("n"), adNumeric, 38};
    // A numeric of unknown scale (-1) whose value fits four decimals is still given as currency.
    EXPECT_EQ(toVariant(QVariant(QStringLiteral("12345678.12")), numeric, -1).kind(), rt::Variant::Kind::Currency);
    // Beyond what Currency holds: the nearest double rather than an overflow.
    const rt::Variant huge = toVariant(QVariant(QStringLiteral("12345678901234567890")), numeric, 0);
    EXPECT_EQ(huge.kind(), rt::Variant::Kind::Double);
    EXPECT_DOUBLE_EQ(huge.toDouble(), 12345678901234567890.0);
    // Six decimals are more than currency's four, so the value stays a double rather than being
    // rounded.
    EXPECT_EQ(toVariant(QVariant(QStringLiteral("1.123456")), numeric, 6).kind(), rt::Variant::Kind::Double);
}

TEST(OdbcValues, NullsBooleansAndTimes)
{
    // A typed but null QVariant gives a null Variant, whatever the column type.
    EXPECT_TRUE(toVariant(QVariant(QMetaType::fromType<QString>()), FieldInfo{QStringLiteral("s"), adVarChar, 10}, -1)
                    .isNull());
    EXPECT_TRUE(
        toVariant(QVariant(QMetaType::fromType<int>()), FieldInfo{QStringLiteral("i"), adInteger, 4}, -1).isNull());
    // An unsigned 1 read from a boolean column becomes a true Boolean, not a number.
    EXPECT_EQ(toVariant(QVariant(1u), FieldInfo{QStringLiteral("b"), adBoolean, 2}, -1).kind(),
              rt::Variant::Kind::Boolean);
    EXPECT_TRUE(toVariant(QVariant(1u), FieldInfo{QStringLiteral("b"), adBoolean, 2}, -1).toBool());
    // A time-only value is placed on the date 1899-12-30, with its time of day kept.
    const rt::Variant time = toVariant(QVariant(QTime(10, 11, 12)), FieldInfo{QStringLiteral("t"), adDBTime, 6}, -1);
    EXPECT_EQ(time.toDate().date(), QDate(1899, 12, 30));
    EXPECT_EQ(time.toDate().time(), QTime(10, 11, 12));
}

TEST(OdbcErrors, SqlServerDiagnosticsBecomeAdoErrors)
{
    const std::vector<Diagnostic> diagnostics{
        {QStringLiteral("01000"), 5701, QStringLiteral("[FreeTDS][SQL Server]Changed database context to 'X'.")},
        {QStringLiteral("23000"), 2627,
         QStringLiteral("[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint 'PK_T'.")},
        {QStringLiteral("01000"), 3621, QStringLiteral("[FreeTDS][SQL Server]The statement has been terminated.")}};
    // The real error (state 23000) is moved first, and the informational 01000 messages follow in
    // their own order. Each description loses the bracketed driver prefixes and takes the given
    // source.
    const std::vector<Error> errors = toAdoErrors(diagnostics, Dialect::SqlServer, QStringLiteral("src"));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].NativeError, 2627);
    EXPECT_EQ(errors[0].Number, rt::err::IntegrityViolation);
    EXPECT_EQ(errors[0].SQLState, QStringLiteral("23000"));
    EXPECT_EQ(errors[0].Description, QStringLiteral("Violation of PRIMARY KEY constraint 'PK_T'."));
    EXPECT_EQ(errors[0].Source, QStringLiteral("src"));
    EXPECT_EQ(errors[1].NativeError, 5701);
    EXPECT_EQ(errors[2].NativeError, 3621);
}

TEST(OdbcErrors, NumbersFollowTheSqlState)
{
    const std::pair<const char*, long> cases[] = {
        {"23000", rt::err::IntegrityViolation}, {"42S02", rt::err::NoSuchTable},   {"08S01", rt::err::Unspecified},
        {"08001", rt::err::Unspecified},        {"22001", rt::err::DataTruncated}, {"42000", rt::err::CommandError},
        {"HY000", rt::err::CommandError},       {"HYT00", rt::err::Timeout},       {"S1T00", rt::err::Timeout}};
    // States map by meaning: a connection failure (08…) is Unspecified, while HYT00 and the older
    // S1T00 are both Timeout.
    for (const auto& [state, number] : cases) EXPECT_EQ(adoNumberForState(QString::fromLatin1(state)), number) << state;
    // SQL Server numbers fill in a missing state; other drivers' numbers mean nothing here.
    const std::vector<Diagnostic> lost{{QString(), 11, QStringLiteral("General network error")}};
    // With no state, SQL Server native 11 maps to Unspecified, but under the generic dialect the
    // same number falls back on CommandError.
    EXPECT_EQ(toAdoErrors(lost, Dialect::SqlServer, {})[0].Number, rt::err::Unspecified);
    EXPECT_EQ(toAdoErrors(lost, Dialect::Generic, {})[0].Number, rt::err::CommandError);
    // FreeTDS's numbers for a broken link ("Unexpected EOF from the server", read or write failed)
    // read as SQL Server's general network error, the number the reconnection looks for.
    for (const long freeTds : {20004L, 20006L, 20017L, 20047L}) {
        const std::vector<Diagnostic> roto{
            {QStringLiteral("01000"), freeTds, QStringLiteral("Unexpected EOF from the server")}};
        // Under SQL Server these numbers are rewritten to native 11 with state 08S01; the generic
        // dialect keeps the driver's number.
        EXPECT_EQ(toAdoErrors(roto, Dialect::SqlServer, {})[0].NativeError, 11) << freeTds;
        EXPECT_EQ(toAdoErrors(roto, Dialect::SqlServer, {})[0].SQLState, QStringLiteral("08S01"));
        EXPECT_EQ(toAdoErrors(roto, Dialect::SqlServer, {})[0].Number, rt::err::Unspecified);
        EXPECT_EQ(toAdoErrors(roto, Dialect::Generic, {})[0].NativeError, freeTds);
    }
    const std::vector<Diagnostic> truncated{
        {QStringLiteral("HY000"), 8152, QStringLiteral("String or binary data would be truncated.")}};
    // SQL Server's 8152 overrides the generic HY000 state and gives DataTruncated.
    EXPECT_EQ(toAdoErrors(truncated, Dialect::SqlServer, {})[0].Number, rt::err::DataTruncated);
}

}  // namespace

namespace {

TEST(OdbcErrors, FailedOpeningSummaryIsSplitPerMessage)
{
    // The summary is split at each driver prefix and the parts are reversed, so the most specific
    // message comes first. The native number goes on the first part and the state is kept on the
    // outer message.
    const std::vector<Diagnostic> parts = splitFreeTdsSummary(
        QStringLiteral("[FreeTDS][SQL Server]Unable to connect to data source "
                       "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"),
        20009, QStringLiteral("08001"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].nativeError, 20009);
    EXPECT_EQ(
        parts[0].message,
        QStringLiteral("[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"));
    EXPECT_EQ(parts[1].message, QStringLiteral("[FreeTDS][SQL Server]Unable to connect to data source"));
    EXPECT_EQ(parts[1].sqlState, QStringLiteral("08001"));
    const std::vector<Error> errors = toAdoErrors(parts, Dialect::SqlServer, {});
    // The first part's description loses its bracketed prefixes, and its 08001 state reads as
    // Unspecified.
    EXPECT_EQ(errors[0].Number, rt::err::Unspecified);
    EXPECT_EQ(errors[0].Description,
              QStringLiteral("Unable to connect: Adaptive Server is unavailable or does not exist"));
}

}  // namespace
