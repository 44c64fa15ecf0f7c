#pragma once
// The SQL login with which a database is opened. The family's rule is that the login and its
// password are the database's name; sites that use another login set it in the settings file:
//
//   KV512rz.INI, section "LoginBaseDeDatos"
//     Usuario = the SQL login          (missing or blank: the database's name)
//     Clave   = the login's password   (missing or blank: the database's name); the library's
//               Encripta form is read back through Desencripta, any other text is taken as written
#include <QString>

namespace db {

inline const QString ArchivoAjustesLogin = QStringLiteral("KV512rz.INI");
inline const QString SeccionLoginBaseDatos = QStringLiteral("LoginBaseDeDatos");

struct LoginBaseDatos {
    QString Usuario;
    QString Clave;
};

LoginBaseDatos LoginDeBase(const QString& dbName);

}  // namespace db
