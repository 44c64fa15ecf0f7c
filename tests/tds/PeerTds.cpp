#include "PeerTds.h"

#include "platform/RuntimeError.h"
#include "platform/Variant.h"
#include "platform/Windows1252.h"
#include "platform/data/AdoTypes.h"
#include "platform/data/Connection.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/Provider.h"
#include "platform/data/Recordset.h"
#include "platform/data/sqlite/SqliteDatabase.h"
#include "platform/data/sqlite/TsqlTranslator.h"

#include <QHostAddress>
#include <QLocale>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace tdstest {

namespace {

// "EXEC name @a = 'text', @b = 12, @c = NULL": a stored procedure the server has, answered by the
// embedded database's own procedures.
struct Llamada {
    QString nombre;
    std::vector<ado::ProcedureArgument> argumentos;
};

std::optional<Llamada> llamadaAProcedimiento(const QString& texto)
{
    static const QRegularExpression exec(QStringLiteral("^EXEC(?:UTE)?\\s+([A-Za-z_][A-Za-z0-9_.]*)\\s*(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression argumento(
        QStringLiteral("\\G\\s*(@[A-Za-z0-9_]+)\\s*=\\s*(?:'((?:[^']|'')*)'|(NULL)|(-?[0-9]+))\\s*(?:,|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = exec.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    Llamada llamada{m.captured(1), {}};
    const QString resto = m.captured(2).trimmed();
    qsizetype desde = 0;
    while (desde < resto.size()) {
        const QRegularExpressionMatch a = argumento.match(resto, desde);
        if (!a.hasMatch()) return std::nullopt;
        rt::Variant valor = rt::Null;
        if (a.capturedStart(2) >= 0)
            valor = a.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (a.capturedStart(4) >= 0)
            valor = a.captured(4).toLongLong();
        llamada.argumentos.push_back({a.captured(1), ado::adVarChar, 0, valor});
        desde = a.capturedEnd(0);
    }
    return llamada;
}

// Packet types and tokens of the protocol.
constexpr quint8 kPaqueteLote = 0x01;
constexpr quint8 kPaqueteRpc = 0x03;
constexpr quint8 kPaqueteRespuesta = 0x04;
constexpr quint8 kPaqueteAtencion = 0x06;
constexpr quint8 kPaqueteTransaccion = 0x0E;
constexpr quint8 kPaqueteLogin = 0x10;
constexpr quint8 kPaquetePrelogin = 0x12;
constexpr quint8 kFinDeMensaje = 0x01;

constexpr quint8 kTokenColumnas = 0x81;
constexpr quint8 kTokenError = 0xAA;
constexpr quint8 kTokenInfo = 0xAB;
constexpr quint8 kTokenLoginAck = 0xAD;
constexpr quint8 kTokenFila = 0xD1;
constexpr quint8 kTokenEntorno = 0xE3;
constexpr quint8 kTokenDone = 0xFD;
constexpr quint8 kTokenDoneProc = 0xFE;
constexpr quint8 kTokenDoneEnProc = 0xFF;
constexpr quint8 kTokenEstadoDeRetorno = 0x79;
constexpr quint8 kTokenValorDeRetorno = 0xAC;

constexpr quint16 kDoneMas = 0x0001;
constexpr quint16 kDoneError = 0x0002;
constexpr quint16 kDoneCuenta = 0x0010;
constexpr quint16 kDoneAtencion = 0x0020;

// ENVCHANGE kinds of a transaction.
constexpr quint8 kEntornoComienzo = 8;
constexpr quint8 kEntornoConfirma = 9;
constexpr quint8 kEntornoDeshace = 10;

// Transaction manager requests.
constexpr quint16 kPedidoComienza = 5;
constexpr quint16 kPedidoConfirma = 7;
constexpr quint16 kPedidoDeshace = 8;

// Latin1_General_CI_AS, the collation of the text columns.
const QByteArray kCollation = QByteArray::fromHex("0904D00034");
constexpr int kTamanoPaquete = 4096;

class Escritor {
public:
    void u8(quint8 v) { datos.append(static_cast<char>(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        datos.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        datos.append(b, 4);
    }
    void u64(quint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        datos.append(b, 8);
    }
    void ucs2(const QString& s) { datos.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); }
    void bVarchar(const QString& s)
    {
        u8(static_cast<quint8>(s.size()));
        ucs2(s);
    }
    void usVarchar(const QString& s)
    {
        u16(static_cast<quint16>(s.size()));
        ucs2(s);
    }
    QByteArray datos;
};

QString leeUcs2(const QByteArray& datos, int desde, int caracteres)
{
    if (desde < 0 || caracteres < 0 || desde + caracteres * 2 > datos.size()) return {};
    return QString(reinterpret_cast<const QChar*>(datos.constData() + desde), caracteres);
}

quint16 leeU16(const QByteArray& d, int p) { return qFromLittleEndian<quint16>(d.constData() + p); }

// Passwords travel with each byte's nibbles swapped and XORed with 0xA5.
QString claveDelLogin(const QByteArray& datos, int desde, int caracteres)
{
    QByteArray bytes = datos.mid(desde, caracteres * 2);
    for (char& c : bytes) {
        const auto b = static_cast<quint8>(static_cast<quint8>(c) ^ 0xA5);
        c = static_cast<char>(static_cast<quint8>((b << 4) | (b >> 4)));
    }
    return leeUcs2(bytes, 0, caracteres);
}

void entorno(Escritor& e, quint8 tipo, const QString& nuevo, const QString& anterior)
{
    Escritor cuerpo;
    cuerpo.u8(tipo);
    cuerpo.bVarchar(nuevo);
    cuerpo.bVarchar(anterior);
    e.u8(kTokenEntorno);
    e.u16(static_cast<quint16>(cuerpo.datos.size()));
    e.datos += cuerpo.datos;
}

void done(Escritor& e, quint16 estado, quint64 filas, quint8 token = kTokenDone)
{
    e.u8(token);
    e.u16(estado);
    e.u16(0);
    e.u64(filas);
}

void mensaje(Escritor& e, quint8 token, long numero, quint8 clase, const QString& texto)
{
    Escritor cuerpo;
    cuerpo.u32(static_cast<quint32>(numero));
    cuerpo.u8(1);
    cuerpo.u8(clase);
    cuerpo.usVarchar(texto);
    cuerpo.bVarchar(QStringLiteral("PEER"));
    cuerpo.bVarchar(QString());
    cuerpo.u32(1);
    e.u8(token);
    e.u16(static_cast<quint16>(cuerpo.datos.size()));
    e.datos += cuerpo.datos;
}

// Every statement's DONE says more follows; the batch's last one is cleared (its status is the
// 12th byte from the end: token, status, command, row count).
void ultimoDone(Escritor& e)
{
    const qsizetype estado = e.datos.size() - 12;
    e.datos[estado] = static_cast<char>(static_cast<quint8>(e.datos[estado]) & ~kDoneMas);
}

void error(Escritor& e, long numero, quint8 clase, const QString& texto)
{
    mensaje(e, kTokenError, numero, clase, texto);
}
void informa(Escritor& e, long numero, const QString& texto) { mensaje(e, kTokenInfo, numero, 0, texto); }

// ---- Parameters of a remote procedure call -------------------------------------------------------

// One parameter as a call carries it: its name (lower case, without the @; drivers may leave the
// values of a prepared statement unnamed) and its value, both as the catalogue procedures read it
// (text and integers) and written as the T-SQL literal that stands for it in a statement.
struct ParametroRpc {
    QString nombre;
    rt::Variant valor;
    QString literal = QStringLiteral("NULL");
};

// Reads the little-endian fields of a message; a read past its end leaves `bien` false.
class Lector {
public:
    Lector(const QByteArray& datos, int desde) : d_(datos), p_(desde) {}
    bool bien() const { return bien_; }
    bool quedan() const { return bien_ && p_ < d_.size(); }
    QByteArray bytes(qint64 n)
    {
        if (!bien_ || n < 0 || p_ + n > d_.size()) {
            bien_ = false;
            return {};
        }
        const QByteArray trozo = d_.mid(p_, static_cast<qsizetype>(n));
        p_ += static_cast<int>(n);
        return trozo;
    }
    quint64 entero(int n)  // unsigned, n bytes
    {
        const QByteArray b = bytes(n);
        quint64 v = 0;
        for (qsizetype i = b.size() - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b[i]);
        return v;
    }

private:
    const QByteArray& d_;
    int p_;
    bool bien_ = true;
};

qint64 conSigno(quint64 v, int bytes)
{
    if (bytes >= 8) return static_cast<qint64>(v);
    const quint64 signo = quint64{1} << (bytes * 8 - 1);
    return static_cast<qint64>((v ^ signo) - signo);
}

// The indexed views of a server's script, taken as the server takes them by a file that has no
// indexed views: a view is bound to its tables without saying so (and counts its rows with COUNT, as
// the server has an indexed view count them with COUNT_BIG), its clustered index changes what
// the server reads it by but not what it reads (a batch of only that index runs nothing), and ALTER
// VIEW and CREATE OR ALTER VIEW replace the view by its new text. Comment lines before the statement
// are passed over.
QString VistasDelServidor(const QString& lote)
{
    static const QRegularExpression comentarios(QStringLiteral(R"(^(?:\s*--[^\n]*\n)*\s*)"));
    const qsizetype inicio = comentarios.match(lote).capturedLength();
    const QString sentencia = lote.mid(inicio);
    constexpr auto sinCaso = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression indice(
        QStringLiteral(R"(^CREATE\s+UNIQUE\s+CLUSTERED\s+INDEX\s+\w+\s+ON\s+[\w.]+\s*\([^)]*\)\s*;?\s*$)"), sinCaso);
    if (indice.match(sentencia).hasMatch()) return QString();
    static const QRegularExpression ligada(
        QStringLiteral(R"(^CREATE\s+(OR\s+ALTER\s+)?VIEW\s+([\w.]+)\s+WITH\s+SCHEMABINDING\s+AS\b)"), sinCaso);
    if (const QRegularExpressionMatch m = ligada.match(sentencia); m.hasMatch()) {
        static const QRegularExpression cuentaGrande(QStringLiteral(R"(\bCOUNT_BIG\s*\()"), sinCaso);
        const QString reemplaza =
            m.capturedLength(1) > 0 ? QStringLiteral("DROP VIEW IF EXISTS %1;\n").arg(m.captured(2)) : QString();
        return reemplaza + QStringLiteral("CREATE VIEW ") + m.captured(2) + QStringLiteral(" AS") +
               sentencia.mid(m.capturedEnd()).replace(cuentaGrande, QStringLiteral("COUNT("));
    }
    static const QRegularExpression altera(QStringLiteral(R"(^ALTER\s+VIEW\s+([\w.]+)\s+AS\b)"), sinCaso);
    if (const QRegularExpressionMatch m = altera.match(sentencia); m.hasMatch())
        return QStringLiteral("DROP VIEW ") + m.captured(1) + QStringLiteral(";\nCREATE VIEW ") + m.captured(1) +
               QStringLiteral(" AS") + sentencia.mid(m.capturedEnd());
    return lote;
}

QString textoLiteral(const QString& texto)
{
    QString doblado = texto;
    return QStringLiteral("N'") + doblado.replace(QLatin1Char('\''), QStringLiteral("''")) + u'\'';
}

QString fechaLiteral(const QDate& fecha, qint64 ms, bool conHora)
{
    QString texto = fecha.toString(QStringLiteral("yyyy-MM-dd"));
    if (conHora) {
        texto += QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))
                     .toString(ms % 1000 ? QStringLiteral("'T'HH:mm:ss.zzz") : QStringLiteral("'T'HH:mm:ss"));
    }
    return u'\'' + texto + u'\'';
}

// A parameter's type and value as the wire carries them, in the forms FreeTDS sends for the values
// the program binds: text (money travels as its exact text), integers, bit, float, date and
// datetime2. Any other type ends the reading (nullopt).
std::optional<ParametroRpc> leeParametro(Lector& l)
{
    ParametroRpc par;
    const auto largoNombre = static_cast<int>(l.entero(1));
    par.nombre = leeUcs2(l.bytes(largoNombre * 2), 0, largoNombre).mid(1).toLower();
    l.entero(1);  // status: by reference or not
    const auto tipo = static_cast<quint8>(l.entero(1));
    const bool unicode = (tipo & 0x40) != 0;
    const auto texto = [&](const QByteArray& b) {
        // Single-byte text comes in the code page of the server's collation.
        QString t = unicode ? leeUcs2(b, 0, static_cast<int>(b.size() / 2)) : rt::fromWindows1252(b);
        // Some drivers count a closing NUL into the value: the text ends there.
        if (const qsizetype fin = t.indexOf(QChar(0)); fin >= 0) t.truncate(fin);
        par.valor = rt::Variant(t);
        par.literal = textoLiteral(t);
    };
    switch (tipo) {
    case 0xE7:
    case 0xA7:
    case 0xEF:
    case 0xAF: {  // n/var/char: maximum length, collation, value
        const quint64 maximo = l.entero(2);
        l.bytes(5);
        if (maximo != 0xFFFF) {
            if (const quint64 bytes = l.entero(2); bytes != 0xFFFF) texto(l.bytes(static_cast<qint64>(bytes)));
            break;
        }
        if (l.entero(8) == ~quint64{0}) break;  // (max): chunks, each with its length, up to an empty one
        QByteArray todo;
        while (const quint64 trozo = l.entero(4)) {
            if (!l.bien()) break;
            todo += l.bytes(static_cast<qint64>(trozo));
        }
        texto(todo);
        break;
    }
    case 0x63:
    case 0x23: {  // ntext, text: maximum length, collation, value with a four-byte length
        l.entero(4);
        l.bytes(5);
        if (const quint64 bytes = l.entero(4); bytes != 0xFFFFFFFF) texto(l.bytes(static_cast<qint64>(bytes)));
        break;
    }
    case 0x26:
    case 0x68:
    case 0x6D: {  // intn, bitn, floatn
        l.entero(1);
        const auto bytes = static_cast<int>(l.entero(1));
        if (bytes == 0) break;
        const quint64 v = l.entero(bytes);
        if (tipo == 0x26) {
            const qint64 n = bytes == 1 ? static_cast<qint64>(v) : conSigno(v, bytes);
            par.valor = rt::Variant(static_cast<long long>(n));
            par.literal = QString::number(n);
        } else if (tipo == 0x68) {
            par.literal = v ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            double d = 0;
            if (bytes == 4) {
                float f = 0;
                const auto b32 = static_cast<quint32>(v);
                std::memcpy(&f, &b32, sizeof f);
                d = f;
            } else {
                std::memcpy(&d, &v, sizeof d);
            }
            par.literal = QString::number(d, 'g', QLocale::FloatingPointShortest);
        }
        break;
    }
    case 0x28:
    case 0x2A: {  // date; datetime2 (scale): time in units of the scale, then the date
        const int escala = tipo == 0x2A ? static_cast<int>(l.entero(1)) : 0;
        const auto bytes = static_cast<int>(l.entero(1));
        if (bytes == 0) break;
        quint64 unidades = tipo == 0x2A ? l.entero(bytes - 3) : 0;
        const QDate fecha = QDate(1, 1, 1).addDays(static_cast<qint64>(l.entero(3)));
        for (int i = escala; i > 3; --i) unidades /= 10;
        for (int i = escala; i < 3; ++i) unidades *= 10;
        par.literal = fechaLiteral(fecha, static_cast<qint64>(unidades), tipo == 0x2A);
        break;
    }
    default: return std::nullopt;
    }
    if (!l.bien()) return std::nullopt;
    return par;
}

// The statement's text with each "@name" that names a value (outside quotes, bracketed names and
// comments) replaced by the value's literal.
QString conValores(const QString& texto, const std::map<QString, QString>& literales)
{
    QString salida;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = texto[i];
        const auto hasta = [&](qsizetype fin) {
            const qsizetype j = fin < 0 ? n : fin;
            salida += texto.mid(i, j - i);
            i = j;
        };
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar cierre = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < n && texto[j] != cierre) ++j;  // a doubled quote reads as two quoted pieces
            hasta(j < n ? j + 1 : n);
        } else if (c == u'-' && i + 1 < n && texto[i + 1] == u'-') {
            hasta(texto.indexOf(u'\n', i));
        } else if (c == u'/' && i + 1 < n && texto[i + 1] == u'*') {
            const qsizetype fin = texto.indexOf(QStringLiteral("*/"), i + 2);
            hasta(fin < 0 ? n : fin + 2);
        } else if (c == u'@') {
            qsizetype j = i + 1;
            while (j < n && (texto[j].isLetterOrNumber() || texto[j] == u'_' || texto[j] == u'@')) ++j;
            const auto it = literales.find(texto.mid(i + 1, j - i - 1).toLower());
            if (it == literales.end()) {
                hasta(j);
            } else {
                salida += it->second;
                i = j;
            }
        } else {
            salida += c;
            ++i;
        }
    }
    return salida;
}

