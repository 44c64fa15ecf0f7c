#include "vouchers/SaldoComprobante.h"

#include "db/DB_Dll.h"
#include "platform/VbText.h"
#include "platform/data/Recordset.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "session/Textos.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace vouchers {

using sesion::LiteralTexto;
using sesion::MismoTexto;

namespace {

constexpr int kTipoTexto = 8;

// "D", "H" or neither: the type's side within its system.
QString LadoDelTipo(db::DB_Dll& base, const QString& codigo, const char* sistema)
{
    return base
        .DatosTabla(QStringLiteral("V_TA_CPTE"), codigo, QStringLiteral("DebeHaber"), QStringLiteral("CODIGO"),
                    rt::Variant(kTipoTexto),
                    QStringLiteral(" CODIGO = ") + LiteralTexto(codigo) + QStringLiteral(" AND SISTEMA = '") +
                        QLatin1String(sistema) + u'\'',
                    true, false)
        .text();
}

// The Saldo of the statement's first row; 0 when it returns none. One recordset serves every read of
// a call (opening the next closes the previous).
rt::Currency SaldoDe(db::DB_Dll& base, ado::Recordset& filas, const QString& sentencia)
{
    base.AbrirRecordset(sentencia, filas);
    if (filas.Bof()) return {};
    filas.MoveFirst();
    const rt::Variant& saldo = filas[QStringLiteral("Saldo")];
    return saldo.isNull() ? rt::Currency() : saldo.toCurrency();
}

// Closes the call's recordset however the call ends.
struct CierraAlSalir {
    db::DB_Dll& base;
    ado::Recordset& filas;
    ~CierraAlSalir()
    {
        try {
            base.CierraRecordset(filas);
        } catch (const rt::RuntimeError&) {}
    }
};

// The Saldo of one statement's first row when it is above zero, else zero.
rt::Currency SaldoPositivoDe(db::DB_Dll& base, const QString& sentencia)
{
    ado::Recordset filas;
    const CierraAlSalir cierra{base, filas};
    const rt::Currency saldo = SaldoDe(base, filas, sentencia);
    return saldo > rt::Currency() ? saldo : rt::Currency();
}

// Appends the parts of a balance statement to one buffer: it is built for every allocation of a save.
QString Une(std::initializer_list<QStringView> partes)
{
    qsizetype largo = 0;
    for (const QStringView parte : partes) largo += parte.size();
    QString texto;
    texto.reserve(largo);
    for (const QStringView parte : partes) texto.append(parte);
    return texto;
}

// The sales statement of one voucher, closed by a condition on its balance.
QString SentenciaVentas(const QString& Cuenta, const QString& codigo, const QString& sucursal, const QString& numero,
                        const QString& letra, QStringView cierre)
{
    return Une({u"Select * from VE_CPTES_SALDOS_TODOS_UNEG where Cuenta = ", LiteralTexto(rt::Trim(Cuenta)),
                u"  AND TC = ", LiteralTexto(codigo), u" AND SUCURSAL = ", LiteralTexto(sucursal), u"  AND NUMERO = ",
                LiteralTexto(numero), u"  AND LETRA = ", LiteralTexto(letra), cierre});
}

// The purchase statements: the head, then account, type, branch, number and letter. Branch, number
// and letter lose trailing blanks only, as in the sales reads.
QString SentenciaCompras(QStringView cabeza, const QString& Cuenta, const QString& codigo, const QString& Sucursal,
                         const QString& Numero, const QString& Letra)
{
    return Une({cabeza, LiteralTexto(rt::Trim(Cuenta)), u"  AND TC = ", LiteralTexto(codigo), u" AND SUCURSAL = ",
                LiteralTexto(rt::RTrim(Sucursal)), u"  AND NUMERO = ", LiteralTexto(rt::RTrim(Numero)),
                u"  AND LETRA = ", LiteralTexto(rt::RTrim(Letra)), u" "});
}

constexpr QStringView kCreditos = u"Select * from CO_Cptes_Creditos_Pendientes where Cuenta = ";
constexpr QStringView kImpagos = u"Select * from CO_Cptes_Impagos where Cuenta = ";

// Closes a balance statement: no voucher of `tabla` has the identity (given `cuenta`, on that account:
// each supplier numbers its own vouchers, so another's voucher of that identity is no voucher of this
// account). The views list a voucher by its type's side and an entry posted on its own under any
// type by the side of its open amount, so under this condition the view of the other side lists
// only such an entry.
QString SinComprobante(QStringView tabla, const QString& codigo, const QString& sucursal, const QString& numero,
                       const QString& letra, const QString& cuenta = QString())
{
    return Une({u" AND NOT EXISTS (SELECT 1 FROM ", tabla, u" c WHERE c.TC = ", LiteralTexto(codigo),
                u" AND c.Sucursal = ", LiteralTexto(sucursal), u" AND c.Numero = ", LiteralTexto(numero),
                u" AND c.Letra = ", LiteralTexto(letra),
                cuenta.isEmpty() ? QString() : QStringLiteral(" AND c.Cuenta = ") + LiteralTexto(cuenta), u") "});
}

constexpr QStringView kColumnasDeLista = u"Select TC, SUCURSAL, NUMERO, LETRA, Saldo from ";

// An identity as the views compare it: without trailing blanks, and without regard to case.
QString ClaveComparada(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra)
{
    return rt::RTrim(tc).toUpper() + u'|' + rt::RTrim(sucursal).toUpper() + u'|' + rt::RTrim(numero).toUpper() + u'|' +
           rt::RTrim(letra).toUpper();
}

// Each row of a statement by identity, into `saldos`: the first row of each, its Saldo when above
// zero, else zero, as the one-voucher readers take it.
void SaldosPositivosDe(db::DB_Dll& base, const QString& sentencia, QHash<QString, rt::Currency>& saldos)
{
    ado::Recordset filas;
    const CierraAlSalir cierra{base, filas};
    base.AbrirRecordset(sentencia, filas);
    for (; !filas.Eof(); filas.MoveNext()) {
        const QString clave = ClaveComparada(filas[0].text(), filas[1].text(), filas[2].text(), filas[3].text());
        if (saldos.contains(clave)) continue;
        const rt::Variant& saldo = filas[4];
        const rt::Currency valor = saldo.isNull() ? rt::Currency() : saldo.toCurrency();
        saldos.insert(clave, valor > rt::Currency() ? valor : rt::Currency());
    }
}

// Numbers per statement: every statement names as many (the last one repeated), so that all have one
// shape and the database prepares it once.
constexpr std::size_t kNumerosPorLectura = 64;

// The vouchers read together: the one-voucher read's conditions on account, type, branch and letter,
// its number among a few dozen, and its closing condition `cierre`.
QHash<QString, rt::Currency> SaldosPositivosDeVarios(db::DB_Dll& base, QStringView vista, const QString& Cuenta,
                                                     const std::vector<IdentidadSaldo>& vouchers, QStringView cierre)
{
    // Type, branch and letter as each statement writes them, and the numbers under them.
    QHash<QString, QStringList> numeros;
    QList<std::array<QString, 3>> grupos;
    for (const IdentidadSaldo& v : vouchers) {
        const std::array<QString, 3> grupo{zz::gUtil().FormateaCodigo(rt::Trim(v.TC), 4), rt::RTrim(v.Sucursal),
                                           rt::RTrim(v.Letra)};
        const QString clave = grupo[0] + u'|' + grupo[1] + u'|' + grupo[2];
        if (!numeros.contains(clave)) grupos.push_back(grupo);
        numeros[clave] << rt::RTrim(v.Numero);
    }
    QHash<QString, rt::Currency> saldos;
    for (const std::array<QString, 3>& grupo : grupos) {
        const QStringList& suyos = numeros[grupo[0] + u'|' + grupo[1] + u'|' + grupo[2]];
        for (qsizetype desde = 0; desde < suyos.size(); desde += kNumerosPorLectura) {
            QString lista;
            for (std::size_t k = 0; k < kNumerosPorLectura; ++k) {
                const qsizetype i = std::min(desde + static_cast<qsizetype>(k), suyos.size() - 1);
                lista += (k == 0 ? QString() : QStringLiteral(", ")) + LiteralTexto(suyos[i]);
            }
            SaldosPositivosDe(
                base,
                Une({kColumnasDeLista, vista, u" where Cuenta = ", LiteralTexto(rt::Trim(Cuenta)), u"  AND TC = ",
                     LiteralTexto(grupo[0]), u" AND SUCURSAL = ", LiteralTexto(grupo[1]), u"  AND LETRA = ",
                     LiteralTexto(grupo[2]), u"  AND NUMERO IN (", lista, u")", cierre}),
                saldos);
        }
    }
    return saldos;
}

}  // namespace

