#pragma once
// The trap of the numbering routines: a guarded statement runs again while the reporter answers
// Retry, is passed over on Ignore, and any other answer leaves the routine (Abandona is caught at
// the routine's top).
#include "db/DB_Dll.h"
#include "platform/Pasos.h"

#include <QString>
#include <utility>

namespace vouchers::detalle {

struct Abandona {};

// Runs `paso` under the database object's reporter; true when it ran, false when it was ignored.
template <typename Paso>
bool Guardado(db::DB_Dll& base, const QString& rutina, Paso&& paso)
{
    for (;;) {
        try {
            std::forward<Paso>(paso)();
            return true;
        } catch (const rt::RuntimeError& error) {
            // A transaction the link took can be neither retried nor continued: leave without asking.
            if (base.gCnn.TransactionLost()) throw Abandona{};
            switch (rt::pasos::segunRespuesta(base.TratamientoErrores(error, std::nullopt, rutina))) {
            case rt::pasos::Seguir::Reintentar: continue;
            case rt::pasos::Seguir::Siguiente: return false;
            case rt::pasos::Seguir::Salir: throw Abandona{};
            }
        }
    }
}

// True when an opened recordset holds a row.
inline bool HayFila(const ado::Recordset& rs) { return rs.isOpen() && !rs.Bof() && !rs.Eof(); }

// The number's validation that also hands back, in `libro`, the booklet it checked positioned on its
// row (left as it was when no booklet was read), so that the registration need not read it again.
bool ValidaNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                             QString& Mensaje, const QString& Fecha, db::DB_Dll& base, ado::Recordset& libro);

// Raises the first error a statement left on the connection (EjecutaConsultaSQL reports nothing).
void LanzaErrorPendiente(db::DB_Dll& base);

}  // namespace vouchers::detalle
