#pragma once
// The error protocol of the entry rules: a guarded step runs again on Retry, is passed over on
// Ignore, and any other answer leaves the method (Abandona is caught at the method's top). A link
// lost inside a transaction leaves at once, without asking.
#include "db/DB_Dll.h"
#include "platform/Pasos.h"
#include "session/ModErrores.h"

#include <QString>
#include <utility>

namespace accounting::detalle {

struct Abandona {};

// True when the step ran, false when it failed and the user chose to go on.
template <typename Paso>
bool Guardado(const QString& rutina, Paso&& paso)
{
    for (;;) {
        try {
            std::forward<Paso>(paso)();
            return true;
        } catch (const rt::RuntimeError& error) {
            // A transaction the link took can be neither retried nor continued: the method leaves and
            // the transaction's owner reports it.
            if (db::gDB().gCnn.TransactionLost()) throw Abandona{};
            switch (rt::pasos::segunRespuesta(sesion::MuestraError(error, std::nullopt, rutina))) {
            case rt::pasos::Seguir::Reintentar: continue;
            case rt::pasos::Seguir::Siguiente: return false;
            case rt::pasos::Seguir::Salir: throw Abandona{};
            }
        }
    }
}

}  // namespace accounting::detalle