QString ClaveSaldo(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    return ClaveComparada(zz::gUtil().FormateaCodigo(rt::Trim(TC), 4), Sucursal, Numero, Letra);
}

QHash<QString, rt::Currency> DebitosPendientesVentas(db::DB_Dll& base, const QString& Cuenta,
                                                     const std::vector<IdentidadSaldo>& vouchers)
{
    return SaldosPositivosDeVarios(base, u"VE_CPTES_SALDOS_TODOS_UNEG", Cuenta, vouchers, u" and saldo > 0");
}

QHash<QString, rt::Currency> CreditosPendientesCompras(db::DB_Dll& base, const QString& Cuenta,
                                                       const std::vector<IdentidadSaldo>& vouchers)
{
    return SaldosPositivosDeVarios(base, u"CO_Cptes_Creditos_Pendientes", Cuenta, vouchers, u" ");
}

QString LadoVentas(db::DB_Dll& base, const QString& TC)
{
    return LadoDelTipo(base, zz::gUtil().FormateaCodigo(rt::Trim(TC), 4), "VENTAS");
}

QString LadoCompras(db::DB_Dll& base, const QString& TC)
{
    return LadoDelTipo(base, zz::gUtil().FormateaCodigo(rt::Trim(TC), 4), "COMPRAS");
}

