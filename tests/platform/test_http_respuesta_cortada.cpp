// The synchronous HTTP client against a peer on 127.0.0.1 that frames its answers in every way a
// body can end: short of its length, inside or before the last chunk, with a compressed stream that
// stops early although its framing is whole, compressed bodies that come a byte at a time, and bytes
// past the announced end; and in every way its framing can be malformed: gzip bodies of several
// members, bytes after a compressed end, lengths said twice; and with content codings stacked, in
// several fields, or that the client cannot undo. Every method of the client reads them alike.
#include "platform/RuntimeError.h"
#include "platform/net/HttpSincrono.h"
#include "session/ServidorHttpPrueba.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <zlib.h>

namespace respuesta_cortada {

using sesiontest::RespuestaPrueba;
using sesiontest::ServidorHttpPrueba;

// `texto` compressed whole: windowBits -15 gives a bare deflate stream, 15 a zlib one, 31 a gzip one.
QByteArray comprime(const QByteArray& texto, int bitsDeVentana)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, bitsDeVentana, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray salida(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(texto.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.constData()));
    z.avail_in = static_cast<uInt>(texto.size());
    z.next_out = reinterpret_cast<Bytef*>(salida.data());
    z.avail_out = static_cast<uInt>(salida.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    salida.truncate(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return salida;
}

QByteArray conLargo(const QByteArray& cabeceras, const QByteArray& cuerpo)
{
    return "HTTP/1.1 200 OK\r\n" + cabeceras + "Content-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" +
           cuerpo;
}

QByteArray troceado(const QByteArray& cabeceras, const QByteArray& trozos)
{
    return "HTTP/1.1 200 OK\r\n" + cabeceras + "Transfer-Encoding: chunked\r\n\r\n" + trozos;
}

// `datos` as chunks of one byte each, without the last chunk.
QByteArray deAUnByte(const QByteArray& datos)
{
    QByteArray trozos;
    for (const char c : datos) trozos += QByteArray("1\r\n") + c + "\r\n";
    return trozos;
}

const QByteArray kTexto = QByteArray("ticket-0123456789 ").repeated(8);
const QByteArray kOtroTexto = QByteArray("segunda parte del ticket ").repeated(6);
const QByteArray kIncompleta = "La respuesta del servidor llego incompleta.";
const QByteArray kMalFormada = "La respuesta del servidor esta mal formada.";
const QByteArray kExcedida = "La respuesta del servidor supera el tamaño permitido";
const QByteArray kNoSeDescomprime = "La respuesta del servidor no se pudo descomprimir.";

QByteArray hastaElCierre(const QByteArray& cabeceras, const QByteArray& cuerpo)
{
    return "HTTP/1.1 200 OK\r\n" + cabeceras + "Connection: close\r\n\r\n" + cuerpo;
}

struct Caso {
    const char* nombre;
    QByteArray respuesta;              // the raw bytes the peer sends before it closes
    std::optional<QByteArray> cuerpo;  // the body taken; nothing when the answer is refused
    QByteArray error = {};             // the start of the refusal's description
    int status = 200;
};

struct Metodo {
    const char* nombre;
    std::function<net::RespuestaHttp(const QUrl&)> pide;
};

// One case on a fresh peer with one method of the client.
void Comprueba(const Metodo& metodo, const Caso& c)
{
    SCOPED_TRACE(std::string(metodo.nombre) + ": " + c.nombre);
    ServidorHttpPrueba servidor;
    servidor.responde(RespuestaPrueba::cruda(c.respuesta));
    try {
        const net::RespuestaHttp r = metodo.pide(QUrl(servidor.base() + QStringLiteral("/ticket")));
        EXPECT_EQ(r.status, c.status);
        if (!c.cuerpo)
            ADD_FAILURE() << "answer taken: " << r.cuerpo.left(80).toStdString();
        else
            EXPECT_TRUE(r.cuerpo == *c.cuerpo) << r.cuerpo.size() << " bytes taken";
    } catch (const rt::RuntimeError& e) {
        EXPECT_FALSE(c.cuerpo.has_value()) << e.what();
        EXPECT_EQ(e.Number, net::ErrorRespuestaInvalida) << e.what();
        EXPECT_TRUE(e.Description.startsWith(QString::fromUtf8(c.error))) << e.what();
    }
    EXPECT_EQ(servidor.pedidos().size(), 1u);
    if (!servidor.pedidos().empty()) {
        EXPECT_EQ(servidor.pedidos()[0].metodo, metodo.nombre);
    }
}

void CompruebaEnCadaMetodo(std::span<const Caso> casos)
{
    const net::TiemposHttp tiempos{2000, 2000, 2000, 5000};
    const std::array<Metodo, 2> metodos = {{
        {"GET", [&](const QUrl& url) { return net::Get(url, tiempos, net::kMaximoCuerpoPorDefecto * 2); }},
        {"POST",
         [&](const QUrl& url) {
             return net::Post(url, "x=1", {{"Content-Type", "text/plain"}}, tiempos, net::kMaximoCuerpoPorDefecto * 2);
         }},
    }};
    for (const Metodo& metodo : metodos)
        for (const Caso& c : casos) Comprueba(metodo, c);
}

TEST(HttpRespuestaCortada, CadaMetodoRechazaLaRespuestaQueTerminaAntesDeLoQueDiceSuFormato)
{
    const QByteArray gzip = comprime(kTexto, 31);
    const QByteArray deflate = comprime(kTexto, 15);
    const QByteArray desnudo = comprime(kTexto, -15);
    // Far above the size of zlib's output block: the end of the text stays inside zlib after the
    // last compressed byte has been taken.
    const QByteArray extenso = QByteArray("0123456789abcdef").repeated(64LL * 1024);
    const QByteArray enGzip = "Content-Encoding: gzip\r\n";
    const QByteArray enDeflate = "Content-Encoding: deflate\r\n";
    const QByteArray otroGzip = comprime(kOtroTexto, 31);
    const QByteArray dosMiembros = gzip + otroGzip;
    // Within the cap of these requests alone, above it both together.
    const QByteArray mitadGrande = comprime(QByteArray(3LL * 512 * 1024, '\0'), 31);
    const Caso casos[] = {
        {"entera", conLargo({}, kTexto), kTexto},
        {"anuncia cien y llegan diez", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", {}, kIncompleta},
        {"cierra dentro de un trozo", troceado({}, "a\r\n01234"), {}, kIncompleta},
        {"cierra antes del ultimo trozo", troceado({}, "5\r\nhola \r\n"), {}, kIncompleta},
        {"cierra antes de la linea final", troceado({}, "5\r\nhola \r\n0\r\n"), {}, kIncompleta},
        {"gzip cortado con el largo justo",
         conLargo("Content-Encoding: gzip\r\n", gzip.left(gzip.size() / 2)),
         {},
         kIncompleta},
        {"deflate cortado en trozos completos",
         troceado("Content-Encoding: deflate\r\n", deAUnByte(deflate.chopped(4)) + "0\r\n\r\n"),
         {},
         kIncompleta},
        {"gzip cortado sin largo hasta el cierre",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n" + gzip.chopped(3),
         {},
         kIncompleta},
        {"un solo byte comprimido", conLargo("Content-Encoding: gzip\r\n", gzip.left(1)), {}, kIncompleta},
        {"deflate desnudo de a un byte", troceado("Content-Encoding: deflate\r\n", deAUnByte(desnudo) + "0\r\n\r\n"),
         kTexto},
        {"gzip de a un byte", troceado("Content-Encoding: gzip\r\n", deAUnByte(gzip) + "0\r\n\r\n"), kTexto},
        {"comprimido que se infla mas que un bloque", conLargo("Content-Encoding: deflate\r\n", comprime(extenso, 15)),
         extenso},
        {"comprimido vacio", conLargo("Content-Encoding: gzip\r\n", {}), QByteArray()},
        {"bytes de mas tras el largo", conLargo({}, "T-42") + "basura que sigue", QByteArray("T-42")},
        {"bytes de mas tras el ultimo trozo", troceado({}, "4\r\nT-42\r\n0\r\n\r\nHTTP/1.1 200 OK\r\n\r\n"),
         QByteArray("T-42")},
        {"trozo con mas datos que su largo", troceado({}, "3\r\nticket\r\n0\r\n\r\n"), {}, kMalFormada},
        // A gzip body is every member in turn; after a compressed end only another member may come.
        {"gzip de dos miembros", conLargo(enGzip, dosMiembros), kTexto + kOtroTexto},
        {"gzip de dos miembros de a un byte", troceado(enGzip, deAUnByte(dosMiembros) + "0\r\n\r\n"),
         kTexto + kOtroTexto},
        {"gzip de dos miembros hasta el cierre", hastaElCierre(enGzip, dosMiembros), kTexto + kOtroTexto},
        {"gzip con un miembro vacio entre dos", conLargo(enGzip, gzip + comprime({}, 31) + otroGzip),
         kTexto + kOtroTexto},
        {"segundo miembro cortado", conLargo(enGzip, gzip + otroGzip.left(12)), {}, kIncompleta},
        {"solo el primer byte de otro miembro", conLargo(enGzip, gzip + "\x1f"), {}, kIncompleta},
        {"bytes tras el gzip", conLargo(enGzip, gzip + "basura"), {}, kMalFormada},
        {"ceros de relleno tras el gzip", conLargo(enGzip, gzip + QByteArray(8, '\0')), {}, kMalFormada},
        {"bytes tras el gzip de a un byte",
         troceado(enGzip, deAUnByte(gzip + "\x1f\x8c") + "0\r\n\r\n"),
         {},
         kMalFormada},
        {"bytes tras el gzip hasta el cierre", hastaElCierre(enGzip, gzip + "basura"), {}, kMalFormada},
        {"gzip tras el deflate", conLargo(enDeflate, deflate + gzip), {}, kMalFormada},
        {"bytes tras el deflate desnudo", conLargo(enDeflate, desnudo + "x"), {}, kMalFormada},
        {"miembros que juntos superan el maximo", conLargo(enGzip, mitadGrande + mitadGrande), {}, kExcedida},
        // The same length said twice is one length; two different ones leave the end unknown.
        {"dos largos iguales", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 4\r\n\r\nT-42",
         QByteArray("T-42")},
        {"lista de largos iguales", "HTTP/1.1 200 OK\r\nContent-Length: 4, 4\r\n\r\nT-42", QByteArray("T-42")},
        {"dos largos distintos",
         "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Length: 5\r\n\r\nT-42x",
         {},
         kMalFormada},
        {"lista de largos distintos", "HTTP/1.1 200 OK\r\nContent-Length: 4,5\r\n\r\nT-42x", {}, kMalFormada},
        {"lista con un largo vacio", "HTTP/1.1 200 OK\r\nContent-Length: 4, \r\n\r\nT-42", {}, kMalFormada},
    };
    CompruebaEnCadaMetodo(casos);
}

// `texto` in gzip `veces` times over.
QByteArray enCapasDeGzip(const QByteArray& texto, int veces)
{
    QByteArray capas = texto;
    for (int i = 0; i < veces; ++i) capas = comprime(capas, 31);
    return capas;
}

QByteArray codificadaComo(const QByteArray& codificacion, const QByteArray& cuerpo)
{
    return conLargo("Content-Encoding: " + codificacion + "\r\n", cuerpo);
}

QByteArray noSeDeshace(const char* codificacion)
{
    return kMalFormada + " Viene con la codificacion \"" + codificacion + "\", que no se puede deshacer.";
}

TEST(HttpRespuestaCortada, CadaMetodoDeshaceCadaCodificacionYRechazaLaQueNoSabeDeshacer)
{
    const QByteArray gzip = comprime(kTexto, 31);
    const QByteArray dosGzip = enCapasDeGzip(kTexto, 2);
    // Small once decoded twice, above the cap of these requests once decoded three times.
    const QByteArray bomba = enCapasDeGzip(QByteArray(3LL * 1024 * 1024, '\0'), 2);
    // Empty gzip members fill the middle layer above the cap and give nothing in the end.
    const QByteArray capaIntermediaGrande = comprime(comprime({}, 31).repeated(150000), 31);
    const Caso casos[] = {
        {"gzip dos veces en una lista", codificadaComo("gzip, gzip", dosGzip), kTexto},
        {"gzip dos veces en dos campos", conLargo("Content-Encoding: gzip\r\nContent-Encoding: gzip\r\n", dosGzip),
         kTexto},
        {"deflate sobre gzip de a un byte",
         troceado("Content-Encoding: gzip,deflate\r\n", deAUnByte(comprime(gzip, 15)) + "0\r\n\r\n"), kTexto},
        {"gzip dos veces hasta el cierre", hastaElCierre("Content-Encoding: gzip, gzip\r\n", dosGzip), kTexto},
        {"nombres en mayusculas y x-gzip", codificadaComo("X-GZIP, Gzip", dosGzip), kTexto},
        {"identity y elementos vacios",
         conLargo("Content-Encoding: identity, ,gzip,\r\nContent-Encoding: IDENTITY\r\n", gzip), kTexto},
        {"solo identity", codificadaComo("identity", kTexto), kTexto},
        {"cinco capas", codificadaComo("gzip, gzip, gzip, gzip, gzip", enCapasDeGzip(kTexto, 5)), kTexto},
        {"seis capas",
         codificadaComo("gzip, gzip, gzip, gzip, gzip, gzip", enCapasDeGzip(kTexto, 6)),
         {},
         kMalFormada + " Viene con 6 codificaciones superpuestas; se admiten hasta 5."},
        {"capa interior cortada", codificadaComo("gzip, gzip", comprime(gzip.chopped(3), 31)), {}, kIncompleta},
        {"bytes tras la capa interior", codificadaComo("gzip, gzip", comprime(gzip + "basura", 31)), {}, kMalFormada},
        {"una capa de mas anunciada", codificadaComo("gzip, gzip", gzip), {}, kNoSeDescomprime},
        {"capas que juntas superan el maximo", codificadaComo("gzip, gzip, gzip", bomba), {}, kExcedida},
        {"capa intermedia que supera el maximo", codificadaComo("gzip, gzip", capaIntermediaGrande), {}, kExcedida},
        // A coding the client cannot undo, wherever it stands in the list.
        {"br", codificadaComo("br", "\x0b\x02\x80" + kTexto + "\x03"), {}, noSeDeshace("br")},
        {"compress bajo gzip",
         codificadaComo("compress, gzip", comprime("\x1f\x9d\x90", 31)),
         {},
         noSeDeshace("compress")},
        {"gzip sobre zstd en otro campo",
         conLargo("Content-Encoding: gzip\r\nContent-Encoding: ZSTD\r\n", gzip),
         {},
         noSeDeshace("zstd")},
        {"desconocida de a un byte",
         troceado("Content-Encoding: rot13\r\n", deAUnByte("gvpxrg") + "0\r\n\r\n"),
         {},
         noSeDeshace("rot13")},
        {"con parametros", codificadaComo("gzip;q=1", gzip), {}, noSeDeshace("gzip;q=1")},
        {"nombre largo",
         codificadaComo(QByteArray(100, 'z'), kTexto),
         {},
         noSeDeshace("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...")},
        // Transfer codings: only chunked, once, is asked for.
        {"transferencia gzip y chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + deAUnByte(gzip) + "0\r\n\r\n",
         {},
         kMalFormada + " Viene con la codificacion de transferencia \"gzip\", que no se puede deshacer."},
        {"transferencia gzip sola",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nConnection: close\r\n\r\n" + gzip,
         {},
         kMalFormada + " Viene con la codificacion de transferencia \"gzip\""},
        {"chunked dos veces en dos campos",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: Chunked\r\n\r\n" + deAUnByte(kTexto) +
             "0\r\n\r\n",
         {},
         kMalFormada + " Viene troceada mas de una vez."},
        {"chunked en mayusculas",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: CHUNKED\r\n\r\n" + deAUnByte(kTexto) + "0\r\n\r\n", kTexto},
        // No body, nothing to decode, whatever the coding.
        {"br sin cuerpo", codificadaComo("br", {}), QByteArray()},
        {"204 en br", "HTTP/1.1 204 No Content\r\nContent-Encoding: br\r\n\r\n", QByteArray(), {}, 204},
        {"304 en gzip y br con largo",
         "HTTP/1.1 304 Not Modified\r\nContent-Encoding: gzip, br\r\nContent-Length: 120\r\n\r\n",
         QByteArray(),
         {},
         304},
    };
    CompruebaEnCadaMetodo(casos);
}

}  // namespace respuesta_cortada
