#pragma once
// The order-to-collection link without the window: a customer's collection (CB or CBFP) carries in
// PRVENTA the identity of the sales order (NP) of the same account that it pays.
#include "db/DB_Dll.h"

#include <QString>

namespace workbench {

struct ResultadoVinculo {
    bool grabado = false;  // true only when the collection's row changed ("Finalizado")
    QString mensaje;       // the message to show, whatever the outcome
};

// `tc` is the collection's type as chosen (trimmed); `cobranza` and `pedido` the identities as typed.
// The collection is found in any account; the order must be of the collection's account. The update
// matches the collection's stored type, identity and account.
ResultadoVinculo VinculaPedidoCobranza(db::DB_Dll& base, const QString& tc, const QString& cobranza,
                                       const QString& pedido);

}  // namespace workbench
