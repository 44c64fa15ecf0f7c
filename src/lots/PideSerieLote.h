#pragma once
// Handing a voucher line over to the lot and position dialogs, and the lists the voucher's other
// lines already hold for an article. Every call works on a fresh dialog, destroyed before it returns.
#include <QString>

namespace ctl {
class FlexGrid;
}

namespace lots {

// Lots or serials received (entry mode). A quantity of 0 clears the outputs and shows nothing; a
// cancel gives two empty lists. Errors are trapped ("PideSerieLote").
void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                   QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle);

// Lots and serials taken from stock (exit mode), with quantities. An empty deposit becomes the
// configured default (in the caller's variable too). A quantity of 0 changes nothing else; a cancel
// or a refused acceptance gives back the earlier lists and quantity. With `MostrarForm` false the
// dialog's proposal is accepted without showing it. Errors are trapped ("PideSerieLote_Salidas").
void PideSerieLote_Salidas(ctl::FlexGrid& Grilla, const QString& Articulo, const QString& Descripcion, double& Cantidad,
                           const QString& SeriesLoteAnt, const QString& CantidadANT, QString& SeriesLoteNvo,
                           QString& CantidadesNvo, bool Lote, bool Serie, bool Talle, QString& Deposito,
                           bool MostrarForm);

// Joins the lot (column 24) and serial or quantity (column 25) lists of every row of the article grid
// whose article (column 0) equals `Articulo` (letter case ignored): |A|B| then |C| gives |A|B|C|.
// Every matching row counts, the line being edited included. No trap.
void CuentaLotesEnGrilla(const ctl::FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                         QString& CantidadesEnGrid);

// Storage positions and lots. A quantity of 0 clears the outputs and shows nothing; a cancel gives
// two empty lists. Errors are trapped ("PidePosicionLote").
void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad, const QString& Deposito,
                      const QString& PosicionAnt, const QString& LoteAnt, QString& PosicionNVO, QString& LoteNvo,
                      bool Posicion, bool Lote);

}  // namespace lots
