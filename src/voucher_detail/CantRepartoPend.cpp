#include "voucher_detail/CantRepartoPend.h"

#include "db/DB_Dll.h"
#include "platform/maker/SharedObjects.h"

#include <QStringBuilder>

namespace voucher_detail {

double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado)
{
    db::DB_Dll& base = db::gDB();
    const zz::Utilidades& util = zz::gUtil();
    const auto texto = [&base](const QString& valor) { return base.SQLValue(valor, QStringLiteral("'")); };
    // Each statement is written in one piece: a load sends two of these a line.
    const QString condicion = u"(TC = " % texto(TC) % u") AND IDCOMPROBANTE = " % texto(SucNroLetra.trimmed()) %
                              u" AND IDARTICULO = " % texto(util.FormateaCodigo(IdArticulo.trimmed(), 25));
    // Null or no row reads as 0 for both quantities.
    const auto primerValor = [&](const QString& sql, const QString& campo) {
        ado::Recordset rs;
        base.AbrirRecordset(sql, rs);
        if (rs.Eof()) return 0.0;
        const rt::Variant& valor = rs[campo];
        return valor.isNull() ? 0.0 : valor.toDouble();
    };
    double pedido = primerValor(u"SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock)  WHERE " % condicion,
                                QStringLiteral("Cantidad"));
    const double entregado = primerValor(u"SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE " % condicion,
                                         QStringLiteral("CANTIDAD"));
    if (pedido < entregado) pedido = entregado;
    Aplicado = entregado;
    return pedido - entregado;
}

}  // namespace voucher_detail
