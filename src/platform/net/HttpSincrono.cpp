#include "platform/net/HttpSincrono.h"

#include "platform/RuntimeError.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <zlib.h>

// The client speaks HTTP/1.1 itself over one socket of this thread, waiting in a local event loop (so
// that a peer served by this same thread still answers). Every byte that comes from the peer is read
// here, in bounded blocks: the head, the framing of a chunked body and the body all count against
// their limits, and every wait is bounded by the phase's and the whole request's time-outs, however
// fast or slowly the peer sends.

namespace net {

namespace {

const QString kFuente = QStringLiteral("WinHttp.WinHttpRequest");

// The head of an answer: the status line and its header lines. A real server sends a few hundred
// bytes; more than this is no answer.
constexpr qsizetype kMaximoCabecera = 64LL * 1024;
constexpr qsizetype kMaximoLinea = 16LL * 1024;
// What the framing of a chunked body may add to the body itself.
constexpr qint64 kHolguraTrozos = 64LL * 1024;
// The socket buffers at most this much ahead of the reader.
constexpr qint64 kBloque = 64LL * 1024;

enum class Fase { Resolviendo, Conectando, Recibiendo };

[[noreturn]] void falla(long numero, const QString& descripcion)
{
    throw rt::RuntimeError(numero, descripcion, kFuente);
}

[[noreturn]] void fallaExcedida(qint64 maximo)
{
    falla(ErrorRespuestaInvalida,
          QStringLiteral("La respuesta del servidor supera el tamaño permitido (%1 bytes).").arg(maximo));
}

[[noreturn]] void fallaIncompleta(const QString& detalle)
{
    falla(ErrorRespuestaInvalida, QStringLiteral("La respuesta del servidor llego incompleta. ") + detalle);
}

[[noreturn]] void fallaMalFormada(const QString& detalle)
{
    falla(ErrorRespuestaInvalida, QStringLiteral("La respuesta del servidor esta mal formada. ") + detalle);
}

[[noreturn]] void fallaTransporte(QAbstractSocket::SocketError error, const QString& detalle)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        falla(ErrorNombreNoResuelto, QStringLiteral("No se pudo resolver el nombre del servidor. ") + detalle);
    case QAbstractSocket::ConnectionRefusedError:
        falla(ErrorSinConexion, QStringLiteral("No se pudo establecer la conexion con el servidor. ") + detalle);
    default: falla(ErrorConexionCortada, QStringLiteral("Se interrumpio la conexion con el servidor. ") + detalle);
    }
}

// The time-outs of one request: the current phase's and the whole request's.
class Plazos {
public:
    explicit Plazos(const TiemposHttp& tiempos)
            : tiempos_(tiempos),
              total_(tiempos.totalMs > 0 ? QDeadlineTimer(tiempos.totalMs) : QDeadlineTimer(QDeadlineTimer::Forever)),
              fase_(tiempos.resolverMs)
    {}
    void pasaA(Fase fase)
    {
        if (fase <= actual_) return;
        actual_ = fase;
        fase_ = QDeadlineTimer(fase == Fase::Conectando ? tiempos_.conectarMs + tiempos_.enviarMs : tiempos_.recibirMs);
    }
    // Milliseconds left, the sooner of both; 0 when one has run out.
    qint64 resta() const
    {
        const qint64 fase = fase_.remainingTime();
        const qint64 total = total_.remainingTime();
        if (total < 0) return fase;
        return std::min(fase, total);
    }
    [[noreturn]] void agotado() const
    {
        static const char* const fases[] = {"resolver el nombre del servidor", "conectar y enviar la solicitud",
                                            "recibir la respuesta"};
        falla(ErrorTiempoAgotado, QStringLiteral("Se agoto el tiempo de espera al ") +
                                      QString::fromLatin1(fases[static_cast<int>(actual_)]) + u'.');
    }

private:
    TiemposHttp tiempos_;
    QDeadlineTimer total_;
    QDeadlineTimer fase_;
    Fase actual_ = Fase::Resolviendo;
};

