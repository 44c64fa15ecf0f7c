#pragma once
// The session start-up: from a freshly started process to an open connection, a signed-in user and
// a session row. Every failure that prevents this ends the process (rt::End, with the exit code of
// that failure).
#include <QString>
#include <functional>

namespace sesion {

inline const QString ArchivoIni = QStringLiteral("KV512rz.INI");
inline const QString ArchivoConsultas = QStringLiteral("consultas.qrx");
inline constexpr int LargoMaximoSeccionIni = 50;
// Defaults of the last connection's "Usuario" and "UserPassWord" keys of the settings file.
inline const QString UsuarioUltimaConexion = QStringLiteral("Tarvex");
inline const QString ClaveUltimaConexion = QStringLiteral("brumesa");

// `UltimoValor`: with a blank parameter text, take the last connection kept in the settings file.
// `Parametros`: the session parameter text; empty means the process command line.
// `CadenaConexion`: a ready connection string; an Oracle server fills it when empty.
// `TipoCursor`: the cursor location of the main connection (3, client-side).
// The lookup service's start-up (above this layer) hands in how it takes the connection and the
// query-definition file of the program folder (`Existe` False: the file is missing and the defaults
// are written). Without it the start-up prepares no lookups.
void FijaPreparacionConsultas(
    std::function<void(const QString& CadenaConexion, const QString& RutaConsultas, bool Existe)> preparacion);

// Returns only with an open connection and a signed-in user. Otherwise it does not return: the
// process ends inside it, its shared objects released first (rt::End), with the exit code of the
// failure: the connection not opened, the sign-in cancelled or failed three times, a run-time error.
void VerificaConexion(bool& UltimoValor, QString& Parametros, QString& CadenaConexion, long& TipoCursor);

// The host part of a server text: after the first "/", before the first ":". The embedded server
// form "sqlite:FOLDER" is a whole (its folder holds both) and comes back unchanged.
QString ObtieneIP(const QString& Servidor);

// The settings-file section of this machine and user: "COMPUTER|USER", cut to 50 characters.
QString SeccionIniEquipo(const QString& Equipo, const QString& Usuario);

}  // namespace sesion
