#pragma once
// The price arithmetic of the article window: cost, margin (per cent over cost) and sale price kept
// consistent, with VAT added to a computed price or taken off an entered one when prices are
// entered with VAT and the article is not exempt. Texts in, texts out: the window writes them.
#include "platform/Currency.h"

#include <QString>
#include <optional>

namespace articulos {

struct EntradaPrecios {
    QString Campo;  // data field that changed; "UTL_P1" counts as "Precio"
    bool DesdeUtilidad = false;
    QString Costo;
    QString Precio;
    QString TasaIva;  // 0 or empty: the general rate
    QString Utilidad;
    QString PIVA;  // the general rate as configured
    bool Exento = false;
    bool PreciosConIva = false;
    bool IvaEnClase2 = false;
};

struct SalidaPrecios {
    std::optional<QString> Precio;  // new text of the price field
    std::optional<QString> Utilidad;
    std::optional<rt::Currency> PrecioActual;
};

SalidaPrecios RecalcularPrecios(const EntradaPrecios& e);

}  // namespace articulos
