#pragma once
// Starting things outside the program without waiting for them: sibling programs of the family with
// the session line, the application-mode browser, web addresses and files.
//
// Programs start only from the program folder, by name, with an argument list and no shell: an
// option that names a path is reduced to its file name, and a program not found there is an option
// not implemented. The session line goes in the arguments without its password, which the started
// program reads from its standard input (IMPUTACIONES_PASSWORD_FILE=/dev/stdin).
#include <QString>

namespace sesion {

// The local web module's address in menu options; its host becomes the database server's machine.
inline const QString DireccionModuloLocal = QStringLiteral("http://localhost:8090");

// Carries out a menu option. `Resultado` (set to 0 by the caller) receives the started program's
// process id, or 1 when the browser, the hosted module or a web address was opened.
void MenuExes(QString& Opcion, QString& ParametroAdicional, long& Resultado);

// Starts the application-mode browser with the option's arguments ("msedge --app=ADDRESS"); only
// web addresses are passed on. True when it was started.
bool AbreEnEdge(const QString& Comando);
// Full path of the application-mode browser, or "".
QString RutaEdge();
// Opens a web address with the desktop's handler; other texts are refused with its message.
void AbreURL(const QString& Url);
// Opens a file or web address through the machine object.
void EjecutaPrograma(const QString& Path, bool Minimizado);

}  // namespace sesion
