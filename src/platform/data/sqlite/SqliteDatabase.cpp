#include "SqliteDatabase.h"

#include "../../RuntimeError.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <sqlite3.h>

namespace ado::sqlite {

namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;

// What every database file begins with.
constexpr char kHeader[] = "SQLite format 3";  // and its terminating zero byte
constexpr sqlite3_int64 kHeaderSize = 100;

// The header of the file `db` holds open as `schema`, read through SQLite's own handle of the file.
// A descriptor of our own would cost the process its locks: closing any descriptor of a file drops
// every lock the process holds on it, and SQLite's handles of one file are shared in the process and
// closed only once no connection holds a lock.
int checkOpenedFile(sqlite3* db, const char* schema)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return SQLITE_OK;  // SQLite says why it cannot be used
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) return SQLITE_OK;
    // Anything shorter than the header is no database; an empty file would become one at the first
    // write, so it is refused too.
    if (size < kHeaderSize) return SQLITE_NOTADB;
    char start[sizeof kHeader] = {};
    if (file->pMethods->xRead(file, start, sizeof start, 0) != SQLITE_OK) return SQLITE_OK;
    return std::memcmp(start, kHeader, sizeof kHeader) == 0 ? SQLITE_OK : SQLITE_NOTADB;
}

// The name SQLite is given: whole, since a relative name beginning "file:" would be read as a URI
// naming another file.
QByteArray fileName(const QString& path) { return QFileInfo(path).absoluteFilePath().toUtf8(); }

}  // namespace

int checkDatabaseFile(const QString& path)
{
    // Opened for reading only, which writes nothing to the file or beside it.
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(fileName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const int verdict = opened == SQLITE_OK ? checkOpenedFile(db, "main") : SQLITE_OK;
    sqlite3_close_v2(db);
    return verdict;
}

QString fileFailureText(int extendedCode, const QString& path)
{
    const QString archivo = QStringLiteral("el archivo de la base de datos ") + path;
    switch (extendedCode) {
    case SQLITE_READONLY_DIRECTORY:
        // SQLite keeps its working files (-wal, -shm) beside the database.
        return QStringLiteral("No se puede grabar en %1 ni a su lado: su carpeta es de solo lectura.").arg(archivo);
    case SQLITE_READONLY_DBMOVED:
        return QStringLiteral("No se puede grabar en %1: fue movido o borrado mientras estaba abierto.").arg(archivo);
    default: break;
    }
    switch (extendedCode & 0xFF) {
    case SQLITE_IOERR:
        return QStringLiteral("No se pudo leer o escribir %1: el disco informó un error de entrada o salida.")
            .arg(archivo);
    case SQLITE_READONLY:
        return QStringLiteral("No se puede grabar en %1: está abierto solo para lectura (el archivo o su carpeta "
                              "no admiten escritura).")
            .arg(archivo);
    case SQLITE_FULL:
        return QStringLiteral("No se puede grabar en %1: el disco está lleno o la base llegó a su tamaño máximo.")
            .arg(archivo);
    case SQLITE_BUSY:
    case SQLITE_PROTOCOL:
        return QStringLiteral("%1 está ocupado por otra estación o programa y no se liberó dentro del tiempo de "
                              "espera.")
            .arg(QStringLiteral("El archivo de la base de datos ") + path);
    case SQLITE_LOCKED:  // held by another statement of this same connection
        return QStringLiteral("%1 está ocupado por otra operación en curso de este programa.")
            .arg(QStringLiteral("El archivo de la base de datos ") + path);
    case SQLITE_CORRUPT:
        return QStringLiteral("%1 está dañado: no se puede leer su contenido.")
            .arg(QStringLiteral("El archivo de la base de datos ") + path);
    case SQLITE_NOTADB:
        if (QFile(path).size() == 0)
            return QStringLiteral("El archivo %1 está vacío: no es una base de datos.").arg(path);
        return QStringLiteral("El archivo %1 no es una base de datos.").arg(path);
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se puede abrir %1: falta, o el sistema no deja abrirlo o crear sus archivos de "
                              "trabajo en su carpeta.")
            .arg(archivo);
    case SQLITE_PERM: return QStringLiteral("El sistema no permite el acceso a %1.").arg(archivo);
    case SQLITE_NOLFS:
        return QStringLiteral("No se puede grabar en %1: es demasiado grande para este sistema.").arg(archivo);
    default: return {};
    }
}

QString refusedFileText(const QString& path)
{
    return fileFailureText(SQLITE_NOTADB, path) + QStringLiteral(" No se abrió ni se modificó.");
}

Database::Database(const QString& given, bool create)
{
    const QString path = QFileInfo(given).absoluteFilePath();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(fileName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString message = failureMessage(path);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw rt::RuntimeError(rt::err::Unspecified, message, QStringLiteral("SQLite"));
    }
    // Opening wrote nothing yet. SQLite takes an empty file for an empty database and would write a
    // database (and its -wal and -shm files) into it, so such a file is refused here.
    if (!create && checkOpenedFile(db_, "main") != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw rt::RuntimeError(rt::err::Unspecified, refusedFileText(path), QStringLiteral("SQLite"));
    }
    sqlite3_extended_result_codes(db_, 1);
    // The busy time-out first: switching to WAL needs a lock another instance may hold.
    sqlite3_busy_timeout(db_, kDefaultBusyTimeoutMs);
    try {
        registerFunctions(db_);
        execScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"));
    } catch (rt::RuntimeError& e) {
        const QString text = fileFailureText(sqlite3_extended_errcode(db_), path);
        if (!text.isEmpty()) e.Description = text;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

QString Database::failureMessage(const QString& path) const
{
    if (!db_) return QStringLiteral("Cannot open \"%1\": out of memory").arg(path);
    const QString text = fileFailureText(sqlite3_extended_errcode(db_), path);
    return text.isEmpty() ? QStringLiteral("Cannot open \"%1\": %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db_)))
                          : text;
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
