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

namespace {

// What one request must respect besides its phases.
struct Limites {
    qint64 maximoBytes = 0;      // 0: no limit on the body
    bool exigeCompleta = false;  // an answer cut short is an error, not a shorter body
};

// Waits for the answer of a request sent through a manager that outlives this call.
RespuestaHttp Espera(QNetworkReply* enviada, const TiemposHttp& tiempos, const Limites& limites)
{
    const std::unique_ptr<QNetworkReply> respuesta(enviada);
    QEventLoop espera;
    QTimer reloj;
    reloj.setSingleShot(true);
    QTimer total;
    total.setSingleShot(true);
    Fase fase = Fase::Resolviendo;
    bool agotado = false;
    bool excedido = false;
    QByteArray cuerpo;
    const auto corta = [&](bool& motivo) {
        motivo = true;
        respuesta->abort();
        espera.quit();
    };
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
    QObject::connect(&reloj, &QTimer::timeout, &espera, [&] { corta(agotado); });
    QObject::connect(&total, &QTimer::timeout, &espera, [&] { corta(agotado); });
    if (limites.maximoBytes > 0) {
        QObject::connect(respuesta.get(), &QNetworkReply::metaDataChanged, &espera, [&] {
            const QVariant largo = respuesta->header(QNetworkRequest::ContentLengthHeader);
            if (largo.isValid() && largo.toLongLong() > limites.maximoBytes) corta(excedido);
        });
        QObject::connect(respuesta.get(), &QNetworkReply::readyRead, &espera, [&] {
            cuerpo += respuesta->readAll();
            if (cuerpo.size() > limites.maximoBytes) corta(excedido);
        });
    }
    reloj.start(tiempos.resolverMs);
    if (tiempos.totalMs > 0) total.start(tiempos.totalMs);
    if (!respuesta->isFinished()) espera.exec(QEventLoop::ExcludeUserInputEvents);
    reloj.stop();
    total.stop();

    if (excedido)
        falla(ErrorRespuestaInvalida, QStringLiteral("La respuesta del servidor supera el tamaño permitido (%1 bytes).")
                                          .arg(limites.maximoBytes));
    if (agotado) {
        static const char* const fases[] = {"resolver el nombre del servidor", "conectar y enviar la solicitud",
                                            "recibir la respuesta"};
        falla(ErrorTiempoAgotado, QStringLiteral("Se agoto el tiempo de espera al ") +
                                      QString::fromLatin1(fases[static_cast<int>(fase)]) + u'.');
    }
    const QVariant status = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) fallaTransporte(respuesta->error(), respuesta->errorString());
    // Qt numbers transport failures below 100; 4xx and 5xx statuses come as content errors above.
    const QNetworkReply::NetworkError error = respuesta->error();
    if (limites.exigeCompleta && error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError)
        falla(ErrorRespuestaInvalida,
              QStringLiteral("La respuesta del servidor llego incompleta. ") + respuesta->errorString());
    cuerpo += respuesta->readAll();
    if (limites.maximoBytes > 0 && cuerpo.size() > limites.maximoBytes)
        falla(ErrorRespuestaInvalida, QStringLiteral("La respuesta del servidor supera el tamaño permitido (%1 bytes).")
                                          .arg(limites.maximoBytes));
    return RespuestaHttp{status.toInt(), cuerpo};
}

QNetworkRequest Pedido(QNetworkAccessManager& red, const QUrl& url)
{
    // A loopback peer is reached directly, never through a proxy the environment may name.
    if (EsDireccionLocal(url)) red.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest pedido(url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return pedido;
}

}  // namespace

RespuestaHttp Post(const QUrl& url, const QByteArray& cuerpo, const Cabeceras& cabeceras, const TiemposHttp& tiempos,
                   qint64 maximoBytes)
{
    QNetworkAccessManager red;
    QNetworkRequest pedido = Pedido(red, url);
    for (const auto& [nombre, valor] : cabeceras) pedido.setRawHeader(nombre, valor);
    return Espera(red.post(pedido, cuerpo), tiempos, Limites{maximoBytes, false});
}

RespuestaHttp Get(const QUrl& url, const TiemposHttp& tiempos, qint64 maximoBytes)
{
    QNetworkAccessManager red;
    const QNetworkRequest pedido = Pedido(red, url);
    return Espera(red.get(pedido), tiempos, Limites{maximoBytes, true});
}

}  // namespace net
