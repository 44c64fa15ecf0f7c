#pragma once
// Codes from descriptions: the code of a category, brand (type), unit or family description in its
// table, made and stored when the description is new; colour and size numbers kept as configuration
// rows; sex and side words as one letter.
#include <QString>

namespace db {
class DB_Dll;
}

namespace articulos {

// How a failed insert of a new row is handled: shown in a message box (a call on its own) or raised
// as a run-time error (inside a save, which then stops and undoes everything).
enum class FalloInsercion { Informa, Lanza };

// `valor` comes back without apostrophes, double quotes and commas (for a family path: its last
// part, trimmed). The search, the new code and its insert run as one transaction of their own unless
// the caller's transaction is open, so two stations resolving one new description make one row: the
// second finds the first's row. An insert that still fails (a code taken meanwhile by a row of
// another description) is searched again; when the description is not there either, the result is
// empty rather than a code that names no row.
QString ElCodigo(db::DB_Dll& base, const QString& Tabla, QString& valor,
                 FalloInsercion fallo = FalloInsercion::Informa);

// The next free four-character code of a code table (blank and three digits, 1000 to 9999, a letter
// and three digits); empty when every first character is used up.
QString CodigoCuatro(db::DB_Dll& base, const QString& tabla, const QString& columna);

// "M", "F", "D", "I" or "U" for a sex or side word.
QString CodigoSexo(const QString& texto);

}  // namespace articulos
