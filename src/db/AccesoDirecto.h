#pragma once
// The desktop shortcut that starts this program with a registered connection: an XDG desktop entry
// (".desktop" file) in the user's desktop folder whose Exec line runs the program with the session
// line of the shortcut (server, database and user as typed, no password).
#include <QString>
#include <QStringList>

namespace db {

// The arguments of a desktop shortcut to this program: texts as typed, no password.
QString LineaAccesoDirecto(const QString& servidor, const QString& dbName, const QString& usuario);

// A value the session line cannot carry: ";" ends a pair, "=" is removed, a line break ends the Exec
// line. Such a shortcut would start the program with other values than those typed.
bool TextoParaLineaDeSesion(const QString& texto);

// The Exec line of a desktop entry running `programa` with `argumentos`, each argument quoted as the
// desktop entry format asks (so blanks, quotes, "$", "\" and "%" reach the program as written).
QString LineaExec(const QString& programa, const QStringList& argumentos);

// The whole desktop entry.
QString EntradaEscritorio(const QString& nombre, const QString& programa, const QStringList& argumentos,
                          const QString& icono);

}  // namespace db
