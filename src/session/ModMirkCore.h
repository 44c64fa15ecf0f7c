#pragma once
// The hand-off to the family's hosted web module, MirkCore: a ticket asked for with the session's
// credentials (HTTP POST), then the module's consume page opened in an application-mode browser
// window. When the service asks for the database's central id (status 428) the user is asked once,
// the id is stored as MIRKCORE_IDBASE and the request is made again.
//
// Credentials leave only over https or to a loopback address, and only for a server on the list of
// KV512rz.INI [MirkCore] ServidoresPermitidos (host or host:port or base address, separated by
// commas); without that key the list is the base address of [MirkCore] DireccionBase.
#include "platform/net/HttpSincrono.h"

#include <QString>

namespace sesion {

inline const QString SeccionMirkCore = QStringLiteral("MirkCore");

// True when the command was for the hosted service (whatever the outcome); false when it is not.
bool AbrirMirkCore(const QString& comando, bool MostrarErrores);

bool AbrirModuloMirkCore(const QString& BaseUrl, const QString& Modulo, const QString& Servidor,
                         const QString& BaseDatos, const QString& UsuarioSql, const QString& PasswordSql,
                         const QString& UsuarioSistema, const QString& PasswordSistema, const QString& NombreSesion,
                         const QString& IdBaseCentral, bool& NecesitaIdBase, QString& Mensaje);

// The ticket, or "" with `Mensaje` set (and `NecesitaIdBase` on a 428).
QString SolicitarTicket(const QString& BaseUrl, const QString& Modulo, const QString& Servidor,
                        const QString& BaseDatos, const QString& UsuarioSql, const QString& PasswordSql,
                        const QString& UsuarioSistema, const QString& PasswordSistema, const QString& NombreSesion,
                        const QString& IdBaseCentral, bool& NecesitaIdBase, QString& Mensaje);

QString MensajeErrorTicket(int Status, const QString& UrlPedido, const QString& BaseUrl, const QString& Modulo,
                           const QString& Servidor, const QString& BaseDatos, const QString& UsuarioSistema,
                           const QString& Respuesta);

// Asks for the central id and stores it; true when one was entered and stored.
bool PedirIdBase();

// The code of starting the browser on the address: over 32 when started.
long AbrirEdgeApp(const QString& Url);

QString UrlEncode(const QString& Texto);
QString ExtraerUrlApp(const QString& Comando);
QString UrlBase(const QString& Url);
QString ModuloDesdeUrl(const QString& Url);

// The ticket request's time-outs (tests shorten them).
void FijaTiemposTicket(const net::TiemposHttp& tiempos);
net::TiemposHttp TiemposTicket();

}  // namespace sesion
