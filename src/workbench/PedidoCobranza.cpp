/*
 * Links a sales order to a collection through three checks before any write: the type must be CB
 * or CBFP in any letter case, the collection must exist, and the order must exist under the
 * collection's own account. Only then is PRVENTA updated, and each refusal returns grabado false
 * with its message.
 */
#include "PedidoCobranza.h"

#include "lookup/BusquedaRegistros.h"
#include "platform/maker/SharedObjects.h"

namespace workbench {

ResultadoVinculo VinculaPedidoCobranza(db::DB_Dll& base, const QString& tc, const QString& cobranza,
                                       const QString& pedido)
{
    if (tc.compare(QLatin1String("CB"), Qt::CaseInsensitive) != 0 &&
        tc.compare(QLatin1String("CBFP"), Qt::CaseInsensitive) != 0)
        return {false, QStringLiteral("Debe informar CB o CBFP")};
    ado::Recordset fila;
    // The collection is looked up with an empty account, and the account read from its row then
    // binds both the order lookup and the update.
    if (!lookup::ConsultaCpte(tc, cobranza, QString(), fila, base))
        return {false, QStringLiteral("No existe la cobranza informada")};
    const QString cuenta = fila[QStringLiteral("Cuenta")].toString();
    ado::Recordset filaPedido;
    if (!lookup::ConsultaCpte(QStringLiteral("NP"), pedido, cuenta, filaPedido, base))
        return {false, QStringLiteral("No existe el pedido o no pertenece al cliente ") + cuenta +
                           QStringLiteral(" informado en la cobranza")};
    const QString texto = QStringLiteral("'");
    long filas = 0;
    // Every value goes through SQLValue with the text quote, so a typed identity becomes a literal
    // rather than part of the statement.
    base.EjecutaConsultaSQL(QStringLiteral("UPDATE V_MV_CPTE SET PRVENTA = ") + base.SQLValue(pedido, texto) +
                                QStringLiteral(" WHERE TC = ") +
                                base.SQLValue(zz::gUtil().FormateaCodigo(tc, 4), texto) +
                                QStringLiteral(" AND IDCOMPROBANTE = ") + base.SQLValue(cobranza, texto) +
                                QStringLiteral(" AND CUENTA = ") + base.SQLValue(cuenta, texto),
                            filas);
    // A database error is reported by the first error's description, ahead of the row count.
    if (base.gCnn.Errors().Count() > 0) return {false, base.gCnn.Errors().Item(0).Description};
    // No row matched the type, identity and account, so nothing was written even though both
    // lookups succeeded.
    if (filas <= 0) return {false, QStringLiteral("La cobranza no fue modificada: ya no existe en esa cuenta.")};
    return {true, QStringLiteral("Finalizado")};
}

}  // namespace workbench
