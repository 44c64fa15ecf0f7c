#pragma once
// The two further databases of the session: the statistics database "VX_ESTADISTICAS" on the main
// server (its configuration gives the command time-out and the remote server's settings) and a remote
// database (a point of sale's, or the configured remote statistics server).
#include "db/DB_Dll.h"

#include <QString>
#include <QStringList>

namespace sesion {

// Settings of KV512rz.INI, section "Estadisticas", that replace fixed logins; each key's default is
// the value the family has always used. Stored passwords may hold the library's Encripta form.
inline const QString SeccionEstadisticas = QStringLiteral("Estadisticas");
struct AjustesEstadisticas {
    QString Usuario;                  // "Usuario", default "VX_ESTADISTICAS"
    QString Clave;                    // "Clave", default the family's statistics login password
    QString ServidorRemoto;           // "ServidorRemoto", default empty: no remote server, nothing is sent
    QString ServidorRemoto1;          // "ServidorRemotoSecundario", default empty
    QString BaseRemota;               // "BaseRemota", default "VX_ESTADISTICAS"
    QString UsuarioRemoto;            // "UsuarioRemoto", default "VX_ESTADISTICAS"
    QString ClaveRemota;              // "ClaveRemota", default the family's remote password
    QStringList ServidoresRetirados;  // "ServidoresRetirados", comma-separated, default none
};
AjustesEstadisticas LeeAjustesEstadisticas();

inline const QString BaseEstadisticas = QStringLiteral("VX_ESTADISTICAS");

// The session's statistics and remote database objects, made on first use; they live until the
// process ends (the shutdown leaves them), a session reset drops them.
db::DB_Dll& gDBEstadisticas();
db::DB_Dll& gDBRemota();

// Opens the statistics database and sets gTimeOut (45 unless configured). Never fails: a database that
// cannot be reached leaves it closed and gTimeOut at 45.
void VerificaConexionVX();

// Opens gDBRemota on the given server (a point of sale, recorded in V_TA_TPV) or, without a server,
// on the configured remote statistics server (primary, then secondary). True when open at the end.
bool ConexionBaseRemota(QString& Servidor, QString& BaseDatos, QString& Usuario, QString& Clave,
                        QString& CodigoPuntoVenta, QString& Puerto);

}  // namespace sesion
