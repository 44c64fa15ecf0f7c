// The session every workbench benchmark opens: the shared database object on an embedded database in
// `carpeta`, signed in as DEMO with the demo account titles, and no window services to wait on.
#pragma once

#include "db/DB_Dll.h"
#include "session/SessionState.h"
#include "workbench/ServiciosSesion.h"

#include <QString>
#include <QWidget>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// Runs set-up text on a plain SQLite handle; a benchmark whose data cannot be written stops at once.
inline void ejecuta(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
        std::exit(1);
    }
}

inline void AbreSesionWorkbench(const QString& carpeta, const QString& base)
{
    db::DB_Dll& objeto = db::gDB();
    objeto.gServidor = QStringLiteral("sqlite:") + carpeta;
    objeto.gDBName = base;
    objeto.gUsuario = base;
    objeto.gUserPassWord = base;
    objeto.OpenServerADODB(false, 3, QString(), false, false);
    sesion::SessionState& s = sesion::session();
    s.gUsuarioActual = QStringLiteral("DEMO");
    s.gTituloClientes = QStringLiteral("CLI");
    s.gTituloProveedores = QStringLiteral("PRO");
    s.gCantidadDecimales = QStringLiteral("2");
    workbench::ServiciosSesion& servicios = workbench::servicios();
    servicios.VerificaConexion = [] {};
    servicios.AplicaEstilo = [](QWidget&) {};
    servicios.FinalizaAplicacion = [] {};
}

// A window's control by its design name, as the window's user finds it (the controls are the
// window's own; benchmarks drive it from outside, as the tests do).
template <class T>
T& Control(QWidget& ventana, const char* nombre)
{
    T* control = ventana.findChild<T*>(QString::fromLatin1(nombre));
    if (control == nullptr) {
        std::fprintf(stderr, "the window has no control %s\n", nombre);
        std::exit(1);
    }
    return *control;
}

}  // namespace bench
