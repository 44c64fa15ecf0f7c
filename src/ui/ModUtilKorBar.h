#pragma once
// Settings of the command bar: its colour style for the current user, database and computer in
// "kv512rz.ini", single keys of that file in the program folder, and the user and database names
// taken from the environment and the command line. Nothing is cached: every call reads afresh, so
// a changed file counts at the next call. None of these writes the file.
#include <QString>
#include <optional>

namespace ui::ModUtilKorBar {

// The folder trimmed, with a separator added unless it ends in "/" or "\"; "" stays "".
QString ConBarraFinal(const QString& carpeta);
// $USERNAME (else $USER) trimmed; "DEFAULT" when empty.
QString UsuarioActual();
// "@dbname" of the command line, else $QRB_DBNAME, $GDBNAME, $DBNAME (first non-empty, trimmed);
// "DEFAULT" when all are empty.
QString BaseDatosActual();
// The value of a key=value pair of the command line ("" when missing or not followed by "=").
QString ArgumentoLineaComando(const QString& clave);
// A bare file name lies in the program folder; a name with a folder is used as it stands.
QString RutaIni(const QString& archivo);
// The key's value; the default for a missing file, section or key and for an empty value.
QString LeerIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& porDefecto);
// The section's `Styles` as 0..99, or -1 (empty, no number, out of range).
qint16 LeerEstiloSeccion(const QString& archivo, const QString& seccion);
// The first section of the file whose name ends in "STYLES" (any case), or "".
QString BuscarSeccionEstilos(const QString& archivo);
// The style section to use for the user and database, or "".
QString SeccionEstiloUsuario(const QString& archivo, const QString& usuario, const QString& baseDatos);
// The bar's colour style 1..5; empty names stand for the current user and database. Never raises.
qint16 ResolverEstiloUsuario(const QString& usuario, const QString& baseDatos);
// Display style to colour style: 0->1, 2->3, 3->4, 4->5, anything else 2.
qint16 MapearEstilo(qint16 estilo);

// The process's argument text ("key=value;" pairs); tests put their own line here (nullopt: the
// real arguments again).
void FijaLineaComandos(const std::optional<QString>& linea);

}  // namespace ui::ModUtilKorBar
