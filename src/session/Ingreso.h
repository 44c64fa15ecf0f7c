#pragma once
// The sign-in: the session's user against TA_USUARIOS, with up to three tries in the connection
// dialog. Passwords are kept as one-way hashes; the comparison ignores letter case.
#include <QString>

namespace sesion {

// True when the user may work in this database. The database's own user (named like the database)
// needs the database login's password; any other user a row of this family with a matching stored
// password. Sets gUsuarioActual and the administrator flags from the row (match or not).
bool UsuarioValido(QString& UsuarioIngresado, QString& ClaveIngresada);

enum class ResultadoIngreso {
    Ingresado,     // signed in: the start-up goes on with the session row
    OtraConexion,  // the user picked another server or database: the start-up connects again
};

// The sign-in sequence of the start-up. On OtraConexion, `Servidor` and `DBName` hold the dialog's
// choice (also put into gDB). Giving up or a third failure ends the program.
ResultadoIngreso IngresoUsuario(QString& Servidor, QString& DBName);

}  // namespace sesion