// ---- Result sets ---------------------------------------------------------------------------------

enum class TipoTds { Entero, EnteroLargo, Bit, Moneda, Decimal, FechaHora, Flotante, Texto, TextoAnsi };

// A result column as the wire describes it; `largo` is the declared size in characters of a text.
struct Columna {
    QString nombre;
    TipoTds tipo;
    long largo = 4000;
};

TipoTds tipoDe(long adoTipo)
{
    switch (adoTipo) {
    case ado::adInteger:
    case ado::adSmallInt:
    case ado::adTinyInt: return TipoTds::Entero;
    case ado::adBigInt: return TipoTds::EnteroLargo;
    case ado::adBoolean: return TipoTds::Bit;
    case ado::adCurrency: return TipoTds::Moneda;
    case ado::adNumeric:
    case ado::adDecimal: return TipoTds::Decimal;
    case ado::adDBTimeStamp:
    case ado::adDate: return TipoTds::FechaHora;
    case ado::adDouble:
    case ado::adSingle: return TipoTds::Flotante;
    default: return TipoTds::Texto;
    }
}

void metadatosColumnas(Escritor& e, const std::vector<Columna>& columnas)
{
    e.u8(kTokenColumnas);
    e.u16(static_cast<quint16>(columnas.size()));
    for (const auto& [nombre, tipo, largo] : columnas) {
        e.u32(0);       // user type
        e.u16(0x0009);  // nullable, updatable unknown
        switch (tipo) {
        case TipoTds::Entero:
            e.u8(0x26);
            e.u8(4);
            break;
        case TipoTds::EnteroLargo:
            e.u8(0x26);
            e.u8(8);
            break;
        case TipoTds::Bit:
            e.u8(0x68);
            e.u8(1);
            break;
        case TipoTds::Moneda:
            e.u8(0x6E);
            e.u8(8);
            break;
        case TipoTds::Decimal:
            e.u8(0x6A);
            e.u8(17);
            e.u8(38);
            e.u8(4);
            break;
        case TipoTds::FechaHora:
            e.u8(0x6F);
            e.u8(8);
            break;
        case TipoTds::Flotante:
            e.u8(0x6D);
            e.u8(8);
            break;
        case TipoTds::Texto:
            e.u8(0xE7);  // NVARCHAR(n): n in bytes
            e.u16(static_cast<quint16>(largo * 2));
            e.datos += kCollation;
            break;
        case TipoTds::TextoAnsi:
            e.u8(0xA7);  // VARCHAR(n)
            e.u16(static_cast<quint16>(largo));
            e.datos += kCollation;
            break;
        }
        e.bVarchar(nombre);
    }
}

