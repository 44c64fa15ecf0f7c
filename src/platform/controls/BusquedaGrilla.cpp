/*
 * Compares codes apart from surrounding blanks and letter case, and scans column 0 of every grid
 * row for such a code.
 */
#include "platform/controls/BusquedaGrilla.h"

#include "platform/VbText.h"
#include "platform/controls/Grilla.h"

namespace ctl {

bool MismoCodigo(const QString& a, const QString& b)
{
    return rt::Trim(a).compare(rt::Trim(b), Qt::CaseInsensitive) == 0;
}

bool ExisteCodigoEnGrilla(const Grilla& grilla, const QString& codigo)
{
    // Starts at row 0, so a caption row text equal to the code counts as found.
    for (int fila = 0; fila < grilla.Rows(); ++fila)
        if (MismoCodigo(grilla.TextMatrix(fila, 0), codigo)) return true;
    return false;
}

}  // namespace ctl
