#pragma once
// The public members the list window and the tree window share: the statement, what comes back and
// how the rows are searched and marked. The lookup service sets and reads them alike in both.
#include "lookup/Coleccion.h"
#include "platform/Variant.h"

#include <QString>

namespace lookup {

struct MiembrosConsulta {
    QString sql;
    QString CampoDevuelto;
    Coleccion CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    rt::Variant ValorDevuelto;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    Coleccion Valores;
    Coleccion Cantidades;
    bool UsaCantidades = false;
};

}  // namespace lookup
