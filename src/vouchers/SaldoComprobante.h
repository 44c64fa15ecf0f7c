#pragma once
// The pending balance of one voucher at this moment in the database: the side of its type from the
// voucher-type table, then one or two balance views in the order that side asks (the saves read an
// item on its list instead, through the readers at the end). An entry posted on its own takes any
// type, and the views list it by the side of its open amount: when its type's side finds nothing
// there, an identity that no voucher of the system has (on the purchase side, no voucher of the
// account) is read on the other side too (a debit type's credit entry on a customer, the other
// purchase view on a supplier or staff account).
#include "platform/Currency.h"

#include <QHash>
#include <QString>
#include <vector>

namespace db {
class DB_Dll;
}

namespace vouchers {

// A sales voucher of a customer account. Zero means nothing is pending; any other value, sign
// included, as the view stores it.
rt::Currency SaldoComprobanteVentas(db::DB_Dll& base, const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                    const QString& Numero, const QString& Letra);
// A purchase voucher of a supplier or staff account.
rt::Currency SaldoComprobanteCompras(db::DB_Dll& base, const QString& Cuenta, const QString& TC,
                                     const QString& Sucursal, const QString& Numero, const QString& Letra);

// The side of a voucher type ("D", "H", or anything else for neither) within sales or purchases, as the
// two readers above look it up on every call. A caller reading many vouchers of a few types looks
// each type's side up once (the voucher-type table does not change meanwhile) and passes it to the
// readers below, which then send the same balance statements in the same order.
QString LadoVentas(db::DB_Dll& base, const QString& TC);
QString LadoCompras(db::DB_Dll& base, const QString& TC);
rt::Currency SaldoVentasDeLado(db::DB_Dll& base, const QString& lado, const QString& Cuenta, const QString& TC,
                               const QString& Sucursal, const QString& Numero, const QString& Letra);
rt::Currency SaldoComprasDeLado(db::DB_Dll& base, const QString& lado, const QString& Cuenta, const QString& TC,
                                const QString& Sucursal, const QString& Numero, const QString& Letra);

// What a save may still spend of a right-hand item, read from the view its list was loaded from: on a
// customer account the credit still open (minus a negative Saldo; 0 when none is left or the voucher
// turned into a debit), on a supplier or staff account what is still unpaid. Never below zero.
rt::Currency CreditoPendienteVentas(db::DB_Dll& base, const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                    const QString& Numero, const QString& Letra);
rt::Currency ImpagoCompras(db::DB_Dll& base, const QString& Cuenta, const QString& TC, const QString& Sucursal,
                           const QString& Numero, const QString& Letra);

// What a save may still apply of a left-hand item, read from the view its list was loaded from and
// from no other, whatever the side of its type: on a customer account the debit still open (a
// positive Saldo), on a supplier or staff account the credit still pending. An item that left its
// list since the load (an entry a later line turned to the other side among them) reads zero, so it
// is not spent from a list that no longer holds it. Never below zero.
rt::Currency DebitoPendienteVentas(db::DB_Dll& base, const QString& Cuenta, const QString& TC, const QString& Sucursal,
                                   const QString& Numero, const QString& Letra);
rt::Currency CreditoPendienteCompras(db::DB_Dll& base, const QString& Cuenta, const QString& TC,
                                     const QString& Sucursal, const QString& Numero, const QString& Letra);

// One voucher of an account as a list holds it.
struct IdentidadSaldo {
    QString TC;
    QString Sucursal;
    QString Numero;
    QString Letra;
};

// What DebitoPendienteVentas (CreditoPendienteCompras) reads of each of `vouchers`, all of account
// `Cuenta`, read together: one statement for up to 64 vouchers of one type, branch and letter instead
// of one each. By ClaveSaldo of each; a voucher missing has nothing left. For a reader of many
// vouchers at once, such as a save's message about vouchers its allocations did not reach; an
// allocation reads its own.
QHash<QString, rt::Currency> DebitosPendientesVentas(db::DB_Dll& base, const QString& Cuenta,
                                                     const std::vector<IdentidadSaldo>& vouchers);
QHash<QString, rt::Currency> CreditosPendientesCompras(db::DB_Dll& base, const QString& Cuenta,
                                                       const std::vector<IdentidadSaldo>& vouchers);
// A voucher's key in those: its identity as the one-voucher readers compare it.
QString ClaveSaldo(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);

}  // namespace vouchers