// One socket and the local loop that waits on it.
class Canal {
public:
    Canal(const QUrl& url, const TiemposHttp& tiempos) : plazos_(tiempos)
    {
        const bool seguro = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        if (seguro)
            socket_ = std::make_unique<QSslSocket>();
        else
            socket_ = std::make_unique<QTcpSocket>();
        socket_->setReadBufferSize(kBloque);
        // A loopback peer is reached directly, never through a proxy the environment may name.
        if (EsDireccionLocal(url)) socket_->setProxy(QNetworkProxy::NoProxy);
        reloj_.setSingleShot(true);
        QObject::connect(&reloj_, &QTimer::timeout, &espera_, &QEventLoop::quit);
        QObject::connect(socket_.get(), &QIODevice::readyRead, &espera_, &QEventLoop::quit);
        QObject::connect(socket_.get(), &QAbstractSocket::disconnected, &espera_, &QEventLoop::quit);
        QObject::connect(socket_.get(), &QAbstractSocket::connected, &espera_, &QEventLoop::quit);
        QObject::connect(socket_.get(), &QAbstractSocket::bytesWritten, &espera_, &QEventLoop::quit);
        QObject::connect(socket_.get(), &QAbstractSocket::stateChanged, &espera_, &QEventLoop::quit);
        QObject::connect(socket_.get(), &QAbstractSocket::errorOccurred, &espera_, &QEventLoop::quit);
        if (seguro)
            QObject::connect(static_cast<QSslSocket*>(socket_.get()), &QSslSocket::encrypted, &espera_,
                             &QEventLoop::quit);
        const quint16 puerto = static_cast<quint16>(url.port(seguro ? 443 : 80));
        if (seguro)
            static_cast<QSslSocket*>(socket_.get())->connectToHostEncrypted(url.host(), puerto);
        else
            socket_->connectToHost(url.host(), puerto);
    }
    Canal(const Canal&) = delete;
    Canal& operator=(const Canal&) = delete;
    ~Canal() { socket_->abort(); }

    // Up to the request's sending: the name, the connection (and its encryption), the bytes sent.
    void envia(const QByteArray& pedido)
    {
        auto* ssl = qobject_cast<QSslSocket*>(socket_.get());
        for (;;) {
            const QAbstractSocket::SocketState estado = socket_->state();
            if (estado != QAbstractSocket::HostLookupState) plazos_.pasaA(Fase::Conectando);
            if (estado == QAbstractSocket::ConnectedState && (!ssl || ssl->isEncrypted())) break;
            if (estado == QAbstractSocket::UnconnectedState) fallaTransporte(socket_->error(), socket_->errorString());
            espera();
        }
        socket_->write(pedido);
        while (socket_->bytesToWrite() > 0) {
            if (socket_->state() != QAbstractSocket::ConnectedState)
                fallaTransporte(socket_->error(), socket_->errorString());
            espera();
        }
        plazos_.pasaA(Fase::Recibiendo);
    }

    // At least `n` bytes to read within the allowance; false when the peer closed before. Asking past
    // the allowance is an answer larger than allowed.
    bool llena(qsizetype n)
    {
        if (posicion() + n > tope_) fallaExcedida(maximoVisible_);
        while (datos_.size() - inicio_ < n) {
            if (inicio_ > kBloque) {
                datos_.remove(0, inicio_);
                inicio_ = 0;
            }
            if (socket_->bytesAvailable() > 0) {
                const QByteArray bloque = socket_->read(kBloque);
                recibidos_ += bloque.size();
                datos_ += bloque;
                continue;
            }
            if (socket_->state() != QAbstractSocket::ConnectedState) return false;
            espera();
        }
        return true;
    }

    // One line without its CR LF; nothing when the peer closed first. Longer than `maximo`: refused.
    std::optional<QByteArray> linea(qsizetype maximo)
    {
        for (qsizetype mirados = 0;;) {
            const qsizetype fin = QByteArrayView(datos_).sliced(inicio_, legibles()).indexOf('\n', mirados);
            if (fin >= 0) {
                QByteArray l = datos_.mid(inicio_, fin);
                inicio_ += fin + 1;
                if (l.endsWith('\r')) l.chop(1);
                if (l.size() > maximo) fallaExcedida(maximoVisible_);
                return l;
            }
            mirados = legibles();
            if (mirados > maximo) fallaExcedida(maximoVisible_);
            if (!llena(mirados + 1)) return std::nullopt;
        }
    }

