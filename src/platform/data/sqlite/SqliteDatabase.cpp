#include "SqliteDatabase.h"

#include "../../RuntimeError.h"

#include <sqlite3.h>

namespace ado::sqlite {

namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;

}  // namespace

Database::Database(const QString& path, bool create)
{
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw rt::RuntimeError(rt::err::Unspecified, QStringLiteral("Cannot open \"%1\": %2").arg(path, message),
                               QStringLiteral("SQLite"));
    }
    sqlite3_extended_result_codes(db_, 1);
    // The busy time-out first: switching to WAL needs a lock another instance may hold.
    sqlite3_busy_timeout(db_, kDefaultBusyTimeoutMs);
    try {
        registerFunctions(db_);
        execScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"));
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

Database::~Database()
{
    if (db_) sqlite3_close_v2(db_);
}

void Database::execScript(const QString& sqliteText)
{
    const QByteArray text = sqliteText.toUtf8();
    char* message = nullptr;
    if (sqlite3_exec(db_, text.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString description = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_free(message);
        throw rt::RuntimeError(rt::err::CommandError, description, QStringLiteral("SQLite"));
    }
}

}  // namespace ado::sqlite
