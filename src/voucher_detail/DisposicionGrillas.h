#pragma once
// The layout of a voucher-entry window's four grids for one voucher type: tasks, articles, other
// concepts and totals. Each grid is cleared, given its rows, columns, headers, widths (the host's
// text width of n letters "X"; 0 hides a data column) and alignments, adapted to the voucher type's
// family and the configuration. No trap: an error raises to the host and the rest is not done.
#include <QString>

class QLineEdit;

namespace ctl {
class Grilla;
class MedidaTexto;
}  // namespace ctl

namespace voucher_detail {

// A null grid is left alone; a grid's edit box must be given with it (the article grid's may be null).
void InicializaGrids(bool EntregadoMostrador, ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2,
                     ctl::Grilla* MSFlexGrid3, QLineEdit* TxtEdit, QLineEdit* txtEdit2, QLineEdit* txtEdit3,
                     const ctl::MedidaTexto* obj, const QString& TC, ctl::Grilla* MSFlexGrid4);

}  // namespace voucher_detail
