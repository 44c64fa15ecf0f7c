/*
 * Computes how much of one article on one voucher is still to be delivered, using two queries: the
 * quantity the voucher's line ordered and the sum of stock movements against it.
 * PendientesDelComprobante builds the voucher's part of the condition once, so each article only
 * appends its own literal. CantRepartoPend is the one-off form of the same computation.
 */
#include "voucher_detail/CantRepartoPend.h"

#include "db/DB_Dll.h"
#include "platform/maker/SharedObjects.h"

#include <QStringBuilder>

namespace voucher_detail {

namespace {

// Values enter the SQL as literals quoted by the database layer.
QString literal(const QString& valor) { return db::gDB().SQLValue(valor, QStringLiteral("'")); }

}  // namespace

PendientesDelComprobante::PendientesDelComprobante(const QString& TC, const QString& SucNroLetra)
        : condicion_(u"(TC = " % literal(TC) % u") AND IDCOMPROBANTE = " % literal(SucNroLetra.trimmed()) %
                     u" AND IDARTICULO = ")
{}

double PendientesDelComprobante::pendiente(const QString& IdArticulo, double& Aplicado) const
{
    db::DB_Dll& base = db::gDB();
    // Each statement is written in one piece: a load sends two of these a line.
    const QString condicion = condicion_ % literal(zz::gUtil().FormateaCodigo(IdArticulo.trimmed(), 25));
    // Null or no row reads as 0 for both quantities.
    const auto primerValor = [&](const QString& sql, const QString& campo) {
        ado::Recordset rs;
        base.AbrirRecordset(sql, rs);
        if (rs.Eof()) return 0.0;
        const rt::Variant& valor = rs[campo];
        return valor.isNull() ? 0.0 : valor.toDouble();
    };
    // SELECT * reads Cantidad from the first row only.
    double pedido = primerValor(u"SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock)  WHERE " % condicion,
                                QStringLiteral("Cantidad"));
    const double entregado = primerValor(u"SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE " % condicion,
                                         QStringLiteral("CANTIDAD"));
    // Raising the ordered quantity to the delivered one keeps the result at 0 or more. Ordered 3
    // and delivered 5 give 0 with Aplicado 5; ordered 10 and delivered 4 give 6 with Aplicado 4.
    if (pedido < entregado) pedido = entregado;
    Aplicado = entregado;
    return pedido - entregado;
}

double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado)
{
    return PendientesDelComprobante(TC, SucNroLetra).pendiente(IdArticulo, Aplicado);
}

}  // namespace voucher_detail
