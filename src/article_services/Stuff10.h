#pragma once
// Article picture files: where the configured pictures folder lies, how an article's picture and
// thumbnails are named and deleted, the preview download from the picture host, and the fitting
// arithmetic shared by the window's picture box and the thumbnails.
#include "article_services/FormularioArticulo.h"
#include "platform/net/HttpSincrono.h"

#include <QImage>
#include <QString>
#include <optional>

namespace artsvc {

// The full path of a configured pictures folder or of a file name built on it. "/" and "\" are both
// separators; the result uses "/". Absolute: a drive ("D:"), a network path (two separators) or a
// path from the root ("/"); a path that starts with one "\" is relative, as it always was.
// Relative paths hang from the program's folder. A folder comes back with a closing separator; a
// path names a file when it does not end in a separator, is no existing folder, and its last part has
// a "." after its first character. Two characters or fewer give "".
QString RutaAbsoluta(const QString& ruta);

// A code that would reach outside the pictures folder ("/", "\", "..", or nothing) names no picture.
bool CodigoSirveDeNombre(const QString& codigo);

// Deletes the picture of `codigo` (index `indice`) in every known extension and its five thumbnails.
// Never reports an error: what cannot be deleted stays.
void BorrarImagenesArticulo(const QString& carpeta, const QString& codigo, int indice);

// Fits a size into a box keeping its proportions, never enlarging (32-bit floats, as stored).
void AjustarTamano(float ancho, float alto, float anchoMaximo, float altoMaximo, float& anchoAjustado,
                   float& altoAjustado);
// Reduces `a` by `cantidad` and `b` in the same proportion.
void ReducirProporcional(float& a, float& b, float cantidad);

// Paints `foto` fitted and centred on the picture box's drawing surface, after clearing it; an empty
// picture leaves the surface untouched.
void Escalar_Imagen(const QImage& foto, QImage& superficie);

// The largest picture file read: far above any article picture, far below what would hurt.
inline constexpr qint64 kMaximoImagen = 64LL * 1024 * 1024;
// A picture file decoded by its content. Only a regular file of at most kMaximoImagen is read, so a
// pipe, a folder or a device under the name is refused at once; nothing comes back then, with why in
// `motivo` (left empty when no file is there at all, or when the file is no picture).
std::optional<QImage> LeeImagen(const QString& ruta, QString& motivo);

bool CarpetaExiste(const QString& ruta);
// Creates one folder level; a folder already there (58), a missing parent or an invalid path (76)
// raise to the caller.
void CrearCarpeta(const QString& ruta);

// Built-in base address of the picture host (a preview only; no key, no header of ours).
QString HostImagenesPredeterminado();

// The preview download of the window's barcode (`DescargarImagen`). The preview gets a file of its
// own in the pictures folder, "PREV_" and the code's base name, deleted first and again once shown:
// a pasted picture ("TMP_...") is never overwritten. Only a complete answer that is a picture is
// shown; anything else reads as a picture the host does not have.
void DescargarImagen(FormularioArticulo& form, const QString& carpetaImagenes,
                     const QString& baseHost = HostImagenesPredeterminado(),
                     const net::TiemposHttp& tiempos = net::TiemposHttp{5000, 5000, 10000, 30000, 60000});

}  // namespace artsvc
