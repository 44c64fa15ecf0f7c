/*
 * Implements the session's value formats and small helpers. FmtMoneda turns a decimals code into a
 * count and converts the value to a Currency. It then writes it with its own integer rounding and
 * digit layout, using the regional separators. Two thread-local caches spare it from re-reading
 * the configured decimals and the locale's currency digits on every call. The hour helpers convert
 * between hour texts and minutes, and FechaServidor asks the main database for its clock, with the
 * local clock as fallback. CopiaArchivo reads a size-bounded source whole before it truncates the
 * target.
 */
#include "Formatos.h"

#include "Configuracion.h"
#include "SessionState.h"
#include "db/DB_Dll.h"
#include "platform/ArchivoComun.h"
#include "platform/Pasos.h"
#include "platform/Regional.h"
#include "platform/RuntimeError.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace sesion {
namespace {

// Upper limit on the padded width of FmtMoneda, whatever Ancho asks for.
constexpr int AnchoMaximoMoneda = 25;

// The user's currency digits, as the regional settings give them for amounts of money. Asking the
// locale writes a sample amount, so the answer is kept for as long as the locale stays the same.
int DigitosMonedaRegionales()
{
    const QLocale& local = rt::regional().locale;
    // One cache per thread, so concurrent callers need no lock.
    thread_local std::optional<std::pair<QLocale, int>> leidos;
    // The cache key is the whole QLocale, so any change of the regional settings forces a new
    // sample.
    if (leidos && leidos->first == local) return leidos->second;
    // The digits after the last decimal point of the sample are counted: for a locale writing
    // "X1.00" this gives 2. A sample without the locale's decimal point gives 0.
    const QString muestra = local.toCurrencyString(1.0, QStringLiteral("X"));
    const qsizetype separador = muestra.lastIndexOf(local.decimalPoint());
    int digitos = 0;
    if (separador >= 0)
        for (qsizetype i = separador + 1; i < muestra.size() && muestra[i].isDigit(); ++i) ++digitos;
    leidos.emplace(local, digitos);
    return digitos;
}

// The configured decimals, read again only when the setting's text changes.
int DecimalesConfigurados()
{
    const QString& texto = session().gCantidadDecimales;
    thread_local std::optional<std::pair<QString, int>> leidos;
    if (leidos && leidos->first == texto) return leidos->second;
    // "2.5" rounds half to even to 2. Non-numeric text gives 0, which FmtMoneda then replaces with
    // the regional digits.
    const int decimales = static_cast<int>(std::nearbyint(rt::Val(texto)));
    leidos.emplace(texto, decimales);
    return decimales;
}

// Rounds a currency amount to `decimales` places (0 to 4), halves to the even neighbour.
std::int64_t RedondeaDiezMilesimos(std::int64_t raw, int decimales)
{
    if (decimales >= 4) return raw;
    std::int64_t paso = 1;
    for (int i = decimales; i < 4; ++i) paso *= 10;
    const std::int64_t cociente = raw / paso;
    const std::int64_t resto = raw % paso;
    const std::int64_t doble = 2 * std::llabs(resto);
    std::int64_t redondeado = cociente;
    // With decimales 2, paso is 100. Raw 12350 has resto 50, so doble equals paso; cociente 123 is
    // odd, and the result becomes 12400. Raw 12250 stays 12200. Division truncates toward zero, so
    // the sign of raw sets the direction of the step.
    if (doble > paso || (doble == paso && cociente % 2 != 0)) redondeado += raw < 0 ? -1 : 1;
    return redondeado * paso;
}

// The amount as the money mask writes it: at least one whole digit, `decimales` decimals.
QString TextoImporte(rt::Currency importe, int decimales, bool miles)
{
    const rt::Regional& regional = rt::regional();
    const std::int64_t raw = RedondeaDiezMilesimos(importe.raw(), decimales);
    // Negating through the unsigned type keeps the most negative raw value in range.
    const std::uint64_t absoluto = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const auto escala = static_cast<std::uint64_t>(rt::Currency::Scale);

    std::array<char, 24> digitos{};
    // to_chars writes the whole units without leading zeros and "0" below one unit. 24 characters
    // hold any 64-bit value.
    const auto largo = static_cast<qsizetype>(
        std::to_chars(digitos.data(), digitos.data() + digitos.size(), absoluto / escala).ptr - digitos.data());
    QString texto;
    texto.reserve(2 + largo + largo / 3 + std::max(decimales, 0));
    if (raw < 0) texto += QLatin1Char('-');
    for (qsizetype i = 0; i < largo; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // 1234567 gives 1,234,567 when the group separator is ",".
        if (miles && i > 0 && (largo - i) % 3 == 0) texto += regional.groupSeparator;
        texto += QLatin1Char(digitos[static_cast<std::size_t>(i)]);
    }
    if (decimales > 0) {
        texto += regional.decimalSeparator;
        // The ten-thousandths as four digits, then zeros past the fourth decimal.
        const auto fraccion = static_cast<int>(absoluto % escala);
        const std::array<char, 4> cuatro{
            static_cast<char>('0' + fraccion / 1000), static_cast<char>('0' + fraccion / 100 % 10),
            static_cast<char>('0' + fraccion / 10 % 10), static_cast<char>('0' + fraccion % 10)};
        // A fraction of 500 gives the digits 0,5,0,0. With 6 decimals the decimal part reads
        // 050000.
        for (int i = 0; i < decimales; ++i) texto += QLatin1Char(i < 4 ? cuatro[static_cast<std::size_t>(i)] : '0');
    }
    return texto;
}

// The largest file CopiaArchivo copies; it is read whole before the target is written.
constexpr qint64 kMaximoCopia = 256LL * 1024 * 1024;

bool EsElMismoArchivo(const QString& a, const QString& b)
{
    // The canonical path is empty for a file that does not exist, so a missing first file never
    // counts as the same.
    const QString canonicoA = QFileInfo(a).canonicalFilePath();
    return !canonicoA.isEmpty() && canonicoA == QFileInfo(b).canonicalFilePath();
}

QDateTime AlSegundo(const QDateTime& momento)
{
    const QTime hora = momento.time();
    // Keeps the date and the hour, minute and second, dropping the milliseconds.
    return rt::makeDate(momento.date(), QTime(hora.hour(), hora.minute(), hora.second()));
}

bool EsFechaOHora(const QString& texto)
{
    if (rt::Trim(texto).isEmpty()) return false;
    // A text counts as a date or hour exactly when its conversion to a date does not raise.
    try {
        (void)rt::Variant(texto).toDate();
        return true;
    } catch (const rt::RuntimeError&) {
        return false;
    }
}

}  // namespace