void metadatos(Escritor& e, const std::vector<std::pair<QString, TipoTds>>& columnas)
{
    std::vector<Columna> descritas;
    for (const auto& [nombre, tipo] : columnas) descritas.push_back({nombre, tipo});
    metadatosColumnas(e, descritas);
}

// A value of the embedded database as the wire carries it for its column type.
void valor(Escritor& e, TipoTds tipo, const rt::Variant& v)
{
    const bool nulo = v.isNull() || v.isEmpty();
    if (tipo == TipoTds::TextoAnsi) {
        if (nulo) {
            e.u16(0xFFFF);
            return;
        }
        // The column's code page (the collation's, Windows-1252): what it lacks arrives as '?'.
        const QByteArray bytes = rt::toWindows1252(v.toString());
        e.u16(static_cast<quint16>(bytes.size()));
        e.datos += bytes;
        return;
    }
    if (tipo == TipoTds::Texto) {
        if (nulo) {
            e.u16(0xFFFF);
            return;
        }
        const QString s = v.toString();
        e.u16(static_cast<quint16>(s.size() * 2));
        e.ucs2(s);
        return;
    }
    if (nulo) {
        e.u8(0);
        return;
    }
    switch (tipo) {
    case TipoTds::Entero:
        e.u8(4);
        e.u32(static_cast<quint32>(v.toLong()));
        break;
    case TipoTds::EnteroLargo:
        e.u8(8);
        e.u64(static_cast<quint64>(v.toLong()));
        break;
    case TipoTds::Bit:
        e.u8(1);
        e.u8(v.toBool() ? 1 : 0);
        break;
    case TipoTds::Moneda: {
        // Ten-thousandths, high 32 bits first.
        const auto raw = static_cast<quint64>(v.toCurrency().raw());
        e.u8(8);
        e.u32(static_cast<quint32>(raw >> 32));
        e.u32(static_cast<quint32>(raw & 0xFFFFFFFFu));
        break;
    }
    case TipoTds::Decimal: {
        const std::int64_t raw = v.toCurrency().raw();
        e.u8(17);
        e.u8(raw < 0 ? 0 : 1);
        const auto magnitud = static_cast<quint64>(raw < 0 ? -raw : raw);
        e.u64(magnitud);
        e.u64(0);
        break;
    }
    case TipoTds::FechaHora: {
        const QDateTime d = v.toDate();
        const qint64 dias = QDate(1900, 1, 1).daysTo(d.date());
        const qint64 ms = d.time().msecsSinceStartOfDay();
        e.u8(8);
        e.u32(static_cast<quint32>(dias));
        e.u32(static_cast<quint32>((ms * 300 + 500) / 1000));
        break;
    }
    case TipoTds::Flotante: {
        const double d = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        e.u8(8);
        e.u64(bits);
        break;
    }
    case TipoTds::Texto:
    case TipoTds::TextoAnsi: break;
    }
}

}  // namespace

// ---- The peer's thread -----------------------------------------------------------------------------

class PeerTds::Hilo : public QThread {
public:
    Hilo(PeerTds& peer, std::promise<quint16> puerto) : peer_(peer), puerto_(std::move(puerto)) {}

protected:
    void run() override
    {
        QTcpServer servidor;
        servidor.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = servidor.nextPendingConnection()) {
                auto sesion = std::make_shared<Sesion>();
                sesion->socket = s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, sesion] { lee(*sesion); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, sesion] { liberaBloqueos(*sesion, true); });
            }
        });
        puerto_.set_value(servidor.serverPort());
        exec();
    }

