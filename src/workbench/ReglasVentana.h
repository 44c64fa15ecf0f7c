#pragma once
// The window's rules that take values only: why the lists cannot be saved as they stand, and what
// the field check says of a typed value before any lookup in the database. The window reads its
// controls, asks these, and shows the answers.
#include "workbench/BloqueoCuenta.h"
#include "workbench/PartidasAbiertas.h"

#include <QString>
#include <optional>

namespace workbench {

// What the save sees of the window when it is asked for.
struct EstadoParaGrabar {
    std::optional<ParametrosCarga> carga;  // what the lists were loaded with; nothing: no load
    std::optional<BloqueoCuenta> bloqueo;  // the lock this window holds
    QString cuentaDelCampo;                // the CUENTA field's text
    bool ordenesTrabajo = false;           // the "OT y Remitos" box now
    bool ladoComprasDeLaCarga = false;     // the loaded account is, by its prefix now, a supplier or staff one
};

// Why the lists cannot be saved as they stand; empty when they can.
QString MotivoParaNoGrabar(const EstadoParaGrabar& estado);

// The leading whole number of a text, with at least `digitos` digits ("12" -> "0012"); a text that
// does not begin with a number counts as 0.
QString Rellena(const QString& texto, int digitos);

// What the field check says of a field's trimmed value before any lookup.
struct RevisionCampo {
    QString error;                 // the message that refuses the value; empty: it passes this check
    std::optional<QString> texto;  // the text the field shows after the check (a padded number)
};
// The checks of the fields that need no database: the voucher fields that must be filled, the padded
// branches and numbers, the letters and the dates. Other fields pass.
RevisionCampo RevisaCampo(const QString& dataField, const QString& valor);

}  // namespace workbench