    // Up to `n` bytes of what is there (waiting for at least one); empty when the peer closed.
    QByteArray toma(qint64 n)
    {
        if (!llena(1)) return {};
        const qsizetype cuantos = static_cast<qsizetype>(std::min<qint64>(n, legibles()));
        QByteArray parte = datos_.mid(inicio_, cuantos);
        inicio_ += cuantos;
        return parte;
    }

    // What the answer may take in all from here on, framing included; `maximo` is what the message
    // names. Bytes the peer sends past what the framing reads are never taken: they are no part of it.
    void limita(qint64 bytesDesdeAqui, qint64 maximo)
    {
        tope_ = posicion() + bytesDesdeAqui;
        maximoVisible_ = maximo;
    }

private:
    // Where the reader stands in what the peer sent.
    qint64 posicion() const { return recibidos_ - (datos_.size() - inicio_); }
    // What is buffered and within the allowance.
    qsizetype legibles() const
    {
        return static_cast<qsizetype>(std::min<qint64>(datos_.size() - inicio_, tope_ - posicion()));
    }

    void espera()
    {
        const qint64 ms = plazos_.resta();
        if (ms <= 0) plazos_.agotado();
        reloj_.start(static_cast<int>(std::min<qint64>(ms, 24LL * 3600 * 1000)));
        espera_.exec(QEventLoop::ExcludeUserInputEvents);
        reloj_.stop();
        if (plazos_.resta() <= 0) plazos_.agotado();
    }

    Plazos plazos_;
    std::unique_ptr<QTcpSocket> socket_;
    QEventLoop espera_;
    QTimer reloj_;
    QByteArray datos_;
    qsizetype inicio_ = 0;
    qint64 recibidos_ = 0;
    qint64 tope_ = kMaximoCabecera;
    qint64 maximoVisible_ = kMaximoCabecera;
};

struct Cabecera {
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> campos;
    std::optional<QByteArray> valor(const char* nombre) const
    {
        for (const auto& [n, v] : campos)
            if (n.compare(nombre, Qt::CaseInsensitive) == 0) return v;
        return std::nullopt;
    }
    // Every field of that name, in the order they came.
    QList<QByteArray> valores(const char* nombre) const
    {
        QList<QByteArray> todos;
        for (const auto& [n, v] : campos)
            if (n.compare(nombre, Qt::CaseInsensitive) == 0) todos.append(v);
        return todos;
    }
};

Cabecera LeeCabecera(Canal& canal)
{
    // Interim answers and the real one share the head's allowance.
    canal.limita(kMaximoCabecera, kMaximoCabecera);
    for (;;) {
        const std::optional<QByteArray> estado = canal.linea(kMaximoLinea);
        if (!estado) fallaTransporte(QAbstractSocket::RemoteHostClosedError, QStringLiteral("Sin respuesta."));
        const QList<QByteArray> partes = estado->split(' ');
        bool ok = false;
        Cabecera c;
        if (partes.size() >= 2 && partes[0].startsWith("HTTP/")) c.status = partes[1].toInt(&ok);
        if (!ok || c.status < 100 || c.status > 999)
            falla(ErrorRespuestaInvalida, QStringLiteral("La respuesta del servidor no es HTTP."));
        for (;;) {
            const std::optional<QByteArray> l = canal.linea(kMaximoLinea);
            if (!l) fallaIncompleta(QStringLiteral("Se corto en la cabecera."));
            if (l->isEmpty()) break;
            const qsizetype dos = l->indexOf(':');
            if (dos > 0) c.campos.append({l->left(dos).trimmed(), l->mid(dos + 1).trimmed()});
        }
        // An interim answer ("100 Continue") is followed by the real one.
        if (c.status >= 200 || c.status == 101) return c;
    }
}

// How a compressed body is wrapped, told by its first two bytes: a gzip member, a zlib stream, or
// else a bare deflate stream.
enum class Envoltura { Gzip, Zlib, Desnuda };

