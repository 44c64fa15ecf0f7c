/*
 * Builds the SQL login for a database from the login settings; a blank user or password falls back
 * to the database's name.
 */
#include "LoginBaseDatos.h"

#include "platform/maker/SharedObjects.h"

namespace db {

namespace {

QString Ajuste(const QString& clave)
{
    return zz::gIni().LeeValorIni(ArchivoAjustesLogin, SeccionLoginBaseDatos, clave).trimmed();
}

}  // namespace

LoginBaseDatos LoginDeBase(const QString& dbName)
{
    LoginBaseDatos login{Ajuste(QStringLiteral("Usuario")), Ajuste(QStringLiteral("Clave"))};
    if (login.Usuario.isEmpty()) login.Usuario = dbName;
    if (login.Clave.isEmpty()) {
        login.Clave = dbName;
    } else {
        // A stored password that decrypts to empty text is kept as written.
        const QString clara = zz::gUtil().Desencripta(login.Clave);
        if (!clara.isEmpty()) login.Clave = clara;
    }
    return login;
}

}  // namespace db
