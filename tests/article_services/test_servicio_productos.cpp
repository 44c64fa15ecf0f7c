// The product web-service client against a small HTTP peer on 127.0.0.1: data and error replies,
// error statuses with HTML pages, silence, replies cut short, downloads that replace a file only
// when they succeed, and the addresses it asks for.
#include "ServiciosFixture.h"
#include "article_services/ServicioProductos.h"
#include "platform/RuntimeError.h"
#include "session/ServidorHttpPrueba.h"

#include <QFile>

using artsvc::ProductPriceInfo;
using artsvc::ServicioProductos;
using sesiontest::RespuestaPrueba;
using sesiontest::ServidorHttpPrueba;

namespace {

// The reply carries an image name with parent-folder parts and two dots, and a price with five
// decimals. One date is a timestamp and the other is plain, and one quantity is fractional.
const QByteArray DatosCompletos = R"({"data":{"description":"Azucar 1kg","imageLinkToDownload":"http://x/a.png",
"imageName":"../../etc/azucar.final.png","descriptionBrand":"Ledesma","descriptionUnitOfMeasurement":"kg",
"prices":[{"commerce":"Super A","priceDate":"2024-02-05T13:45:00","isAvailable":true,"availableQuantity":2.5,
"currentPrice":1234.56785,"url":"http://a"},{"commerce":"Super B","priceDate":"2024-02-06","isAvailable":false,
"availableQuantity":0,"currentPrice":10,"url":"http://b"}]}})";

class ClienteProductos : public artsvctest::ConServicios {
protected:
    void SetUp() override
    {
        ConServicios::SetUp();
        ASSERT_TRUE(servidor.escuchando());
        cliente.URL_SERVICE = servidor.base() + QStringLiteral("/api/v1");
        // The key contains "+", "/" and "=", so the tests can see how each request address escapes
        // it.
        cliente.API_KEY = QStringLiteral("K+ey/1=");
        cliente.Tiempos = net::TiemposHttp{2000, 2000, 2000, 400, 3000};
    }
    ServidorHttpPrueba servidor;
    ServicioProductos cliente;
};

TEST_F(ClienteProductos, ReadsAWholeDataReply)
{
    // Queues one reply; the single request asserted below consumes it.
    servidor.responde(RespuestaPrueba::con(200, DatosCompletos));
    ASSERT_TRUE(cliente.GetProductInfo(QStringLiteral("779 1/2"))) << cliente.ErrMessage.toStdString();
    ASSERT_EQ(servidor.pedidos().size(), 1u);
    // The barcode is escaped as one path segment; the key goes in the query as the peer expects.
    EXPECT_EQ(servidor.pedidos()[0].ruta, QByteArray("/api/v1/ProductInfo/779%201%2F2?ApiKey=K+ey/1="));
    EXPECT_EQ(cliente.ErrMessage, QString());
    EXPECT_EQ(cliente.Description, QStringLiteral("Azucar 1kg"));
    EXPECT_EQ(cliente.ImageName, QStringLiteral("azucar.final.png")) << "only the base name of the service's name";
    EXPECT_EQ(cliente.DescriptionBrand, QStringLiteral("Ledesma"));
    ASSERT_EQ(cliente.ProductPrices.size(), 2u);
    const ProductPriceInfo& a = cliente.ProductPrices[0];
    // The time part of the timestamp is dropped.
    EXPECT_EQ(a.priceDate, QDate(2024, 2, 5));
    EXPECT_EQ(a.availableQuantity, 2) << "halves go to the even neighbour";
    // The reply's 1234.56785 is held as the raw value 12345678.
    EXPECT_EQ(a.currentPrice, rt::Currency::fromRaw(12345678));
    EXPECT_TRUE(a.isAvailable);
    EXPECT_EQ(cliente.ProductPrices[1].commerce, QStringLiteral("Super B"));
    EXPECT_EQ(cliente.ProductPrices[1].priceDate, QDate(2024, 2, 6));
}

