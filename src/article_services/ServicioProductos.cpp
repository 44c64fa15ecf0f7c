/*
 * Looks up products by barcode in a web product-information service and fills an article window
 * from the answer. UrlDe builds every request address from URL_SERVICE, the route, the escaped
 * segment and API_KEY. GetProductInfo fetches the JSON, and LeeProductInfo and LeeRespuestaDatos
 * turn it into Description, the brand, the unit, the picture fields and ProductPrices, with any
 * failure text left in ErrMessage. ObtenerDescMaestra2025 runs the whole lookup as ordered steps:
 * it reads the URL and key from the configuration before any request, fills the fields, fetches or
 * reuses the picture and lists the offers. ObtenerDescMaestra first asks an older service
 * configured under WSArticulos and hands the lookup to the current one when that service cannot
 * answer.
 */
#include "article_services/ServicioProductos.h"

#include "article_services/JSON.h"
#include "article_services/Stuff10.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/Windows1252.h"
#include "platform/maker/SharedObjects.h"
#include "platform/maker/Utilidades.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/ModErrores.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>

namespace artsvc {
namespace {

using rt::pasos::Paso;
using rt::pasos::Seguir;

// Source name given with the over-long URL error, both by URLEncode and by
// DownloadCommerceFavIcon.
const QString FuenteUrl = QStringLiteral("URLUtility.URLEncode");
// Cast through a signed 32-bit integer, so the number stored in the long is negative, as the
// 32-bit error code it copies.
constexpr long ErrorUrlLarga = static_cast<long>(static_cast<std::int32_t>(0x8004D700u));
// Upper length limit both for the text URLEncode takes and for the whole favicon address; anything
// longer fails before any escaping or request.
constexpr qsizetype LargoMaximoUrl = 2048;
// Error number raised when a downloaded picture cannot be read; the step handler in
// ObtenerDescMaestra2025 recognises it and goes on with the next step.
constexpr long ImagenInvalida = 481;
// Colour values passed to PaintListviewItem: red marks stale or unavailable offers, green marks
// the best one.
constexpr long ColorRojo = 255;
constexpr long ColorVerde = 65280;

// Colours for the status line: yellow while asking, green when found, white for the not-found
// message.
const QColor Amarillo(255, 255, 0);
const QColor Verde(0, 255, 0);
const QColor Blanco(255, 255, 255);

// Form field that receives the barcode when a full lookup clears the window.
const QString CampoCodigoBarras = QStringLiteral("Codigo");

// Every failure in this file goes through here as a RuntimeError; the public methods catch it and
// turn its description into ErrMessage or the caller's failure text.
[[noreturn]] void falla(long numero, const QString& descripcion, const QString& fuente = {})
{
    throw rt::RuntimeError(numero, descripcion, fuente);
}

// Reply bodies are decoded as UTF-8, or as Windows-1252 when they are not valid UTF-8.
QString TextoRespuesta(const QByteArray& cuerpo) { return rt::decodeUtf8OrWindows1252(cuerpo); }

// The calendar day written in the first ten characters as year-month-day.
QDate FechaOferta(const QString& texto)
{
    // Parses a fixed slice as a number and fails when the slice is not a number or the text is too
    // short to hold it. The separators at positions 4 and 7 are never checked, so only the digits
    // at 0-3, 5-6 and 8-9 count.
    const auto parte = [&](qsizetype desde, qsizetype largo) {
        bool ok = false;
        const int v = texto.mid(desde, largo).toInt(&ok);
        // The size check is needed because mid returns a shorter slice instead of failing, and a
        // shorter slice such as "5" would otherwise parse.
        if (!ok || texto.size() < desde + largo) falla(rt::err::TypeMismatch, QStringLiteral("Type mismatch"));
        return v;
    };
    const QDate fecha(parte(0, 4), parte(5, 2), parte(8, 2));
    // A month 13 or a day 31 in a 30-day month gives an invalid QDate, which fails here with the
    // same type mismatch.
    if (!fecha.isValid()) falla(rt::err::TypeMismatch, QStringLiteral("Type mismatch"));
    return fecha;
}

// A file name that stands for a barcode: letters, digits, "-" and "_" only, so no typed or scanned
// text makes a path.
QString NombreDeCodigo(const QString& codigo)
{
    QString nombre;
    // Non-ASCII letters and digits also become "_" because of the unicode() < 128 test. For
    // example, "12 3/4" gives "12_3_4".
    for (const QChar c : codigo)
        nombre += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' ? c : u'_';
    // An empty code would give an empty file name, so it becomes "_".
    return nombre.isEmpty() ? QStringLiteral("_") : nombre;
}

// The last part of a name the service gives: no folder of the service's choosing reaches the disk.
QString SoloNombre(const QString& nombre)
{
    // Both separators count, and the later one wins. For example, "a/b\\c.jpg" keeps "c.jpg", and
    // a name without a separator gives lastIndexOf -1, so mid(0) keeps it whole.
    const qsizetype barra = std::max(nombre.lastIndexOf(u'/'), nombre.lastIndexOf(u'\\'));
    QString base = nombre.mid(barra + 1);
    // "." and ".." would name a folder, so they become an empty name; NombreFoto then falls back
    // to the barcode.
    if (base == QLatin1String("..") || base == QLatin1String(".")) base.clear();
    return base;
}

// Kept as they are: printable ASCII from "!" to "~", except the characters listed, which are
// escaped. Space, control bytes and bytes of 0x7F and above are always escaped.
bool EsSeguroEnUrl(unsigned char b)
{
    if (b <= 0x20 || b >= 0x7F) return false;
    return !QByteArrayView("\"<>#{}|\\^[]`%").contains(static_cast<char>(b));
}

}  // namespace

// ---- Offers ------------------------------------------------------------------------------------------

MarcasPrecios MarcaPrecios(const std::vector<ProductPriceInfo>& ofertas, const QDate& hoy)
{
    MarcasPrecios marcas;
    rt::Currency mejor;
    for (std::size_t i = 0; i < ofertas.size(); ++i) {
        const ProductPriceInfo& o = ofertas[i];
        const qint64 dias = hoy.daysTo(o.priceDate);
        if (dias >= 0 && o.availableQuantity >= 1 && o.isAvailable && (mejor.isZero() || o.currentPrice < mejor)) {
            mejor = o.currentPrice;
            marcas.filaMejor = static_cast<int>(i) + 1;
        }
        marcas.vencidas.push_back(dias <= -5 || o.availableQuantity == 0 || !o.isAvailable);
    }
    return marcas;
}

QStringList AddGetPriceListItem(const ProductPriceInfo& oferta)
{
    return {oferta.commerce,
            oferta.priceDate.toString(QStringLiteral("dd/MM/yy")),
            QStringLiteral("$ ") + rt::Format(rt::Variant(oferta.currentPrice), QStringLiteral("########0.00")),
            QString::number(oferta.availableQuantity),
            oferta.isAvailable ? QStringLiteral("SI") : QStringLiteral("NO"),
            oferta.url};
}

// ---- URL texts ---------------------------------------------------------------------------------------

QString URLEncode(const QString& texto, bool flag)
{
    // The limit counts the characters before escaping, so an escaped result may still be longer
    // than the limit.
    if (texto.size() > LargoMaximoUrl) falla(ErrorUrlLarga, QStringLiteral("URL parameter too long"), FuenteUrl);
    // As the shell's escaping does, only the path is escaped: from the first "?" or "#" on, the query
    // and the fragment are kept as they are, so that with the flag their blanks become "+".
    const qsizetype finRuta =
        std::find_if(texto.cbegin(), texto.cend(), [](QChar c) { return c == u'?' || c == u'#'; }) - texto.cbegin();
    QString resultado;
    // Bytes of the Windows-1252 form are escaped, not UTF-8. For example, "a b?c d" gives "a%20b?c
    // d".
    for (const char b : rt::toWindows1252(texto.left(finRuta))) {
        const auto u = static_cast<unsigned char>(b);
        if (EsSeguroEnUrl(u))
            resultado += QLatin1Char(b);
        else
            resultado += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    resultado += texto.mid(finRuta);
    // The flag applies to the whole result. A literal "+" anywhere becomes "%2B" first, then each
    // remaining blank, which after escaping exists only in the query or fragment, becomes "+". So
    // "a b?c d" gives "a%20b?c+d".
    if (flag) resultado.replace(u'+', QStringLiteral("%2B")).replace(u' ', u'+');
    return resultado;
}

// Reverses URLEncode. With the flag, "+" becomes a blank before the percent decoding, so "%2B"
// still decodes to a literal "+". Decoded bytes are read as Windows-1252.
QString URLDecode(const QString& texto, bool flag)
{
    QString t = texto;
    if (flag) t.replace(u'+', u' ');
    return rt::fromWindows1252(QByteArray::fromPercentEncoding(rt::toWindows1252(t)));
}

// ---- The client ----------------------------------------------------------------------------------------

QString ServicioProductos::UrlPredeterminada() { return QStringLiteral("https://productinfo.invalid:5712/api/v1"); }

QString ServicioProductos::UrlDe(const QString& ruta, const QString& segmento, const QString& formato) const
{
    // A blank key stops every request before any network call; the callers catch this and report
    // its text.
    if (rt::Trim(API_KEY).isEmpty())
        falla(rt::err::InvalidProcedureCall,
              QStringLiteral("El servicio de productos esta desactivado: falta su clave (WS_PRODUCTINFO_API_KEY)."));
    // Only the segment is escaped, with every character outside the unreserved set encoded, so a
    // barcode or commerce name cannot add path parts or query parameters. The base URL and the key
    // are used as they stand.
    QString url = URL_SERVICE + ruta + QString::fromLatin1(QUrl::toPercentEncoding(segmento)) +
                  QStringLiteral("?ApiKey=") + API_KEY;
    if (!formato.isEmpty()) url += QStringLiteral("&format=") + formato;
    return url;
}

// Failure texts never carry the key: a transport error may quote the address it failed on.
QString ServicioProductos::SinClave(QString texto) const
{
    // The key is trimmed here as in UrlDe's check, so a key that is only blanks changes nothing in
    // the text.
    const QString clave = rt::Trim(API_KEY);
    if (!clave.isEmpty()) texto.replace(clave, QStringLiteral("***"));
    return texto;
}

bool ServicioProductos::GetProductInfo(const QString& codigoBarras)
{
    ErrMessage.clear();
    try {
        // Any status other than exactly 200, including other 2xx codes, counts as a failure with
        // the status in ErrMessage.
        const net::RespuestaHttp r =
            net::Get(QUrl(UrlDe(QStringLiteral("/ProductInfo/"), codigoBarras, {})), Tiempos, MaximoRespuesta);
        if (r.status != 200) {
            ErrMessage = QStringLiteral("HTTP Status = ") + QString::number(r.status);
            return false;
        }
        return LeeProductInfo(TextoRespuesta(r.cuerpo));
    } catch (const rt::RuntimeError& e) {
        ErrMessage = SinClave(e.Description);
        return false;
    }
}

// Classifies the reply by plain text search, case ignored. A data object is parsed and loaded, an
// error object gives its message, and any other text becomes the error message as it stands. The
// search looks for exactly {"data": or {"error": with no blank before the colon.
bool ServicioProductos::LeeProductInfo(const QString& texto)
{
    ErrMessage.clear();
    try {
        const QString minusculas = texto.toLower();
        if (minusculas.contains(QLatin1String("{\"data\":"))) {
            const JsonValor json = JsonParse(texto);
            // A reply that mentions data but does not parse to an object is an error, and the
            // product fields keep what they held.
            if (json.objeto() == nullptr) {
                ErrMessage = QStringLiteral("Error parsing JSON");
                return false;
            }
            LeeRespuestaDatos(json);
            return true;
        }
        if (minusculas.contains(QLatin1String("{\"error\":"))) {
            const QString mensaje = JsonParse(texto).Miembro(u"error").Miembro(u"message").Texto();
            // The not-found message from the service is replaced by a Spanish text for the
            // operator. An empty message falls back to the whole reply.
            if (mensaje.compare(QLatin1String("BARCODE NOT FOUND"), Qt::CaseInsensitive) == 0)
                ErrMessage = QStringLiteral("No se ha encontrado el CODIGO de BARRAS en nuestro web service");
            else
                ErrMessage = rt::Trim(mensaje).isEmpty() ? texto : mensaje;
            return false;
        }
        ErrMessage = texto;
        return false;
    } catch (const rt::RuntimeError& e) {
        ErrMessage = SinClave(e.Description);
        return false;
    }
}

void ServicioProductos::LeeRespuestaDatos(const JsonValor& json)
{
    // Missing optional members come back empty through TextoONulo. ImageName is cut to its last
    // path part before it is stored.
    const JsonValor& data = json.Miembro(u"data");
    Description = data.Miembro(u"description").Texto();
    ImageLinkToDownload = data.Miembro(u"imageLinkToDownload").TextoONulo();
    ImageName = SoloNombre(data.Miembro(u"imageName").TextoONulo());
    DescriptionBrand = data.Miembro(u"descriptionBrand").TextoONulo();
    DescriptionUnitOfMeasurement = data.Miembro(u"descriptionUnitOfMeasurement").TextoONulo();

    // The list always starts with one default offer and grows only while more offers follow, so n
    // offers give n entries and a reply without offers leaves one empty entry.
    ProductPrices.assign(1, ProductPriceInfo{});
    const JsonValor& precios = data.Miembro(u"prices");
    const int n = precios.Count();
    // The count was a 16-bit number: more offers than it holds fail as they always did.
    if (n > 32767) falla(rt::err::Overflow, QStringLiteral("Overflow"));
    ProductPrices.reserve(static_cast<std::size_t>(std::max(n, 1)));
    for (int i = 1; i <= n; ++i) {
        // Items are numbered from 1 in the JSON list.
        const JsonValor& oferta = precios.Item(i);
        ProductPriceInfo& p = ProductPrices.back();
        p.commerce = oferta.Miembro(u"commerce").Texto();
        const JsonValor& fecha = oferta.Miembro(u"priceDate");
        // A missing or null price date fails the whole reply instead of leaving a default date.
        if (fecha.esVacio()) falla(rt::err::TypeMismatch, QStringLiteral("Type mismatch"));
        p.priceDate = FechaOferta(fecha.Texto());
        p.isAvailable = oferta.Miembro(u"isAvailable").Booleano();
        p.availableQuantity = oferta.Miembro(u"availableQuantity").Numero().toLong();
        p.currentPrice = oferta.Miembro(u"currentPrice").Numero().toCurrency();
        p.url = oferta.Miembro(u"url").Texto();
        if (i < n) ProductPrices.emplace_back();
    }
}

// Shared by the picture and favicon downloads. Only status 200 is written; the status text uses ":
// ", unlike GetProductInfo's " = ".
bool ServicioProductos::Descarga(const QString& url, const QString& Filename, QString& fallo)
{
    fallo.clear();
    try {
        const net::RespuestaHttp r = net::Get(QUrl(url), Tiempos, MaximoArchivo);
        if (r.status != 200) {
            fallo = QStringLiteral("HTTP Status: ") + QString::number(r.status);
            return false;
        }
        // The file is replaced only once every byte is written.
        QSaveFile archivo(Filename);
        // Every failure from open, write or commit is raised as error 75 with the file name and
        // Qt's reason, then caught just below, so it reaches the caller only as fallo.
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(r.cuerpo) != r.cuerpo.size() || !archivo.commit())
            falla(75, QStringLiteral("No se pudo grabar el archivo ") + Filename + QStringLiteral(": ") +
                          archivo.errorString());
        return true;
    } catch (const rt::RuntimeError& e) {
        fallo = SinClave(e.Description);
        return false;
    }
}

bool ServicioProductos::DownloadProductImage(const QString& codigoBarras, const QString& Filename, QString& fallo,
                                             bool conFormato)
{
    fallo.clear();
    try {
        // UrlDe can throw for a missing key before Descarga starts, which is why this method has
        // its own handler.
        return Descarga(
            UrlDe(QStringLiteral("/ProductImage/"), codigoBarras, conFormato ? QStringLiteral("JPG") : QString()),
            Filename, fallo);
    } catch (const rt::RuntimeError& e) {
        fallo = SinClave(e.Description);
        return false;
    }
}

bool ServicioProductos::DownloadCommerceFavIcon(const QString& commerce, const QString& Filename, QString& fallo,
                                                bool conFormato)
{
    fallo.clear();
    try {
        QString url =
            UrlDe(QStringLiteral("/CommerceFavIcon/"), commerce, conFormato ? QStringLiteral("ICO") : QString());
        // Here the limit applies to the whole address, base and key included, not only to the
        // commerce name.
        if (url.size() > LargoMaximoUrl) falla(ErrorUrlLarga, QStringLiteral("URL parameter too long"), FuenteUrl);
        // The segment already has "+" escaped by UrlDe, so this affects any "+" left in the base
        // address or the key.
        url.replace(u'+', QStringLiteral("%2B"));
        return Descarga(url, Filename, fallo);
    } catch (const rt::RuntimeError& e) {
        fallo = SinClave(e.Description);
        return false;
    }
}

// ---- The product lookup ----------------------------------------------------------------------------

QString ServicioProductos::CarpetaTemporal()
{
    // Only a folder that exists: the picture's path is kept with the article, and a download into a
    // missing folder would show nothing.
    const QString temp = rt::ExistingFolder(qEnvironmentVariable("TEMP"));
    // Falls back to a ".temp" folder under the application's path, created with any missing
    // parents. If it cannot be made, the lookup step that asked for it fails.
    if (!temp.isEmpty()) return temp;
    const QString carpeta = zz::gUtil().AgregaBarraRuta(rt::App().Path) + QStringLiteral(".temp");
    if (!QDir(carpeta).exists() && !QDir().mkpath(carpeta))
        falla(rt::err::PathNotFound, QStringLiteral("Path not found: ") + carpeta);
    return carpeta;
}

// A file already on disk counts as success with no request. A download failure gives false and its
// text is dropped. A raised error goes to the common reporter, whose answer decides whether the
// run continues, and the result stays false.
bool ServicioProductos::TryGetFavIconCommerce(const QString& commerce, const QString& iconFile)
{
    bool resultado = false;
    rt::pasos::ejecutaPaso(
        [&] {
            if (rt::ExisteArchivo(iconFile)) {
                resultado = true;
                return;
            }
            QString fallo;
            resultado = DownloadCommerceFavIcon(commerce, iconFile, fallo, true);
        },
        [](const rt::RuntimeError& e) {
            return rt::pasos::segunRespuesta(zz::gUtil().InformaError(e, QStringLiteral("TryGetFavIconCommerce")));
        });
    return resultado;
}

QString ServicioProductos::NombreFoto(const QString& codigo) const
{
    // A product the service names no picture for is kept under its barcode, not under one shared ".jpg".
    QString nombre = ImageName;
    // ObtenerDescMaestra2025 rewrites ImageName to "<part before first dot>.jpg", so an empty
    // service name arrives here as ".jpg". For example, barcode "779/1" then gives "779_1.jpg".
    if (nombre.isEmpty() || nombre == QLatin1String(".jpg")) nombre = NombreDeCodigo(codigo) + QStringLiteral(".jpg");
    return nombre;
}

// Each step runs only while terminado is false, and a raised error goes to alFallar, whose answer
// decides how the run goes on. The description is returned only when the run completes, otherwise
// empty. With llenarlist the form's fields are left alone and only the status line and the price
// list change.
QString ServicioProductos::ObtenerDescMaestra2025(FormularioArticulo& form, const QString& codigo, bool llenarlist)
{
    bool terminado = false;
    bool cacheUsable = false;
    QString carpetaCache;
    QString rutaFoto;
    QImage foto;
    bool fotoCargada = false;
    bool conFoto = false;
    const QString cabecera =
        QStringLiteral("No se ha podido consultar el EAN en el webservice, ha ocurrido el siguiente error: \r\n\r\n");

    // A service switched off (no key) is not asked for a price list: the status line keeps what the
    // window put there, as "EL PRODUCTO YA EXISTE EN LA BASE DE DATOS" after loading an article. A full
    // lookup still says why it found nothing.
    const auto servicioApagado = [&] { return llenarlist && API_KEY.isEmpty(); };
    // Any other error is shown by the common reporter, and its answer chooses whether the steps go
    // on.
    const auto alFallar = [](const rt::RuntimeError& e) {
        // A file that is no picture leaves the path set and the shown picture as it was.
        if (e.Number == ImagenInvalida) return Seguir::Siguiente;
        return rt::pasos::segunRespuesta(zz::gUtil().InformaError(e, QStringLiteral("ObtenerDescMaestra2025")));
    };
    const bool completo = rt::pasos::ejecutaEnOrdenHasta(
        alFallar, terminado,
        [&] {
            // Only a full lookup clears the window and puts the barcode back into its field after
            // clearing.
            if (llenarlist) return;
            form.Inicializa();
            form.FijaTextoCampo(CampoCodigoBarras, codigo);
        },
        [&] { form.FijaCodigoConsultado(codigo); },
        [&] {
            // Read on every call, so a configuration change takes effect on the next lookup. Every
            // request method uses these two values, and an empty URL falls back to the built-in
            // address.
            URL_SERVICE = rt::Trim(sesion::Cfg(QStringLiteral("WS_PRODUCTINFO_URL")));
            API_KEY = rt::Trim(sesion::Cfg(QStringLiteral("WS_PRODUCTINFO_API_KEY")));
            if (URL_SERVICE.isEmpty()) URL_SERVICE = UrlPredeterminada();
        },
        [&] {
            form.LimpiaPrecios();
            if (!servicioApagado()) form.MuestraProceso(QString());
        },
        [&] {
            pDescription.clear();
            pDescriptionBrand.clear();
            pDescriptionUnitOfMeasurement.clear();
            pImageLinkToDownload.clear();
            pImageName.clear();
            // The p-fields are cleared before this check, so a switched-off list lookup still
            // leaves them empty when it stops here.
            terminado = servicioApagado();
        },
        [&] { form.MuestraProceso(QStringLiteral("Consultando Base Maestra..."), Amarillo); },
        [&] {
            // A failure shows the heading and ErrMessage and ends the run, so the fields, picture
            // and price list keep what the earlier steps left.
            if (GetProductInfo(codigo)) return;
            form.MuestraProceso(cabecera + ErrMessage);
            terminado = true;
        },
        [&] {
            if (llenarlist) return;
            form.FijaTextoCampo(QStringLiteral("Descripcion"), Description.toUpper());
            form.FijaDescripcionTecleada(QStringLiteral("idtipo"), DescriptionBrand.toUpper());
            form.FijaDescripcionTecleada(QStringLiteral("IdUnidad"), DescriptionUnitOfMeasurement.toUpper());
            // pDescription is read back from the field, so the method returns what the form holds,
            // not the raw service text.
            pDescription = form.TextoCampo(QStringLiteral("Descripcion"));
            pDescriptionBrand = DescriptionBrand.toUpper();
            pDescriptionUnitOfMeasurement = DescriptionUnitOfMeasurement.toUpper();
            pImageLinkToDownload = ImageLinkToDownload;
            pImageName = ImageName;
            // Keeps only the text before the first dot and adds ".jpg". For example, "prod.v2.png"
            // becomes "prod.jpg", which is the name NombreFoto uses for the cache file.
            const qsizetype punto = ImageName.indexOf(u'.');
            if (punto >= 0) ImageName.truncate(punto);
            ImageName += QStringLiteral(".jpg");
            carpetaCache = sesion::Cfg(QStringLiteral("PRODUCTINFO_CACHE_IMAGE_DIRECTORY"));
            // The cache is used only when the trimmed setting names an existing folder. The path
            // is still built from the untrimmed setting.
            cacheUsable = !rt::Trim(carpetaCache).isEmpty() && QDir(rt::Trim(carpetaCache)).exists();
        },
        [&] {
            // A list-only lookup of a loaded article leaves the article's own picture where it is.
            conFoto = form.ValorBaseMaestra() == 1 &&
                      !(llenarlist && !rt::Trim(form.TextoCampo(QStringLiteral("RutaImagen"))).isEmpty());
            if (!conFoto) return;
            const QString temporal = CarpetaTemporal();
            // CarpetaTemporal is called even when the cache folder will be used, so its failure
            // stops the run either way.
            rutaFoto = zz::gUtil().AgregaBarraRuta(cacheUsable ? carpetaCache : temporal) + NombreFoto(codigo);
        },
        [&] {
            // A picture already on disk under this name is reused without a request. A failed
            // download leaves its reason in ErrMessage and clears the path, so the later picture
            // steps do nothing.
            if (!conFoto || rt::ExisteArchivo(rutaFoto)) return;
            if (!DownloadProductImage(codigo, rutaFoto, ErrMessage, true)) rutaFoto.clear();
        },
        [&] {
            fotoCargada = false;
            if (!conFoto || rutaFoto.isEmpty()) return;
            QString motivo;
            const std::optional<QImage> leida = LeeImagen(rutaFoto, motivo);
            // The error number raised here makes alFallar go on, so the next step still stores the
            // path but, with fotoCargada false, shows no picture.
            if (!leida) falla(ImagenInvalida, motivo.isEmpty() ? QStringLiteral("Invalid picture") : motivo);
            foto = *leida;
            fotoCargada = true;
        },
        [&] {
            if (!conFoto || rutaFoto.isEmpty()) return;
            form.FijaTextoCampo(QStringLiteral("RutaImagen"), rutaFoto);
            if (fotoCargada) form.MuestraImagenAjustada(foto);
        },
        [&] {
            // Offers are marked against today's date. Rows are numbered from 1 in the order of
            // ProductPrices, and a reply without offers still gives one row for the default entry.
            const MarcasPrecios marcas = MarcaPrecios(ProductPrices, QDate::currentDate());
            for (std::size_t i = 0; i < ProductPrices.size(); ++i) {
                const int fila = static_cast<int>(i) + 1;
                form.AgregaFilaPrecio(AddGetPriceListItem(ProductPrices[i]));
                if (marcas.vencidas[i]) form.PaintListviewItem(fila, ColorRojo, false);
            }
            // The best offer is painted after the stale ones, with its flag set, so its colour
            // replaces red if the row was marked both ways.
            if (marcas.filaMejor > 0) form.PaintListviewItem(marcas.filaMejor, ColorVerde, true);
        });
    // The current service's description is returned only when every step ran through; otherwise
    // the result is empty.
    return completo ? pDescription : QString();
}

// ---- The older master lookup ------------------------------------------------------------------------

QString ServicioProductos::ObtenerDescMaestra(FormularioArticulo& form, const QString& codigo, bool& pError,
                                              QString& mensaje)
{
    QString resultado;
    bool terminado = false;
    QString prefijo;
    std::optional<net::RespuestaHttp> respuesta;
    JsonValor articulo;
    bool sinDatos = false;
    const QString noExiste = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");

    // The current service does the whole lookup and its description is the answer.
    const auto recurreAlServicio = [&] {
        resultado = ObtenerDescMaestra2025(form, codigo, false);
        terminado = true;
    };

    const std::vector<Paso> pasos = {
        [&] {
            // The master-lookup setting is read as text by ValorBooleano with a default of true.
            // Turned off, it only shows the disabled notice and returns nothing.
            QString valor = QString::number(form.ValorBaseMaestra());
            if (sesion::ValorBooleano(valor, true)) return;
            form.MuestraProceso(QStringLiteral("Consultando Base Maestra DESACTIVADA..."), Amarillo);
            terminado = true;
        },
        [&] { form.MuestraProceso(QStringLiteral("Consultando Base Maestra..."), Amarillo); },
        [&] {
            prefijo = rt::Trim(sesion::Cfg(QStringLiteral("WSArticulos")));
            if (!prefijo.isEmpty()) return;
            form.MuestraProceso(QStringLiteral("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, "
                                               "Configuracion del Sistema, Solapa Articulos"));
            // An unconfigured older service is not reported as an error through pError. The lookup
            // just stops with its notice.
            pError = false;
            terminado = true;
        },
        [&] {
            if (!rt::Trim(codigo).isEmpty()) return;
            mensaje = QStringLiteral("Debe informar el codigo.");
            ui::MsgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), ui::vbCritical + ui::vbOKOnly,
                       QStringLiteral("Aviso al Operador"));
            pError = true;
            terminado = true;
        },
        [&] { form.MuestraProceso(QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS")); },
        [&] {
            try {
                // Only the trimmed barcode is escaped; the configured prefix is used as it stands.
                respuesta = net::Get(QUrl(prefijo + QString::fromLatin1(QUrl::toPercentEncoding(rt::Trim(codigo)))),
                                     Tiempos, MaximoRespuesta);
            } catch (const rt::RuntimeError& e) {
                // A host that cannot be reached leaves the lookup to the current service.
                if (e.Number != net::ErrorSinConexion && e.Number != net::ErrorNombreNoResuelto &&
                    e.Number != net::ErrorTiempoAgotado)
                    throw;
                // Other errors are thrown again to the step handler at the end of this method.
                recurreAlServicio();
                return;
            }
            // An error status is no answer of the older service either.
            if (respuesta->status < 200 || respuesta->status > 299) recurreAlServicio();
        },
        [&] {
            const QString texto = TextoRespuesta(respuesta->cuerpo);
            // The reply is read first; of a list only its first object counts.
            articulo = JsonParse(texto);
            // An empty list counts as no data. A non-empty list keeps only its first element, and
            // the blank-text test below then applies to the whole reply.
            if (const JsonLista* lista = articulo.lista()) {
                if (lista->Count() == 0) {
                    sinDatos = true;
                    return;
                }
                JsonValor primero = lista->Item(1);  // a copy: the list goes with the old value
                articulo = std::move(primero);
            }
            sinDatos = rt::Trim(texto).isEmpty();
        },
        [&] {
            if (!sinDatos) return;
            form.MuestraProceso(QStringLiteral("NO HAY INFO"));
            pError = true;
            mensaje = noExiste;
            form.MuestraProceso(mensaje, Blanco);
            terminado = true;
        },
        [&] {
            const QString descripcion = articulo.Miembro(u"descripcion").Texto();
            if (rt::Trim(descripcion).isEmpty()) {
                // The current service still fills the form, but its result is dropped and the
                // lookup reports the code as missing from the master base.
                ObtenerDescMaestra2025(form, codigo, false);
                pError = true;
                mensaje = noExiste;
                form.MuestraProceso(mensaje, Blanco);
                terminado = true;
                return;
            }
            resultado = descripcion;
        },
        [&] {
            struct Tipo {
                const char* tabla;
                const char16_t* miembro;
                const char* campo;
            };
            // Each reply member maps to a lookup table for ElCodigo and to the form field that
            // receives the code.
            static const Tipo tipos[] = {{"v_ta_rubros", u"descRubro", "idRubro"},
                                         {"V_TA_TipoArticulo", u"descMarca", "idTipo"},
                                         {"v_ta_unidad", u"descUnidad", "idUnidad"}};
            QString codigos[3];
            QString descripciones[3];
            for (int i = 0; i < 3; ++i) {
                descripciones[i] = articulo.Miembro(tipos[i].miembro).Texto();
                // An empty description makes no code.
                if (!rt::Trim(descripciones[i]).isEmpty())
                    codigos[i] = form.ElCodigo(QString::fromLatin1(tipos[i].tabla), descripciones[i]);
            }
            // All three fields and labels are written, so a missing description clears the code
            // and label that were there before.
            for (int i = 0; i < 3; ++i) form.FijaTextoCampo(QString::fromLatin1(tipos[i].campo), codigos[i]);
            for (int i = 0; i < 3; ++i)
                form.FijaEtiquetaDescripcion(QString::fromLatin1(tipos[i].campo), descripciones[i]);
        },
        [&] { form.MuestraProceso(QStringLiteral("Encontrado..."), Verde); },
        [&] { ObtenerDescMaestra2025(form, codigo, true); },
    };
    // The steps stop once terminado is set. A raised error is shown by the session's reporter, and
    // its answer chooses whether the steps go on.
    rt::pasos::ejecuta(
        pasos,
        [](const rt::RuntimeError& e) {
            return rt::pasos::segunRespuesta(
                sesion::MuestraError(e, std::nullopt, QStringLiteral("ObtenerDescMaestra")));
        },
        terminado);
    return resultado;
}

}  // namespace artsvc