Envoltura EnvolturaDe(QByteArrayView inicio)
{
    const auto b0 = static_cast<unsigned char>(inicio[0]);
    const auto b1 = static_cast<unsigned char>(inicio[1]);
    if (b0 == 0x1f && b1 == 0x8b) return Envoltura::Gzip;
    if ((b0 & 0x0f) == 8 && ((b0 << 8) | b1) % 31 == 0) return Envoltura::Zlib;
    return Envoltura::Desnuda;
}

// What zlib is told of the wrapping: gzip only, zlib only, or none.
int BitsDeVentana(Envoltura envoltura)
{
    switch (envoltura) {
    case Envoltura::Gzip: return MAX_WBITS + 16;
    case Envoltura::Zlib: return MAX_WBITS;
    case Envoltura::Desnuda: break;
    }
    return -MAX_WBITS;
}

// A compressed body inflated as it comes, never past the caller's maximum. A gzip body may hold
// several members, one after the other (each is inflated); a zlib or bare deflate stream is one. A
// byte past the end that starts no member is no part of any: the answer is malformed.
class Inflador {
    static constexpr qsizetype kBytesDeLaMarca = 2;
    static constexpr std::array<char, kBytesDeLaMarca> kMarcaGzip = {'\x1f', '\x8b'};

public:
    explicit Inflador(qint64 maximo) : maximo_(maximo) {}
    Inflador(const Inflador&) = delete;
    Inflador& operator=(const Inflador&) = delete;
    ~Inflador()
    {
        if (iniciado_) inflateEnd(&z_);
    }
    void agrega(QByteArrayView entrada, QByteArray& salida)
    {
        while (!entrada.isEmpty()) {
            if (!enMiembro_) {
                entrada = tomaMarca(entrada);
                if (marca_.size() < kBytesDeLaMarca) return;
                empiezaMiembro();
                // No member is shorter than two bytes: none of them lies past an end.
                infla(std::exchange(marca_, {}), salida);
            }
            entrada = infla(entrada, salida);
        }
    }
    // Whether the last member reached its end and no other was begun (an empty body has none).
    bool completo() const { return !enMiembro_ && marca_.isEmpty(); }

private:
    [[noreturn]] static void fallaDescompresion()
    {
        falla(ErrorRespuestaInvalida, QStringLiteral("La respuesta del servidor no se pudo descomprimir."));
    }
    // The start of the next member taken from `entrada`, held until two bytes tell its kind (the body
    // may come a byte at a time); what follows them. After a member only another gzip member may come,
    // and each byte is checked as it comes.
    QByteArrayView tomaMarca(QByteArrayView entrada)
    {
        const qsizetype cuantos = std::min(kBytesDeLaMarca - marca_.size(), entrada.size());
        marca_ += entrada.first(cuantos);
        if (miembros_ > 0 &&
            (envoltura_ != Envoltura::Gzip || !QByteArrayView(kMarcaGzip.data(), kMarcaGzip.size()).startsWith(marca_)))
            fallaMalFormada(QStringLiteral("Hay bytes despues del final del contenido comprimido."));
        return entrada.sliced(cuantos);
    }
    void empiezaMiembro()
    {
        if (iniciado_) {
            if (inflateReset(&z_) != Z_OK) fallaDescompresion();
        } else {
            envoltura_ = EnvolturaDe(marca_);
            if (inflateInit2(&z_, BitsDeVentana(envoltura_)) != Z_OK) fallaDescompresion();
            iniciado_ = true;
        }
        enMiembro_ = true;
    }
    // Inflates `entrada` up to the end of the current member; what lies past that end.
    QByteArrayView infla(QByteArrayView entrada, QByteArray& salida)
    {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.data()));
        z_.avail_in = static_cast<uInt>(entrada.size());
        std::array<char, 16384> bloque{};
        // Until the input is taken and nothing is left inside zlib: a block filled to its end may
        // leave output behind, which the last piece of a body must still give.
        while (enMiembro_) {
            z_.next_out = reinterpret_cast<Bytef*>(bloque.data());
            z_.avail_out = static_cast<uInt>(bloque.size());
            const int r = inflate(&z_, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) fallaDescompresion();
            // The cap holds for all this layer gives, every member counted.
            const auto dados = static_cast<qsizetype>(bloque.size() - z_.avail_out);
            producidos_ += dados;
            if (producidos_ > maximo_) fallaExcedida(maximo_);
            salida.append(bloque.data(), dados);
            if (r == Z_STREAM_END) {
                enMiembro_ = false;
                ++miembros_;
            }
            if (r == Z_BUF_ERROR || (z_.avail_in == 0 && z_.avail_out > 0)) break;
        }
        // Input left over belongs past a member's end, never inside one zlib could not go on with.
        if (enMiembro_ && z_.avail_in > 0) fallaDescompresion();
        return entrada.last(static_cast<qsizetype>(z_.avail_in));
    }

    z_stream z_{};
    qint64 maximo_;
    qint64 producidos_ = 0;
    QByteArray marca_;
    Envoltura envoltura_ = Envoltura::Desnuda;
    qint64 miembros_ = 0;
    bool iniciado_ = false;
    bool enMiembro_ = false;
};

