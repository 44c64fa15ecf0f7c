// The synchronous HTTP client against peers on 127.0.0.1 whose answers are larger than the caller
// keeps: a length announced far above the cap, a body streamed without a length, chunked or
// compressed, and bodies just at and just over the cap. The peer streams only while the client reads
// and stops at a fixed number of bytes, so a client that never cuts the transfer fails on time.
#include "platform/RuntimeError.h"
#include "platform/net/HttpSincrono.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr qint64 kTrozo = 64 * 1024;
// Far above any cap of these cases and far below what would hurt the machine running the tests.
constexpr qint64 kTopeDelPar = 96 * 1024 * 1024;

// Answers every request with `cabecera`, then `cuerpo`, then (when `sinFin`) one more block of filler
// each time the last one left the socket, up to `tope` bytes in all; chunked answers wrap each
// block.
class ParQueNoTermina {
public:
    ParQueNoTermina(QByteArray cabecera, QByteArray cuerpo, bool sinFin, bool troceado, qint64 tope)
            : cabecera_(std::move(cabecera)), cuerpo_(std::move(cuerpo)), sinFin_(sinFin), troceado_(troceado),
              tope_(tope)
    {
        servidor_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = servidor_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { lee(s); });
                QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s] { sigue(s); });
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/ticket").arg(servidor_.serverPort())); }
    qint64 enviados() const { return enviados_; }

private:
    void lee(QTcpSocket* s)
    {
        pedido_ += s->readAll();
        const qsizetype finCabecera = pedido_.indexOf("\r\n\r\n");
        if (respondido_ || finCabecera < 0 || pedido_.size() < finCabecera + 4 + largoDelPedido(finCabecera)) return;
        respondido_ = true;
        escribe(s, cabecera_ + "\r\n");
        if (!cuerpo_.isEmpty()) escribe(s, troceado_ ? trozo(cuerpo_) : cuerpo_);
        if (!sinFin_) {
            if (troceado_) escribe(s, "0\r\n\r\n");
            s->disconnectFromHost();
        }
    }

    void sigue(QTcpSocket* s)
    {
        if (!sinFin_ || s->bytesToWrite() > 0 || s->state() != QAbstractSocket::ConnectedState) return;
        if (enviados_ >= tope_) {
            s->disconnectFromHost();
            return;
        }
        const QByteArray relleno(kTrozo, 'x');
        escribe(s, troceado_ ? trozo(relleno) : relleno);
    }

    void escribe(QTcpSocket* s, const QByteArray& bytes)
    {
        enviados_ += bytes.size();
        s->write(bytes);
    }

    qsizetype largoDelPedido(qsizetype finCabecera) const
    {
        for (const QByteArray& linea : pedido_.left(finCabecera).split('\n'))
            if (linea.toLower().startsWith("content-length:")) return linea.mid(15).trimmed().toLongLong();
        return 0;
    }

    static QByteArray trozo(const QByteArray& datos)
    {
        return QByteArray::number(datos.size(), 16) + "\r\n" + datos + "\r\n";
    }

    QTcpServer servidor_;
    QByteArray cabecera_, cuerpo_, pedido_;
    bool sinFin_ = false, troceado_ = false, respondido_ = false;
    qint64 enviados_ = 0;
    qint64 tope_;
};

