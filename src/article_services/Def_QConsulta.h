#pragma once
// Lookup definitions by table: the column that describes a row, its key column and a third column,
// from a fixed catalogue; on request the shared lookup runs on them and hands back the picked key.
#include <QString>

namespace artsvc {

// Writes the three columns of `Tabla`'s definition (a table without one leaves them as they were).
// With `Ejecutar` the lookup list of the table is shown and `CampoClave` becomes the picked key value,
// or "" when nothing was picked.
void DefinicionConsulta(const QString& Tabla, QString& CampoDescripcion, QString& CampoClave, QString& CampoAdicional,
                        bool Ejecutar, const QString& Complemento = {});

}  // namespace artsvc
