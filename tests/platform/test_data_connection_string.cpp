/*
 * Checks that connection strings are read with keys matched regardless of case and surrounding
 * blanks, that quoted values keep semicolons, equals signs and doubled quotes, and that a value
 * set and written back cannot add keywords when parsed again.
 */
#include "platform/data/ConnectionString.h"

#include <gtest/gtest.h>

namespace {

// One case: the text parsed, the key looked up and the value it must yield.
struct ParseCase {
    const char* text;
    const char* key;
    const char* expected;
};

TEST(DataConnectionString, ParsesKeysWithoutCaseAndBlanks)
{
    // A doubled quote inside quotes yields one, as "x""y" gives x"y; empty and keyless segments
    // like ";;garbage" are passed over.
    const ParseCase cases[] = {
        {"PROVIDER=SQLOLEDB;Server=sqlite:/tmp/x;Database =EMPRESA;UId=EMPRESA;", "Database", "EMPRESA"},
        {"PROVIDER=SQLOLEDB;Server=sqlite:/tmp/x;Database =EMPRESA;", "database", "EMPRESA"},
        {"  provider = SQLOLEDB ; server= srv ;", "PROVIDER", "SQLOLEDB"},
        {"Server=a;Pwd=\"p;w=d\";UId=u", "Pwd", "p;w=d"},
        {"Server=a;Pwd='say \"hi\"';UId=u", "Pwd", "say \"hi\""},
        {"Server=a;Pwd=\"x\"\"y\";", "pwd", "x\"y"},
        {"Server=a;;garbage;Database=db", "Database", "db"},
        {"Connect Timeout=5;", "connect timeout", "5"},
    };
    for (const auto& c : cases) {
        const auto cs = ado::ConnectionString::parse(QString::fromUtf8(c.text));
        EXPECT_TRUE(cs.has(QString::fromUtf8(c.key))) << c.text;
        EXPECT_EQ(cs.value(QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.text;
    }
    // A missing key is not reported, and value returns the given default.
    EXPECT_FALSE(ado::ConnectionString::parse(QStringLiteral("Server=a")).has(QStringLiteral("Database")));
    EXPECT_EQ(ado::ConnectionString::parse(QStringLiteral("Server=a")).value(QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST(DataConnectionString, QuotedTypedTextCannotAddKeywords)
{
    const QString typed = QStringLiteral("secret;Database=OTRA");
    ado::ConnectionString cs = ado::ConnectionString::parse(QStringLiteral("Server=s;Database=EMPRESA;"));
    // The typed text holds ";Database=OTRA", yet after writing and parsing, Database stays
    // EMPRESA.
    cs.set(QStringLiteral("Pwd"), typed);
    const auto reparsed = ado::ConnectionString::parse(cs.toString());
    EXPECT_EQ(reparsed.value(QStringLiteral("Pwd")), typed);
    EXPECT_EQ(reparsed.value(QStringLiteral("Database")), QStringLiteral("EMPRESA"));

    EXPECT_EQ(ado::ConnectionString::quoteValue(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(ado::ConnectionString::quoteValue(QStringLiteral("a'b;")), QStringLiteral("\"a'b;\""));
    // A value with both quote kinds cannot be quoted and yields a null string.
    EXPECT_TRUE(ado::ConnectionString::quoteValue(QStringLiteral("a'b\"c")).isNull());
}

}  // namespace