// More codings stacked than any server applies would only make the client hold an inflater for each.
constexpr qsizetype kMaximoCodificaciones = 5;
constexpr qsizetype kLargoVisibleDeUnNombre = 40;

// The content codings of the answer, in the order they were applied: every field's list in turn,
// names in lower case; `identity` and empty elements change nothing and are left out.
QList<QByteArray> CodificacionesAplicadas(const Cabecera& c)
{
    QList<QByteArray> codificaciones;
    for (const QByteArray& campo : c.valores("Content-Encoding")) {
        for (const QByteArray& elemento : campo.split(',')) {
            const QByteArray nombre = elemento.trimmed().toLower();
            if (!nombre.isEmpty() && nombre != "identity") codificaciones.append(nombre);
        }
    }
    return codificaciones;
}

bool SeSabeDeshacer(const QByteArray& codificacion)
{
    return codificacion == "gzip" || codificacion == "x-gzip" || codificacion == "deflate";
}

// A coding's name as the peer wrote it, fit to be shown: printable and short.
QString NombreVisible(const QByteArray& codificacion)
{
    QByteArray visible = codificacion.left(kLargoVisibleDeUnNombre);
    for (char& c : visible)
        if (c < ' ' || c > '~') c = '?';
    if (codificacion.size() > visible.size()) visible += "...";
    return QString::fromLatin1(visible);
}

// The body as it is decoded, never above the caller's maximum. Each coding is undone in turn, the last
// applied first, and what every layer gives is held to the maximum as well. An empty body needs no
// decoding: the codings are looked at when its first byte comes.
class Cuerpo {
public:
    Cuerpo(const Cabecera& c, qint64 maximo, QByteArray& destino)
            : maximo_(maximo), destino_(destino), codificaciones_(CodificacionesAplicadas(c))
    {}
    void guarda(const QByteArray& parte)
    {
        if (parte.isEmpty()) return;
        if (!codificaciones_.isEmpty()) preparaCapas();
        QByteArray actual = parte;
        for (const std::unique_ptr<Inflador>& capa : capas_) {
            QByteArray siguiente;
            capa->agrega(actual, siguiente);
            actual = std::move(siguiente);
        }
        destino_ += actual;
        if (destino_.size() > maximo_) fallaExcedida(maximo_);
    }
    // A compressed body that the framing ended before its own end is cut short all the same.
    void termina() const
    {
        for (const std::unique_ptr<Inflador>& capa : capas_)
            if (!capa->completo()) fallaIncompleta(QStringLiteral("El contenido comprimido no llego hasta su final."));
    }
    // `largo` bytes as they come; false when the peer closed first.
    bool copia(Canal& canal, qint64 largo)
    {
        for (qint64 falta = largo; falta > 0;) {
            const QByteArray parte = canal.toma(falta);
            if (parte.isEmpty()) return false;
            falta -= parte.size();
            guarda(parte);
        }
        return true;
    }
    qint64 maximo() const { return maximo_; }

private:
    // The layers to undo, from the last coding applied to the first; a coding this client cannot undo
    // leaves the body unreadable, and handing it over still encoded would pass it off as the content.
    void preparaCapas()
    {
        for (const QByteArray& codificacion : std::as_const(codificaciones_)) {
            if (!SeSabeDeshacer(codificacion))
                fallaMalFormada(QStringLiteral("Viene con la codificacion \"%1\", que no se puede deshacer.")
                                    .arg(NombreVisible(codificacion)));
        }
        if (codificaciones_.size() > kMaximoCodificaciones)
            fallaMalFormada(QStringLiteral("Viene con %1 codificaciones superpuestas; se admiten hasta %2.")
                                .arg(codificaciones_.size())
                                .arg(kMaximoCodificaciones));
        for (qsizetype i = codificaciones_.size(); i > 0; --i) capas_.push_back(std::make_unique<Inflador>(maximo_));
        codificaciones_.clear();
    }

