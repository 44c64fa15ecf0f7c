#pragma once
// The first step of every lookup: from a table name or a complete SELECT, the statement the list
// window runs, the search column and the changed filter. A pure function of its inputs: the stored
// query definitions and the table's columns are handed in.
#include "lookup/ConsultasPredeterminadas.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace lookup {

struct PedidoConsulta {
    QString sql;  // a table or view name, or a complete SELECT
    QString CampoBusqueda;
    QString Where;
    QString SentenciaOpcional;
    bool gUsarMascarasConsultas = false;
    long Top = 1000;  // row limit (TopConsultas)
};

struct SentenciaArmada {
    QString Sentencia;
    QString CampoBusqueda;  // as it comes back to the caller
    QString Where;          // as it comes back to the caller
    bool Detenida = false;  // the definition lists too few columns: "Debe configurar ..." and no window
};

// The query definitions, nothing when the file does not exist.
using Mascaras = std::optional<std::vector<MascaraConsulta>>;
// The names of a table's columns in the table's order (the one-row probe of the table).
using ColumnasDeTabla = std::function<QStringList(const QString& tabla)>;

SentenciaArmada ArmaSentenciaConsulta(const PedidoConsulta& pedido, const Mascaras& mascaras,
                                      const ColumnasDeTabla& columnas);

// The row limit from the configuration text of "TopConsArt": its whole value, 1000 when it is 0,
// empty or not a number.
long TopConsultas(const QString& valorTopConsArt);

}  // namespace lookup
