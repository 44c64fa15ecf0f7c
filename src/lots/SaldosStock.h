#pragma once
// Stock balances by lot, serial, position and unit: the three reads that the voucher class offers.
// They only read, through the shared database object; filter values "Ignorar" (any case) leave a
// field unfiltered.
#include <QString>

namespace lots {

// With lot and serial both "Ignorar": the balance by unit (ControlStock), the deposit and unit taking
// the default deposit and the article's base unit when "Ignorar" (written back in key form).
// Otherwise the sum of the lot table filtered by each given deposit, lot, serial and position (blank
// filters dropped), limited to rows without lot for articles kept by serial only and to rows without
// serial for articles kept by lot only. Errors are trapped ("ObtieneStock"); leaving gives 0.
double ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote, const QString& NroSerie,
                    const QString& IdPosicion, QString& IdUnidad);

// The balance of one lot of the article in the deposit; an empty lot sums the rows without lot.
// Errors are trapped ("ObtieneStockLOTE"); leaving gives 0.
double ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote);

// The balance in unit `UdBase` and, when `udEquivBuscada` is given, the same converted into it (0
// otherwise). An empty `UdBase` may come back holding the article's base unit. No trap.
void ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, QString& UdBase,
                        const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv);

}  // namespace lots