    qint64 maximo_;
    QByteArray& destino_;
    QList<QByteArray> codificaciones_;
    std::vector<std::unique_ptr<Inflador>> capas_;
};

// The CR LF (or a bare LF) that closes a chunk's data; false when the peer closed first.
bool FinDeTrozo(Canal& canal)
{
    QByteArray fin = canal.toma(1);
    if (fin == "\r") fin = canal.toma(1);
    if (fin.isEmpty()) return false;
    if (fin != "\n") fallaMalFormada(QStringLiteral("Trozo mal formado."));
    return true;
}

// A chunked body; the framing counts too: a peer cannot send more than the body and a little around
// it. Whether it came whole, up to the empty line after the last chunk.
bool LeeTroceado(Canal& canal, Cuerpo& cuerpo)
{
    canal.limita(cuerpo.maximo() + kHolguraTrozos, cuerpo.maximo());
    for (;;) {
        const std::optional<QByteArray> tamano = canal.linea(kMaximoLinea);
        if (!tamano) return false;
        bool ok = false;
        const qint64 largo = tamano->split(';').front().trimmed().toLongLong(&ok, 16);
        if (!ok || largo < 0) fallaMalFormada(QStringLiteral("Trozo mal formado."));
        if (largo == 0) {
            // The trailer lines, up to the empty one.
            for (std::optional<QByteArray> l = canal.linea(kMaximoLinea);; l = canal.linea(kMaximoLinea)) {
                if (!l) return false;
                if (l->isEmpty()) return true;
            }
        }
        if (largo > cuerpo.maximo()) fallaExcedida(cuerpo.maximo());
        if (!cuerpo.copia(canal, largo) || !FinDeTrozo(canal)) return false;
    }
}

// One length: decimal digits and nothing else.
qint64 Largo(const QByteArray& texto)
{
    bool ok = !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
    const qint64 largo = ok ? texto.toLongLong(&ok) : 0;
    if (!ok) fallaMalFormada(QStringLiteral("Largo mal formado."));
    return largo;
}

// The body's length as the head announces it, if it does. Several fields, or a list in one, are the
// same length said again; two different lengths leave the body's end unknown, and the answer is
// malformed.
std::optional<qint64> LargoAnunciado(const Cabecera& c)
{
    std::optional<qint64> largo;
    for (const QByteArray& campo : c.valores("Content-Length")) {
        for (const QByteArray& elemento : campo.split(',')) {
            const qint64 este = Largo(elemento.trimmed());
            if (largo && *largo != este) fallaMalFormada(QStringLiteral("Se anuncian largos distintos."));
            largo = este;
        }
    }
    return largo;
}

// Whether the body comes in chunks. The request offers no transfer coding but chunked (it sends no
// TE), so any other, or chunked applied twice, would hand the body over still encoded: refused.
bool EsTroceado(const Cabecera& c)
{
    QList<QByteArray> codificaciones;
    for (const QByteArray& campo : c.valores("Transfer-Encoding")) {
        for (const QByteArray& elemento : campo.split(',')) {
            const QByteArray nombre = elemento.trimmed().toLower();
            if (!nombre.isEmpty()) codificaciones.append(nombre);
        }
    }
    if (codificaciones.isEmpty()) return false;
    for (const QByteArray& codificacion : std::as_const(codificaciones)) {
        if (codificacion != "chunked")
            fallaMalFormada(
                QStringLiteral("Viene con la codificacion de transferencia \"%1\", que no se puede deshacer.")
                    .arg(NombreVisible(codificacion)));
    }
    if (codificaciones.size() > 1) fallaMalFormada(QStringLiteral("Viene troceada mas de una vez."));
    return true;
}