QByteArray cabeceraCon(const QByteArray& lineas) { return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n" + lineas; }

// A body that the client inflates: `largo` zero bytes as one zlib stream (qCompress puts a 4-byte
// length in front of it).
QByteArray desinflable(qint64 largo) { return qCompress(QByteArray(largo, '\0'), 9).mid(4); }

struct CasoRespuesta {
    const char* nombre;
    QByteArray cabecera;
    QByteArray cuerpo;
    bool sinFin;
    bool troceado;
    qint64 maximo;                        // 0 = the client's default
    std::optional<qint64> largoAceptado;  // the body's size when the answer must be taken
    bool cortaEnElCamino = true;
};

TEST(HttpRespuestaGrande, SoloSeGuardaLoQueCabeYUnExcesoEsUnErrorClaro)
{
    constexpr qint64 kMega = net::kMaximoCuerpoPorDefecto;
    const QByteArray justo(kMega, 't');
    const QByteArray grande(3 * kMega, 'g');
    const CasoRespuesta casos[] = {
        {"anuncia cien mil millones y no para",
         cabeceraCon("Content-Length: 100000000000\r\n"),
         {},
         true,
         false,
         0,
         {}},
        {"sin largo hasta que cierre", cabeceraCon("Connection: close\r\n"), {}, true, false, 0, {}},
        {"troceado sin fin", cabeceraCon("Transfer-Encoding: chunked\r\n"), {}, true, true, 0, {}},
        {"comprimido que se infla",
         cabeceraCon("Content-Encoding: deflate\r\nConnection: close\r\n"),
         desinflable(8 * kMega),
         false,
         false,
         0,
         {}},
        {"un byte de mas anunciado", cabeceraCon("Content-Length: 1048577\r\n"), justo + 'x', false, false, 0, {}},
        {"un byte de mas troceado", cabeceraCon("Transfer-Encoding: chunked\r\n"), justo + 'x', false, true, 0, {}},
        {"justo el maximo", cabeceraCon("Content-Length: 1048576\r\n"), justo, false, false, 0, kMega},
        {"justo el maximo troceado", cabeceraCon("Transfer-Encoding: chunked\r\n"), justo, false, true, 0, kMega},
        {"un llamador que pide mas", cabeceraCon("Content-Length: 3145728\r\n"), grande, false, false, 4 * kMega,
         3 * kMega},
        {"el mismo sin pedir mas", cabeceraCon("Content-Length: 3145728\r\n"), grande, false, false, 0, {}},
    };
    // A client that kept everything would wait for this long and then report a time-out instead.
    const net::TiemposHttp tiempos{2000, 2000, 2000, 10000};
    for (const CasoRespuesta& c : casos) {
        SCOPED_TRACE(c.nombre);
        ParQueNoTermina par(c.cabecera, c.cuerpo, c.sinFin, c.troceado,
                            c.cortaEnElCamino ? kTopeDelPar : 16 * 1024 * 1024);
        QElapsedTimer reloj;
        reloj.start();
        const qint64 maximo = c.maximo > 0 ? c.maximo : net::kMaximoCuerpoPorDefecto;
        try {
            const net::RespuestaHttp r = net::Post(par.url(), "x=1", {{"Content-Type", "text/plain"}}, tiempos, maximo);
            ASSERT_TRUE(c.largoAceptado.has_value()) << "answer of " << r.cuerpo.size() << " bytes taken";
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.cuerpo.size(), *c.largoAceptado);
            EXPECT_EQ(r.cuerpo, c.cuerpo);
        } catch (const rt::RuntimeError& e) {
            ASSERT_FALSE(c.largoAceptado.has_value()) << e.what();
            EXPECT_EQ(e.Number, net::ErrorRespuestaInvalida) << e.what();
            EXPECT_EQ(e.Description,
                      QStringLiteral("La respuesta del servidor supera el tamaño permitido (%1 bytes).").arg(maximo));
        }
        const qint64 ms = reloj.elapsed();
        // Cut while streaming: well before the peer's own stop and the answer's time-out.
        if (c.cortaEnElCamino) {
            EXPECT_LT(par.enviados(), kTopeDelPar / 2);
        }
        EXPECT_LT(ms, tiempos.recibirMs);
    }
}

// Answers every request with `cabecera`, then one `pieza` each `intervaloMs` (0: as fast as the
// socket takes them) until `tope` bytes in all, then closes.
class ParQueGotea {
public:
    ParQueGotea(QByteArray cabecera, QByteArray pieza, int intervaloMs, qint64 tope)
            : cabecera_(std::move(cabecera)), pieza_(std::move(pieza)), intervaloMs_(intervaloMs), tope_(tope)
    {
        servidor_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = servidor_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    if (respondido_) return;
                    respondido_ = true;
                    escribe(s, cabecera_);
                    if (intervaloMs_ == 0) {
                        QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s] {
                            if (s->bytesToWrite() == 0) sigue(s);
                        });
                        sigue(s);
                    } else {
                        auto* reloj = new QTimer(s);
                        QObject::connect(reloj, &QTimer::timeout, s, [this, s] { sigue(s); });
                        reloj->start(intervaloMs_);
                    }
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/datos").arg(servidor_.serverPort())); }
    qint64 enviados() const { return enviados_; }

private:
    void sigue(QTcpSocket* s)
    {
        if (s->state() != QAbstractSocket::ConnectedState) return;
        if (enviados_ >= tope_) {
            s->disconnectFromHost();
            return;
        }
        escribe(s, pieza_);
    }
    void escribe(QTcpSocket* s, const QByteArray& bytes)
    {
        enviados_ += bytes.size();
        s->write(bytes);
    }

    QTcpServer servidor_;
    QByteArray cabecera_, pieza_;
    int intervaloMs_;
    qint64 tope_;
    bool respondido_ = false;
    qint64 enviados_ = 0;
};

