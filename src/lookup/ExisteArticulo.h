#pragma once
// Finds one article from what was typed or scanned into an article field: its code, barcode, box
// barcode, one of four extra barcodes or a supplier's code, after reading a quantity prefix
// ("3*..."), a lot prefix ("12A...") and the shape of a scale label.
#include "platform/Currency.h"
#include "platform/data/Recordset.h"

#include <QString>
#include <QStringList>

namespace lookup {

// The executable names (without extension) of the family's article-master and sales programs.
const QStringList& ProgramasMaestroArticulos();
const QStringList& ProgramasVentas();

bool ExisteArticulo(QString& Codigo, ado::Recordset& RsArticulo, bool SoloLectura, bool& BuscaCodigoPrimero,
                    QString& Descripcion, const QString& CuentaProveedor, QString& UdBase, const QString& IdLista,
                    double& Cantidad, rt::Currency& Importe, QString& Lote, const QString& TC,
                    short& AvisoUnidadNegocio);

}  // namespace lookup
