// The product lookup and the older master lookup, with the article window's stand-in: the best and
// stale offers on a fixed date, the empty row, the picture cache, and the fallbacks between the two
// services.
#include "ServiciosFixture.h"
#include "article_services/ServicioProductos.h"
#include "session/ServidorHttpPrueba.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

using artsvc::MarcaPrecios;
using artsvc::ProductPriceInfo;
using artsvc::ServicioProductos;
using artsvctest::FormularioPrueba;
using sesiontest::RespuestaPrueba;
using sesiontest::ServidorHttpPrueba;

namespace {

// Sets only date, price (whole units through Currency::fromInt), quantity and availability; every
// other field keeps its default.
ProductPriceInfo oferta(QDate fecha, std::int64_t precio, int cantidad, bool disponible)
{
    ProductPriceInfo o;
    o.priceDate = fecha;
    o.currentPrice = rt::Currency::fromInt(precio);
    o.availableQuantity = cantidad;
    o.isAvailable = disponible;
    return o;
}

TEST(MarcasDePrecios, BestAndStaleOnAFixedDay)
{
    // A fixed day keeps the stale and best checks independent of the date the test runs.
    const QDate hoy(2025, 3, 10);
    struct Caso {
        const char* nombre;
        std::vector<ProductPriceInfo> ofertas;
        // The best row is 1-based and 0 means none: in the first case the tie between the second
        // and third offers at 90 keeps the second, so 2.
        int mejor;
        // One stale flag per offer, in order: offers with no units, unavailable ones, the empty
        // row and one five days old are stale; four days old and negative units are not.
        std::vector<bool> vencidas;
    };
    const Caso casos[] = {
        {"ties keep the earlier row",
         {oferta(hoy, 100, 3, true), oferta(QDate(2025, 3, 12), 90, 1, true), oferta(QDate(2025, 3, 11), 90, 5, true)},
         2,
         {false, false, false}},
        {"five days old is stale, four is neither",
         {oferta(QDate(2025, 3, 5), 10, 1, true), oferta(QDate(2025, 3, 6), 10, 1, true)},
         0,
         {true, false}},
        {"no units is stale, negative units only not best",
         {oferta(hoy, 10, 0, true), oferta(hoy, 10, -1, true)},
         0,
         {true, false}},
        {"unavailable is stale", {oferta(hoy, 10, 3, false)}, 0, {true}},
        {"a zero price is replaced by the next one",
         {oferta(hoy, 0, 1, true), oferta(hoy, 50, 1, true)},
         2,
         {false, false}},
        {"the empty row", {ProductPriceInfo{}}, 0, {true}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const artsvc::MarcasPrecios m = MarcaPrecios(c.ofertas, hoy);
        EXPECT_EQ(m.filaMejor, c.mejor);
        EXPECT_EQ(m.vencidas, c.vencidas);
    }
    // The empty offer gives six columns: a null date shown as 30/12/99, price "$ 0,00" with a
    // decimal comma, quantity 0 and availability NO.
    EXPECT_EQ(artsvc::AddGetPriceListItem(ProductPriceInfo{}),
              (QStringList{QString(), QStringLiteral("30/12/99"), QStringLiteral("$ 0,00"), QStringLiteral("0"),
                           QStringLiteral("NO"), QString()}));
    // A price of 1234 shows as "$ 1234,00", with no thousands separator.
    EXPECT_EQ(artsvc::AddGetPriceListItem(oferta(hoy, 1234, 2, true)).at(2), QStringLiteral("$ 1234,00"));
}

// Encodes a solid picture of the given size as JPEG in memory, to be served as the picture
// download so a test can check the size the window shows.
QByteArray jpeg(int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "JPG");
    return bytes;
}

QByteArray respuesta(const QString& fecha, const QString& nombreFoto)
{
    // The product reply: description, brand and unit in lower case; imageName put in raw, so
    // callers pass a quoted name or null; offer A dated fecha at 100 and offer B dated 2001-01-01
    // at 50.
    return QStringLiteral(
               R"({"data":{"description":"azucar","descriptionBrand":"ledesma","descriptionUnitOfMeasurement":"kg",
"imageName":%2,"prices":[{"commerce":"A","priceDate":"%1","isAvailable":true,"availableQuantity":3,"currentPrice":100,"url":"u"},
{"commerce":"B","priceDate":"2001-01-01","isAvailable":true,"availableQuantity":3,"currentPrice":50,"url":"u"}]}})")
        .arg(fecha, nombreFoto)
        .toUtf8();
}

