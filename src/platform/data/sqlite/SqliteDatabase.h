#pragma once
// An embedded database file opened with the program's collation (CI_AS: case-insensitive, accents
// kept apart, trailing blanks ignored, as SQL Server's default) and the SQL Server functions that
// translated statements call, registered on the handle. WAL, synchronous=NORMAL, a busy time-out.
#include <QString>
#include <functional>

struct sqlite3;

namespace ado::sqlite {

class Database {
public:
    // Opens (and with `create` makes) the file. Throws rt::RuntimeError on failure.
    Database(const QString& path, bool create);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    // Runs SQLite text as it stands (no translation), statement after statement. Throws rt::RuntimeError.
    void execScript(const QString& sqliteText);

private:
    sqlite3* db_ = nullptr;
};

// Sees every SQLite text the provider hands to SQLite to compile, on any connection and thread, as it
// is handed over (tests record what a feature makes the database run). An empty function stops it.
void setCompileObserver(std::function<void(const QString& sqliteText)> observer);

// Whether the provider takes a statement's literal values out as bound values and keeps one prepared
// statement per shape (on by default). Off runs every statement as written: for measuring what it saves.
void setLiteralBinding(bool on);

// Whether the provider translates texts that differ only in their literals' values once, writing each
// text's values into that translation (on by default). Off translates every text anew.
void setTranslationTemplates(bool on);

// Registers the collation CI_AS, a Unicode case-insensitive LIKE, and the SQL Server functions.
void registerFunctions(sqlite3* db);

}  // namespace ado::sqlite
