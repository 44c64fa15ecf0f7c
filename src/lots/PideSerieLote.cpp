#include "lots/PideSerieLote.h"

#include "lots/Stock.h"
#include "platform/controls/FlexGrid.h"

namespace lots {

namespace {
void agregaLista(QString& destino, const QString& lista)
{
    if (destino.isEmpty())
        destino = lista;
    else
        destino += QStringView(lista).mid(1);  // its opening mark is already there
}
}  // namespace

void CuentaLotesEnGrilla(const ctl::FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                         QString& CantidadesEnGrid)
{
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    for (int fila = 1; fila < Grilla.Rows(); ++fila) {
        if (Grilla.TextMatrix(fila, columna::Articulo).compare(Articulo, Qt::CaseInsensitive) != 0) continue;
        agregaLista(LotesEnGrid, Grilla.TextMatrix(fila, columna::Lotes));
        agregaLista(CantidadesEnGrid, Grilla.TextMatrix(fila, columna::Series));
    }
}

}  // namespace lots
