#include "platform/net/HttpSincrono.h"

#include "platform/RuntimeError.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace net {

namespace {

const QString kFuente = QStringLiteral("WinHttp.WinHttpRequest");

enum class Fase { Resolviendo, Conectando, Recibiendo };

[[noreturn]] void falla(long numero, const QString& descripcion)
{
    throw rt::RuntimeError(numero, descripcion, kFuente);
}

[[noreturn]] void fallaTransporte(QNetworkReply::NetworkError error, const QString& detalle)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        falla(ErrorNombreNoResuelto, QStringLiteral("No se pudo resolver el nombre del servidor. ") + detalle);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::TimeoutError:
        falla(ErrorSinConexion, QStringLiteral("No se pudo establecer la conexion con el servidor. ") + detalle);
    default: falla(ErrorConexionCortada, QStringLiteral("Se interrumpio la conexion con el servidor. ") + detalle);
    }
}

}  // namespace

bool EsDireccionLocal(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress direccion(host);
    return !direccion.isNull() && direccion.isLoopback();
}

RespuestaHttp Post(const QUrl& url, const QByteArray& cuerpo, const Cabeceras& cabeceras, const TiemposHttp& tiempos)
{
    QNetworkAccessManager red;
    // A loopback peer is reached directly, never through a proxy the environment may name.
    if (EsDireccionLocal(url)) red.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest pedido(url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [nombre, valor] : cabeceras) pedido.setRawHeader(nombre, valor);

    const std::unique_ptr<QNetworkReply> respuesta(red.post(pedido, cuerpo));
    QEventLoop espera;
    QTimer reloj;
    reloj.setSingleShot(true);
    Fase fase = Fase::Resolviendo;
    bool agotado = false;
    // Phases only move forward: a request that Qt's client sends again after a garbled answer does
    // not get its time again.
    const auto pasaA = [&](Fase nueva, int milisegundos) {
        if (nueva <= fase) return;
        fase = nueva;
        reloj.start(milisegundos);
    };
    QObject::connect(respuesta.get(), &QNetworkReply::socketStartedConnecting, &espera,
                     [&] { pasaA(Fase::Conectando, tiempos.conectarMs + tiempos.enviarMs); });
    QObject::connect(respuesta.get(), &QNetworkReply::requestSent, &espera,
                     [&] { pasaA(Fase::Recibiendo, tiempos.recibirMs); });
    QObject::connect(respuesta.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
    QObject::connect(&reloj, &QTimer::timeout, &espera, [&] {
        agotado = true;
        respuesta->abort();
        espera.quit();
    });
    reloj.start(tiempos.resolverMs);
    if (!respuesta->isFinished()) espera.exec(QEventLoop::ExcludeUserInputEvents);
    reloj.stop();

    if (agotado) {
        static const char* const fases[] = {"resolver el nombre del servidor", "conectar y enviar la solicitud",
                                            "recibir la respuesta"};
        falla(ErrorTiempoAgotado, QStringLiteral("Se agoto el tiempo de espera al ") +
                                      QString::fromLatin1(fases[static_cast<int>(fase)]) + u'.');
    }
    const QVariant status = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) fallaTransporte(respuesta->error(), respuesta->errorString());
    return RespuestaHttp{status.toInt(), respuesta->readAll()};
}

}  // namespace net
