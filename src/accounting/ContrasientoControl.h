#pragma once
// The reversal of one calculation-sheet control: for the entry of every control row a reversing
// entry (each line copied with its side swapped, renumbered, under a booklet number), the control
// marked cancelled and its asset-calculation rows deleted, all in one transaction.
#include "accounting/Lbc_Asiento.h"
#include "db/DB_Dll.h"

#include <QString>

namespace accounting {

enum class ResultadoContrasiento { Hecho, YaAnulado, Abandonado };

// Runs the reversal on the shared connection. A control already cancelled (checked again inside the
// transaction) is refused with nothing written; an error the user does not retry or ignore rolls
// everything back.
ResultadoContrasiento ContrasientaControl(Lbc_Asiento& asiento, const QString& NroControl);

// "Anulación Asiento " + type as stored + " " + month "00" + "-" + entry number "00000000".
QString DetalleContrasiento(const QString& TC, int mes, long asiento);

}  // namespace accounting
