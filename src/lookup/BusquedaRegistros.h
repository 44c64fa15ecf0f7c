#pragma once
// Record lookups of the common module: a generic seek in any table, one row of the sales vouchers and
// one account. Each builds one SELECT, opens it on the main connection of `base` and answers whether a
// row came; a recordset passed in is left open on the result for the caller to read.
#include "db/DB_Dll.h"

#include <QString>

namespace lookup {

// A seek by `Campo` = `ValorBuscado` written as `Tipodato` says (8 text, 7 date, 3/4/5 number, else as
// it stands, always as a literal), or by `Condicion` when it is not empty. Opened on the connection
// directly (no reconnection). Errors of its steps are shown ("Aviso al Operador", Abort/Retry/Ignore):
// retry repeats the step, ignore goes on, abort returns what was found so far.
bool BuscaRegistro(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, ado::Recordset* Lrcs,
                   const rt::Variant& Tipodato, const QString& Condicion, bool SoloLectura,
                   db::DB_Dll& base = db::gDB());

// One voucher of the sales view by type (in its stored four-character form), identity and, when not
// empty, account. `Lrcs` receives the open recordset.
bool ConsultaCpte(const QString& TC, const QString& IdComprobante, const QString& Cuenta, ado::Recordset& Lrcs,
                  db::DB_Dll& base = db::gDB());

// One account by its code, then by its optional code (or the other way round when `PorCodigoOpcional`
// comes in true). Found: `Codigo` takes the account's code, and `PorCodigoOpcional` becomes true when
// only the optional code matched. `Lrcs` is left open, on the row or empty.
bool ExisteCuenta(QString& Codigo, ado::Recordset& Lrcs, bool SoloLectura, bool& PorCodigoOpcional,
                  db::DB_Dll& base = db::gDB());

}  // namespace lookup
