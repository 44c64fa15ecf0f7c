#include "article_services/Rt_ImgThumbs.h"

#include "article_services/Stuff10.h"
#include "platform/App.h"
#include "platform/ArchivoComun.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "platform/maker/Utilidades.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cmath>

namespace artsvc {
namespace {

// Half-even, as the original's whole-number conversion.
int RedondeaPar(float valor) { return static_cast<int>(std::nearbyint(static_cast<double>(valor))); }

bool MismoArchivo(const QString& origen, const QString& destino, const QString& destinoAbsoluto)
{
    if (origen == destino) return true;
    const QFileInfo a(rt::Trim(origen));
    const QFileInfo b(rt::Trim(destinoAbsoluto));
    // Letter case counts in this file system: the same file is the same resolved path.
    return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

// The copy lands whole or not at all.
bool CopiaEntera(const QByteArray& bytes, const QString& destino)
{
    QSaveFile copia(destino);
    if (!copia.open(QIODevice::WriteOnly)) return false;
    if (copia.write(bytes) != bytes.size()) return false;
    return copia.commit();
}

void CreaSiFalta(const QString& ruta)
{
    if (CarpetaExiste(ruta)) return;
    try {
        CrearCarpeta(ruta);
    } catch (const rt::RuntimeError&) {
        // A folder that cannot be made is passed over; its thumbnail will not be written.
    }
}

void GrabaMiniatura(const QImage& miniatura, const QString& ruta)
{
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return;
    QImageWriter escritor(&archivo, "bmp");
    if (escritor.write(miniatura)) archivo.commit();
}

}  // namespace

QSize TamanoMiniatura(QSize foto, QSize caja)
{
    float ancho = 0;
    float alto = 0;
    AjustarTamano(static_cast<float>(foto.width()), static_cast<float>(foto.height()), static_cast<float>(caja.width()),
                  static_cast<float>(caja.height()), ancho, alto);
    return {std::max(1, RedondeaPar(ancho)), std::max(1, RedondeaPar(alto))};
}

bool GenerarMiniaturas(QString& carpeta, const QString& origen, const QString& codigo, int indice, QString& destino,
                       bool forzarJpg)
{
    QString dir;
    QString nombre;
    QString extension;
    QString sinExtension;
    zz::gUtil().DescomponeRuta(origen, dir, nombre, extension, sinExtension);
    if (forzarJpg) extension = QStringLiteral("jpg");
    carpeta = zz::gUtil().AgregaBarraRuta(carpeta);
    const QString clave = rt::Trim(codigo);
    destino = carpeta + clave + (indice != 0 ? u'_' + QString::number(indice) : QString()) + u'.' + extension;
    if (!CodigoSirveDeNombre(clave)) return false;

    const QString destinoAbsoluto = RutaAbsoluta(destino);
    const bool mismo = MismoArchivo(origen, destino, destinoAbsoluto);
    CreaSiFalta(RutaAbsoluta(carpeta));
    for (const CajaMiniatura& caja : CajasMiniaturas) CreaSiFalta(RutaAbsoluta(carpeta + QLatin1String(caja.carpeta)));

    // The picture is read once, bounded and only from a regular file (a pipe or a folder under its
    // name would hold the program), then copied and decoded from what was read.
    const rt::ArchivoLeido leido = rt::LeeArchivoComun(mismo ? destinoAbsoluto : origen, kMaximoImagen);
    const bool copiada = leido.datos && (mismo || CopiaEntera(*leido.datos, destinoAbsoluto));
    if (!copiada) {
        // The picture already in place that is simply not there says nothing, as a failed decoding.
        if (mismo && leido.motivo.isEmpty()) return false;
        ui::MsgBox(QStringLiteral("No se pudo cargar la imagen ") + origen + QStringLiteral("\r\nen ") + destino +
                       (leido.motivo.isEmpty() ? QString() : QStringLiteral("\r\n") + leido.motivo),
                   ui::vbOKOnly, rt::App().Title);
        return false;
    }

    // The copy is decoded once, by its content whatever its name says, and scaled into every box.
    QBuffer contenido;
    contenido.setData(*leido.datos);
    QImageReader lector(&contenido);
    lector.setDecideFormatFromContent(true);
    lector.setAutoTransform(false);
    const QSize original = lector.size();
    // A picture far larger than the largest box is decoded at twice that box's size (a JPEG then
    // skips most of its work): every thumbnail is still an average of the pixels it covers.
    const QSize mayor = original.isValid() ? TamanoMiniatura(original, CajasMiniaturas.back().caja) : QSize();
    if (mayor.isValid() && original.width() >= 4 * mayor.width() && original.height() >= 4 * mayor.height())
        lector.setScaledSize(original.scaled(mayor * 2, Qt::KeepAspectRatio));
    const QImage foto = lector.read();
    if (foto.isNull() || foto.width() < 1 || foto.height() < 1) return false;
    const QSize tamanoFoto = lector.scaledSize().isValid() ? original : foto.size();
    for (const CajaMiniatura& caja : CajasMiniaturas) {
        const QSize tamano = TamanoMiniatura(tamanoFoto, caja.caja);
        const QImage miniatura =
            tamano == foto.size() ? foto : foto.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        GrabaMiniatura(miniatura, zz::gUtil().AgregaBarraRuta(RutaAbsoluta(carpeta + QLatin1String(caja.carpeta))) +
                                      codigo + QStringLiteral(".bmp"));
    }
    return true;
}

QString NombreBaseImagen(const QString& texto)
{
    QString base = texto;
    QString extension;
    if (rt::Trim(texto.right(5)) == QLatin1String(".jpeg")) {
        base.chop(5);
    } else {
        const QString e = rt::Trim(texto.right(4));
        if (e == QLatin1String(".bmp") || e == QLatin1String(".jpg") || e == QLatin1String(".png") ||
            e == QLatin1String("jpeg") || e == QLatin1String(".gif")) {
            base.chop(4);
            extension = e;
        }
    }
    base.replace(u'.', u'_');
    return base + extension;
}

}  // namespace artsvc
