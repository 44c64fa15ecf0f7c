#include "platform/controls/BusquedaGrilla.h"

#include "platform/VbText.h"
#include "platform/controls/Grilla.h"

namespace ctl {

bool ExisteCodigoEnGrilla(const Grilla& grilla, const QString& codigo)
{
    const QString buscado = rt::Trim(codigo);
    for (int fila = 0; fila < grilla.Rows(); ++fila)
        if (rt::Trim(grilla.TextMatrix(fila, 0)).compare(buscado, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace ctl