private:
    // A statement prepared with bound values, kept by its handle until it is unprepared.
    struct Preparada {
        QString texto;
        QStringList nombres;  // of the declared values, in order, lower case without the @
    };

    struct Sesion {
        QTcpSocket* socket = nullptr;
        QByteArray entrada;
        QByteArray mensaje;  // packets of one message until its last
        std::unique_ptr<ado::Connection> base;
        QString nombreBase;
        int transacciones = 0;                   // @@TRANCOUNT of the session
        quint64 numeroTransaccion = 0;           // descriptor of the last transaction begun
        std::map<qint64, Preparada> preparadas;  // by handle
        qint32 siguientePreparada = 1;
    };

    void lee(Sesion& s)
    {
        s.entrada += s.socket->readAll();
        if (peer_.modo_ == Modo::Cierra) {
            s.socket->abort();
            return;
        }
        if (peer_.modo_ == Modo::Calla) return;
        if (peer_.modo_ == Modo::Basura) {
            s.entrada.clear();
            s.socket->write(QByteArray::fromHex("04010008000001FF") + QByteArray(64, '\xEE'));
            return;
        }
        while (s.entrada.size() >= 8) {
            const int largo = qFromBigEndian<quint16>(s.entrada.constData() + 2);
            if (largo < 8 || s.entrada.size() < largo) return;
            const auto tipo = static_cast<quint8>(s.entrada[0]);
            const auto estado = static_cast<quint8>(s.entrada[1]);
            s.mensaje += s.entrada.mid(8, largo - 8);
            s.entrada.remove(0, largo);
            if (!(estado & kFinDeMensaje)) continue;
            const QByteArray mensaje = s.mensaje;
            s.mensaje.clear();
            atiende(s, tipo, mensaje);
        }
    }

    void envia(Sesion& s, const QByteArray& datos)
    {
        const int maximo = kTamanoPaquete - 8;
        int desde = 0;
        quint8 numero = 1;
        do {
            const int trozo = std::min(maximo, static_cast<int>(datos.size()) - desde);
            const bool ultimo = desde + trozo >= datos.size();
            QByteArray cabecera(8, '\0');
            cabecera[0] = static_cast<char>(kPaqueteRespuesta);
            cabecera[1] = static_cast<char>(ultimo ? kFinDeMensaje : 0);
            qToBigEndian(static_cast<quint16>(trozo + 8), cabecera.data() + 2);
            cabecera[6] = static_cast<char>(numero++);
            s.socket->write(cabecera + datos.mid(desde, trozo));
            desde += trozo;
        } while (desde < datos.size());
        s.socket->flush();
    }

    void atiende(Sesion& s, quint8 tipo, const QByteArray& m)
    {
        switch (tipo) {
        case kPaquetePrelogin: envia(s, prelogin()); break;
        case kPaqueteLogin: login(s, m); break;
        case kPaqueteLote: lote(s, m); break;
        case kPaqueteTransaccion: pedidoTransaccion(s, m); break;
        case kPaqueteRpc: rpc(s, m); break;
        case kPaqueteAtencion: {
            Escritor e;
            done(e, kDoneAtencion, 0);
            envia(s, e.datos);
            break;
        }
        default: s.socket->abort();
        }
    }

    static QByteArray prelogin()
    {
        // VERSION, ENCRYPTION (not supported), INSTOPT, THREADID, MARS; then their data.
        const QByteArray datos = QByteArray::fromHex("0F0007D00000") + QByteArray::fromHex("02") +
                                 QByteArray::fromHex("00") + QByteArray::fromHex("00000000") +
                                 QByteArray::fromHex("00");
        const int encabezado = 5 * 5 + 1;
        Escritor e;
        const std::pair<quint8, int> opciones[] = {{0, 6}, {1, 1}, {2, 1}, {3, 4}, {4, 1}};
        int desplazamiento = encabezado;
        for (const auto& [token, largo] : opciones) {
            e.u8(token);
            char b[2];
            qToBigEndian(static_cast<quint16>(desplazamiento), b);
            e.datos.append(b, 2);
            qToBigEndian(static_cast<quint16>(largo), b);
            e.datos.append(b, 2);
            desplazamiento += largo;
        }
        e.u8(0xFF);
        return e.datos + datos;
    }

    void login(Sesion& s, const QByteArray& m)
    {
        Escritor e;
        if (m.size() < 94) {
            s.socket->abort();
            return;
        }
        const QString usuario = leeUcs2(m, leeU16(m, 40), leeU16(m, 42));
        const QString clave = claveDelLogin(m, leeU16(m, 44), leeU16(m, 46));
        QString base = leeUcs2(m, leeU16(m, 68), leeU16(m, 70));
        if (base.isEmpty()) base = peer_.base_;
        if (usuario != peer_.usuario_ || clave != peer_.clave_) {
            error(e, 18456, 14, QStringLiteral("Login failed for user '%1'.").arg(usuario));
            done(e, kDoneError, 0);
            envia(s, e.datos);
            return;
        }
        try {
            s.base = std::make_unique<ado::Connection>();
            s.base->Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=") + peer_.servidor_ + QStringLiteral(";Database =") +
                         base + QStringLiteral(";UId=") + base + QStringLiteral(";Pwd=") + base + u';');
        } catch (const rt::RuntimeError&) {
            error(e, 4060, 11,
                  QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(base));
            done(e, kDoneError, 0);
            envia(s, e.datos);
            return;
        }
        s.nombreBase = base;
        entorno(e, 1, base, QStringLiteral("master"));
        entorno(e, 4, QString::number(kTamanoPaquete), QString::number(kTamanoPaquete));
        // The server's collation, so a driver sends text it binds as varchar in that code page.
        e.u8(kTokenEntorno);
        e.u16(static_cast<quint16>(3 + kCollation.size()));
        e.u8(7);
        e.u8(static_cast<quint8>(kCollation.size()));
        e.datos += kCollation;
        e.u8(0);
        Escritor ack;
        ack.u8(1);
        ack.datos += QByteArray::fromHex("74000004");
        ack.bVarchar(QStringLiteral("Microsoft SQL Server"));
        ack.datos += QByteArray::fromHex("0F0007D0");
        e.u8(kTokenLoginAck);
        e.u16(static_cast<quint16>(ack.datos.size()));
        e.datos += ack.datos;
        done(e, 0, 0);
        envia(s, e.datos);
    }

    // ---- Application locks ----
    // sp_getapplock as the server grants it: one holder per resource (names compared exactly), owned
    // by the holder's transaction (released when it ends) or by its session (released on request or
    // when the session goes). The peer answers one request at a time on one thread, so it cannot keep
    // a request waiting: a resource held by another session answers at once as a time-out (-1).
    struct Bloqueo {
        const Sesion* sesion;
        bool deLaTransaccion;
    };

    static QString argumento(const Llamada& llamada, const char* nombre)
    {
        for (const ado::ProcedureArgument& a : llamada.argumentos)
            if (a.name.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0) return a.value.toString();
        return {};
    }

    int tomaBloqueo(const Sesion& s, const Llamada& llamada)
    {
        const QString recurso = argumento(llamada, "@Resource");
        const bool deLaTransaccion =
            argumento(llamada, "@LockOwner").compare(QLatin1String("Session"), Qt::CaseInsensitive) != 0;
        if (recurso.isEmpty() || (deLaTransaccion && s.transacciones == 0)) return -999;
        const auto it = bloqueos_.find(recurso);
        if (it != bloqueos_.end() && it->second.sesion != &s) return -1;
        bloqueos_[recurso] = {&s, deLaTransaccion};
        return 0;
    }

    void sueltaBloqueo(const Sesion& s, const Llamada& llamada)
    {
        const auto it = bloqueos_.find(argumento(llamada, "@Resource"));
        if (it != bloqueos_.end() && it->second.sesion == &s) bloqueos_.erase(it);
    }

    void liberaBloqueos(const Sesion& s, bool tambienLosDeSesion)
    {
        std::erase_if(bloqueos_, [&](const auto& par) {
            return par.second.sesion == &s && (tambienLosDeSesion || par.second.deLaTransaccion);
        });
    }

    // "DECLARE @r int EXEC @r = sp_getapplock ... IF @r < 0 RAISERROR('text', 16, 1)": the lock taken,
    // or the batch's own error when it is not granted.
    bool loteDeBloqueo(Sesion& s, const QString& texto, Escritor& e)
    {
        static const QRegularExpression forma(
            QStringLiteral(
                "^DECLARE\\s+(@\\w+)\\s+INT\\s+EXEC\\s+\\1\\s*=\\s*(sp_getapplock\\s+.*?)\\s+IF\\s+\\1\\s*<\\s*0\\s+"
                "RAISERROR\\s*\\(\\s*'((?:[^']|'')*)'\\s*,\\s*16\\s*,\\s*1\\s*\\)$"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = forma.match(texto);
        if (!m.hasMatch()) return false;
        const std::optional<Llamada> llamada = llamadaAProcedimiento(QStringLiteral("EXEC ") + m.captured(2));
        if (llamada && tomaBloqueo(s, *llamada) >= 0) {
            done(e, 0, 0);
        } else {
            error(e, 50000, 16, m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'")));
            done(e, kDoneError, 0);
        }
        return true;
    }

    // ---- Transaction manager requests ----
    // A client's own begin, commit and rollback (what an ODBC driver sends when autocommit is switched
    // off and on, and on SQLEndTran), run on the session's embedded connection.
    void comienza(Sesion& s, Escritor& e)
    {
        s.base->Execute(QStringLiteral("BEGIN TRANSACTION"));
        if (s.transacciones++ == 0) transaccion(s, e, kEntornoComienzo);
    }

    void termina(Sesion& s, Escritor& e, bool confirma)
    {
        s.base->Execute(QLatin1String(confirma ? "COMMIT TRANSACTION" : "ROLLBACK TRANSACTION"));
        s.transacciones = 0;
        transaccion(s, e, confirma ? kEntornoConfirma : kEntornoDeshace);
        liberaBloqueos(s, false);
    }

    void pedidoTransaccion(Sesion& s, const QByteArray& m)
    {
        const quint32 cabeceras = m.size() >= 4 ? qFromLittleEndian<quint32>(m.constData()) : 0;
        if (!s.base || cabeceras + 2 > static_cast<quint32>(m.size())) {
            s.socket->abort();
            return;
        }
        int p = static_cast<int>(cabeceras);
        const quint16 pedido = leeU16(m, p);
        p += 2;
        bool comienzaOtra = false;
        if (pedido == kPedidoConfirma || pedido == kPedidoDeshace) {
            // The transaction's name, then the flag that begins a new one at once.
            const int nombre = p < m.size() ? static_cast<quint8>(m[p]) : 0;
            p += 1 + 2 * nombre;
            comienzaOtra = p < m.size() && (static_cast<quint8>(m[p]) & 1) != 0;
        }
        Escritor e;
        try {
            switch (pedido) {
            case kPedidoComienza: comienza(s, e); break;
            case kPedidoConfirma:
            case kPedidoDeshace:
                if (s.transacciones > 0)
                    termina(s, e, pedido == kPedidoConfirma);
                else if (pedido == kPedidoConfirma)
                    error(e, 3902, 16,
                          QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
                break;
            default: error(e, 50000, 16, QStringLiteral("Unsupported transaction manager request."));
            }
            if (comienzaOtra) comienza(s, e);
            done(e, 0, 0);
        } catch (const rt::RuntimeError& falla) {
            error(e, 50000, 16, falla.Description);
            done(e, kDoneError, 0);
        }
        envia(s, e.datos);
    }

    // ---- Remote procedure calls: the catalogue procedures a driver calls for its table and column
    // lists, and the server's procedures for statements with bound values. Any other procedure (the
    // server cursors a client may ask for) gets SQL Server's "not found" answer, as from a server
    // without it.

    struct PedidoRpc {
        QString nombre;  // lower case; a built-in procedure sent by its number is named here
        std::vector<ParametroRpc> parametros;
        bool leido = true;  // every parameter could be read
    };

    static QString procedimientoDelNumero(quint64 numero)
    {
        switch (numero) {
        case 10: return QStringLiteral("sp_executesql");
        case 11: return QStringLiteral("sp_prepare");
        case 12: return QStringLiteral("sp_execute");
        case 13: return QStringLiteral("sp_prepexec");
        case 15: return QStringLiteral("sp_unprepare");
        default: return QStringLiteral("#%1").arg(numero);
        }
    }

    // ALL_HEADERS, the procedure's name (or a number for the built-in ones), option flags, then each
    // parameter: name, status, type and value.
    static PedidoRpc leePedidoRpc(const QByteArray& m)
    {
        PedidoRpc pedido;
        Lector l(m, m.size() >= 4 ? static_cast<int>(qFromLittleEndian<quint32>(m.constData())) : 0);
        const quint64 largoNombre = l.entero(2);
        pedido.nombre =
            largoNombre == 0xFFFF
                ? procedimientoDelNumero(l.entero(2))
                : leeUcs2(l.bytes(static_cast<qint64>(largoNombre) * 2), 0, static_cast<int>(largoNombre)).toLower();
        l.entero(2);  // option flags
        while (l.quedan()) {
            std::optional<ParametroRpc> parametro = leeParametro(l);
            if (!parametro) {
                pedido.leido = false;
                break;
            }
            pedido.parametros.push_back(std::move(*parametro));
        }
        pedido.leido = pedido.leido && l.bien();
        return pedido;
    }

    void rpc(Sesion& s, const QByteArray& m)
    {
        Modo cortar = Modo::CortaLaProximaLlamada;
        if (peer_.modo_.compare_exchange_strong(cortar, Modo::Responde)) {
            s.socket->abort();
            return;
        }
        if (!s.base) {
            s.socket->abort();
            return;
        }
        const PedidoRpc pedido = leePedidoRpc(m);
        Escritor e;
        std::optional<qint32> manejador;  // of a statement prepared now, handed back as an output value
        try {
            if (pedido.nombre == u"sp_tables") {
                catalogoDeTablas(s, pedido, e);
            } else if (pedido.nombre == u"sp_columns") {
                catalogoDeColumnas(s, pedido, e);
            } else if (esDeSentenciaPreparada(pedido.nombre)) {
                manejador = sentenciaConValores(s, pedido, e);
            } else {
                error(e, 2812, 16, QStringLiteral("Could not find stored procedure '%1'.").arg(pedido.nombre));
                done(e, kDoneError, 0, kTokenDoneProc);
                envia(s, e.datos);
                return;
            }
        } catch (const rt::RuntimeError& falla) {
            e.datos.clear();
            error(e, 50000, 16, falla.Description);
            done(e, kDoneError, 0, kTokenDoneProc);
            envia(s, e.datos);
            return;
        }
        e.u8(kTokenEstadoDeRetorno);
        e.u32(0);
        if (manejador) valorDeRetorno(e, *manejador);
        done(e, 0, 0, kTokenDoneProc);
        envia(s, e.datos);
    }

    // ---- Statements with bound values ----
    // A driver sends a statement prepared with "?" marks (renamed @P1, @P2...) as calls to the
    // server's procedures: sp_executesql (text, declarations, values), sp_prepexec (handle out,
    // declarations, text, values), sp_prepare (the same without values), sp_execute (handle, values)
    // and sp_unprepare (handle). Each value is written into the text as its literal and the text runs
    // as a batch does, so it meets the same translation, answers and errors.
    static bool esDeSentenciaPreparada(const QString& nombre)
    {
        return nombre == u"sp_executesql" || nombre == u"sp_prepare" || nombre == u"sp_prepexec" ||
               nombre == u"sp_execute" || nombre == u"sp_unprepare";
    }

    // "@P1 int,@P2 nvarchar(4000),@P3 decimal(18,4)": the names, in order.
    static QStringList nombresDeclarados(const QString& declaraciones)
    {
        static const QRegularExpression nombre(QStringLiteral("@(\\w+)"));
        QStringList nombres;
        for (const QRegularExpressionMatch& m : nombre.globalMatch(declaraciones)) nombres << m.captured(1).toLower();
        return nombres;
    }

    static void valorDeRetorno(Escritor& e, qint32 manejador)
    {
        e.u8(kTokenValorDeRetorno);
        e.u16(0);  // ordinal
        e.bVarchar(QStringLiteral("@handle"));
        e.u8(1);   // an output parameter
        e.u32(0);  // user type
        e.u16(0);  // flags
        e.u8(0x26);
        e.u8(4);
        e.u8(4);
        e.u32(static_cast<quint32>(manejador));
    }

    std::optional<qint32> sentenciaConValores(Sesion& s, const PedidoRpc& pedido, Escritor& e)
    {
        const std::vector<ParametroRpc>& p = pedido.parametros;
        const QString& nombre = pedido.nombre;
        const bool prepara = nombre == u"sp_prepare" || nombre == u"sp_prepexec";
        if (!pedido.leido || p.size() < (prepara ? 3u : 1u)) {
            error(e, 8016, 16,
                  QStringLiteral("The incoming tabular data stream (TDS) remote procedure call (RPC) "
                                 "protocol stream is incorrect."));
            done(e, kDoneError | kDoneMas, 0, kTokenDoneEnProc);
            return std::nullopt;
        }
        Preparada preparada;
        std::size_t primerValor = 1;
        std::optional<qint32> manejador;
        if (nombre == u"sp_executesql") {
            preparada = {p[0].valor.toString(), nombresDeclarados(p.size() > 1 ? p[1].valor.toString() : QString())};
            primerValor = 2;
        } else if (prepara) {
            preparada = {p[2].valor.toString(), nombresDeclarados(p[1].valor.toString())};
            manejador = s.siguientePreparada++;
            s.preparadas[*manejador] = preparada;
            primerValor = 3;
            if (nombre == u"sp_prepare") return manejador;
        } else {
            const auto it = s.preparadas.find(p[0].valor.isNull() || p[0].valor.isEmpty() ? 0 : p[0].valor.toLong());
            if (it == s.preparadas.end()) {
                error(e, 8179, 16,
                      QStringLiteral("Could not find prepared statement with handle %1.").arg(p[0].literal));
                done(e, kDoneError | kDoneMas, 0, kTokenDoneEnProc);
                return std::nullopt;
            }
            if (nombre == u"sp_unprepare") {
                s.preparadas.erase(it);
                return std::nullopt;
            }
            preparada = it->second;
        }
        std::map<QString, QString> literales;
        for (std::size_t i = primerValor; i < p.size(); ++i) {
            const auto orden = static_cast<qsizetype>(i - primerValor);
            literales[!p[i].nombre.isEmpty() ? p[i].nombre : preparada.nombres.value(orden)] = p[i].literal;
        }
        corre(s, conValores(preparada.texto, literales), e, kTokenDoneEnProc);
        return nombre == u"sp_prepexec" ? manejador : std::nullopt;
    }

    static QString textoDe(const PedidoRpc& pedido, const char* nombre)
    {
        for (const ParametroRpc& p : pedido.parametros)
            if (p.nombre == QLatin1String(nombre))
                return p.valor.isNull() || p.valor.isEmpty() ? QString() : p.valor.toString();
        return {};
    }

    // A name the driver sends may be a LIKE pattern with its wildcards escaped; the tests ask for
    // whole names, so the escapes are dropped and "%" stands for any name.
    static QString nombreBuscado(const QString& patron)
    {
        QString limpio = patron;
        limpio.remove(QLatin1Char('['));
        limpio.remove(QLatin1Char(']'));
        limpio.remove(QLatin1Char('\\'));
        return limpio == u"%" ? QString() : limpio;
    }

    void catalogoDeTablas(Sesion& s, const PedidoRpc& pedido, Escritor& e)
    {
        // "'TABLE','VIEW'": a list of quoted kinds (the driver may cut the last quote off).
        QStringList tipos;
        for (const QString& tipo : textoDe(pedido, "table_type").toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts))
            tipos << tipo.trimmed().remove(QLatin1Char('\''));
        const QString buscada = nombreBuscado(textoDe(pedido, "table_name"));
        ado::Recordset filas = s.base->OpenSchema(ado::adSchemaTables);
        metadatos(e, {{QStringLiteral("TABLE_QUALIFIER"), TipoTds::Texto},
                      {QStringLiteral("TABLE_OWNER"), TipoTds::Texto},
                      {QStringLiteral("TABLE_NAME"), TipoTds::Texto},
                      {QStringLiteral("TABLE_TYPE"), TipoTds::Texto},
                      {QStringLiteral("REMARKS"), TipoTds::Texto}});
        quint64 enviadas = 0;
        for (; !filas.Eof(); filas.MoveNext()) {
            const QString tabla = filas[QStringLiteral("TABLE_NAME")].toString();
            const QString tipo = filas[QStringLiteral("TABLE_TYPE")].toString().toUpper();
            if (!tipos.isEmpty() && !tipos.contains(tipo)) continue;
            if (!buscada.isEmpty() && tabla.compare(buscada, Qt::CaseInsensitive) != 0) continue;
            e.u8(kTokenFila);
            for (const rt::Variant& v : {rt::Variant(s.nombreBase), rt::Variant(QStringLiteral("dbo")),
                                         rt::Variant(tabla), rt::Variant(tipo), rt::Variant(rt::Null)})
                valor(e, TipoTds::Texto, v);
            ++enviadas;
        }
        done(e, kDoneCuenta | kDoneMas, enviadas, kTokenDoneEnProc);
    }

    // The ODBC 3 type number of an embedded column's type, and its size.
    static std::pair<int, long> tipoOdbc(long adoTipo, long largo)
    {
        switch (adoTipo) {
        case ado::adInteger: return {4, 10};
        case ado::adSmallInt: return {5, 5};
        case ado::adTinyInt:
        case ado::adUnsignedTinyInt: return {-6, 3};
        case ado::adBigInt: return {-5, 19};
        case ado::adBoolean: return {-7, 1};
        case ado::adCurrency: return {3, 19};
        case ado::adNumeric:
        case ado::adDecimal: return {3, 18};
        case ado::adDBTimeStamp:
        case ado::adDate: return {93, 23};
        case ado::adDouble: return {6, 15};
        case ado::adSingle: return {7, 7};
        case ado::adChar: return {1, largo};
        case ado::adWChar: return {-8, largo};
        case ado::adVarChar: return {12, largo};
        case ado::adLongVarChar: return {-1, 2147483647};
        case ado::adLongVarWChar: return {-10, 1073741823};
        default: return {-9, largo > 0 ? largo : 4000};
        }
    }

    void catalogoDeColumnas(Sesion& s, const PedidoRpc& pedido, Escritor& e)
    {
        const QString tabla = nombreBuscado(textoDe(pedido, "table_name"));
        const QString columna = nombreBuscado(textoDe(pedido, "column_name"));
        ado::Recordset filas = s.base->OpenSchema(ado::adSchemaColumns, {rt::Variant(rt::Null), rt::Variant(rt::Null),
                                                                         rt::Variant(tabla), rt::Variant(rt::Null)});
        const std::vector<std::pair<QString, TipoTds>> columnas{{QStringLiteral("TABLE_QUALIFIER"), TipoTds::Texto},
                                                                {QStringLiteral("TABLE_OWNER"), TipoTds::Texto},
                                                                {QStringLiteral("TABLE_NAME"), TipoTds::Texto},
                                                                {QStringLiteral("COLUMN_NAME"), TipoTds::Texto},
                                                                {QStringLiteral("DATA_TYPE"), TipoTds::Entero},
                                                                {QStringLiteral("TYPE_NAME"), TipoTds::Texto},
                                                                {QStringLiteral("PRECISION"), TipoTds::Entero},
                                                                {QStringLiteral("LENGTH"), TipoTds::Entero},
                                                                {QStringLiteral("SCALE"), TipoTds::Entero},
                                                                {QStringLiteral("RADIX"), TipoTds::Entero},
                                                                {QStringLiteral("NULLABLE"), TipoTds::Entero},
                                                                {QStringLiteral("REMARKS"), TipoTds::Texto},
                                                                {QStringLiteral("COLUMN_DEF"), TipoTds::Texto},
                                                                {QStringLiteral("SQL_DATA_TYPE"), TipoTds::Entero},
                                                                {QStringLiteral("SQL_DATETIME_SUB"), TipoTds::Entero},
                                                                {QStringLiteral("CHAR_OCTET_LENGTH"), TipoTds::Entero},
                                                                {QStringLiteral("ORDINAL_POSITION"), TipoTds::Entero},
                                                                {QStringLiteral("IS_NULLABLE"), TipoTds::Texto},
                                                                {QStringLiteral("SS_DATA_TYPE"), TipoTds::Entero}};
        metadatos(e, columnas);
        quint64 enviadas = 0;
        for (; !filas.Eof(); filas.MoveNext()) {
            const QString nombre = filas[QStringLiteral("COLUMN_NAME")].toString();
            if (!columna.isEmpty() && nombre.compare(columna, Qt::CaseInsensitive) != 0) continue;
            const rt::Variant largoLeido = filas[QStringLiteral("CHARACTER_MAXIMUM_LENGTH")];
            const long largo = largoLeido.isNull() ? 0 : largoLeido.toLong();
            const auto [tipo, tamano] = tipoOdbc(filas[QStringLiteral("DATA_TYPE")].toLong(), largo);
            const bool nulos = filas[QStringLiteral("IS_NULLABLE")].toBool();
            const rt::Variant nulo(rt::Null);
            const std::vector<rt::Variant> fila{
                rt::Variant(s.nombreBase),
                rt::Variant(QStringLiteral("dbo")),
                filas[QStringLiteral("TABLE_NAME")],
                rt::Variant(nombre),
                rt::Variant(tipo),
                rt::Variant(QString()),
                rt::Variant(tamano),
                rt::Variant(tamano),
                nulo,
                nulo,
                rt::Variant(nulos ? 1 : 0),
                nulo,
                nulo,
                rt::Variant(tipo == 93 ? 9 : tipo),
                nulo,
                tipo == 12 || tipo == 1 || tipo == -9 || tipo == -8 ? rt::Variant(tamano) : nulo,
                filas[QStringLiteral("ORDINAL_POSITION")],
                rt::Variant(nulos ? QStringLiteral("YES") : QStringLiteral("NO")),
                rt::Variant(0)};
            e.u8(kTokenFila);
            for (std::size_t i = 0; i < columnas.size(); ++i) valor(e, columnas[i].second, fila[i]);
            ++enviadas;
        }
        done(e, kDoneCuenta | kDoneMas, enviadas, kTokenDoneEnProc);
    }

    void lote(Sesion& s, const QByteArray& m)
    {
        ++peer_.lotes_;
        Modo cortar = Modo::CortaElProximoLote;
        if (peer_.modo_.compare_exchange_strong(cortar, Modo::Responde)) {
            s.socket->abort();
            return;
        }
        const quint32 cabeceras = m.size() >= 4 ? qFromLittleEndian<quint32>(m.constData()) : 0;
        const int desde = cabeceras <= static_cast<quint32>(m.size()) ? static_cast<int>(cabeceras) : 0;
        const QString texto = leeUcs2(m, desde, static_cast<int>((m.size() - desde) / 2));
        Escritor e;
        if (!s.base) {
            s.socket->abort();
            return;
        }
        // Session settings and catalogue procedures a client sends on its own have no counterpart on
        // the embedded database: they are acknowledged and change nothing.
        const QString recortado = texto.trimmed();
        if ((recortado.startsWith(QLatin1String("SET "), Qt::CaseInsensitive) &&
             !recortado.contains(QLatin1String("NOCOUNT"), Qt::CaseInsensitive)) ||
            recortado.startsWith(QLatin1String("sp_"), Qt::CaseInsensitive)) {
            done(e, 0, 0);
            envia(s, e.datos);
            return;
        }
        // "USE db": only the session's own database is here.
        static const QRegularExpression use(QStringLiteral("^USE\\s+\\[?([^\\]\\s]+)\\]?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch usa = use.match(recortado); usa.hasMatch()) {
            if (usa.captured(1).compare(s.nombreBase, Qt::CaseInsensitive) == 0) {
                entorno(e, 1, s.nombreBase, s.nombreBase);
                done(e, 0, 0);
            } else {
                error(e, 911, 16, QStringLiteral("Database '%1' does not exist.").arg(usa.captured(1)));
                done(e, kDoneError, 0);
            }
            envia(s, e.datos);
            return;
        }
        static const QRegularExpression cuentaTransacciones(QStringLiteral("^SELECT\\s+@@TRANCOUNT$"),
                                                            QRegularExpression::CaseInsensitiveOption);
        if (cuentaTransacciones.match(recortado).hasMatch()) {
            metadatos(e, {{QString(), TipoTds::Entero}});
            e.u8(kTokenFila);
            valor(e, TipoTds::Entero, rt::Variant(s.transacciones));
            done(e, kDoneCuenta, 1);
            envia(s, e.datos);
            return;
        }
        if (loteDeBloqueo(s, recortado, e)) {
            envia(s, e.datos);
            return;
        }
        if (const std::optional<Llamada> llamada = llamadaAProcedimiento(recortado)) {
            procedimiento(s, *llamada, e);
            ultimoDone(e);
            envia(s, e.datos);
            return;
        }
        corre(s, texto, e, kTokenDone);
        ultimoDone(e);
        envia(s, e.datos);
    }

    // The whole text is compiled first, as the server compiles a batch: one that does not compile
    // runs no statement at all. Then each statement runs until one ends the batch. Each DONE (or
    // DONEINPROC inside a procedure) says more follows.
    void corre(Sesion& s, const QString& texto, Escritor& e, quint8 tokenDone)
    {
        std::vector<ado::sqlite::Step> pasos;
        try {
            pasos = ado::sqlite::translate(VistasDelServidor(texto), ado::sqlite::TranslatorContext{s.nombreBase, {}})
                        .steps;
        } catch (const ado::sqlite::TranslationError& falla) {
            error(e, 102, 15, falla.message);
            done(e, kDoneError | kDoneMas, 0, tokenDone);
            return;
        }
        for (const ado::sqlite::Step& paso : pasos)
            if (sentencia(s, paso, e, tokenDone) != Fin::Sigue) break;  // the batch ends here, whatever follows in it
        if (pasos.empty()) done(e, kDoneMas, 0, tokenDone);
    }

    // A statement's answer: its rows, or the count of rows it changed (none for statements that
    // change no rows), then DONE saying more may follow.
    // Which columns of a statement's result the embedded database declares (a table's or view's column)
    // rather than computes; empty when it cannot say (a statement the side connection cannot
    // prepare, such as one on a table this session made and has not committed).
    std::vector<bool> columnasDeclaradas(const Sesion& s, const ado::sqlite::Step& paso)
    {
        if (paso.kind != ado::sqlite::Step::Kind::Sql) return {};
        sqlite3* const lector = lectorDe(s.nombreBase);
        if (lector == nullptr) return {};
        sqlite3_stmt* sentencia = nullptr;
        const QByteArray texto = paso.sql.toUtf8();
        if (sqlite3_prepare_v2(lector, texto.constData(), static_cast<int>(texto.size()), &sentencia, nullptr) !=
                SQLITE_OK ||
            sentencia == nullptr) {
            sqlite3_finalize(sentencia);
            return {};
        }
        std::vector<bool> declaradas;
        for (int i = 0; i < sqlite3_column_count(sentencia); ++i)
            declaradas.push_back(sqlite3_column_decltype(sentencia, i) != nullptr);
        sqlite3_finalize(sentencia);
        return declaradas;
    }

    // A read-only connection of its own to one embedded database, with the provider's functions, only
    // to prepare statements and read their columns' declarations.
    sqlite3* lectorDe(const QString& base)
    {
        auto& lector = lectores_[base.toLower()];
        if (lector) return lector.get();
        const QString carpeta = peer_.servidor_.mid(peer_.servidor_.indexOf(QLatin1Char(':')) + 1);
        sqlite3* abierta = nullptr;
        const QByteArray ruta = (carpeta + QLatin1Char('/') + base + QStringLiteral(".sqlite")).toUtf8();
        const int rc = sqlite3_open_v2(ruta.constData(), &abierta, SQLITE_OPEN_READONLY, nullptr);
        lector.reset(abierta);
        if (rc != SQLITE_OK) {
            lector.reset();
            return nullptr;
        }
        try {
            ado::sqlite::registerFunctions(abierta);
        } catch (const rt::RuntimeError&) {
            lector.reset();
        }
        return lector.get();
    }

    // The wire type of a result column, as SQL Server types it. The embedded database knows the type
    // of a declared column only; a computed number is a floating one there, but on the server
    // arithmetic over MONEY stays MONEY (the balances' Saldo and PAGO): a computed column whose values
    // all fit four decimals is sent as MONEY, any other as FLOAT. Text goes as declared: VARCHAR(n) and
    // CHAR(n) as VARCHAR(n), NVARCHAR(n) and NCHAR(n) as NVARCHAR(n); computed text as NVARCHAR(4000).
    static Columna columnaDe(ado::Recordset& rs, int i, bool declarada)
    {
        const ado::Field campo = rs.Fields(i);
        const long largo = campo.DefinedSize();
        const bool conLargo = declarada && largo > 0;
        switch (campo.Type()) {
        case ado::adChar:
        case ado::adVarChar:
            if (conLargo && largo <= 8000) return {campo.Name(), TipoTds::TextoAnsi, largo};
            break;
        case ado::adWChar:
        case ado::adVarWChar:
            if (conLargo && largo <= 4000) return {campo.Name(), TipoTds::Texto, largo};
            break;
        case ado::adDouble:
        case ado::adSingle:
            if (!declarada && todosCabenEnCuatroDecimales(rs, i)) return {campo.Name(), TipoTds::Moneda};
            break;
        default: break;
        }
        return {campo.Name(), tipoDe(campo.Type())};
    }

    static bool todosCabenEnCuatroDecimales(ado::Recordset& rs, int i)
    {
        bool caben = true;
        for (; caben && !rs.Eof(); rs.MoveNext()) {
            const rt::Variant& v = rs[i];
            if (v.isNull() || v.isEmpty()) continue;
            const double diezmilesimos = v.toDouble() * 10000.0;
            caben = std::abs(diezmilesimos) < 9.2e18 && std::abs(diezmilesimos - std::round(diezmilesimos)) < 1e-3;
        }
        if (rs.RecordCount() > 0) rs.MoveFirst();
        return caben;
    }

    static void resultado(Escritor& r, ado::Recordset& rs, long filas, quint8 tokenDone = kTokenDone,
                          const std::vector<bool>& declaradas = {})
    {
        if (rs.State() != ado::adStateClosed && rs.FieldCount() > 0) {
            std::vector<Columna> columnas;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const auto indice = static_cast<std::size_t>(i);
                columnas.push_back(columnaDe(rs, i, indice >= declaradas.size() || declaradas[indice]));
            }
            metadatosColumnas(r, columnas);
            quint64 enviadas = 0;
            for (; !rs.Eof(); rs.MoveNext(), ++enviadas) {
                r.u8(kTokenFila);
                for (std::size_t i = 0; i < columnas.size(); ++i) valor(r, columnas[i].tipo, rs[static_cast<int>(i)]);
            }
            done(r, kDoneCuenta | kDoneMas, enviadas, tokenDone);
        } else if (filas >= 0) {
            done(r, kDoneCuenta | kDoneMas, static_cast<quint64>(filas), tokenDone);
        } else {
            done(r, kDoneMas, 0, tokenDone);
        }
    }

    // "EXEC name @a = ..." alone: the embedded database's own procedure answers it.
    void procedimiento(Sesion& s, const Llamada& llamada, Escritor& e)
    {
        if (llamada.nombre.compare(QLatin1String("sp_getapplock"), Qt::CaseInsensitive) == 0) {
            if (tomaBloqueo(s, llamada) < 0) informa(e, 1222, QStringLiteral("Lock request time out period exceeded."));
            done(e, 0, 0, kTokenDoneProc);
            return;
        }
        if (llamada.nombre.compare(QLatin1String("sp_releaseapplock"), Qt::CaseInsensitive) == 0) {
            sueltaBloqueo(s, llamada);
            done(e, 0, 0, kTokenDoneProc);
            return;
        }
        try {
            Escritor r;
            long filas = -1;
            ado::Recordset rs = s.base->ExecuteProcedure(llamada.nombre, llamada.argumentos, &filas);
            resultado(r, rs, filas);
            e.datos += r.datos;
        } catch (const rt::RuntimeError& falla) {
            const ado::ErrorList& errores = s.base->Errors();
            error(e, errores.empty() ? 50000 : errores.Item(0).NativeError, 16,
                  errores.empty() ? falla.Description : errores.Item(0).Description);
            done(e, kDoneError, 0);
        }
    }

    // How the batch goes on after a statement: on with the next, ended with the transaction kept
    // (errors found when a statement is compiled), or ended with the transaction rolled back.
    enum class Fin { Sigue, TerminaLote, TerminaLoteYDeshace };

    static Fin finSegunError(long nativo)
    {
        switch (nativo) {
        case 102:
        case 156:
        case 207:
        case 208:
        case 4104: return Fin::TerminaLote;
        case 245:
        case 8114:
        case 1205: return Fin::TerminaLoteYDeshace;
        default: return Fin::Sigue;  // constraint, truncation and most other errors end the statement only
        }
    }

    static bool terminaSoloLaSentencia(long nativo)
    {
        return nativo == 2627 || nativo == 2601 || nativo == 547 || nativo == 515 || nativo == 8152;
    }

    void transaccion(Sesion& s, Escritor& e, quint8 tipo)
    {
        Escritor cuerpo;
        cuerpo.u8(tipo);
        if (tipo == kEntornoComienzo) {
            ++s.numeroTransaccion;
            cuerpo.u8(8);
            cuerpo.u64(s.numeroTransaccion);
            cuerpo.u8(0);
        } else {
            cuerpo.u8(0);
            cuerpo.u8(8);
            cuerpo.u64(s.numeroTransaccion);
        }
        e.u8(kTokenEntorno);
        e.u16(static_cast<quint16>(cuerpo.datos.size()));
        e.datos += cuerpo.datos;
    }

    Fin sentencia(Sesion& s, const ado::sqlite::Step& paso, Escritor& e, quint8 tokenDone)
    {
        using Kind = ado::sqlite::Step::Kind;
        try {
            // Built apart, so a value that fails half-way leaves no partial row on the wire.
            Escritor r;
            long filas = -1;
            ado::Recordset rs = s.base->Execute(paso.source, &filas);
            switch (paso.kind) {
            case Kind::BeginTransaction:
                if (s.transacciones++ == 0) transaccion(s, r, kEntornoComienzo);
                break;
            case Kind::CommitTransaction:
                if (--s.transacciones == 0) {
                    transaccion(s, r, kEntornoConfirma);
                    liberaBloqueos(s, false);
                }
                break;
            case Kind::RollbackTransaction:
                s.transacciones = 0;
                transaccion(s, r, kEntornoDeshace);
                liberaBloqueos(s, false);
                break;
            default: break;
            }
            resultado(r, rs, filas, tokenDone, columnasDeclaradas(s, paso));
            e.datos += r.datos;
            return Fin::Sigue;
        } catch (const rt::RuntimeError& falla) {
            const ado::ErrorList& errores = s.base->Errors();
            const long nativo = errores.empty() ? 50000 : errores.Item(0).NativeError;
            error(e, nativo, 16, errores.empty() ? falla.Description : errores.Item(0).Description);
            if (terminaSoloLaSentencia(nativo)) informa(e, 3621, QStringLiteral("The statement has been terminated."));
            const Fin fin = finSegunError(nativo);
            if (fin == Fin::TerminaLoteYDeshace && s.transacciones > 0) {
                try {
                    s.base->Execute(QStringLiteral("ROLLBACK TRANSACTION"));
                } catch (const rt::RuntimeError&) {}
                s.transacciones = 0;
                transaccion(s, e, kEntornoDeshace);
                liberaBloqueos(s, false);
            }
            done(e, kDoneError | kDoneMas, 0, tokenDone);
            return fin;
        }
    }

    PeerTds& peer_;
    std::promise<quint16> puerto_;
    std::map<QString, Bloqueo> bloqueos_;
    struct CierraLector {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::map<QString, std::unique_ptr<sqlite3, CierraLector>> lectores_;  // by database name
};

PeerTds::PeerTds(QString servidorEmbebido, QString baseDatos, QString usuario, QString clave)
        : servidor_(std::move(servidorEmbebido)), base_(std::move(baseDatos)), usuario_(std::move(usuario)),
          clave_(std::move(clave))
{
    std::promise<quint16> promesa;
    std::future<quint16> futuro = promesa.get_future();
    hilo_ = std::make_unique<Hilo>(*this, std::move(promesa));
    hilo_->start();
    puerto_ = futuro.get();
}

PeerTds::~PeerTds()
{
    hilo_->quit();
    hilo_->wait();
}

QString PeerTds::cadenaConexion(const QString& usuario, const QString& clave) const
{
    // Values quoted as the database object quotes them, so a ";" stays inside its value.
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1,%1;Database=%2;UId=%3;Pwd=%4;Connect Timeout=5;")
        .arg(puerto_)
        .arg(base_, ado::ConnectionString::quoteValue(usuario), ado::ConnectionString::quoteValue(clave));
}

}  // namespace tdstest
