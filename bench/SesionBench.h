// The start every benchmark's program shares: the application without a display, the regional
// settings and dialogs it is measured with, and the shared database object on an embedded database;
// and the session every workbench benchmark opens.
#pragma once

#include "db/DB_Dll.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "session/SessionState.h"
#include "workbench/ServiciosSesion.h"

#include <QApplication>
#include <QLocale>
#include <QString>
#include <QWidget>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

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

// What a benchmark sets besides the application: nothing, the Argentine regional settings, or those
// and dialogs answered by script (an unexpected one fails at once instead of waiting for a user).
enum class Entorno { Simple, Regional, RegionalYDialogos };

// The application a benchmark's `main` starts with, on the offscreen platform when there is no display.
class Arranque {
public:
    Arranque(int& argc, char** argv, Entorno entorno = Entorno::RegionalYDialogos) : app_(SinPantalla(argc), argv)
    {
        if (entorno == Entorno::Simple) return;
        rt::pinRegional(QLocale(QLocale::Spanish, QLocale::Argentina));
        if (entorno == Entorno::RegionalYDialogos) ui::setDialogService(std::make_shared<ui::ScriptedDialogs>());
    }

private:
    // Runs before the application exists: the platform is chosen when it starts.
    static int& SinPantalla(int& argc)
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication app_;
};

// Opens the shared database object on the embedded database `base` in `carpeta` as the sign-in does
// (user and password are the database's name).
inline void AbreBase(const QString& carpeta, const QString& base)
{
    db::DB_Dll& objeto = db::gDB();
    objeto.gServidor = QStringLiteral("sqlite:") + carpeta;
    objeto.gDBName = base;
    objeto.gUsuario = base;
    objeto.gUserPassWord = base;
    objeto.OpenServerADODB(false, 3, QString(), false, false);
}

inline void AbreSesionWorkbench(const QString& carpeta, const QString& base)
{
    AbreBase(carpeta, base);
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

// Runs what the event loop holds (posted events, then pending paints and layouts), twice, as events
// handled can post more.
inline void AtiendeEventosPendientes()
{
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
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
