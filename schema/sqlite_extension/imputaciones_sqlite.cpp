// The embedded database's collation (CI_AS) and SQL Server functions as a SQLite loadable extension,
// so a database made by the program opens in the standard sqlite3 shell:
//   sqlite3 demo/EMPRESA.sqlite
//   sqlite> .load build/schema/imputaciones_sqlite
// The registration is the provider's own (SqliteFunctions.cpp, built here a second time so that its
// SQLite calls go through the loading program's routines).
#include "platform/RuntimeError.h"
#include "platform/data/sqlite/SqliteDatabase.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {

int registra(sqlite3* db, char** mensajeError, const sqlite3_api_routines* rutinas)
{
    SQLITE_EXTENSION_INIT2(rutinas);
    try {
        ado::sqlite::registerFunctions(db);
    } catch (const rt::RuntimeError& error) {
        if (mensajeError) *mensajeError = sqlite3_mprintf("%s", error.Description.toUtf8().constData());
        return SQLITE_ERROR;
    } catch (...) {
        // Nothing may leave a call from SQLite.
        if (mensajeError) *mensajeError = sqlite3_mprintf("%s", "out of memory");
        return SQLITE_NOMEM;
    }
    return SQLITE_OK;
}

}  // namespace

// The entry point SQLite derives from the file name (imputaciones_sqlite.so), and the generic one.
extern "C" int sqlite3_imputacionessqlite_init(sqlite3* db, char** mensajeError, const sqlite3_api_routines* rutinas)
{
    return registra(db, mensajeError, rutinas);
}

extern "C" int sqlite3_extension_init(sqlite3* db, char** mensajeError, const sqlite3_api_routines* rutinas)
{
    return registra(db, mensajeError, rutinas);
}