// The body as its framing says, decoded, never above `maximo` (counted on what comes and on what it
// becomes). Whether it came whole.
bool LeeEnmarcado(Canal& canal, const Cabecera& c, Cuerpo& cuerpo, qint64 maximo)
{
    if (EsTroceado(c)) return LeeTroceado(canal, cuerpo);
    if (const std::optional<qint64> anunciado = LargoAnunciado(c)) {
        const qint64 largo = *anunciado;
        if (largo > maximo) fallaExcedida(maximo);
        // What the peer sends past the announced length is no part of this answer and is left unread
        // (the request asked for the connection to close).
        canal.limita(largo, maximo);
        return cuerpo.copia(canal, largo);
    }
    // Neither: the body runs until the peer closes.
    canal.limita(maximo + 1, maximo);
    for (QByteArray parte = canal.toma(kBloque); !parte.isEmpty(); parte = canal.toma(kBloque)) cuerpo.guarda(parte);
    return true;
}

// The body of any method's answer, refused when it ends before its framing or its compression says.
void LeeCuerpo(Canal& canal, const Cabecera& c, qint64 maximo, QByteArray& destino)
{
    if (c.status == 204 || c.status == 304 || (c.status >= 100 && c.status < 200)) return;
    Cuerpo cuerpo(c, maximo, destino);
    if (!LeeEnmarcado(canal, c, cuerpo, maximo))
        fallaIncompleta(QStringLiteral("La conexion se cerro antes del final."));
    cuerpo.termina();
}

QByteArray Pedido(const QByteArray& metodo, const QUrl& url, const Cabeceras& extra, const QByteArray* cuerpo)
{
    QByteArray ruta = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (ruta.isEmpty()) ruta = "/";
    const bool seguro = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':')) host = '[' + host + ']';
    if (url.port() > 0 && url.port() != (seguro ? 443 : 80)) host += ':' + QByteArray::number(url.port());
    QByteArray p = metodo + ' ' + ruta + " HTTP/1.1\r\nHost: " + host +
                   "\r\nConnection: close\r\nAccept-Encoding: gzip, deflate\r\n";
    for (const auto& [nombre, valor] : extra) {
        // A header name or value that would start another line is not sent.
        if (nombre.contains('\r') || nombre.contains('\n') || valor.contains('\r') || valor.contains('\n')) continue;
        p += nombre + ": " + valor + "\r\n";
    }
    if (cuerpo) p += "Content-Length: " + QByteArray::number(cuerpo->size()) + "\r\n";
    p += "\r\n";
    if (cuerpo) p += *cuerpo;
    return p;
}

RespuestaHttp Pide(const QUrl& url, const QByteArray& pedido, const TiemposHttp& tiempos, qint64 maximoBytes)
{
    const QString esquema = url.scheme().toLower();
    if (esquema != QLatin1String("http") && esquema != QLatin1String("https"))
        falla(ErrorRespuestaInvalida, QStringLiteral("Dirección no admitida: ") + url.toDisplayString());
    Canal canal(url, tiempos);
    canal.envia(pedido);
    const Cabecera c = LeeCabecera(canal);
    RespuestaHttp r{c.status, {}};
    const qint64 maximo = maximoBytes > 0 ? maximoBytes : kMaximoCuerpoPorDefecto;
    LeeCuerpo(canal, c, maximo, r.cuerpo);
    return r;
}

}  // namespace

bool EsDireccionLocal(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress direccion(host);
    return !direccion.isNull() && direccion.isLoopback();
}

RespuestaHttp Post(const QUrl& url, const QByteArray& cuerpo, const Cabeceras& cabeceras, const TiemposHttp& tiempos,
                   qint64 maximoBytes)
{
    return Pide(url, Pedido("POST", url, cabeceras, &cuerpo), tiempos, maximoBytes);
}

RespuestaHttp Get(const QUrl& url, const TiemposHttp& tiempos, qint64 maximoBytes)
{
    return Pide(url, Pedido("GET", url, {}, nullptr), tiempos, maximoBytes);
}

}  // namespace net
