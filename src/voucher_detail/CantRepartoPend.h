#pragma once
// The quantity of one article of one voucher that is still to be delivered: what the voucher ordered
// less what stock movements delivered against it, never below 0.
#include <QString>

namespace voucher_detail {

// `Aplicado` receives the delivered quantity. No trap: a database error raises to the caller.
double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado);

}  // namespace voucher_detail
