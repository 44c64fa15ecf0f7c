#pragma once
// The application object of the original run time: program folder, executable name, title,
// version, and the ways a procedure ends the program or yields to the event loop.
#include <QString>
#include <chrono>
#include <functional>

namespace rt {

struct AppInfo {
    QString Path;     // folder of the executable, without a closing separator
    QString EXEName;  // executable name without extension
    QString Title;    // application title (message box captions)
    QString HelpFile;
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
};

AppInfo& App();  // filled from QCoreApplication on first use; tests may overwrite the fields

// The program's own exit codes, one for each way it ends, so that a launcher or a host's script can
// tell them apart; none of them is a signal.
namespace exitcode {
inline constexpr int Shutdown = 0;         // the main window closed through the shutdown
inline constexpr int NotConnected = 2;     // the connection was not opened (its dialog closed, or it failed)
inline constexpr int SignInCancelled = 3;  // the sign-in dialog closed without "Conectar"
inline constexpr int SignInFailed = 4;     // the third failed sign-in try
inline constexpr int StartUpError = 5;     // a run-time error the start-up cannot go on after
inline constexpr int ConnectionLost = 6;   // the user chose to close over a lost database link
}  // namespace exitcode

// "End": ends the process with the exit code, from wherever the caller stands (a host's call
// included). What the session holds is released first, through every hook of onSessionReset, then
// every hook of onEnd: the connections are closed and the shared windows deleted while the application
// object still stands, so the process's static destruction meets none of them, and no database is left
// open by an object the end does not destroy (a window's control). Reached again from a release, End
// runs the releases still due before the process ends. Tests install a handler that throws
// ProgramEnded instead, so an ending path can be checked.
struct ProgramEnded {
    int exitCode = 0;
};
[[noreturn]] void End(int exitCode);
void setEndHandler(std::function<void(int)> handler);  // handler must not return (throw instead)

// "DoEvents": lets the event loop run once (nothing without an application object).
void DoEvents();
// DoEvents for a yield that follows every short step: the loop runs only when it has not run for
// `interval`, so a string of quick steps does not pass through it after each one, while what was
// queued during a longer step is still handled before the caller goes on.
void DoEventsIfDue(std::chrono::milliseconds interval);

// Sleep in milliseconds (kernel32 Sleep); keeps the event loop alive only when asked.
void Sleep(int milliseconds);

// The whole path of `path` when it names an existing folder; "" when it names none.
QString ExistingFolder(const QString& path);

// An existing folder for temporary files, by its whole path without a closing separator: the one
// TMPDIR names when it exists, else the system's own (/tmp). A TMPDIR naming no folder must not leave
// files in the working folder under a relative name.
QString TempFolder();

// True when the file can be opened for reading; never raises.
bool ExisteArchivo(const QString& Ruta);
bool ExisteArchivoSinComillas(const QString& Ruta);  // double quotes removed from the path first

// Shared objects of every layer (the database object, the lookup service, ...) register their release
// here; the session's reset and End run the hooks in the order they were registered.
void onSessionReset(std::function<void()> hook);
void runSessionResetHooks();
// What only the end of the program releases, never a session's reset: End runs these hooks after the
// session's, in the order they were registered (the connections still open are closed there).
void onEnd(std::function<void()> hook);

}  // namespace rt
