#include "article_services/Rt_ImgThumbs.h"

#include "article_services/Stuff10.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "platform/maker/Utilidades.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cmath>

#include <sys/sendfile.h>
#include <unistd.h>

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

// Copies the whole file inside the kernel, without passing it through this process. False when the
// system could not copy it all (or the source is no plain file with a size, such as a pipe): the
// caller then starts again block by block.
bool CopiaEnElNucleo(QFile& fuente, QSaveFile& copia)
{
    const qint64 tamano = fuente.size();
    if (tamano <= 0) return false;
    qint64 copiados = 0;
    while (copiados < tamano) {
        const ssize_t enviados =
            ::sendfile(copia.handle(), fuente.handle(), nullptr, static_cast<std::size_t>(tamano - copiados));
        if (enviados <= 0) return false;
        copiados += enviados;
    }
    return true;
}

bool VuelveAlPrincipio(QFile& fuente, QSaveFile& copia)
{
    return fuente.seek(0) && ::ftruncate(copia.handle(), 0) == 0 && ::lseek(copia.handle(), 0, SEEK_SET) == 0;
}

// The copy lands whole or not at all.
bool CopiaEntera(const QString& origen, const QString& destino)
{
    QFile fuente(origen);
    if (!fuente.open(QIODevice::ReadOnly)) return false;
    QSaveFile copia(destino);
    if (!copia.open(QIODevice::WriteOnly)) return false;
    if (CopiaEnElNucleo(fuente, copia)) return copia.commit();
    if (!VuelveAlPrincipio(fuente, copia)) return false;
    char bloque[65536];
    for (;;) {
        const qint64 leidos = fuente.read(bloque, sizeof bloque);
        if (leidos < 0) return false;
        if (leidos == 0) break;
        if (copia.write(bloque, leidos) != leidos) return false;
    }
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

    if (!mismo && !CopiaEntera(origen, destinoAbsoluto)) {
        ui::MsgBox(QStringLiteral("No se pudo cargar la imagen ") + origen + QStringLiteral("\r\nen ") + destino,
                   ui::vbOKOnly, rt::App().Title);
        return false;
    }

    // The copy is decoded once, by its content whatever its name says, and scaled into every box.
    QImageReader lector(destinoAbsoluto);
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
