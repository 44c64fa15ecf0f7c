#pragma once
// Handing a voucher line over to the lot and position dialogs, and the lists the voucher's other
// lines already hold for an article. Every call works on a fresh dialog, destroyed before it returns.
#include <QString>

namespace ctl {
class FlexGrid;
}

namespace lots {

// Joins the lot (column 24) and serial or quantity (column 25) lists of every row of the article grid
// whose article (column 0) equals `Articulo` (letter case ignored): |A|B| then |C| gives |A|B|C|.
// Every matching row counts, the line being edited included. No trap.
void CuentaLotesEnGrilla(const ctl::FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                         QString& CantidadesEnGrid);

}  // namespace lots
