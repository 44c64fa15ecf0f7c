#pragma once
// A small HTTP peer for the tests, on 127.0.0.1 and a free port, served by the test's own event loop
// (the client's synchronous wait runs it). It records each request and answers from a queue: a
// status and a body, raw bytes, or silence (the connection stays open and nothing comes back).
// It stops listening and drops its connections when it goes out of scope.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <deque>
#include <memory>
#include <vector>

namespace sesiontest {

struct PedidoHttp {
    QByteArray metodo;
    QByteArray ruta;
    QMap<QByteArray, QByteArray> cabeceras;  // names in lower case
    QByteArray cuerpo;

    // The form fields, decoded, in the order sent.
    QList<std::pair<QString, QString>> campos() const
    {
        QList<std::pair<QString, QString>> lista;
        for (const QByteArray& par : cuerpo.split('&')) {
            const qsizetype igual = par.indexOf('=');
            lista.append({QString::fromUtf8(QByteArray::fromPercentEncoding(par.left(igual))),
                          QString::fromUtf8(QByteArray::fromPercentEncoding(par.mid(igual + 1)))});
        }
        return lista;
    }
};

struct RespuestaPrueba {
    enum class Tipo { Normal, Crudo, Silencio } tipo = Tipo::Normal;
    int status = 200;
    QByteArray cuerpo;

    static RespuestaPrueba con(int status, QByteArray cuerpo = {}) { return {Tipo::Normal, status, std::move(cuerpo)}; }
    static RespuestaPrueba cruda(QByteArray bytes) { return {Tipo::Crudo, 0, std::move(bytes)}; }
    static RespuestaPrueba silencio() { return {Tipo::Silencio, 0, {}}; }
};

class ServidorHttpPrueba {
public:
    ServidorHttpPrueba()
    {
        servidor_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = servidor_.nextPendingConnection()) {
                auto conexion = std::make_shared<Conexion>();
                conexion->socket = s;
                conexiones_.push_back(conexion);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, conexion] { lee(*conexion); });
            }
        });
    }
    ~ServidorHttpPrueba()
    {
        servidor_.close();
        for (const auto& c : conexiones_) c->socket->abort();
    }
    ServidorHttpPrueba(const ServidorHttpPrueba&) = delete;
    ServidorHttpPrueba& operator=(const ServidorHttpPrueba&) = delete;

    bool escuchando() const { return servidor_.isListening(); }
    quint16 puerto() const { return servidor_.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto()); }

    void responde(RespuestaPrueba r) { respuestas_.push_back(std::move(r)); }
    const std::vector<PedidoHttp>& pedidos() const { return pedidos_; }

private:
    struct Conexion {
        QTcpSocket* socket = nullptr;
        QByteArray leido;
        bool atendida = false;
    };

    void lee(Conexion& c)
    {
        c.leido += c.socket->readAll();
        const qsizetype finCabecera = c.leido.indexOf("\r\n\r\n");
        if (c.atendida || finCabecera < 0) return;
        PedidoHttp pedido;
        const QList<QByteArray> lineas = c.leido.left(finCabecera).split('\n');
        const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
        pedido.metodo = primera.value(0);
        pedido.ruta = primera.value(1);
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const qsizetype dosPuntos = lineas[i].indexOf(':');
            if (dosPuntos > 0)
                pedido.cabeceras.insert(lineas[i].left(dosPuntos).trimmed().toLower(),
                                        lineas[i].mid(dosPuntos + 1).trimmed());
        }
        const qsizetype largo = pedido.cabeceras.value("content-length", "0").toLongLong();
        if (c.leido.size() - finCabecera - 4 < largo) return;
        pedido.cuerpo = c.leido.mid(finCabecera + 4, largo);
        pedidos_.push_back(pedido);
        c.atendida = true;
        contesta(c);
    }

    void contesta(Conexion& c)
    {
        RespuestaPrueba r = RespuestaPrueba::con(500, "sin respuesta preparada");
        if (!respuestas_.empty()) {
            r = respuestas_.front();
            respuestas_.pop_front();
        }
        if (r.tipo == RespuestaPrueba::Tipo::Silencio) return;
        if (r.tipo == RespuestaPrueba::Tipo::Crudo) {
            c.socket->write(r.cuerpo);
        } else {
            c.socket->write("HTTP/1.1 " + QByteArray::number(r.status) +
                            " Estado\r\nContent-Type: text/plain; charset=utf-8\r\n"
                            "Content-Length: " +
                            QByteArray::number(r.cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + r.cuerpo);
        }
        c.socket->disconnectFromHost();
    }

    QTcpServer servidor_;
    std::deque<RespuestaPrueba> respuestas_;
    std::vector<PedidoHttp> pedidos_;
    std::vector<std::shared_ptr<Conexion>> conexiones_;
};

}  // namespace sesiontest
