/*
 * Resolves image folders, deletes an article's pictures and thumbnails, reads pictures from disk,
 * fits them centred on a surface, creates folders, and downloads a product picture by barcode into
 * the article window. RutaAbsoluta anchors relative paths at the program folder, turns backslashes
 * into "/" and ends folder paths with a separator, so the deletion and the download can append
 * file names straight onto its result. The download saves into a PREV_ file, shows the decoded
 * picture, then removes that file.
 */
#include "article_services/Stuff10.h"

#include "article_services/Rt_ImgThumbs.h"
#include "platform/App.h"
#include "platform/ArchivoComun.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "platform/maker/Utilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QUrl>

namespace artsvc {
namespace {

bool EsSeparador(QChar c) { return c == u'/' || c == u'\\'; }

QString ConBarra(const QString& ruta) { return zz::gUtil().AgregaBarraRuta(ruta); }

bool EsAbsoluta(const QString& ruta)
{
    // UNC paths ("\\server" or "//server"), any path whose second character is ':' and rooted
    // paths count as absolute.
    if (ruta.startsWith(QLatin1String("\\\\")) || ruta.startsWith(QLatin1String("//"))) return true;
    if (ruta.size() >= 2 && ruta[1] == u':') return true;
    return ruta.startsWith(u'/');
}

bool NombraArchivo(const QString& ruta, const QString& completa)
{
    // RutaAbsoluta has already turned away paths of two characters or fewer, so back() always has
    // a character here.
    if (EsSeparador(ruta.back())) return false;
    if (QFileInfo(completa).isDir()) return false;
    const qsizetype barra = std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
    // Example: "img/a.jpg" gives barra 3 and a dot at 5, so it names a file; "img/.cfg" finds no
    // dot from 5 on, so it stays a folder.
    return ruta.indexOf(u'.', barra + 2) >= 0;  // a dot after the last part's first character
}

void BorraSiExiste(const QString& ruta)
{
    if (rt::ExisteArchivo(ruta)) QFile::remove(ruta);
}

}  // namespace

QString RutaAbsoluta(const QString& ruta)
{
    // An empty result means "no folder", and both callers stop on it.
    if (ruta.size() <= 2) return {};
    QString completa = EsAbsoluta(ruta) ? ruta : ConBarra(rt::App().Path) + ruta;
    completa.replace(u'\\', u'/');
    if (NombraArchivo(ruta, completa)) return completa;
    return ConBarra(completa);
}

// The trimmed code must be one plain name, so a file built from it lands inside the image folder.
bool CodigoSirveDeNombre(const QString& codigo)
{
    const QString c = rt::Trim(codigo);
    return !c.isEmpty() && !c.contains(u'/') && !c.contains(u'\\') && c != QLatin1String("..") &&
           c != QLatin1String(".");
}

void BorrarImagenesArticulo(const QString& carpeta, const QString& codigo, int indice)
{
    if (!CodigoSirveDeNombre(codigo)) return;
    const QString raiz = RutaAbsoluta(carpeta);
    if (raiz.isEmpty()) return;
    const QString nombre = rt::Trim(codigo);
    // Example: code "123" with indice 2 gives raiz + "123_2." before each extension; indice 0
    // gives "123.".
    const QString base = raiz + nombre + (indice != 0 ? u'_' + QString::number(indice) : QString()) + u'.';
    for (const char* extension : {"jpg", "jpeg", "bmp", "gif", "png"}) BorraSiExiste(base + QLatin1String(extension));
    // Thumbnails go by the code alone, whatever the index, from the last box's folder to the
    // first.
    for (auto caja = CajasMiniaturas.rbegin(); caja != CajasMiniaturas.rend(); ++caja)
        BorraSiExiste(raiz + QLatin1String(caja->carpeta) + u'/' + nombre + QStringLiteral(".bmp"));
}

// Keeps b as a percentage of a. Example: a=200, b=100, cantidad=50 gives p=50, a=150, b=75. When a
// is 0, b becomes 0.
void ReducirProporcional(float& a, float& b, float cantidad)
{
    const float p = a > 0 ? static_cast<float>(static_cast<double>(b) * 100.0 / static_cast<double>(a)) : 0.0f;
    a = static_cast<float>(static_cast<double>(a) - static_cast<double>(cantidad));
    b = static_cast<float>(static_cast<double>(a) * static_cast<double>(p) / 100.0);
}

void AjustarTamano(float ancho, float alto, float anchoMaximo, float altoMaximo, float& anchoAjustado,
                   float& altoAjustado)
{
    float w = ancho;
    float h = alto;
    // Each reduction brings one side to its limit; a few passes end it, rounding included.
    for (int paso = 0; paso < 64 && (w > anchoMaximo || h > altoMaximo); ++paso) {
        // The height is cut when the width already fits, or when both sides are over and the
        // picture is taller. Example: 400x300 into 200x200 cuts the width and ends at 200x150.
        const bool porAlto = w <= anchoMaximo || (h > altoMaximo && w < h);
        if (porAlto)
            ReducirProporcional(h, w, h - altoMaximo);
        else
            ReducirProporcional(w, h, w - anchoMaximo);
    }
    anchoAjustado = w;
    altoAjustado = h;
}

std::optional<QImage> LeeImagen(const QString& ruta, QString& motivo)
{
    motivo.clear();
    // motivo is filled only when reading fails; a file that does not decode returns nullopt with
    // motivo empty.
    const rt::ArchivoLeido leido = rt::LeeArchivoComun(ruta, kMaximoImagen);
    if (!leido.datos) {
        motivo = leido.motivo;
        return std::nullopt;
    }
    QImage foto;
    if (!foto.loadFromData(*leido.datos) || foto.isNull()) return std::nullopt;
    return foto;
}

void Escalar_Imagen(const QImage& foto, QImage& superficie)
{
    if (foto.isNull()) return;
    // The picture is only ever shrunk, never enlarged. Example: 400x300 on a 200x200 surface is
    // drawn at 200x150 from y=25.
    superficie.fill(Qt::transparent);
    float ancho = 0;
    float alto = 0;
    AjustarTamano(static_cast<float>(foto.width()), static_cast<float>(foto.height()),
                  static_cast<float>(superficie.width()), static_cast<float>(superficie.height()), ancho, alto);
    QPainter pintor(&superficie);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.drawImage(QRectF((static_cast<float>(superficie.width()) - ancho) / 2,
                            (static_cast<float>(superficie.height()) - alto) / 2, ancho, alto),
                     foto);
}

bool CarpetaExiste(const QString& ruta) { return !ruta.isEmpty() && QFileInfo(ruta).isDir(); }

void CrearCarpeta(const QString& ruta)
{
    QString limpia = ruta;
    while (limpia.size() > 1 && EsSeparador(limpia.back())) limpia.chop(1);
    if (QFileInfo::exists(limpia))
        throw rt::RuntimeError(58, QStringLiteral("File already exists"), QStringLiteral("CrearCarpeta"));
    // mkdir makes one level only, so a missing parent ends in PathNotFound.
    if (limpia.isEmpty() || !QDir().mkdir(limpia))
        throw rt::RuntimeError(rt::err::PathNotFound, QStringLiteral("Path not found"), QStringLiteral("CrearCarpeta"));
}

QString HostImagenesPredeterminado() { return QStringLiteral("https://images.upc.invalid"); }

void DescargarImagen(FormularioArticulo& form, const QString& carpetaImagenes, const QString& baseHost,
                     const net::TiemposHttp& tiempos)
{
    form.MuestraMensaje(QStringLiteral("Descargando imagen..."));
    QString codigo = form.TextoCampo(QStringLiteral("Codigo"));
    if (rt::Trim(codigo).isEmpty())
        codigo = ui::InputBox(QStringLiteral("Ingrese el codigo de barras"), QStringLiteral("Codigo de Barra"));
    codigo = rt::Trim(codigo);
    if (codigo.isEmpty()) {
        form.MuestraMensaje(QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
        return;
    }
    form.FijaTextoCampo(QStringLiteral("Codigo"), codigo);
    // The code is percent-encoded as a single path segment.
    const QUrl url(baseHost + QStringLiteral("/UPC/") + QString::fromLatin1(QUrl::toPercentEncoding(codigo)) +
                   QStringLiteral(".png"));
    form.IndicaEspera(true);
    form.MuestraMensaje(QStringLiteral("Descargando imagen..."));

    const QString articulo = rt::Trim(form.TextoCampo(QStringLiteral("IdArticulo")));
    // When the article id cannot be a file name, "_" is used instead.
    const QString nombre = CodigoSirveDeNombre(articulo) ? NombreBaseImagen(articulo) : QStringLiteral("_");
    const QString carpeta = RutaAbsoluta(carpetaImagenes);
    const QString temporal = carpeta + QStringLiteral("PREV_") + nombre + QStringLiteral(".jpg");
    QImage foto;
    if (!carpeta.isEmpty()) {
        // An old PREV_ file could otherwise pass the existence check after a failed download.
        QFile::remove(temporal);
        try {
            const net::RespuestaHttp r = net::Get(url, tiempos, 64LL * 1024 * 1024);
            // Only a 200 reply that decodes is kept. QSaveFile writes nothing unless the whole
            // body is committed, and a failed save clears foto.
            if (r.status == 200 && foto.loadFromData(r.cuerpo)) {
                QSaveFile archivo(temporal);
                if (!archivo.open(QIODevice::WriteOnly) || archivo.write(r.cuerpo) != r.cuerpo.size() ||
                    !archivo.commit())
                    foto = QImage();
            }
        } catch (const rt::RuntimeError&) {
            foto = QImage();  // a failed transfer looks like a picture the host does not have
        }
    }
    form.IndicaEspera(false);
    if (foto.isNull() || !rt::ExisteArchivoSinComillas(temporal)) {
        form.MuestraMensaje(QStringLiteral("No se encontro la imagen para el Codigo ") + codigo);
        return;
    }
    form.MuestraMensaje(QStringLiteral("Imagen descargada con exito..."));
    form.MuestraImagenNatural(foto);
    // Once shown, the picture lives only in the window.
    QFile::remove(temporal);
}

}  // namespace artsvc
