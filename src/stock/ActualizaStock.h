#pragma once
// The stock posting run: every article line of a voucher's grid becomes stock movement rows, one per
// lot, serial or size piece, with the production input discharge and the stock cost entry. In direct
// mode all of it is written in one transaction (whole or not at all); in statement mode it is appended
// to `SqlTemp` for the caller's own script.
#include "vouchers/ServiciosStock.h"

#include <QString>

namespace ctl {
class Grilla;
}

namespace stock {

struct EntornoPosteo {
    double PIVA = 0;
    int gLenDesc = 100;
    bool AsientosXStock = false;
    bool DebitoProveedor = false;
};

void ActualizaStock(ctl::Grilla& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                    const QString& IdComplemento, QString& fecha, vouchers::ArgumentosStock& a,
                    vouchers::MemoriaAsientoStock& memoria, const EntornoPosteo& entorno);

// The executable name of the family's production-orders program: the setting
// "ProgramaOrdenesProduccion", "OrdenesProduccion" when it is blank.
QString ProgramaOrdenesProduccion();

}  // namespace stock