rt::Currency SaldoComprobanteVentas(db::DB_Dll& base, const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                    const QString& Numero, const QString& Letra)
{
    return SaldoVentasDeLado(base, LadoVentas(base, TC), Cuenta, TC, Sucursal, Numero, Letra);
}

rt::Currency SaldoVentasDeLado(db::DB_Dll& base, const QString& lado, const QString& Cuenta, const QString& TC,
                               const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    const QString codigo = zz::gUtil().FormateaCodigo(rt::Trim(TC), 4);
    // Trailing blanks only: the comparison ignores them, while a leading one is part of the key, and
    // cutting it would read another voucher's balance (or none) for this one. Each statement is built
    // only when it is sent: most sides send one of the two.
    const auto noCero = [&] {
        return SentenciaVentas(Cuenta, codigo, rt::RTrim(Sucursal), rt::RTrim(Numero), rt::RTrim(Letra),
                               u" and saldo <> 0 ");
    };
    const auto positivo = [&] { return SentenciaVentas(Cuenta, codigo, Sucursal, Numero, Letra, u" and saldo > 0"); };

    // An entry under a debit type whose open amount is a credit: listed with a negative balance, which the
    // positive read of its type's side does not see.
    const auto asientoAcreedor = [&] {
        const QString sucursal = rt::RTrim(Sucursal);
        const QString numero = rt::RTrim(Numero);
        const QString letra = rt::RTrim(Letra);
        return SentenciaVentas(
            Cuenta, codigo, sucursal, numero, letra,
            Une({u" and saldo < 0 ", SinComprobante(u"V_MV_CPTE", codigo, sucursal, numero, letra)}));
    };

    ado::Recordset filas;
    const CierraAlSalir cierra{base, filas};
    if (MismoTexto(lado, "H")) {
        const rt::Currency saldo = SaldoDe(base, filas, noCero());
        if (saldo == rt::Currency() && (MismoTexto(TC, "CBCT") || MismoTexto(TC, "CBFP")))
            return SaldoDe(base, filas, positivo());
        return saldo;
    }
    if (MismoTexto(lado, "D")) {
        const rt::Currency saldo = SaldoDe(base, filas, positivo());
        return saldo == rt::Currency() ? SaldoDe(base, filas, asientoAcreedor()) : saldo;
    }
    const rt::Currency saldo = SaldoDe(base, filas, noCero());
    return saldo == rt::Currency() ? SaldoDe(base, filas, positivo()) : saldo;
}

