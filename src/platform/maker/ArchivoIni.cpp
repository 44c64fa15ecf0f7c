/*
 * Reads and writes INI-style settings files as lists of lines. leeArchivo loads a file into a
 * ContenidoIni that holds its lines without breaks, plus the encoding, byte-order mark and line
 * ending the file had. escribeArchivo writes such a content back with those same choices through
 * QSaveFile. ubica finds a section, and a key inside it, without regard to case. The public
 * methods resolve the name with RutaArchivo and read the file anew on every call. GrabaValorIni
 * changes or inserts a single line and writes the whole list back, keeping every other line.
 */
#include "platform/maker/ArchivoIni.h"

#include "platform/ArchivoComun.h"
#include "platform/Dialogs.h"
#include "platform/Windows1252.h"
#include "platform/maker/AuxiliarInicio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <optional>

namespace zz {

namespace {

const QByteArray kMarcaUtf8("\xEF\xBB\xBF");

// A file's lines plus what escribeArchivo needs to write them back as found; the defaults are what
// a file that did not exist gets.
struct ContenidoIni {
    QStringList lineas;
    bool utf8 = true;
    bool conMarcaUtf8 = false;
    QString finDeLinea = QStringLiteral("\n");
};

// A settings file is a few kilobytes; a larger one is not a settings file.
constexpr qint64 kMaximoIni = 4LL * 1024 * 1024;

// A name that holds no readable settings file (a pipe, a folder, a huge file) is said once per name
// in the program's life: the file is read again and again, and the defaults stand in each time.
void AvisaUnaVez(const QString& ruta, const QString& motivo)
{
    static QSet<QString> avisados;
    if (avisados.contains(ruta)) return;
    avisados.insert(ruta);
    ui::MsgBox(motivo, ui::vbExclamation, QStringLiteral("Atencion!"));
}

// Nothing when no file is there, or (with `ilegible` set) when what is there cannot be read.
std::optional<ContenidoIni> leeArchivo(const QString& ruta, bool* ilegible = nullptr)
{
    // datos is empty both when nothing is at the path and when something there is refused; existe
    // tells the two apart.
    const rt::ArchivoLeido leido = rt::LeeArchivoComun(ruta, kMaximoIni);
    if (!leido.datos) {
        if (leido.existe) AvisaUnaVez(ruta, leido.motivo);
        if (ilegible) *ilegible = leido.existe;
        return std::nullopt;
    }
    const QByteArray& bytes = *leido.datos;
    ContenidoIni contenido;
    // The mark and validity are kept apart: a file with the mark but invalid bytes is written back
    // as Windows-1252 without the mark.
    contenido.conMarcaUtf8 = bytes.startsWith(kMarcaUtf8);
    contenido.utf8 = rt::isValidUtf8(bytes);
    const QString texto = rt::decodeUtf8OrWindows1252(bytes);
    // A single CRLF anywhere makes CRLF the ending for every line written back.
    if (texto.contains(QLatin1String("\r\n"))) contenido.finDeLinea = QStringLiteral("\r\n");
    contenido.lineas = texto.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives a, b and an empty entry; dropping that entry leaves the real lines,
    // and escribeArchivo adds the final break again. An empty file ends as an empty list.
    if (!contenido.lineas.isEmpty() && contenido.lineas.last().isEmpty())
        contenido.lineas.removeLast();  // the closing line break
    for (QString& linea : contenido.lineas)
        if (linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
    return contenido;
}

bool escribeArchivo(const QString& ruta, const ContenidoIni& contenido)
{
    const QString texto = contenido.lineas.join(contenido.finDeLinea) + contenido.finDeLinea;
    QByteArray bytes = contenido.utf8 ? texto.toUtf8() : rt::toWindows1252(texto);
    if (contenido.utf8 && contenido.conMarcaUtf8) bytes.prepend(kMarcaUtf8);
    // QSaveFile writes to a temporary file and replaces the target only on commit, which returns
    // false when writing or replacing failed, leaving the old file in place.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return false;
    archivo.write(bytes);
    return archivo.commit();
}

// The section name of a "[name]" line.
std::optional<QString> nombreSeccion(const QString& linea)
{
    // For "  [ Datos ] ; x" the first ']' ends the name, giving "Datos"; text after it is ignored,
    // and a line with '[' but no ']' is no header.
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype cierre = t.indexOf(QLatin1Char(']'));
    if (cierre < 0) return std::nullopt;
    return t.mid(1, cierre - 1).trimmed();
}

bool esComentario(const QString& linea) { return linea.trimmed().startsWith(QLatin1Char(';')); }

// The key of a "key=value" line.
std::optional<QString> nombreClave(const QString& linea)
{
    if (esComentario(linea)) return std::nullopt;
    const qsizetype igual = linea.indexOf(QLatin1Char('='));
    // Rejects lines without '=' and lines starting with it; "  =v" passes here, but its trimmed
    // key is empty and is rejected below.
    if (igual <= 0) return std::nullopt;
    const QString clave = linea.left(igual).trimmed();
    return clave.isEmpty() ? std::nullopt : std::optional<QString>(clave);
}

QString valorDeLinea(const QString& linea)
{
    // Only called on lines nombreClave accepted, so an '=' is there; the value is everything after
    // the first one, so "k=a=b" gives "a=b".
    QString valor = linea.mid(linea.indexOf(QLatin1Char('=')) + 1).trimmed();
    // One pair of equal outer quotes is dropped after trimming: k = 'x y' gives x y, while mixed
    // quotes stay.
    if (valor.size() >= 2 && (valor.front() == QLatin1Char('"') || valor.front() == QLatin1Char('\'')) &&
        valor.back() == valor.front())
        valor = valor.mid(1, valor.size() - 2);
    return valor;
}

// Line indexes into the list, -1 for not found; ultimaDeSeccion starts at the header, so a key
// added to an empty section goes right after it.
struct Ubicacion {
    qsizetype seccion = -1;          // line of the section header
    qsizetype clave = -1;            // line of the key within that section
    qsizetype ultimaDeSeccion = -1;  // last non-blank line of the section
};

Ubicacion ubica(const QStringList& lineas, const QString& seccion, const QString& clave)
{
    Ubicacion u;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const auto nombre = nombreSeccion(lineas[i]);
        if (u.seccion < 0) {
            if (nombre && nombre->compare(seccion, Qt::CaseInsensitive) == 0) u.seccion = u.ultimaDeSeccion = i;
            continue;
        }
        if (nombre) break;  // the next section starts
        if (!lineas[i].trimmed().isEmpty()) u.ultimaDeSeccion = i;
        if (u.clave < 0) {
            const auto k = nombreClave(lineas[i]);
            if (k && k->compare(clave, Qt::CaseInsensitive) == 0) u.clave = i;
        }
    }
    return u;
}

QString unaLinea(const QString& valor)
{
    QString t = valor;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

}  // namespace

QString ArchivoIni::RutaArchivo(const QString& archivo)
{
    QString nombre = archivo.trimmed();
    // Backslashes become '/' before the test, so "datos\x.ini" is taken relative to the working
    // directory rather than the program folder.
    nombre.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!nombre.contains(QLatin1Char('/'))) nombre = QDir(AuxiliarInicio::CarpetaPrograma()).filePath(nombre);
    const QFileInfo info(nombre);
    // The folder is listed only when the exact name is missing; with no case-insensitive match the
    // unchanged path comes back, so writing creates the file under the name given.
    if (info.exists()) return nombre;
    const QDir carpeta = info.dir();
    for (const QString& existente : carpeta.entryList(QDir::Files | QDir::Hidden))
        if (existente.compare(info.fileName(), Qt::CaseInsensitive) == 0) return carpeta.filePath(existente);
    return nombre;
}

QString ArchivoIni::LeeValorIni(const QString& archivo, const QString& seccion, const QString& clave,
                                const QString& porDefecto) const
{
    const auto contenido = leeArchivo(RutaArchivo(archivo));
    if (!contenido) return porDefecto;
    const Ubicacion u = ubica(contenido->lineas, seccion.trimmed(), clave.trimmed());
    return u.clave < 0 ? porDefecto : valorDeLinea(contenido->lineas[u.clave]);
}

QStringList ArchivoIni::LeeLineas(const QString& archivo) const
{
    auto contenido = leeArchivo(RutaArchivo(archivo));
    return contenido ? std::move(contenido->lineas) : QStringList();
}

bool ArchivoIni::GrabaValorIni(const QString& archivo, const QString& seccion, const QString& clave,
                               const QString& valor) const
{
    const QString ruta = RutaArchivo(archivo);
    const QString nombreSeccionLimpio = seccion.trimmed();
    const QString nombreClaveLimpio = clave.trimmed();
    if (nombreSeccionLimpio.isEmpty() || nombreClaveLimpio.isEmpty()) return false;
    // A file that is there but cannot be read is never replaced by one holding only this key.
    bool ilegible = false;
    ContenidoIni contenido = leeArchivo(ruta, &ilegible).value_or(ContenidoIni{});
    if (ilegible) return false;
    const Ubicacion u = ubica(contenido.lineas, nombreSeccionLimpio, nombreClaveLimpio);
    const QString valorLimpio = unaLinea(valor);

    if (u.clave >= 0) {
        // The key keeps its spelling from the file, while the spaces and the old value, quotes
        // included, go: Puerto = "9" set to 10 becomes Puerto=10.
        const QString claveOriginal = *nombreClave(contenido.lineas[u.clave]);
        contenido.lineas[u.clave] = claveOriginal + QLatin1Char('=') + valorLimpio;
    } else if (u.seccion >= 0) {
        // Placed after the section's last non-blank line, so it stays before the blank line ahead
        // of the next header.
        contenido.lineas.insert(u.ultimaDeSeccion + 1, nombreClaveLimpio + QLatin1Char('=') + valorLimpio);
    } else {
        if (!contenido.lineas.isEmpty() && !contenido.lineas.last().trimmed().isEmpty())
            contenido.lineas.append(QString());
        contenido.lineas.append(QLatin1Char('[') + nombreSeccionLimpio + QLatin1Char(']'));
        contenido.lineas.append(nombreClaveLimpio + QLatin1Char('=') + valorLimpio);
    }
    return escribeArchivo(ruta, contenido);
}

}  // namespace zz