class ConsultaProductos : public artsvctest::ConServicios {
protected:
    void SetUp() override
    {
        ConServicios::SetUp();
        // Blanks around the address check that the service trims it before building requests.
        configura(QStringLiteral("WS_PRODUCTINFO_URL"), QStringLiteral("  ") + servidor.base() + QStringLiteral("  "));
        configura(QStringLiteral("WS_PRODUCTINFO_API_KEY"), QStringLiteral("clave"));
        servicio.Tiempos = net::TiemposHttp{2000, 2000, 2000, 2000, 4000};
    }
    // The real current date, so offer A in the reply is never stale.
    QString hoy() const { return QDate::currentDate().toString(Qt::ISODate); }
    ServidorHttpPrueba servidor;
    ServicioProductos servicio;
};

TEST_F(ConsultaProductos, FullLookupFillsTheWindowListsOffersAndCachesThePicture)
{
    const QString cache = enPrograma(QStringLiteral("cache"));
    QDir().mkpath(cache);
    configura(QStringLiteral("PRODUCTINFO_CACHE_IMAGE_DIRECTORY"), cache);
    servidor.responde(RespuestaPrueba::con(200, respuesta(hoy(), QStringLiteral("\"foto.final.png\""))));
    servidor.responde(RespuestaPrueba::con(200, jpeg(40, 30)));

    // The description, brand and unit come back upper-cased; the brand lands as the typed
    // description of idtipo.
    EXPECT_EQ(servicio.ObtenerDescMaestra2025(form, QStringLiteral("779"), false), QStringLiteral("AZUCAR"));
    EXPECT_EQ(form.inicializaciones, 1);
    EXPECT_EQ(form.campos.value(QStringLiteral("codigo")), QStringLiteral("779"));
    EXPECT_EQ(form.codigoConsultado, QStringLiteral("779"));
    EXPECT_EQ(form.tecleadas.value(QStringLiteral("idtipo")), QStringLiteral("LEDESMA"));
    EXPECT_EQ(servicio.pDescriptionUnitOfMeasurement, QStringLiteral("KG"));
    EXPECT_EQ(servicio.pImageName, QStringLiteral("foto.final.png"));
    EXPECT_EQ(form.proceso, QStringLiteral("Consultando Base Maestra..."));
    // The name foto.final.png is cached as foto.jpg in the configured cache folder: the text
    // before the first dot plus .jpg.
    const QString foto = QDir(cache).filePath(QStringLiteral("foto.jpg"));
    EXPECT_EQ(form.campos.value(QStringLiteral("rutaimagen")), foto);
    EXPECT_TRUE(QFile::exists(foto));
    EXPECT_EQ(form.ajustada.size(), QSize(40, 30));
    ASSERT_EQ(form.filas.size(), 2u);
    // Offer B, row 2, is stale and gets colour 255 without bold; offer A, row 1, is the best
    // despite its higher price and gets 65280 in bold.
    EXPECT_EQ(form.marcas, (std::vector<FormularioPrueba::Marca>{{2, 255, false}, {1, 65280, true}}));
    ASSERT_EQ(servidor.pedidos().size(), 2u);
    EXPECT_TRUE(servidor.pedidos()[1].ruta.endsWith("&format=JPG"));

    // The same picture name again: the cached file serves, nothing more is asked for.
    servidor.responde(RespuestaPrueba::con(200, respuesta(hoy(), QStringLiteral("\"foto.png\""))));
    // foto.png also maps to foto.jpg, which already exists, so only the product request is made:
    // three requests in all.
    servicio.ObtenerDescMaestra2025(form, QStringLiteral("779"), false);
    EXPECT_EQ(servidor.pedidos().size(), 3u);
}

TEST_F(ConsultaProductos, AProductWithoutAPictureNameIsCachedByItsBarcode)
{
    servidor.responde(RespuestaPrueba::con(200, respuesta(hoy(), QStringLiteral("null"))));
    servidor.responde(RespuestaPrueba::con(200, jpeg(8, 8)));
    // With no picture name the barcode names the file, '/' turned to '_', and with no cache folder
    // configured it goes to TEMP; the list-only flag leaves the fields and the reset alone.
    servicio.ObtenerDescMaestra2025(form, QStringLiteral("77/9"), true);
    EXPECT_EQ(form.campos.value(QStringLiteral("rutaimagen")), enTemporal(QStringLiteral("77_9.jpg")));
    EXPECT_TRUE(form.campos.value(QStringLiteral("descripcion")).isEmpty()) << "a list-only lookup leaves the fields";
    EXPECT_EQ(form.inicializaciones, 0);
}

TEST_F(ConsultaProductos, AFileThatIsNoPictureStillSetsThePath)
{
    form.baseMaestra = 1;
    servidor.responde(RespuestaPrueba::con(200, respuesta(hoy(), QStringLiteral("\"x.png\""))));
    // Bytes that do not decode as a picture: the path is still set, nothing is shown, and both
    // offers are still listed.
    servidor.responde(RespuestaPrueba::con(200, "<html>no es una foto</html>"));
    EXPECT_EQ(servicio.ObtenerDescMaestra2025(form, QStringLiteral("1"), false), QStringLiteral("AZUCAR"));
    EXPECT_EQ(form.campos.value(QStringLiteral("rutaimagen")), enTemporal(QStringLiteral("x.jpg")));
    EXPECT_TRUE(form.ajustada.isNull());
    EXPECT_EQ(form.filas.size(), 2u);
}

