#pragma once
// The product master-data web service: the client (GetProductInfo and the two downloads), the
// product lookup that fills the article window and its price comparison list
// (ObtenerDescMaestra2025), and the older article master lookup that falls back on it
// (ObtenerDescMaestra). One object serves one article window and keeps the members the window
// and its host read after a lookup.
#include "article_services/FormularioArticulo.h"
#include "platform/Currency.h"
#include "platform/net/HttpSincrono.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace artsvc {

class JsonValor;

// One shop's offer for the product.
struct ProductPriceInfo {
    QDate priceDate{1899, 12, 30};  // the zero date of an empty element
    QString commerce;
    rt::Currency currentPrice;
    bool isAvailable = false;
    std::int32_t availableQuantity = 0;
    QString url;
};

// Which rows of the price list stand out: the best current offer (1-based row, 0 for none) and the
// stale or unavailable ones (one flag per row, in the list's order).
struct MarcasPrecios {
    int filaMejor = 0;
    std::vector<bool> vencidas;
};
// Best: dated today or later, at least one unit, available, and strictly cheaper than the best so far
// (a best price of zero counts as none yet). Stale: five or more days old, no units, or unavailable.
MarcasPrecios MarcaPrecios(const std::vector<ProductPriceInfo>& ofertas, const QDate& hoy);

// The texts of one row of the price list (`AddGetPriceListItem`): shop, date "dd/MM/yy", "$ " and the
// price with two decimals in the regional format, quantity, "SI"/"NO", link.
QStringList AddGetPriceListItem(const ProductPriceInfo& oferta);

// The escaping of a text for a URL (`URLEncode`): up to the first "?" or "#", Windows-1252 bytes, the
// unsafe characters, controls, "%" and every byte above 127 as %XX, the query and fragment kept as they
// are; with `flag`, "+" then becomes "%2B" and a blank "+". A text over 2048 characters raises
// &H8004D700 "URL parameter too long".
QString URLEncode(const QString& texto, bool flag);
QString URLDecode(const QString& texto, bool flag);

class ServicioProductos {
public:
    // ---- The client's members --------------------------------------------------------------------
    QString URL_SERVICE;
    QString API_KEY;
    QString Description;
    QString ImageLinkToDownload;
    QString ImageName;
    QString DescriptionBrand;
    QString DescriptionUnitOfMeasurement;
    QString ErrMessage;
    std::vector<ProductPriceInfo> ProductPrices;

    // ---- What a full lookup leaves for the window's host ---------------------------------------------
    QString pDescription;
    QString pDescriptionBrand;
    QString pDescriptionUnitOfMeasurement;
    QString pImageLinkToDownload;
    QString pImageName;

    // Built-in base address, used when `WS_PRODUCTINFO_URL` is empty. There is no built-in key: while
    // `WS_PRODUCTINFO_API_KEY` is empty the service is off and no request is made.
    static QString UrlPredeterminada();

    // Time-outs and the largest answers taken (a reply of 20,000 offers is about 5 MB).
    net::TiemposHttp Tiempos{5000, 5000, 10000, 30000, 60000};
    qint64 MaximoRespuesta = 32LL * 1024 * 1024;
    qint64 MaximoArchivo = 64LL * 1024 * 1024;

    // ---- The client -----------------------------------------------------------------------------------
    // True when a data reply was read completely; ErrMessage always written.
    bool GetProductInfo(const QString& codigoBarras);
    // The reading of a product reply's text, as GetProductInfo does after a 200 status.
    bool LeeProductInfo(const QString& texto);
    // True when the picture (or the shop's icon) was saved to `Filename`; an existing file is
    // replaced only by a complete download. `conFormato` stands for the optional Format argument.
    bool DownloadProductImage(const QString& codigoBarras, const QString& Filename, QString& fallo, bool conFormato);
    bool DownloadCommerceFavIcon(const QString& commerce, const QString& Filename, QString& fallo, bool conFormato);

    // ---- The lookups ------------------------------------------------------------------------------------
    // The product lookup: `llenarlist` True asks for the price list (and picture) only; False resets
    // the window and fills its description, brand and unit first. Returns pDescription.
    QString ObtenerDescMaestra2025(FormularioArticulo& form, const QString& codigo, bool llenarlist);
    // The older master lookup of the typed code. `pError` and `mensaje` are written only on the paths
    // that set them.
    QString ObtenerDescMaestra(FormularioArticulo& form, const QString& codigo, bool& pError, QString& mensaje);
    // The shop's icon, downloaded unless the file is there already.
    bool TryGetFavIconCommerce(const QString& commerce, const QString& iconFile);
    // `CarpetaTemporal`: $TEMP when it names an existing folder (by its whole path), else the program
    // folder's ".temp" (created).
    static QString CarpetaTemporal();

private:
    QString UrlDe(const QString& ruta, const QString& segmento, const QString& formato) const;
    bool Descarga(const QString& url, const QString& Filename, QString& fallo);
    QString SinClave(QString texto) const;
    void LeeRespuestaDatos(const JsonValor& json);
    // The picture's file name in the cache folder.
    QString NombreFoto(const QString& codigo) const;
};

}  // namespace artsvc
