#pragma once
// The stock cost entry: the accounting entry of a stock movement valued at cost (one line on the
// motive's account, one per stock account of the articles moved), or the cost of goods of a sale
// (kind 99). Returns the statements, each after CR LF; runs nothing.
#include "vouchers/ServiciosStock.h"

#include <QString>

namespace ctl {
class Grilla;
}

namespace stock {

struct OpcionesAsiento {
    bool AsientosXStock = false;
    bool DebitoProveedor = false;
    // Row mode: this call opens the voucher's entry (takes a new number). The method's own rule is
    // `SoloRegistro` = 1; the posting run passes its first request, whatever row that is.
    bool NumeroNuevo = false;
};

QString GeneraAsientoStock(ctl::Grilla& Grid, QString& eMotivoStock, QString& TC, QString& Suc, QString& Nro,
                           QString& Letra, const QString& fecha, bool& EsDebito, short TipoMov, long SoloRegistro,
                           long& Secuencia, vouchers::MemoriaAsientoStock& memoria, const OpcionesAsiento& opciones);

}  // namespace stock
