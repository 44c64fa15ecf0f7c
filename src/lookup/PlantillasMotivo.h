#pragma once
// A new sales or purchase motive gets one row of settings per VAT condition ('   1' to '   8'),
// each a copy of the template row: a row of the motive with the smallest code.
#include <QString>

namespace ado {
class Connection;
}
namespace db {
class DB_Dll;
}

namespace lookup {

// True for V_TA_MotivoVta and V_TA_MotivoCpra (any letter case).
bool EsTablaMotivo(const QString& Tabla);

// Writes the eight rows for `codigo` (as inserted, with its blanks) on `conexion`, inside the caller's
// transaction. Nothing is written when no template row exists. A template value that is Null is
// written as NULL. Failures pass to the caller.
void CreaFilasMotivo(ado::Connection& conexion, const db::DB_Dll& literales, const QString& Tabla,
                     const QString& codigo);

}  // namespace lookup
