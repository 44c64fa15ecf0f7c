#pragma once
// The quantity of one article of one voucher that is still to be delivered: what the voucher ordered
// less what stock movements delivered against it, never below 0.
#include <QString>

namespace voucher_detail {

// `Aplicado` receives the delivered quantity. No trap: a database error raises to the caller.
double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado);

// The same for the articles of one voucher, one after another (a voucher's load asks it for each of
// its lines): the voucher's part of the statements is written once.
class PendientesDelComprobante {
public:
    PendientesDelComprobante(const QString& TC, const QString& SucNroLetra);
    double pendiente(const QString& IdArticulo, double& Aplicado) const;

private:
    QString condicion_;  // up to the article's literal
};

}  // namespace voucher_detail