rt::Currency SaldoComprobanteCompras(db::DB_Dll& base, const QString& Cuenta, const QString& TC,
                                     const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    return SaldoComprasDeLado(base, LadoCompras(base, TC), Cuenta, TC, Sucursal, Numero, Letra);
}

rt::Currency SaldoComprasDeLado(db::DB_Dll& base, const QString& lado, const QString& Cuenta, const QString& TC,
                                const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    const QString codigo = zz::gUtil().FormateaCodigo(rt::Trim(TC), 4);
    const auto creditos = [&] { return SentenciaCompras(kCreditos, Cuenta, codigo, Sucursal, Numero, Letra); };
    const auto impagos = [&] { return SentenciaCompras(kImpagos, Cuenta, codigo, Sucursal, Numero, Letra); };
    // An entry whose open amount stands on the other side than its type: read in the other view.
    const auto asiento = [&](QStringView cabeza) {
        return SentenciaCompras(cabeza, Cuenta, codigo, Sucursal, Numero, Letra) +
               SinComprobante(u"C_MV_CPTE", codigo, rt::RTrim(Sucursal), rt::RTrim(Numero), rt::RTrim(Letra),
                              rt::Trim(Cuenta));
    };

    ado::Recordset filas;
    const CierraAlSalir cierra{base, filas};
    if (MismoTexto(lado, "D")) {
        const rt::Currency saldo = SaldoDe(base, filas, creditos());
        return saldo == rt::Currency() ? SaldoDe(base, filas, asiento(kImpagos)) : saldo;
    }
    if (MismoTexto(lado, "H")) {
        const rt::Currency saldo = SaldoDe(base, filas, impagos());
        return saldo == rt::Currency() ? SaldoDe(base, filas, asiento(kCreditos)) : saldo;
    }
    const rt::Currency saldo = SaldoDe(base, filas, creditos());
    return saldo == rt::Currency() ? SaldoDe(base, filas, impagos()) : saldo;
}

rt::Currency CreditoPendienteVentas(db::DB_Dll& base, const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                    const QString& Numero, const QString& Letra)
{
    const QString codigo = zz::gUtil().FormateaCodigo(rt::Trim(TC), 4);
    ado::Recordset filas;
    const CierraAlSalir cierra{base, filas};
    const rt::Currency saldo = SaldoDe(
        base, filas,
        SentenciaVentas(Cuenta, codigo, rt::RTrim(Sucursal), rt::RTrim(Numero), rt::RTrim(Letra), u" and saldo < 0 "));
    return saldo < rt::Currency() ? -saldo : rt::Currency();
}

rt::Currency ImpagoCompras(db::DB_Dll& base, const QString& Cuenta, const QString& TC, const QString& Sucursal,
                           const QString& Numero, const QString& Letra)
{
    return SaldoPositivoDe(
        base, SentenciaCompras(kImpagos, Cuenta, zz::gUtil().FormateaCodigo(rt::Trim(TC), 4), Sucursal, Numero, Letra));
}

rt::Currency DebitoPendienteVentas(db::DB_Dll& base, const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                   const QString& Numero, const QString& Letra)
{
    return SaldoPositivoDe(base,
                           SentenciaVentas(Cuenta, zz::gUtil().FormateaCodigo(rt::Trim(TC), 4), rt::RTrim(Sucursal),
                                           rt::RTrim(Numero), rt::RTrim(Letra), u" and saldo > 0"));
}

rt::Currency CreditoPendienteCompras(db::DB_Dll& base, const QString& Cuenta, const QString& TC,
                                     const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    return SaldoPositivoDe(base, SentenciaCompras(kCreditos, Cuenta, zz::gUtil().FormateaCodigo(rt::Trim(TC), 4),
                                                  Sucursal, Numero, Letra));
}

}  // namespace vouchers
