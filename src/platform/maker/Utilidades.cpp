/*
 * Implements the utility object in these groups. Field readers turn Null or Empty into defaults.
 * Number reading tries a fast path for plain integers before the regional reader. Dates are tried
 * as ISO first, then in the regional day/month/year order. Secrets are sealed with libsodium
 * secretbox under a per-machine key file, which is read once per path and cached, and passwords
 * are hashed with Argon2. Window centring and the busy cursor make up the rest. The shared state
 * is kept in function-local statics: the fixed key path, the cached key and the busy-cursor flag.
 * libsodium must be started before any key or hash use, so claveSecreta and both password
 * functions call iniciaSodium first.
 */
#include "platform/maker/Utilidades.h"

#include "platform/ArchivoComun.h"
#include "platform/NumberText.h"
#include "platform/Regional.h"

#include <QByteArray>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zz {

namespace {

// Error numbers carried by rt::RuntimeError: 75 for a key-file failure or a cipher library that
// cannot start, 7 when the password hash cannot get its memory.
constexpr long kErrorAccesoArchivo = 75;  // path/file access error
constexpr long kErrorSinMemoria = 7;
// Marks the stored form; descifra refuses any text without it, so plain text never reaches the
// cipher.
const QString kPrefijoCifrado = QStringLiteral("v1:");

// ---- Numbers in the regional format --------------------------------------------------------------

bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The text without its blanks (the library reads "1 234,5" as 1234.5), read by the program's one
// rule for regional numbers.
rt::NumberText leeNumeroRegional(const QString& texto)
{
    // Every character QChar::isSpace accepts is dropped, tabs and non-breaking spaces included,
    // before the regional reader sees the text.
    QString t;
    t.reserve(texto.size());
    for (const QChar c : texto)
        if (!c.isSpace()) t += c;
    return rt::readRegionalNumber(t);
}

// A text of ASCII digits alone after an optional sign, at most 14 of them (exact as a double and as an
// amount): what most cells hold, read without the general reading's copies. nullopt for any other text.
struct EnteroSimple {
    bool negativo = false;
    std::int64_t valor = 0;
};
std::optional<EnteroSimple> leeEnteroSimple(const QString& texto)
{
    const qsizetype n = texto.size();
    qsizetype i = 0;
    EnteroSimple e;
    if (n > 0 && (texto[0] == QLatin1Char('-') || texto[0] == QLatin1Char('+'))) {
        e.negativo = texto[0] == QLatin1Char('-');
        i = 1;
    }
    // An empty text, a lone sign or a 15th digit gives nullopt; 14 nines times 10000 still fits in
    // int64 for ConvierteAMoneda.
    if (i == n || n - i > 14) return std::nullopt;
    for (; i < n; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        // No overflow check is needed, since at most 14 digits reach this sum.
        e.valor = e.valor * 10 + (c - u'0');
    }
    return e;
}

// The fast path comes first, and only texts it refuses pay for the regional reading; an infinite
// or NaN result counts as unreadable, so callers fall back to 0.
std::optional<double> leeDoble(const QString& texto)
{
    if (const auto e = leeEnteroSimple(texto)) {
        const auto valor = static_cast<double>(e->valor);
        return e->negativo ? -valor : valor;  // "-0" reads as minus zero, as the general reading gives it
    }
    const rt::NumberText n = leeNumeroRegional(texto);
    if (!n.ok()) return std::nullopt;
    const double valor = n.value();
    if (!std::isfinite(valor)) return std::nullopt;
    return valor;
}

// ---- Dates ---------------------------------------------------------------------------------------

int anioCompleto(int anio, qsizetype digitos) { return rt::FullYear(anio, digitos); }

// A date (and optional time) written as ISO or in the regional day/month/year order.
std::optional<QDateTime> leeFecha(const QString& texto)
{
    const QString t = texto.trimmed();
    // ISO is tried first, so '2024-01-05' never goes through the regional order; the regional
    // pattern takes '/', '.' or '-' between parts and a time after blanks.
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression regional(
        QStringLiteral(R"(^(\d{1,4})[/.\-](\d{1,2})[/.\-](\d{1,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));

    int anio = 0, mes = 0, dia = 0;
    QRegularExpressionMatch m = iso.match(t);
    if (m.hasMatch()) {
        anio = m.captured(1).toInt();
        mes = m.captured(2).toInt();
        dia = m.captured(3).toInt();
    } else {
        m = regional.match(t);
        if (!m.hasMatch()) return std::nullopt;
        const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
        // The regional order decides which captured part is the year; only that part goes through
        // anioCompleto, which hands its digit count to rt::FullYear.
        switch (rt::regional().dateOrder) {
        case rt::DateOrder::DayMonthYear:
            dia = a.toInt(), mes = b.toInt(), anio = anioCompleto(c.toInt(), c.size());
            break;
        case rt::DateOrder::MonthDayYear:
            mes = a.toInt(), dia = b.toInt(), anio = anioCompleto(c.toInt(), c.size());
            break;
        case rt::DateOrder::YearMonthDay:
            anio = anioCompleto(a.toInt(), a.size()), mes = b.toInt(), dia = c.toInt();
            break;
        }
    }
    // QDate rejects impossible days, so '31/02/2024' gives nullopt rather than rolling over into
    // March.
    const QDate fecha(anio, mes, dia);
    if (!fecha.isValid()) return std::nullopt;
    QTime hora(0, 0);
    // Both patterns have capture 4 for the hour, so m may be either match here; missing seconds
    // read as 0.
    if (m.hasCaptured(4))
        hora = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
    // An hour over 23 or minutes over 59 make an invalid QTime, and then the whole text counts as
    // unreadable.
    if (!hora.isValid()) return std::nullopt;
    return rt::makeDate(fecha, hora);
}

// ---- Stored secrets ------------------------------------------------------------------------------

using ClaveSecreta = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Path set by FijaArchivoClave; while it is empty, ArchivoClave falls back to the environment and
// then the config folder.
QString& archivoClaveFijado()
{
    static QString ruta;
    return ruta;
}

void iniciaSodium()
{
    // sodium_init runs once per process; a failure is remembered, and every later call raises 75
    // again.
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw rt::RuntimeError(kErrorAccesoArchivo, QStringLiteral("No se pudo iniciar la biblioteca de cifrado"),
                               QStringLiteral("Utilidades"));
}

[[noreturn]] void errorClave(const QString& ruta, const QString& motivo)
{
    throw rt::RuntimeError(kErrorAccesoArchivo, QStringLiteral("Archivo de clave \"%1\": %2").arg(ruta, motivo),
                           QStringLiteral("Utilidades"));
}

// Writes a fresh key; false when another process created the file first.
bool creaArchivoClave(const QString& ruta)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    const QByteArray nombre = QFile::encodeName(ruta);
    // O_EXCL makes creation atomic: when two processes race here, one creates the file and the
    // other sees EEXIST, and both then read the same key. Mode 0600 passes the permission check in
    // leeArchivoClave.
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        errorClave(ruta, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ClaveSecreta clave{};
    crypto_secretbox_keygen(clave.data());
    const ssize_t escritos = ::write(fd, clave.data(), clave.size());
    // The key is wiped from memory as soon as it is written; the caller reads it back from the
    // file.
    sodium_memzero(clave.data(), clave.size());
    // After a short write or a failed fsync, the half-written file is removed so that no process
    // later reads a truncated key.
    const bool completo = escritos == static_cast<ssize_t>(clave.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!completo) {
        ::unlink(nombre.constData());
        errorClave(ruta, QStringLiteral("no se pudo escribir"));
    }
    return true;
}

ClaveSecreta leeArchivoClave(const QString& ruta)
{
    // Opened without waiting and read only as a regular file: the path comes from the environment,
    // and a pipe or a device there would hold every encryption. One byte past a key tells a longer file.
    rt::ArchivoLeido leido = rt::LeeInicioArchivoComun(ruta, crypto_secretbox_KEYBYTES + 1);
    // A missing file reports the text of ENOENT; any other read failure reports the reader's own
    // reason.
    if (!leido.existe) errorClave(ruta, QString::fromLocal8Bit(std::strerror(ENOENT)));
    if (!leido.datos) errorClave(ruta, leido.motivo);
    QByteArray& datos = *leido.datos;
    const auto olvida = [&] { sodium_memzero(datos.data(), static_cast<size_t>(datos.size())); };
    // As ssh does with its keys: a key that others can read is refused, since whoever reads it can
    // decrypt every stored password.
    if ((leido.modo & 077) != 0) {
        olvida();
        // The mode is printed as four octal digits padded with zeros: 0100644 gives 0644 & 077 =
        // 044, so the file is refused and shows as '0644'.
        errorClave(ruta, QStringLiteral("los permisos %1 lo dejan leer por otros usuarios; debe leerlo sólo su dueño "
                                        "(chmod 600)")
                             .arg(leido.modo & 0777, 4, 8, QLatin1Char('0')));
    }
    // One byte past a key was requested, so a longer file arrives with KEYBYTES+1 bytes and fails
    // here, as a shorter one does.
    if (datos.size() != static_cast<qsizetype>(crypto_secretbox_KEYBYTES)) {
        olvida();
        errorClave(ruta, QStringLiteral("no contiene una clave válida"));
    }
    ClaveSecreta clave{};
    std::copy(datos.cbegin(), datos.cend(), clave.begin());
    olvida();
    return clave;
}

// The key of the current key file, read (or created) once per path.
const ClaveSecreta& claveSecreta()
{
    struct Cache {
        QString ruta;
        ClaveSecreta clave{};
        bool cargada = false;
        ~Cache() { sodium_memzero(clave.data(), clave.size()); }
    };
    // The cache is keyed by path, so FijaArchivoClave or a changed environment variable makes the
    // next call load the other key; the destructor wipes the key at exit.
    static Cache cache;
    iniciaSodium();
    const QString ruta = Utilidades::ArchivoClave();
    if (cache.cargada && cache.ruta == ruta) return cache.clave;
    // A missing file is created first; if another process wins the race, creaArchivoClave returns
    // false and the read below picks up that process's key.
    if (!QFileInfo::exists(ruta)) creaArchivoClave(ruta);
    cache.clave = leeArchivoClave(ruta);
    cache.ruta = ruta;
    cache.cargada = true;
    return cache.clave;
}

std::optional<QString> descifra(const QString& almacenado)
{
    const QString t = almacenado.trimmed();
    if (!t.startsWith(kPrefijoCifrado)) return std::nullopt;
    // Decoding is strict: any character outside base64url aborts it, so a damaged text gives
    // nullopt instead of partial bytes.
    const auto decodificado = QByteArray::fromBase64Encoding(
        t.mid(kPrefijoCifrado.size()).toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado) return std::nullopt;
    const QByteArray& datos = decodificado.decoded;
    constexpr auto minimo = static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Data shorter than nonce plus tag cannot be a stored form; this check also keeps the
    // clear-text length below from going negative.
    if (datos.size() < minimo) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(datos.constData());
    const auto* cifrado = nonce + crypto_secretbox_NONCEBYTES;
    const auto largoCifrado = static_cast<unsigned long long>(datos.size()) - crypto_secretbox_NONCEBYTES;
    QByteArray claro(static_cast<qsizetype>(largoCifrado - crypto_secretbox_MACBYTES), Qt::Uninitialized);
    // The decoded bytes are the nonce, then tag and cipher as secretbox_easy wrote them; open_easy
    // fails unless the tag verifies under this machine's key, so a tampered form or another key
    // gives nullopt.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(claro.data()), cifrado, largoCifrado, nonce,
                                   claveSecreta().data()) != 0)
        return std::nullopt;
    QString resultado = QString::fromUtf8(claro);
    // The clear bytes are wiped once they have been copied into the QString.
    sodium_memzero(claro.data(), static_cast<size_t>(claro.size()));
    return resultado;
}

bool iguales(const QByteArray& a, const QByteArray& b)
{
    // sodium_memcmp takes the same time wherever the bytes differ; the sizes are compared first
    // because it needs equal lengths.
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

// Records whether this code pushed an override cursor, so IndicaProceso pushes at most one and
// restores only its own.
bool& cursorOcupado()
{
    static bool ocupado = false;
    return ocupado;
}

}  // namespace

// ---- Field values --------------------------------------------------------------------------------

rt::Variant Utilidades::ObtieneValorCampo(const rt::Variant& campo) const
{
    if (campo.isNull() || campo.isEmpty()) return rt::Variant(QString());
    return campo;
}

QString Utilidades::ObtieneTextoCampo(const rt::Variant& campo) const
{
    return campo.isNull() || campo.isEmpty() ? QString() : campo.toString();
}

namespace {
// A text of blanks counts as empty too, so ObtieneNumeroCampo on '  ' gives 0 instead of raising
// the conversion error.
bool leeComoCero(const rt::Variant& campo)
{
    if (campo.isNull() || campo.isEmpty()) return true;
    const QString* texto = campo.stringIf();
    return texto && texto->trimmed().isEmpty();
}
}  // namespace

double Utilidades::ObtieneNumeroCampo(const rt::Variant& campo) const
{
    return leeComoCero(campo) ? 0.0 : campo.toDouble();
}

rt::Currency Utilidades::ObtieneMonedaCampo(const rt::Variant& campo) const
{
    return leeComoCero(campo) ? rt::Currency{} : campo.toCurrency();
}

bool Utilidades::ObtieneBooleanoCampo(const rt::Variant& campo) const
{
    return leeComoCero(campo) ? false : campo.toBool();
}

// ---- Codes and numbers ---------------------------------------------------------------------------

QString Utilidades::FormateaCodigo(const QString& codigo, int ancho) const
{
    const QString recortado = codigo.trimmed();
    // Any non-digit, a sign or a decimal point included, makes the code non-numeric, and it comes
    // back only trimmed.
    const bool numerico = !recortado.isEmpty() && std::all_of(recortado.cbegin(), recortado.cend(), esDigito);
    if (!numerico) return recortado;
    // The default width is the untrimmed length: ' 12 ' with no width becomes '  12', four
    // characters.
    const qsizetype largo = ancho > 0 ? ancho : codigo.size();
    return recortado.rightJustified(largo, QLatin1Char(' '));  // never cuts a longer code
}

rt::Currency Utilidades::ConvierteAMoneda(const QString& texto) const
{
    if (const auto e = leeEnteroSimple(texto))
        return rt::Currency::fromRaw((e->negativo ? -e->valor : e->valor) * 10000);
    const rt::NumberText n = leeNumeroRegional(texto);
    if (!n.ok()) return {};
    try {
        // A written exponent ('1e3') is read through a double and refused when not finite; other
        // texts take NumberText's own amount. Either way, a RuntimeError for an out-of-range value
        // gives zero.
        if (n.exponent) {
            const double valor = n.value();
            return std::isfinite(valor) ? rt::Currency::fromDouble(valor) : rt::Currency{};
        }
        return n.amount();
    } catch (const rt::RuntimeError&) {  // out of the currency range
        return {};
    }
}

double Utilidades::ConvierteADoble(const QString& texto) const { return leeDoble(texto).value_or(0.0); }

long Utilidades::ConvierteAEntero(const QString& texto) const
{
    const auto valor = leeDoble(texto);
    if (!valor) return 0;
    // For example, 2.5 rounds to 2 and 3.5 to 4; a value outside the int32 range gives 0, not the
    // nearest limit.
    const double redondeado = std::nearbyint(*valor);  // default rounding: half to even
    if (redondeado < std::numeric_limits<std::int32_t>::min() || redondeado > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<long>(redondeado);
}

// ---- Text ----------------------------------------------------------------------------------------

QString Utilidades::RellenaTexto(const QString& texto, int ancho) const
{
    if (ancho <= 0) return {};
    // With truncate set, longer text is cut, so the result is always exactly ancho characters.
    return texto.leftJustified(ancho, QLatin1Char(' '), true);
}

QString Utilidades::CortaTexto(const QString& texto, int n) const { return n <= 0 ? QString() : texto.left(n); }

QString Utilidades::QuitaCaracteres(const QString& texto, const QString& c1, const QString& c2, const QString& c3) const
{
    QString resultado = texto;
    // The removals run in order on the already reduced text, so removing c1 can join pieces that
    // then match c2.
    for (const QString* quitar : {&c1, &c2, &c3})
        if (!quitar->isEmpty()) resultado.remove(*quitar, Qt::CaseSensitive);
    return resultado;
}

QString Utilidades::ReemplazaTexto(const QString& texto, const QString& buscado, const QString& nuevo) const
{
    // A plain search from left to right, each match taken whole and the search going on after it:
    // no matcher is built per call, and a text without the searched one comes back uncopied.
    if (buscado.isEmpty()) return texto;
    qsizetype pos = texto.indexOf(buscado);
    if (pos < 0) return texto;
    // One character for one: QString::replace works on a copy without the piece-by-piece rebuild
    // below.
    if (buscado.size() == 1 && nuevo.size() == 1) {
        QString resultado = texto;
        return resultado.replace(buscado.front(), nuevo.front());
    }
    QString resultado;
    // The reserve leaves room for four growing matches; more matches simply make the string grow
    // again.
    resultado.reserve(texto.size() + std::max<qsizetype>(0, nuevo.size() - buscado.size()) * 4);
    qsizetype desde = 0;
    // The search resumes after each match, so replacing 'aa' with 'b' in 'aaa' gives 'ba'.
    for (; pos >= 0; pos = texto.indexOf(buscado, desde)) {
        resultado += QStringView(texto).mid(desde, pos - desde);
        resultado += nuevo;
        desde = pos + buscado.size();
    }
    resultado += QStringView(texto).mid(desde);
    return resultado;
}

QString Utilidades::ReemplazaPalabra(const QString& texto, const QString& buscado, const QString& nuevo) const
{
    if (buscado.isEmpty()) return texto;
    const auto esDeNombre = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    QString resultado;
    qsizetype desde = 0;
    for (qsizetype pos = texto.indexOf(buscado, 0, Qt::CaseInsensitive); pos >= 0;
         pos = texto.indexOf(buscado, pos + 1, Qt::CaseInsensitive)) {
        const qsizetype fin = pos + buscado.size();
        // For example, replacing 'id' in 'id_x + ID' changes only 'ID', because the '_' after the
        // first 'id' joins it to a name.
        const bool solo = (pos == 0 || !esDeNombre(texto[pos - 1])) && (fin == texto.size() || !esDeNombre(texto[fin]));
        if (!solo || pos < desde) continue;
        resultado += QStringView(texto).mid(desde, pos - desde);
        resultado += nuevo;
        desde = fin;
    }
    resultado += QStringView(texto).mid(desde);
    return resultado;
}

QString Utilidades::QuitaEspacios(const QString& texto) const
{
    QString resultado = texto;
    // Only the ordinary blank is removed; tabs and other whitespace stay.
    return resultado.remove(QLatin1Char(' '));
}

QString Utilidades::LimpiaTextoFijo(const rt::Variant& valor) const
{
    if (valor.isNull() || valor.isEmpty()) return {};
    QString texto = valor.toString();
    // NUL fill becomes blanks, so trimmed() removes it together with the trailing blanks.
    texto.replace(QChar(u'\0'), QLatin1Char(' '));
    return texto.trimmed();
}

int Utilidades::CuentaPalabras(const QString& texto) const
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    // Thanks to SkipEmptyParts, leading or trailing whitespace adds no words, and an empty text
    // gives 0.
    return static_cast<int>(texto.split(blancos, Qt::SkipEmptyParts).size());
}

bool Utilidades::EstaEnLista(const QString& valor, const QStringList& lista) const
{
    return lista.contains(valor, Qt::CaseSensitive);
}

// ---- Paths and dates -----------------------------------------------------------------------------

QString Utilidades::AgregaBarraRuta(const QString& carpeta) const
{
    if (carpeta.isEmpty()) return carpeta;  // stays relative to the working folder, never the file system's root
    QString resultado = carpeta;
    // Every trailing '/' or '\' is removed, keeping at least one character: 'C:\x\\' becomes
    // 'C:\x/', and a folder made only of separators ends as '/'.
    while (resultado.size() > 1 && (resultado.endsWith(QLatin1Char('/')) || resultado.endsWith(QLatin1Char('\\'))))
        resultado.chop(1);
    if (resultado == QLatin1String("/") || resultado == QLatin1String("\\")) return QStringLiteral("/");
    return resultado + QLatin1Char('/');
}

void Utilidades::DescomponeRuta(const QString& ruta, QString& carpeta, QString& nombreArchivo, QString& extension,
                                QString& nombreSinExtension) const
{
    // Both separators count; with neither, barra is -1, so the folder is empty and the whole path
    // is the file name.
    const qsizetype barra = std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    carpeta = ruta.left(barra + 1);
    nombreArchivo = ruta.mid(barra + 1);
    const qsizetype punto = nombreArchivo.lastIndexOf(QLatin1Char('.'));
    // punto > 0 keeps a leading dot as part of the name: '.bashrc' has no extension, while
    // 'a.tar.gz' gives 'gz' and 'a.tar'.
    if (punto > 0) {
        extension = nombreArchivo.mid(punto + 1);
        nombreSinExtension = nombreArchivo.left(punto);
    } else {
        extension.clear();
        nombreSinExtension = nombreArchivo;
    }
}

QString Utilidades::FormateaFechaSQL(const QString& fecha) const
{
    const auto leida = leeFecha(fecha);
    // NULL is returned unquoted, so it enters SQL as the null literal.
    if (!leida) return QStringLiteral("NULL");
    // The time is always written, midnight when the text had none.
    return QLatin1Char('\'') + leida->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('\'');
}

// ---- Stored secrets ------------------------------------------------------------------------------

void Utilidades::FijaArchivoClave(const QString& ruta) { archivoClaveFijado() = ruta; }

QString Utilidades::ArchivoClave()
{
    // The fixed path wins over the environment, which wins over the config folder; all three are
    // read on every call, so a change takes effect at the next key use.
    if (!archivoClaveFijado().isEmpty()) return archivoClaveFijado();
    const QString entorno = qEnvironmentVariable("IMPUTACIONES_KEYFILE");
    if (!entorno.isEmpty()) return entorno;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/imputaciones/clave.key");
}

QString Utilidades::Encripta(const QString& texto) const
{
    const ClaveSecreta& clave = claveSecreta();
    QByteArray claro = texto.toUtf8();
    // The output is the nonce, then the MAC and cipher text that crypto_secretbox_easy writes
    // right after it; descifra splits the decoded bytes the same way.
    QByteArray salida(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + claro.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(salida.data());
    // A fresh random nonce on each call makes two encryptions of the same text differ.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(claro.constData()),
                          static_cast<unsigned long long>(claro.size()), nonce, clave.data());
    sodium_memzero(claro.data(), static_cast<size_t>(claro.size()));
    return kPrefijoCifrado +
           QString::fromLatin1(salida.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString Utilidades::Desencripta(const QString& almacenado) const { return descifra(almacenado).value_or(QString()); }

QString Utilidades::HashClave(const QString& clave) const
{
    iniciaSodium();
    // The text is lower-cased before hashing, and VerificaClave lower-cases the typed text the
    // same way so the two can match.
    QByteArray texto = clave.toLower().toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    const int resultado =
        crypto_pwhash_str(hash.data(), texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
    // crypto_pwhash_str fails when it cannot get its memory, and that failure is reported as error
    // 7.
    if (resultado != 0)
        throw rt::RuntimeError(kErrorSinMemoria, QStringLiteral("Memoria insuficiente"), QStringLiteral("HashClave"));
    return QString::fromLatin1(hash.data());
}

bool Utilidades::VerificaClave(const QString& almacenada, const QString& tecleada) const
{
    iniciaSodium();
    const QString guardada = almacenada.trimmed();
    // Hash strings from crypto_pwhash_str begin with the '$argon2' prefix; any other text is tried
    // as a stored form.
    if (guardada.startsWith(QLatin1String("$argon2"))) {
        const QByteArray hash = guardada.toLatin1();
        QByteArray texto = tecleada.toLower().toUtf8();
        const bool ok = crypto_pwhash_str_verify(hash.constData(), texto.constData(),
                                                 static_cast<unsigned long long>(texto.size())) == 0;
        sodium_memzero(texto.data(), static_cast<size_t>(texto.size()));
        return ok;
    }
    const auto clara = descifra(guardada);
    if (!clara) return false;
    // Both sides are lower-cased, so an encrypted 'Clave' accepts 'CLAVE'.
    return iguales(clara->toLower().toUtf8(), tecleada.toLower().toUtf8());
}

// ---- Dialogs and windows -------------------------------------------------------------------------

int Utilidades::InformaError(const rt::RuntimeError& error, int botones, const QString& rutina) const
{
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Number) +
                            QStringLiteral(") ") + error.Description;
    // When no routine is given, the title falls back to the error's own source.
    const QString titulo = rutina.isEmpty() ? error.Source : rutina;
    return ui::MsgBox(mensaje, botones, titulo);
}

namespace {

// Centres a window over its owner's window, or over its screen when it has none in sight. A window not
// yet shown has no frame: it is placed as it will stand in a frame like its owner's, which the window
// manager puts around it where it is placed.
void Centra(QWidget& formulario)
{
    const QWidget* duenio = formulario.parentWidget() ? formulario.parentWidget()->window() : nullptr;
    // A hidden owner gives no useful position, so the window is centred on its own screen, or on
    // the primary one.
    if (!duenio || !duenio->isVisible()) {
        const QScreen* pantalla = formulario.screen() ? formulario.screen() : QGuiApplication::primaryScreen();
        if (!pantalla) return;
        QRect lugar = formulario.frameGeometry();
        lugar.moveCenter(pantalla->availableGeometry().center());
        formulario.move(lugar.topLeft());
        return;
    }
    // Equal sizes mean the window has no frame yet, so the owner's frame margins are borrowed to
    // size and offset it; the frame it gets later is then centred too.
    const bool sinMarco = formulario.frameGeometry().size() == formulario.size();
    const QRect marcoDuenio = duenio->frameGeometry();
    QRect lugar(QPoint(0, 0), sinMarco ? formulario.size() + (marcoDuenio.size() - duenio->size())
                                       : formulario.frameGeometry().size());
    lugar.moveCenter(marcoDuenio.center());
    // An unframed window is moved by the owner's offset from frame corner to client corner, so the
    // frame added around it lands where the centred rectangle is.
    formulario.move(sinMarco ? lugar.topLeft() + (duenio->geometry().topLeft() - marcoDuenio.topLeft())
                             : lugar.topLeft());
}

// A window prepared before it first shows is centred as it shows, when its layout and its contents
// have given it its size.
class CentraAlMostrar final : public QObject {
public:
    // Parented to the window, so it is destroyed with the window if the window never shows.
    explicit CentraAlMostrar(QWidget& formulario) : QObject(&formulario) { formulario.installEventFilter(this); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // Only the first Show centres the window: the filter removes itself, and deleteLater
        // defers its deletion until control returns to the event loop. Returning false lets the
        // window handle Show as usual.
        if (evento->type() == QEvent::Show && objeto == parent()) {
            objeto->removeEventFilter(this);
            Centra(*static_cast<QWidget*>(objeto));
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void Utilidades::InicializaFormulario(QWidget& formulario, bool /*opcion: no variant of the preparation uses it*/) const
{
    // Child widgets are left where their layout put them.
    if (!formulario.isWindow()) return;
    if (formulario.isVisible())
        Centra(formulario);
    else
        new CentraAlMostrar(formulario);
}

void Utilidades::PreparaConsulta(QWidget& /*formulario*/) const
{
    // A lookup window is modal: the user must be able to point in it even in the middle of a process.
    IndicaProceso(false);
}

void Utilidades::IndicaProceso(bool enProceso) const
{
    // Without a QGuiApplication there is no cursor to set, so the call does nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // The flag makes repeated true calls push only one override cursor, so a single false call
    // restores the cursor fully.
    if (enProceso && !cursorOcupado()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        cursorOcupado() = true;
    } else if (!enProceso && cursorOcupado()) {
        QGuiApplication::restoreOverrideCursor();
        cursorOcupado() = false;
    }
}

QString Utilidades::PideFecha() const
{
    const QString formato = rt::regional().shortDateFormat;
    const QString respuesta = ui::InputBox(QStringLiteral("Ingrese la fecha:"), QStringLiteral("Fecha"),
                                           QDate::currentDate().toString(formato));
    const auto fecha = leeFecha(respuesta);
    // An accepted date is written back in the short format, and any time typed with it is dropped.
    return fecha ? fecha->date().toString(formato) : QString();
}

bool Utilidades::EsArregloControles(const QObject* control) const
{
    // Any valid 'Index' property counts, whatever its value.
    return control && control->property("Index").isValid();
}

}  // namespace zz