TEST_F(ConsultaProductos, AFailedLookupShowsWhyAndListsNothing)
{
    servidor.responde(RespuestaPrueba::con(200, respuesta(hoy(), QStringLiteral("\"a\""))));
    servidor.responde(RespuestaPrueba::con(404, "<html/>"));
    servicio.ObtenerDescMaestra2025(form, QStringLiteral("1"), false);
    // The first lookup fills two rows, so the later empty list shows that a failed lookup clears
    // it.
    ASSERT_EQ(form.filas.size(), 2u);

    servidor.responde(RespuestaPrueba::con(200, R"({"error":{"message":"BARCODE NOT FOUND"}})"));
    EXPECT_EQ(servicio.ObtenerDescMaestra2025(form, QStringLiteral("2"), false), QString());
    // The service's BARCODE NOT FOUND is replaced by a Spanish text; the code is still written to
    // the field and reported as consulted.
    EXPECT_EQ(form.proceso, QStringLiteral("No se ha podido consultar el EAN en el webservice, ha ocurrido el "
                                           "siguiente error: \r\n\r\nNo se ha encontrado el CODIGO de BARRAS en "
                                           "nuestro web service"));
    EXPECT_TRUE(form.filas.empty());
    EXPECT_EQ(form.campos.value(QStringLiteral("codigo")), QStringLiteral("2"));
    EXPECT_EQ(form.codigoConsultado, QStringLiteral("2"));
}

TEST_F(ConsultaProductos, WithoutAKeyNothingIsAsked)
{
    // An empty key stops the lookup before any request, with a message naming the setting.
    configura(QStringLiteral("WS_PRODUCTINFO_API_KEY"), QString());
    EXPECT_EQ(servicio.ObtenerDescMaestra2025(form, QStringLiteral("1"), false), QString());
    EXPECT_TRUE(form.proceso.contains(QStringLiteral("WS_PRODUCTINFO_API_KEY")));
    EXPECT_TRUE(servidor.pedidos().empty());
}

// ---- The older master lookup -------------------------------------------------------------------------

class MaestroAnterior : public ConsultaProductos {
protected:
    void SetUp() override
    {
        ConsultaProductos::SetUp();
        // The older service's address; the code is appended to it, escaped.
        configura(QStringLiteral("WSArticulos"), servidor.base() + QStringLiteral("/articulos/"));
        form.baseMaestra = 0;  // pictures stay out of these cases
    }
    QString consulta(const QString& codigo)
    {
        // Out values are reset so each call's results are its own.
        pError = false;
        mensaje.clear();
        // A base of 0 turns the older lookup off, as the first test shows, so consulta raises it
        // to 1 and leaves any other value.
        form.baseMaestra = form.baseMaestra == 0 ? 1 : form.baseMaestra;
        return servicio.ObtenerDescMaestra(form, codigo, pError, mensaje);
    }
    bool pError = false;
    QString mensaje;
};

TEST_F(MaestroAnterior, ClearCheckBoxMissingAddressOrCodeAskNothing)
{
    form.baseMaestra = 0;
    bool error = false;
    QString texto;
    EXPECT_EQ(servicio.ObtenerDescMaestra(form, QStringLiteral("1"), error, texto), QString());
    // With the base at 0 the only effect is this message on a yellow background.
    EXPECT_EQ(form.proceso, QStringLiteral("Consultando Base Maestra DESACTIVADA..."));
    EXPECT_EQ(form.fondoProceso, QColor(255, 255, 0));

    // The scripted answer for the dialog raised by a missing code; three blanks count as missing
    // once trimmed.
    dialogos->answer(ui::vbOK);
    EXPECT_EQ(consulta(QStringLiteral("   ")), QString());
    EXPECT_TRUE(pError);
    EXPECT_EQ(mensaje, QStringLiteral("Debe informar el codigo."));
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Debe informar el numero de Codigo de Barras"));

    // A blank address counts as not configured: the error flag is cleared, the message explains,
    // and no request is made in this whole test.
    configura(QStringLiteral("WSArticulos"), QStringLiteral(" "));
    error = true;
    EXPECT_EQ(servicio.ObtenerDescMaestra(form, QStringLiteral("1"), error, texto), QString());
    EXPECT_FALSE(error);
    EXPECT_TRUE(form.proceso.startsWith(QStringLiteral("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya")));
    EXPECT_TRUE(servidor.pedidos().empty());
}

