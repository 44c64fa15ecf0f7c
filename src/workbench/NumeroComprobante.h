#pragma once
// A voucher's branch, number and letter, as the open items and the saves carry them.
#include <QString>
#include <utility>

namespace workbench {

struct NumeroComprobante {
    QString Sucursal;
    QString Numero;
    QString Letra;

    NumeroComprobante() = default;
    NumeroComprobante(QString sucursal, QString numero, QString letra)
            : Sucursal(std::move(sucursal)), Numero(std::move(numero)), Letra(std::move(letra))
    {}
    // From a voucher id as stored in one text: characters 1-4, 5-12 and 13. Implicit, so a caller
    // that holds the stored id hands it over as it is.
    NumeroComprobante(const QString& id)  // NOLINT(google-explicit-constructor)
            : Sucursal(id.mid(0, 4)), Numero(id.mid(4, 8)), Letra(id.mid(12, 1))
    {}

    // The id as stored (the three parts joined).
    QString Id() const { return Sucursal + Numero + Letra; }
    // The id as the lists show it: the branch padded with blanks to four characters.
    QString Texto() const { return Sucursal.leftJustified(4, u' ', true) + Numero + Letra; }
    bool operator==(const NumeroComprobante&) const = default;
};

}  // namespace workbench
