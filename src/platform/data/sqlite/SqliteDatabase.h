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
    // With `create`, makes a new file (or opens one). Without it, opens only an existing database: an
    // empty file or one that holds no database is refused before anything is written to it or beside
    // it. Throws rt::RuntimeError on failure, its description the clerk's sentence naming the file.
    Database(const QString& path, bool create);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    // Runs SQLite text as it stands (no translation), statement after statement. Throws rt::RuntimeError.
    void execScript(const QString& sqliteText);

private:
    // Why the file failed to open, from the handle's error code.
    QString failureMessage(const QString& path) const;

    sqlite3* db_ = nullptr;
};

// The clerk's sentence for a failure of the database file itself (input/output, read-only file or
// folder, disk full, locked past the wait, damaged, not a database, cannot be opened), read from
// SQLite's extended result code and naming `path`; empty for a failure of the statement (syntax,
// constraints, ...), whose own message stands.
QString fileFailureText(int extendedCode, const QString& path);

// SQLITE_OK when the file at `path` may hold a database; SQLITE_NOTADB when it is empty or does not
// begin with a database's header. Reads the file only, through SQLite, so that it costs the process no
// lock it holds on the file; one that cannot be read is left for SQLite to refuse with its own code.
int checkDatabaseFile(const QString& path);
// The clerk's sentence for a file that checkDatabaseFile refused, naming it.
QString refusedFileText(const QString& path);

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
