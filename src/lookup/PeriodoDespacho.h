#pragma once
// Two small lookups of the shared module: the fiscal period of a date and the import dispatch of a
// lot number. Neither traps errors.
#include <QString>

namespace lookup {

// The period of the fiscal-year row whose range holds the date (typed in the regional date format);
// 1 when no row holds it.
short ObtienePeriodo(QString& Fecha);
// The dispatch of the lot: sets `ControladoPor` when the row has one and `Origen` to its IdOrigen
// when the row has a description; an output not assigned keeps its value.
void ObtieneDespacho(QString& NroLote, QString& ControladoPor, QString& Origen);

}  // namespace lookup
