/*
 * Wraps one prepared SQLite statement. The constructor prepares the SQL text once. The header's
 * run binds each value by position through the bind overloads, then calls step, which executes the
 * statement and makes it ready for the next run. Any SQLite failure becomes an rt::RuntimeError
 * that carries SQLite's own message.
 */
#include "DemoStatement.h"

#include "platform/RuntimeError.h"

#include <sqlite3.h>

namespace schema {

DemoStatement::DemoStatement(sqlite3* db, const char* sql) : db_(db)
{
    if (sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) != SQLITE_OK) fail("prepare");
}

DemoStatement::~DemoStatement() { sqlite3_finalize(statement_); }

void DemoStatement::bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which matters because utf8 is destroyed when
    // this function returns.
    if (sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail("bind");
}

// A null pointer is no text: it binds NULL.
void DemoStatement::bind(int index, const char* value)
{
    // This goes to the std::nullptr_t overload, so the column gets SQL NULL rather than empty
    // text.
    if (value == nullptr) return bind(index, nullptr);
    bind(index, QString::fromUtf8(value));
}

void DemoStatement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail("bind");
}

// The amount is written with '.' as the decimal separator, so its text does not depend on the
// locale.
void DemoStatement::bind(int index, rt::Currency value) { bind(index, value.toString(QLatin1Char('.'))); }

void DemoStatement::bind(int index, std::nullptr_t)
{
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail("bind");
}

void DemoStatement::step()
{
    const int result = sqlite3_step(statement_);
    // Reset and clear run before the result is checked, so even a failed step leaves the statement
    // reusable. No value from this run can leak into the next one.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    if (result != SQLITE_DONE && result != SQLITE_ROW) fail("step");
}

void DemoStatement::fail(const char* what) const
{
    throw rt::RuntimeError(rt::err::CommandError,
                           QStringLiteral("Datos de demostración (%1): %2")
                               .arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db_))),
                           QStringLiteral("fillDemoData"));
}

}  // namespace schema
