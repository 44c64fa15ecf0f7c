/*
 * Keeps a Windows-1252 text file of registered databases in the program folder, one
 * comma-separated line per database: key, name, user, encrypted password and server. RegistrarBase
 * checks that every field can be written and read back, then appends a line. LectorBases loads the
 * whole file at construction and reads records field by field with a moving position. Reads go
 * through LeeArchivoComun with a 4 MiB cap. ClaveConexion builds the upper-case "DB / SERVER" key
 * used as the first field.
 */
#include "LBM_Common.h"

#include "platform/App.h"
#include "platform/ArchivoComun.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/Windows1252.h"
#include "platform/maker/SharedObjects.h"

#include <QFile>
#include <optional>

namespace db {

namespace {

constexpr long kErrorAccesoArchivo = 75;  // path/file access error
constexpr long kErrorFinDeArchivo = 62;   // input past end of file
// The connections file holds a line per registered database.
constexpr qint64 kMaximoBases = 4LL * 1024 * 1024;

const QString kFinDeLinea = QStringLiteral("\r\n");

bool EsBlanco(QChar c) { return c == u' ' || c == u'\t'; }
bool EsFinDeLinea(QChar c) { return c == u'\r' || c == u'\n'; }

[[noreturn]] void ErrorArchivo(const QString& ruta, const QString& rutina)
{
    throw rt::RuntimeError(kErrorAccesoArchivo, QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta,
                           rutina);
}

// The file's text; nothing when it does not exist. It lies in the program folder, which others may
// write: only a regular file of a sane size is read, anything else raises 75 with the reason.
std::optional<QString> ContenidoBases(const QString& ruta, const QString& rutina)
{
    // A missing file yields nullopt. A file that exists but cannot be read raises 75 with the
    // reason given by LeeArchivoComun.
    const rt::ArchivoLeido leido = rt::LeeArchivoComun(ruta, kMaximoBases);
    if (!leido.existe) return std::nullopt;
    if (!leido.datos)
        throw rt::RuntimeError(kErrorAccesoArchivo,
                               QStringLiteral("Error de acceso a la ruta o el archivo: ") + leido.motivo, rutina);
    return rt::fromWindows1252(*leido.datos);
}

// The last line of the current content; empty when the file is missing or empty, or when its
// content ends with a line break.
QString UltimaLinea(const QString& ruta)
{
    const QString contenido = ContenidoBases(ruta, QStringLiteral("RegistrarBase")).value_or(QString());
    const qsizetype corte = contenido.lastIndexOf(kFinDeLinea);
    // Only "\r\n" counts as a break here. For example, "a\r\nb" gives "b" and "a\r\n" gives "".
    return corte < 0 ? contenido : contenido.mid(corte + kFinDeLinea.size());
}

}  // namespace

QString RutaArchivoBases() { return zz::gUtil().AgregaBarraRuta(rt::App().Path) + NombreArchivoBases; }

QString ClaveConexion(const QString& dbName, const QString& servidor)
{
    // Example: dbName " ventas " and servidor "srv1:1521" give "VENTAS / SRV1".
    QString servidorSinPuerto = rt::Trim(servidor);
    const qsizetype dosPuntos = servidorSinPuerto.indexOf(u':');
    if (dosPuntos >= 0) servidorSinPuerto.truncate(dosPuntos);
    return rt::UCase(rt::Trim(dbName)) + QStringLiteral(" / ") + rt::UCase(rt::Trim(servidorSinPuerto));
}

bool TextoRegistrable(const QString& texto)
{
    // A leading quote would make LectorBases read the field as quoted. Commas and line breaks
    // would split fields or records, and characters outside Windows-1252 could not be written.
    if (rt::Trim(texto).startsWith(u'"')) return false;
    for (const QChar c : texto) {
        if (c == u',' || EsFinDeLinea(c) || !rt::windows1252Code(c)) return false;
    }
    return true;
}

void RegistrarBase(const QString& clave, const QString& dbName, const QString& usuario, const QString& password,
                   const QString& servidor, bool oracle)
{
    const QString rutina = QStringLiteral("RegistrarBase");
    for (const QString* campo : {&clave, &dbName, &usuario, &servidor}) {
        if (!TextoRegistrable(*campo))
            throw rt::RuntimeError(rt::err::InvalidProcedureCall, MensajeNombreNoRegistrable, rutina);
    }
    const QString ruta = RutaArchivoBases();
    const bool sinSaltoFinal = !UltimaLinea(ruta).isEmpty();
    const QString guardada = rt::Trim(zz::gUtil().Encripta(password));
    // The password is checked in its stored, encrypted form, since that is the text written to the
    // file.
    if (!TextoRegistrable(guardada))
        throw rt::RuntimeError(rt::err::InvalidProcedureCall, MensajeNombreNoRegistrable, rutina);
    // A trailing '#' on the server marks an Oracle entry.
    const QString servidorGuardado = oracle ? servidor + u'#' : servidor;

    // When the file does not end in "\r\n", a lone "\r" is prepended. LectorBases ends a field at
    // a lone "\r", so the new record still starts on its own.
    QString linea = sinSaltoFinal ? QStringLiteral("\r") : QString();
    linea += rt::Trim(clave) + u',' + rt::Trim(dbName) + u',' + rt::Trim(usuario) + u',' + guardada + u',' +
             rt::Trim(servidorGuardado) + kFinDeLinea;

    QFile archivo(ruta);
    // Append mode creates the file when missing. A failed open, a short write or a failed flush
    // raises 75.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Append)) ErrorArchivo(ruta, rutina);
    const QByteArray bytes = rt::toWindows1252(linea);
    if (archivo.write(bytes) != bytes.size() || !archivo.flush()) ErrorArchivo(ruta, rutina);
}

// ---- Reading ---------------------------------------------------------------------------------

LectorBases::LectorBases(const QString& ruta)
{
    std::optional<QString> contenido = ContenidoBases(ruta, QString());
    // A missing file raises FileNotFound. Other read failures raise 75 with no routine name.
    if (!contenido) throw rt::RuntimeError(rt::err::FileNotFound, QStringLiteral("File not found: ") + ruta);
    texto_ = std::move(*contenido);
}

bool LectorBases::Eof() const
{
    // Trailing blanks and empty lines count as the end, so they never start a record.
    for (qsizetype i = pos_; i < texto_.size(); ++i) {
        if (!EsBlanco(texto_[i]) && !EsFinDeLinea(texto_[i])) return false;
    }
    return true;
}

void LectorBases::SaltaBlancos()
{
    while (pos_ < texto_.size() && EsBlanco(texto_[pos_])) ++pos_;
}

void LectorBases::SaltaFinDeCampo()
{
    // Consumes at most one separator: a comma, an LF, or a CR with its optional LF.
    if (pos_ >= texto_.size()) return;
    const QChar c = texto_[pos_];
    if (c == u',' || c == u'\n') {
        ++pos_;
    } else if (c == u'\r') {
        ++pos_;
        if (pos_ < texto_.size() && texto_[pos_] == u'\n') ++pos_;
    }
}

QString LectorBases::LeeCampo()
{
    SaltaBlancos();
    // Reading past the end raises 62.
    if (pos_ >= texto_.size()) throw rt::RuntimeError(kErrorFinDeArchivo, QStringLiteral("Input past end of file"));
    const auto finDeCampo = [this](qsizetype desde) {
        qsizetype i = desde;
        while (i < texto_.size() && texto_[i] != u',' && !EsFinDeLinea(texto_[i])) ++i;
        return i;
    };
    QString campo;
    // A quoted field runs to its closing quote on the same line, or to the line's end. Text after
    // the quote up to the next separator is dropped, so "a,b" x, reads as a,b. Leading blanks were
    // skipped above, and an unquoted field loses its trailing blanks.
    if (texto_[pos_] == u'"') {
        qsizetype finLinea = pos_ + 1;
        while (finLinea < texto_.size() && !EsFinDeLinea(texto_[finLinea])) ++finLinea;
        qsizetype cierre = texto_.indexOf(u'"', pos_ + 1);
        if (cierre < 0 || cierre > finLinea) cierre = finLinea;
        campo = texto_.mid(pos_ + 1, cierre - pos_ - 1);
        pos_ = finDeCampo(cierre);
    } else {
        const qsizetype fin = finDeCampo(pos_);
        campo = texto_.mid(pos_, fin - pos_);
        while (!campo.isEmpty() && EsBlanco(campo.back())) campo.chop(1);
        pos_ = fin;
    }
    SaltaFinDeCampo();
    return campo;
}

void LectorBases::LeeRegistro(RegistroBase& registro)
{
    while (pos_ < texto_.size() && (EsBlanco(texto_[pos_]) || EsFinDeLinea(texto_[pos_]))) ++pos_;
    registro.Clave = LeeCampo();
    registro.DbName = LeeCampo();
    registro.Usuario = LeeCampo();
    registro.Password = LeeCampo();
    registro.Servidor = LeeCampo();
}

}  // namespace db