QString FmtMoneda(const rt::Variant& Valor, int Decimales, bool Miles, int Ancho)
{
    // -3 skips every conversion, even for values that are not numbers.
    if (Decimales == -3) return Valor.toString();

    // The codes resolve in order. -1 reads the configured count, whose 0 then falls through to the
    // regional digits, and -2 means none. A configured "-2" gives 0 decimals, while a configured
    // "-5" raises.
    int decimales = Decimales == -1 ? DecimalesConfigurados() : Decimales;
    if (decimales == 0) decimales = DigitosMonedaRegionales();
    if (decimales == -2) decimales = 0;
    if (decimales < 0)
        throw rt::RuntimeError(rt::err::InvalidProcedureCall, QStringLiteral("Llamada a procedimiento no válida"),
                               QStringLiteral("FmtMoneda"));

    // An amount already held as money is formatted as it is: reading its text back gives the same value.
    const rt::Currency importe = Valor.kind() == rt::Variant::Kind::Currency
                                     ? Valor.toCurrency()
                                     : zz::gUtil().ConvierteAMoneda(Valor.toString());
    QString resultado = TextoImporte(importe, decimales, Miles);
    if (Ancho > 0) resultado = zz::gUtil().RellenaTexto(resultado, std::min(Ancho, AnchoMaximoMoneda));
    return resultado;
}

bool ValorBooleano(const QString& Texto, bool PorDefectoVerdadero)
{
    // Only an empty text becomes "0" and blanks are not trimmed. " SI" therefore matches neither
    // list: it reads false by default and true with PorDefectoVerdadero.
    const QString texto = Texto.isEmpty() ? QStringLiteral("0") : rt::UCase(Texto);
    const auto esUna = [&texto](std::initializer_list<const char*> palabras) {
        for (const char* palabra : palabras)
            if (texto == QLatin1String(palabra)) return true;
        return false;
    };
    if (PorDefectoVerdadero) return !esUna({"FALSE", "FALSO", "0", "NO", "N"});
    return esUna({"TRUE", "VERDADERO", "-1", "1", "SI", "S"});
}

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }

double HoraAMinutos(const QString& Hora, const QString& Horas, const QString& Minutos, bool SoloTexto)
{
    const auto deTexto = [](const QString& hora) {
        const qsizetype dosPuntos = hora.indexOf(QLatin1Char(':'));
        // Without a colon the text is hours: "1.5" gives 90. With one, "2:30" gives 150.
        if (dosPuntos < 0) return rt::Val(hora) * 60;
        return rt::Val(hora.left(dosPuntos)) * 60 + rt::Val(hora.mid(dosPuntos + 1));
    };
    if (SoloTexto) return deTexto(Hora);
    // A text the date conversion accepts is read as a time of day; its seconds are dropped.
    if (EsFechaOHora(Hora)) {
        const QTime hora = rt::Variant(Hora).toDate().time();
        return hora.hour() * 60.0 + hora.minute();
    }
    if (rt::Trim(Hora).isEmpty()) {
        const double horas = rt::Val(Horas);
        const double minutos = rt::Val(Minutos);
        // When neither part is above zero, or either is non-numeric, the result is 0. Otherwise
        // the parts add even when one is negative: "2" and "-30" give 90.
        if (!(horas > 0) && !(minutos > 0)) return 0;
        return horas * 60 + minutos;
    }
    return deTexto(Hora);
}

