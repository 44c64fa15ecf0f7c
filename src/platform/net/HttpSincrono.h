#pragma once
// One HTTP request made synchronously, as the Parts use the platform's HTTP request object: the
// call waits in a local event loop, bounded by a time-out for each phase (name, connection, sending,
// answer). Redirections are not followed: a 3xx answer comes back as it is.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace net {

// Errors of the transport, raised as rt::RuntimeError with these numbers (those of the platform's
// HTTP client) and a description for the user.
inline constexpr long ErrorTiempoAgotado = 12002;
inline constexpr long ErrorNombreNoResuelto = 12007;
inline constexpr long ErrorSinConexion = 12029;
inline constexpr long ErrorConexionCortada = 12030;
inline constexpr long ErrorRespuestaInvalida = 12152;  // an answer cut short, malformed or larger than allowed

// What a POST's answer may hold unless its caller asks for more: a ticket or a short message is a
// few hundred bytes.
inline constexpr qint64 kMaximoCuerpoPorDefecto = 1024 * 1024;

struct TiemposHttp {
    int resolverMs = 5000;
    int conectarMs = 5000;
    int enviarMs = 10000;
    int recibirMs = 30000;
    // The whole request, from the start to the last byte of the answer; 0 leaves only the phases.
    int totalMs = 0;
};

struct RespuestaHttp {
    int status = 0;
    QByteArray cuerpo;
};

using Cabeceras = QList<std::pair<QByteArray, QByteArray>>;

// Both methods return the status and body of whatever answer came, 4xx and 5xx included. A request
// that gets no answer (no server, reset, a phase over its time-out) raises a run-time error. So does
// an answer (error 12152, nothing kept) that ends before its length, its last chunk or the end of its
// compressed content, one that announces two different lengths or has bytes after its compressed
// content that start no further gzip member, and one whose body is announced or grows (every gzip
// member and every layer of coding counted) above `maximoBytes` (the transfer cut there, so a peer
// cannot fill the memory). Every content coding listed is undone, the last applied first; a body with
// one other than gzip and deflate (`identity` is none) is refused too, never handed over encoded, and so
// is a transfer coding other than chunked.
// Bytes past the announced end are no part of the answer.

// POSTs `cuerpo`.
RespuestaHttp Post(const QUrl& url, const QByteArray& cuerpo, const Cabeceras& cabeceras, const TiemposHttp& tiempos,
                   qint64 maximoBytes = kMaximoCuerpoPorDefecto);

// GETs `url`.
RespuestaHttp Get(const QUrl& url, const TiemposHttp& tiempos, qint64 maximoBytes);

// Whether the address names this machine (127.0.0.0/8, ::1, "localhost").
bool EsDireccionLocal(const QUrl& url);

}  // namespace net