TEST_F(MaestroAnterior, AFoundArticleResolvesItsCodesAndAsksForThePriceList)
{
    servidor.responde(RespuestaPrueba::con(
        200,
        R"([{"descripcion":"CAJA [X] 1","descRubro":"ALMACEN","descMarca":"","descUnidad":"UNIDAD"},{"descripcion":"otra"}])"));
    servidor.responde(RespuestaPrueba::con(200, respuesta(hoy(), QStringLiteral("null"))));
    form.campos[QStringLiteral("descripcion")] = QStringLiteral("tecleada");
    // The code " 12/3 " is trimmed and escaped into /articulos/12%2F3; only the first element of
    // the reply array is used.
    EXPECT_EQ(consulta(QStringLiteral(" 12/3 ")), QStringLiteral("CAJA [X] 1")) << "brackets inside texts stay";
    EXPECT_EQ(servidor.pedidos()[0].ruta, QByteArray("/articulos/12%2F3"));
    // Category and unit are resolved to codes C1 and C2 in that order; the empty brand asks for
    // none, so idtipo stays empty.
    EXPECT_EQ(form.pedidosCodigo,
              (std::vector<QString>{QStringLiteral("v_ta_rubros|ALMACEN"), QStringLiteral("v_ta_unidad|UNIDAD")}))
        << "an empty brand makes no code";
    EXPECT_EQ(form.campos.value(QStringLiteral("idrubro")), QStringLiteral("C1"));
    EXPECT_EQ(form.campos.value(QStringLiteral("idtipo")), QString());
    EXPECT_EQ(form.etiquetas.value(QStringLiteral("idunidad")), QStringLiteral("UNIDAD"));
    // The typed description is kept, and the current service is then asked only for its price
    // list, without resetting the window.
    EXPECT_EQ(form.campos.value(QStringLiteral("descripcion")), QStringLiteral("tecleada"));
    EXPECT_EQ(form.filas.size(), 2u) << "the current service added its price list";
    EXPECT_EQ(form.inicializaciones, 0);
    EXPECT_FALSE(pError);
}

TEST_F(MaestroAnterior, EmptyOrBlankRepliesAndUnreachableHostsFallBack)
{
    servidor.responde(RespuestaPrueba::con(200, "[]"));
    // An empty array means the code is unknown: error flag, this message and a white background.
    EXPECT_EQ(consulta(QStringLiteral("1")), QString());
    EXPECT_TRUE(pError);
    EXPECT_EQ(form.proceso, QStringLiteral("Actualmente el codigo informado no existe en la base maestra"));
    EXPECT_EQ(form.fondoProceso, QColor(255, 255, 255));

    servidor.responde(RespuestaPrueba::con(200, R"({"descripcion":"  "})"));
    servidor.responde(RespuestaPrueba::con(200, respuesta(hoy(), QStringLiteral("null"))));
    // A blank description falls back to the current service, which resets and fills the window,
    // yet the call returns empty and reports an error.
    EXPECT_EQ(consulta(QStringLiteral("1")), QString());
    EXPECT_TRUE(pError);
    EXPECT_EQ(form.campos.value(QStringLiteral("descripcion")), QStringLiteral("AZUCAR"));
    EXPECT_EQ(form.inicializaciones, 1);

    // An error page of the older service: the current service answers instead.
    servidor.responde(RespuestaPrueba::con(500, "<html>caido</html>"));
    servidor.responde(RespuestaPrueba::con(200, respuesta(hoy(), QStringLiteral("null"))));
    EXPECT_EQ(consulta(QStringLiteral("1")), QStringLiteral("AZUCAR"));
    EXPECT_FALSE(pError);

    // Nobody listens on the older service's port.
    QTcpServer cerrado;
    // Listening on port 0 picks a free port; closing it right away leaves a port that refuses
    // connections.
    cerrado.listen(QHostAddress::LocalHost, 0);
    const quint16 puerto = cerrado.serverPort();
    cerrado.close();
    configura(QStringLiteral("WSArticulos"), QStringLiteral("http://127.0.0.1:%1/a/").arg(puerto));
    servidor.responde(RespuestaPrueba::con(200, respuesta(hoy(), QStringLiteral("null"))));
    EXPECT_EQ(consulta(QStringLiteral("1")), QStringLiteral("AZUCAR"));
    // The unreachable host falls back to the current service silently, with no dialog.
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(MaestroAnterior, AnHtmlPageIsReportedUnderTheLookupsName)
{
    servidor.responde(RespuestaPrueba::con(200, "<html><body>hola</body></html>"));
    // An HTML page with status 200 raises an error dialog; answering Abort makes the lookup return
    // empty.
    dialogos->answer(ui::vbAbort);
    EXPECT_EQ(consulta(QStringLiteral("1")), QString());
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].title.contains(QStringLiteral("ObtenerDescMaestra")));
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")));
}

}  // namespace
