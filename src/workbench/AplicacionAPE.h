#pragma once
// The special manual application without the window: one delivery note or order applied by hand to
// one invoice of the same account, written as one application row, and the origin then marked
// finished. Every refusal is one message box, in the order the checks run; nothing is written before
// the checks pass.
#include "db/DB_Dll.h"

#include <QString>
#include <functional>

namespace workbench {

struct EntradaAplicacionEspecial {
    QString cuenta;              // as typed in the account field (untrimmed)
    bool ladoCompras = false;    // the account's own side (supplier or staff), decided from `cuenta`
    QString tcOrigen, idOrigen;  // trimmed type; branch + number + letter, each trimmed
    QString tcDestino, idDestino;
    QString unegocio;  // the signed-in user's business unit
};

// The status line of the frame: each text as it is set, to be shown at once.
using EstadoAplicacion = std::function<void(const QString&)>;

// Runs the checks, the write and the finishing; true when the application was recorded and the origin
// finished ("Aplicado correctamente.").
bool AplicaEspecial(db::DB_Dll& base, const EntradaAplicacionEspecial& entrada, const EstadoAplicacion& estado);

// Marks the origin voucher finished (FINALIZADA / FINALIZADO := 1), matching its stored type, identity
// and account; failure (a database error, or no row changed) is shown. True when a row changed.
bool FinalizaOrigen(db::DB_Dll& base, const EntradaAplicacionEspecial& entrada);

}  // namespace workbench
