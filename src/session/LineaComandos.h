#pragma once
// The session parameter text that the programs of the family hand to each other as their command
// line: pairs "key=value" closed by ";", e.g. " ; @server=SRV; @dbname=EMPRESA; @usuario=ANA;".
// Reading it sets the session variables and gives the start-up its connection values; the three
// builders write the lines the family passes on.
#include "db/AccesoDirecto.h"

#include <QString>
#include <optional>

namespace sesion {

inline const QString ClaveServer = QStringLiteral("@Server");
inline const QString ClaveDbName = QStringLiteral("@DbName");
inline const QString ClaveUsuario = QStringLiteral("@Usuario");
inline const QString ClavePassword = QStringLiteral("@Password");
inline const QString ClaveUsuarioLogeado = QStringLiteral("@UsuarioLogeado");
inline const QString ClaveCaja = QStringLiteral("@Caja");
inline const QString ClaveMenu = QStringLiteral("@Menu");
inline const QString ClaveParametroAdicional = QStringLiteral("@ParametroAdicional");

// The start-up's working values; the rest of the line goes to the session variables.
struct ParametrosConexion {
    QString Servidor;  // a leading "#" marks an Oracle server
    QString DBName;    // also the SQL login and its password
    QString Usuario;   // the application user
    QString Password;
};

// The value of one key, nothing when the key is absent. A key counts only as the name of a pair:
// the word right before the pair's first "=" (letter case ignored), so "@Usuario" is not found
// inside "@UsuarioLogeado" and a value holding "@Caja" does not hide the real "@Caja" pair. The
// value runs to the next ";" (or the end of the text), loses every "=" and its outer blanks.
// The first pair of a key wins; text outside pairs ("mirk@") is ignored.
std::optional<QString> ValorClaveLinea(const QString& linea, const QString& clave);

// Reads the line: sets gParametroAdicional, gMenu, gUsuarioActual, gClaveUsuario and gCaja of the
// session and returns the connection values. Missing or unreadable pairs give the defaults (empty
// texts, the cash register "1", the signed-in user taken from "@Usuario"). A line without
// "@Password" takes the password given outside it (ClaveFueraDeLinea), if any. A value that holds
// another known key followed by "=" (pairs typed without ";") is refused: a message box, then a
// run-time error, and nothing of the line is taken.
ParametrosConexion InterpretaLineaComandos(const QString& linea);

// The password can reach the program without standing in its arguments (which every user of the
// machine sees in the process list): in this environment variable, or in the file it names.
inline constexpr char VariableClave[] = "IMPUTACIONES_PASSWORD";
inline constexpr char VariableArchivoClave[] = "IMPUTACIONES_PASSWORD_FILE";

// IMPUTACIONES_PASSWORD when set; else the first line of the file named by
// IMPUTACIONES_PASSWORD_FILE when it is a pipe (the launcher's hand-off on standard input) or a
// regular file of this user that nobody else can read or write (0600/0400). Nothing otherwise: a
// file open to others, or a name under which nothing stands, is refused with a message that names
// it. A file is read once; asking again gives the same value. A pipe that brings no line within a
// few seconds, or a line longer than a password may be, gives nothing after a message (the sign-in
// then asks for the password).
std::optional<QString> ClaveFueraDeLinea();
// How long a pipe may take to bring the password (5 seconds unless a test says otherwise).
void FijaEsperaArchivoClave(int milisegundos);

// The line with which the launcher starts another program of the family.
QString LineaLanzador(const QString& servidor, const QString& dbName, const QString& usuarioActual,
                      const QString& claveUsuario, const QString& parametroAdicional, const QString& caja);
// The launcher's line without its "@Password" pair: the password goes to the started program on its
// standard input, named by IMPUTACIONES_PASSWORD_FILE.
QString LineaLanzadorSinClave(const QString& servidor, const QString& dbName, const QString& usuarioActual,
                              const QString& parametroAdicional, const QString& caja);
// The arguments of a desktop shortcut to this program: texts as typed, no password. The shortcut
// is the connection dialog's, so the line is built beside it.
using db::LineaAccesoDirecto;
// The line built from the last connection kept in the settings file.
QString LineaArchivoIni(const QString& servidor, const QString& dbName, const QString& usuario,
                        const QString& password);

}  // namespace sesion
