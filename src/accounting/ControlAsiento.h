#pragma once
// The last checks of every posting, run inside its transaction right before the commit: the entry's
// debits equal its credits, and a booklet number the posting took stands in the numbering control
// rows (whose key refuses the same number to a second entry). A posting that fails them rolls back.
#include "db/DB_Dll.h"

#include <QString>
#include <optional>
#include <vector>

namespace accounting {

// One entry: its period, operative month, register type and number.
struct ClaveAsiento {
    long periodo = 0;
    long mes = 0;
    QString tipoReg;  // blank: the ordinary register
    long numero = 0;
};

// A message when the entry's lines, as they stand in the transaction, have no line or their "D"
// amounts and "H" amounts differ; none when it balances.
std::optional<QString> AsientoSinBalance(db::DB_Dll& base, const ClaveAsiento& clave);

// The same check for many entries of the ordinary register: one read for each period and month they
// share instead of one per entry. The message of the first entry that fails, in their order.
std::optional<QString> AsientosSinBalance(db::DB_Dll& base, const std::vector<ClaveAsiento>& claves);

// A message when no numbering control row holds the voucher number (type after its numbering alias);
// none when the number is taken.
std::optional<QString> NumeroSinControl(db::DB_Dll& base, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra);
// The same, for a type already resolved to its numbering alias (a caller that checks many numbers of
// one type reads the alias once).
std::optional<QString> NumeroSinControlDeTipo(db::DB_Dll& base, const QString& tipoNumeracion, const QString& Sucursal,
                                              const QString& Numero, const QString& Letra);

// The control rows' check of one number as parts of a statement: `cuenta` counts the number's control
// rows (a scalar subquery whose values are marked "?"), `valores` are its values in order, `mensaje`
// says the number is not registered (for a count of 0).
struct ControlDeNumero {
    QString cuenta;
    std::vector<rt::Variant> valores;
    QString mensaje;
};
ControlDeNumero ControlDeNumeroDeTipo(const QString& tipoNumeracion, const QString& Sucursal, const QString& Numero,
                                      const QString& Letra);

// True when the connection's first error is a duplicate key (SQL Server's 2627 on both roads).
bool EsClaveDuplicada(db::DB_Dll& base);

}  // namespace accounting