TEST_F(ClienteProductos, EveryKindOfFailureEndsInATextAndFalse)
{
    struct Caso {
        const char* nombre;
        RespuestaPrueba respuesta;
        QString esperado;  // empty: the whole body
        bool prefijo = false;
    };
    const QByteArray html = "<html><body><h1>Error</h1></body></html>";
    // A body the client does not recognise comes back whole as the message. That covers "{ "data""
    // with a blank, a blank error message and an HTML page. A lower-case "barcode not found" is
    // replaced by a Spanish text, while any other error message passes through as it is.
    const Caso casos[] = {
        {"no data mark", RespuestaPrueba::con(200, R"({ "data":{"description":"x"}})"), {}},
        {"not found lower case", RespuestaPrueba::con(200, R"({"error":{"message":"barcode not found"}})"),
         QStringLiteral("No se ha encontrado el CODIGO de BARRAS en nuestro web service")},
        {"other message", RespuestaPrueba::con(200, R"({"error":{"message":"Cuota agotada"}})"),
         QStringLiteral("Cuota agotada")},
        {"blank message", RespuestaPrueba::con(200, R"({"error":{"message":"  "}})"), {}},
        {"unrecognised", RespuestaPrueba::con(200, html), {}},
        {"no content with a body", RespuestaPrueba::con(204, R"({"data":{}})"), QStringLiteral("HTTP Status = 204")},
        {"not found page", RespuestaPrueba::con(404, html), QStringLiteral("HTTP Status = 404")},
        {"server error page", RespuestaPrueba::con(500, html), QStringLiteral("HTTP Status = 500")},
        {"unreadable data reply", RespuestaPrueba::con(200, R"(x{"data":{}})"), QStringLiteral("Error parsing JSON")},
        {"null description", RespuestaPrueba::con(200, R"({"data":{"description":null,"prices":[]}})"),
         QStringLiteral("Invalid use of Null")},
        {"no prices", RespuestaPrueba::con(200, R"({"data":{"description":"x"}})"), QStringLiteral("Object required")},
        {"date that is no date",
         RespuestaPrueba::con(200, R"({"data":{"description":"x","prices":[{"priceDate":"2024-13-01"}]}})"),
         QStringLiteral("Type mismatch")},
        {"cut short", RespuestaPrueba::cruda("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n{\"data\":{\"descr"),
         QStringLiteral("La respuesta del servidor llego incompleta."), true},
        {"announced too big",
         RespuestaPrueba::cruda("HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\n{\"data\":"),
         QStringLiteral("La respuesta del servidor supera el tamaño permitido"), true},
        {"silence", RespuestaPrueba::silencio(), QStringLiteral("Se agoto el tiempo de espera"), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A peer of its own per case, answering alike however often Qt's client sends the request
        // again after a connection that closed early.
        ServidorHttpPrueba propio;
        // Three identical replies are queued per case.
        for (int i = 0; i < 3; ++i) propio.responde(c.respuesta);
        cliente.URL_SERVICE = propio.base() + QStringLiteral("/api/v1");
        cliente.ProductPrices.assign(3, ProductPriceInfo{});
        EXPECT_FALSE(cliente.GetProductInfo(QStringLiteral("1")));
        // An empty expected text stands for the whole reply body, decoded as UTF-8.
        const QString esperado = c.esperado.isEmpty() ? QString::fromUtf8(c.respuesta.cuerpo) : c.esperado;
        if (c.prefijo)
            EXPECT_TRUE(cliente.ErrMessage.startsWith(esperado)) << cliente.ErrMessage.toStdString();
        else
            EXPECT_EQ(cliente.ErrMessage, esperado);
        EXPECT_FALSE(cliente.ErrMessage.contains(cliente.API_KEY)) << "no failure text shows the key";
    }
}

// A nested "error" inside the data still reads as data. An empty price list yields one default row
// dated 1899-12-30 with no commerce.
TEST_F(ClienteProductos, BothMarksReadAsDataAndNoOffersLeaveOneEmptyRow)
{
    servidor.responde(RespuestaPrueba::con(200, R"({"data":{"description":"x","prices":[],"e":{"error":1}}})"));
    ASSERT_TRUE(cliente.GetProductInfo(QStringLiteral("1")));
    ASSERT_EQ(cliente.ProductPrices.size(), 1u);
    EXPECT_EQ(cliente.ProductPrices[0].priceDate, QDate(1899, 12, 30));
    EXPECT_EQ(cliente.ProductPrices[0].commerce, QString());
}

TEST_F(ClienteProductos, WithoutAKeyTheServiceIsOffAndAsksNothing)
{
    // A key of only blanks counts as missing, and the error names the setting that holds it.
    cliente.API_KEY = QStringLiteral("  ");
    EXPECT_FALSE(cliente.GetProductInfo(QStringLiteral("1")));
    EXPECT_TRUE(cliente.ErrMessage.contains(QStringLiteral("WS_PRODUCTINFO_API_KEY")));
    QString fallo;
    EXPECT_FALSE(cliente.DownloadProductImage(QStringLiteral("1"), enTemporal(QStringLiteral("a.jpg")), fallo, true));
    // Neither the product request nor the download reached the peer.
    EXPECT_TRUE(servidor.pedidos().empty());
    EXPECT_TRUE(ServicioProductos::UrlPredeterminada().startsWith(QStringLiteral("https://")));
}

TEST_F(ClienteProductos, DownloadsReplaceAFileOnlyWhenTheyEndWell)
{
    const QString archivo = enTemporal(QStringLiteral("foto.jpg"));
    const auto contenido = [&] {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
    };
    // Starting from a non-empty text shows that a successful download clears it.
    QString fallo = QStringLiteral("anterior");

    servidor.responde(RespuestaPrueba::con(200, "primera"));
    ASSERT_TRUE(cliente.DownloadProductImage(QStringLiteral("77"), archivo, fallo, false));
    EXPECT_EQ(fallo, QString());
    EXPECT_EQ(contenido(), QByteArray("primera"));
    // Without the flag the address ends at the key; with it "&format=JPG" follows.
    EXPECT_TRUE(servidor.pedidos().back().ruta.endsWith("?ApiKey=K+ey/1="));

    servidor.responde(RespuestaPrueba::con(200, "segunda"));
    ASSERT_TRUE(cliente.DownloadProductImage(QStringLiteral("77"), archivo, fallo, true));
    EXPECT_EQ(contenido(), QByteArray("segunda"));
    EXPECT_TRUE(servidor.pedidos().back().ruta.endsWith("&format=JPG"));

    servidor.responde(RespuestaPrueba::con(404, "<html>no</html>"));
    EXPECT_FALSE(cliente.DownloadProductImage(QStringLiteral("77"), archivo, fallo, true));
    // Downloads report the status as "HTTP Status: 404", unlike the "HTTP Status = " form of
    // GetProductInfo.
    EXPECT_EQ(fallo, QStringLiteral("HTTP Status: 404"));
    {
        // Cut short, however often the client asks again.
        ServidorHttpPrueba cortado;
        for (int i = 0; i < 3; ++i)
            cortado.responde(RespuestaPrueba::cruda("HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\nmitad"));
        // The old address is restored so that the favicon request further down goes to the main
        // peer again.
        const QString anterior = cliente.URL_SERVICE;
        cliente.URL_SERVICE = cortado.base();
        EXPECT_FALSE(cliente.DownloadProductImage(QStringLiteral("77"), archivo, fallo, true));
        cliente.URL_SERVICE = anterior;
        // The cut-short download left the earlier file content untouched.
        EXPECT_EQ(contenido(), QByteArray("segunda"));
    }

    servidor.responde(RespuestaPrueba::con(200, "icono"));
    ASSERT_TRUE(cliente.DownloadCommerceFavIcon(QStringLiteral("Super A/B"), archivo, fallo, true));
    // The commerce name is escaped as one path segment. Here the key's "+" becomes %2B, while the
    // product address kept it as it was.
    EXPECT_EQ(servidor.pedidos().back().ruta,
              QByteArray("/api/v1/CommerceFavIcon/Super%20A%2FB?ApiKey=K%2Bey/1=&format=ICO"));
    // 2100 characters exceed the 2048 limit shown in the URLEncode test. The error arrives as a
    // failure text instead of a throw.
    EXPECT_FALSE(cliente.DownloadCommerceFavIcon(QString(2100, u'a'), archivo, fallo, true));
    EXPECT_EQ(fallo, QStringLiteral("URL parameter too long"));
}

TEST(UrlTexts, EncodeEscapesTheUnsafeAndKeepsItsLimit)
{
    const struct {
        const char* texto;
        bool flag;
        const char* escapado;
    } casos[] = {
        {"a b%c\"ñ+", false, "a%20b%25c%22%F1+"},
        {"a+b c", true, "a%2Bb%20c"},
        // The path is escaped; the query and the fragment are kept, so the flag turns their blanks into "+".
        {"/Icono/Super A?ApiKey=K+ey&tienda=Don Pepe", true, "/Icono/Super%20A?ApiKey=K%2Bey&tienda=Don+Pepe"},
        {"/Icono/Super A?ApiKey=K+ey&tienda=Don Pepe", false, "/Icono/Super%20A?ApiKey=K+ey&tienda=Don Pepe"},
        {"a b#parte c%", false, "a%20b#parte c%"},
        {"?solo consulta", true, "?solo+consulta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(artsvc::URLEncode(QString::fromUtf8(c.texto), c.flag), QString::fromUtf8(c.escapado));
    }
    // With the flag on, "+" decodes to a blank and %F1 decodes back to ñ.
    EXPECT_EQ(artsvc::URLDecode(QStringLiteral("a+b%20c%F1"), true), QStringLiteral("a b cñ"));
    // 2048 characters is the largest accepted length; 2049 throws.
    EXPECT_NO_THROW(artsvc::URLEncode(QString(2048, u'x'), false));
    try {
        artsvc::URLEncode(QString(2049, u'x'), false);
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Description, QStringLiteral("URL parameter too long"));
        EXPECT_EQ(e.Source, QStringLiteral("URLUtility.URLEncode"));
        EXPECT_EQ(static_cast<std::uint32_t>(e.Number), 0x8004D700u);
    }
}

}  // namespace
