// SQL literals, the ADO field-type tests and the small text functions for object names and paths.
#include "DB_Dll.h"

#include "platform/Regional.h"
#include "platform/VbText.h"

#include <initializer_list>

namespace db {

namespace {

bool codigoEn(const rt::Variant& Qtype, std::initializer_list<int> codigos)
{
    if (Qtype.isNull() || Qtype.isEmpty()) return false;
    for (const int codigo : codigos)
        if (Qtype == rt::Variant(codigo)) return true;
    return false;
}

constexpr std::initializer_list<int> kFechas = {ado::adDate,        ado::adDBDate,     ado::adDBTime,
                                                ado::adDBTimeStamp, ado::adDBFileTime, ado::adFileTime};
constexpr std::initializer_list<int> kTextos = {ado::adBSTR,        ado::adChar,     ado::adWChar,       ado::adVarChar,
                                                ado::adLongVarChar, ado::adVarWChar, ado::adLongVarWChar};
constexpr std::initializer_list<int> kNumeros = {ado::adSmallInt,        ado::adInteger,          ado::adSingle,
                                                 ado::adDouble,          ado::adDecimal,          ado::adTinyInt,
                                                 ado::adUnsignedTinyInt, ado::adUnsignedSmallInt, ado::adUnsignedInt,
                                                 ado::adBigInt,          ado::adUnsignedBigInt,   ado::adNumeric};

// A number as statement text: always a point as decimal separator, whatever the user's locale.
QString numeroConPunto(const rt::Variant& valor)
{
    const QChar separador = rt::regional().decimalSeparator;
    QString texto = valor.toString();
    if (separador != u'.') texto.replace(separador, u'.');
    return texto;
}

// A date as an ISO literal's body, read alike by every dialect and under any date setting.
QString fechaISO(const rt::Variant& valor) { return valor.toDate().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")); }

// The body of a literal of a non-Null value, without marks.
QString cuerpoLiteral(const rt::Variant& valor)
{
    using K = rt::Variant::Kind;
    switch (valor.kind()) {
    case K::Empty: return {};
    case K::Boolean: return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case K::Long: return valor.toString();
    case K::Double: return numeroConPunto(valor);
    case K::Currency: return valor.toCurrency().toString(u'.');
    case K::Date: return fechaISO(valor);
    case K::String:
    case K::Null: break;
    }
    return valor.text();
}

}  // namespace

// ---- Field-type tests ------------------------------------------------------------------------

bool DB_Dll::adodate(const rt::Variant& Qtype) const { return codigoEn(Qtype, kFechas); }
bool DB_Dll::ADOText(const rt::Variant& Qtype) const { return codigoEn(Qtype, kTextos); }
bool DB_Dll::ADONumeric(const rt::Variant& Qtype) const { return codigoEn(Qtype, kNumeros); }
bool DB_Dll::ADOCurrency(const rt::Variant& Qtype) const { return codigoEn(Qtype, {ado::adCurrency}); }
bool DB_Dll::ADOBoolean(const rt::Variant& Qtype) const { return codigoEn(Qtype, {ado::adBoolean}); }

QString DB_Dll::ADOComilla(const rt::Variant& Qtype) const
{
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

// ---- Literals --------------------------------------------------------------------------------

QString DB_Dll::SQLValue(const rt::Variant& valor, const QString& Tipo) const
{
    if (Tipo == u"@") {
        // Null reads as zero; a text is read with the user's separators.
        using K = rt::Variant::Kind;
        const K tipo = valor.kind();
        const bool esNumero = tipo == K::Boolean || tipo == K::Long || tipo == K::Double || tipo == K::Currency;
        const rt::Currency moneda = valor.isNull() ? rt::Currency{}
                                    : esNumero     ? valor.toCurrency()
                                                   : util_.ConvierteAMoneda(valor.text());
        // The amount written with the user's separator, a comma then made a point: written with the
        // point at once, the text is the same.
        const QChar separador = rt::regional().decimalSeparator;
        return moneda.toString(separador == u',' ? QChar(u'.') : separador);
    }
    if (valor.isNull()) return QStringLiteral("NULL");
    if (Tipo == u"'") {
        // Made in one piece: literals go into nearly every statement.
        const QString cuerpo = cuerpoLiteral(valor);
        QString literal;
        literal.reserve(cuerpo.size() + 2 + cuerpo.count(u'\''));
        literal += u'\'';
        // The stretches between quotes are copied whole, each quote doubled.
        const QStringView resto(cuerpo);
        qsizetype desde = 0;
        for (qsizetype comilla = resto.indexOf(u'\''); comilla >= 0; comilla = resto.indexOf(u'\'', desde)) {
            literal += resto.mid(desde, comilla + 1 - desde);
            literal += u'\'';
            desde = comilla + 1;
        }
        literal += resto.mid(desde);
        literal += u'\'';
        return literal;
    }
    // Verbatim: the caller's own SQL text, numbers with a point; a date still needs its quotes.
    if (valor.isDate()) return u'\'' + fechaISO(valor) + u'\'';
    return cuerpoLiteral(valor);
}

QString DB_Dll::SQLValue2(const rt::Variant& valor, const QString& Tipo) const { return SQLValue(valor, Tipo); }

// ---- Object names and paths ------------------------------------------------------------------

QString DB_Dll::stSTF(QString& rsName, short& rnPart) const
{
    const long punto = rt::InStr(rsName, QStringLiteral("."), 1);
    if (punto == 0) return rsName;
    if (rt::InStr(punto + 1, rsName, QStringLiteral("."), 1) > 0) return StripOwner(rsName);
    return rnPart == 0 ? rt::Left(rsName, punto - 1) : rt::Mid(rsName, punto + 1);
}

QString DB_Dll::AddBrackets(const QString& rObjName) const
{
    if (rt::InStr(rObjName, QStringLiteral(" ")) > 0 && rt::Left(rObjName, 1) != u"[") return u'[' + rObjName + u']';
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) const
{
    const long flecha = rt::InStr(rsTblName, QStringLiteral("->"));
    return flecha > 0 ? rt::Left(rsTblName, flecha - 2) : rsTblName;
}

QString DB_Dll::StripBrackets(const QString& rsObjName) const
{
    if (rt::Left(rsObjName, 1) == u"[") return rt::Mid(rsObjName, 2, rt::Len(rsObjName) - 2);
    return rsObjName;
}

QString DB_Dll::StripOwner(QString& rsTblName) const
{
    const long punto = rt::InStr(rsTblName, QStringLiteral("."));
    if (punto > 0) rsTblName = rt::Mid(rsTblName, punto + 1);
    return rsTblName;
}

QString DB_Dll::StripFileName(const QString& rsFileName) const
{
    // Every error is ignored: a name without "\" ends with the empty text.
    short posicion = 0;
    for (long i = rt::Len(rsFileName); i >= 1; --i) {
        if (rsFileName.at(i - 1) == u'\\') {
            posicion = static_cast<short>(i);
            break;
        }
    }
    try {
        return rt::Left(rsFileName, posicion - 1);
    } catch (const rt::RuntimeError&) {
        return {};
    }
}

}  // namespace db