QString MinutosAHoraConSeparador(double Minutos, long& Horas, long& MinutosResto, const QString& Separador)
{
    const QString separador = rt::Trim(Separador).isEmpty() ? QStringLiteral(":") : Separador;
    // 150 minutes format as "2.50", and a comma written by the format is turned into a point.
    if (separador == QLatin1String(".")) {
        const QString horas = rt::Format(rt::Variant(Minutos / 60), QStringLiteral("#####.00"));
        return zz::gUtil().ReemplazaTexto(horas, QStringLiteral(","), QStringLiteral("."));
    }
    // Rounds to whole minutes first, halves to even: 90.5 gives 90, which is 1 hour and 30. Each
    // part has at least two digits, so the result reads "01:30".
    const long total = static_cast<long>(std::nearbyint(Minutos));
    Horas = total / 60;
    MinutosResto = total % 60;
    return rt::Format(rt::Variant(Horas), QStringLiteral("#####00")) + separador +
           rt::Format(rt::Variant(MinutosResto), QStringLiteral("#####00"));
}

QString MinutosAHora(double Minutos, long& Horas, long& MinutosResto, bool DosPuntos)
{
    const QString separador =
        DosPuntos ? QStringLiteral(":") : Cfg(QStringLiteral("SeparadorHora"), QStringLiteral("DATOS"));
    return MinutosAHoraConSeparador(Minutos, Horas, MinutosResto, separador);
}

QDateTime FechaServidor()
{
    // The local time, to the second, is the result unless the query gives a row.
    QDateTime resultado = AlSegundo(QDateTime::currentDateTime());
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    // A failing step is ignored and the next one still runs, so an opened recordset reaches the
    // close step.
    rt::pasos::ejecutaIgnorando({
        [&] { base.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs); },
        [&] {
            if (!rs.Eof()) {
                // To the second, as the server's date is shown and compared.
                resultado = AlSegundo(rs[QStringLiteral("fecha")].toDate());
            } else if (session().gUtilizarFechaDia) {
                // Taken as the conversion gives it, not cut to the second.
                resultado = rt::Variant(Cfg(QStringLiteral("FECHAOPERHASTA"), QStringLiteral("DATOS"))).toDate();
            }
        },
        [&] {
            if (rs.isOpen()) base.CierraRecordset(rs);
        },
    });
    return resultado;
}

// Milliseconds since midnight as seconds: 01:00:00.250 gives 3600.25.
float Timer() { return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0F; }

float TiempoTranscurrido(float Inicio) { return TiempoTranscurrido(Inicio, Timer()); }

float TiempoTranscurrido(float Inicio, float Ahora)
{
    constexpr float SegundosDelDia = 86400.0F;
    const float diferencia = Ahora - Inicio;
    // The test works in both directions, so a tiny negative difference gives 0 instead of almost a
    // whole day.
    if (std::fabs(diferencia) < 0.01F) return 0.0F;
    // A negative difference means midnight has passed: a start of 86390 and a now of 10 give 20.
    return diferencia < 0 ? diferencia + SegundosDelDia : diferencia;
}

void LogDiagnostico(const QString& /*Paso*/, float /*Inicio*/, const QString& /*Detalle*/) {}

bool CopiaArchivo(const QString& Origen, const QString& Destino)
{
    if (!ExisteArchivoSinComillas(Origen)) return false;
    // Opening the target for output would empty the source before it is read.
    if (EsElMismoArchivo(Origen, Destino)) return true;

    // Only a regular file of a bounded size is copied: a pipe would hold the caller and a device
    // would fill the target without end.
    const rt::ArchivoLeido origen = rt::LeeArchivoComun(Origen, kMaximoCopia);
    // datos is empty when the source is refused. The target is opened only after this check, so a
    // refused source leaves it untouched.
    if (!origen.datos) return false;
    QFile destino(Destino);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // True only when the count written equals the source size and the flush succeeds.
    return destino.write(*origen.datos) == origen.datos->size() && destino.flush();
}

long BuscaItemSerieLote(const QString& Texto)
{
    const auto& items = session().gItemsSerieLote;
    // A null list raises, while an empty list gives -1.
    if (!items)
        throw rt::RuntimeError(rt::err::SubscriptOutOfRange, QStringLiteral("Subíndice fuera del intervalo"),
                               QStringLiteral("BuscaItemSerieLote"));
    const QString buscado = rt::Trim(Texto);
    for (std::size_t i = 0; i < items->size(); ++i) {
        const QString item =
            rt::Trim(zz::gUtil().QuitaCaracteres((*items)[i].Item, QString(rt::Chr(255)), QString(QChar(0))));
        // The first match's index is returned, so a duplicate later in the list is never found.
        if (item.compare(buscado, Qt::CaseInsensitive) == 0) return static_cast<long>(i);
    }
    return -1;
}

QString LimpiaItemSerieLote(const rt::Variant& Texto)
{
    return rt::Trim(
        zz::gUtil().QuitaCaracteres(Texto.toString(), QString(QChar(0)), QString(rt::Chr(255)), QStringLiteral("\n")));
}

}  // namespace sesion
