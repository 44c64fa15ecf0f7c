#include "voucher_detail/CantRepartoPend.h"

#include "db/DB_Dll.h"
#include "platform/maker/SharedObjects.h"

namespace voucher_detail {

double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado)
{
    db::DB_Dll& base = db::gDB();
    const zz::Utilidades& util = zz::gUtil();
    const auto texto = [&base](const QString& valor) { return base.SQLValue(valor, QStringLiteral("'")); };
    const QString condicion = QStringLiteral("(TC = ") + texto(TC) + QStringLiteral(") AND IDCOMPROBANTE = ") +
                              texto(SucNroLetra.trimmed()) + QStringLiteral(" AND IDARTICULO = ") +
                              texto(util.FormateaCodigo(IdArticulo.trimmed(), 25));
    // Null or no row reads as 0 for both quantities.
    const auto primerValor = [&](const QString& sql, const QString& campo) {
        ado::Recordset rs;
        base.AbrirRecordset(sql, rs);
        if (rs.Eof() || rs[campo].isNull()) return 0.0;
        return rs[campo].toDouble();
    };
    double pedido =
        primerValor(QStringLiteral("SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock)  WHERE ") + condicion,
                    QStringLiteral("Cantidad"));
    const double entregado =
        primerValor(QStringLiteral("SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE ") + condicion,
                    QStringLiteral("CANTIDAD"));
    if (pedido < entregado) pedido = entregado;
    Aplicado = entregado;
    return pedido - entregado;
}

}  // namespace voucher_detail