// Whatever the framing (a chunked body of one-byte chunks or of endless chunk lines, a head that never
// ends) every byte counts against the cap, and a peer that drips keeps to the time-outs: the answer
// ends with a clear error long before the peer's own stop.
TEST(HttpRespuestaGrande, CadaByteCuentaYLosPlazosSeCumplenSeaCualSeaElFormato)
{
    const QByteArray troceado = cabeceraCon("Transfer-Encoding: chunked\r\n") + "\r\n";
    constexpr qint64 kTope = 64LL * 1024 * 1024;
    const struct {
        const char* nombre;
        QByteArray cabecera;
        QByteArray pieza;
        int intervaloMs;
        long error;
        qint64 maximoEnviados;  // the peer is cut before it sends this much
    } casos[] = {
        {"trozos de un byte", troceado, QByteArray("1\r\nx\r\n").repeated(4096), 0, net::ErrorRespuestaInvalida,
         8 * 1024 * 1024},
        {"linea de trozo sin fin", troceado + "1", QByteArray(4096, '0'), 0, net::ErrorRespuestaInvalida,
         8 * 1024 * 1024},
        {"extension de trozo sin fin", troceado + "1;", QByteArray(4096, 'e'), 0, net::ErrorRespuestaInvalida,
         8 * 1024 * 1024},
        {"cabeceras sin fin", "HTTP/1.1 200 OK\r\n", QByteArray("X-Relleno: 0123456789\r\n").repeated(200), 0,
         net::ErrorRespuestaInvalida, 8 * 1024 * 1024},
        {"cabeceras que gotean", "HTTP/1.1 200 OK\r\n", "X-Relleno: 1\r\n", 20, net::ErrorTiempoAgotado, kTope},
        {"trozos que gotean", troceado, "400\r\n" + QByteArray(1024, 'g') + "\r\n", 20, net::ErrorTiempoAgotado, kTope},
        {"cuerpo sin largo que gotea", cabeceraCon("Connection: close\r\n") + "\r\n", QByteArray(1024, 'g'), 20,
         net::ErrorTiempoAgotado, kTope},
    };
    // The answer's time-out is the one that holds for a head; the whole request's for a body.
    const net::TiemposHttp tiempos{2000, 2000, 2000, 1500, 2500};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ParQueGotea par(c.cabecera, c.pieza, c.intervaloMs, kTope);
        QElapsedTimer reloj;
        reloj.start();
        try {
            // A small cap where the cap is what ends the answer: how soon it is passed then does not
            // hang on how fast this machine parses (sanitizers, a loaded machine).
            const qint64 maximo = c.error == net::ErrorTiempoAgotado ? net::kMaximoCuerpoPorDefecto : 64 * 1024;
            const net::RespuestaHttp r = net::Get(par.url(), tiempos, maximo);
            ADD_FAILURE() << "answer of " << r.cuerpo.size() << " bytes taken";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number, c.error) << e.what();
        }
        const qint64 ms = reloj.elapsed();
        EXPECT_LT(par.enviados(), c.maximoEnviados);
        // A time-out ends on time; a cap ends as soon as it is passed.
        if (c.error == net::ErrorTiempoAgotado) {
            EXPECT_GE(ms, tiempos.recibirMs - 100);
            EXPECT_LT(ms, tiempos.totalMs + 700);
        } else {
            EXPECT_LT(ms, tiempos.recibirMs);
        }
    }
}

// The total time-out holds over a body that keeps coming fast enough for the answer's own time-out.
TEST(HttpRespuestaGrande, ElPlazoTotalSeCumpleConUnCuerpoQueNoTermina)
{
    ParQueGotea par(cabeceraCon("Transfer-Encoding: chunked\r\n") + "\r\n", "10\r\n0123456789abcdef\r\n", 5,
                    64LL * 1024 * 1024);
    const net::TiemposHttp tiempos{2000, 2000, 2000, 30000, 1000};
    QElapsedTimer reloj;
    reloj.start();
    try {
        net::Get(par.url(), tiempos, 64LL * 1024 * 1024);
        ADD_FAILURE() << "an answer that never ends was taken";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number, net::ErrorTiempoAgotado) << e.what();
    }
    EXPECT_GE(reloj.elapsed(), 900);
    EXPECT_LT(reloj.elapsed(), 1700);
}

}  // namespace
