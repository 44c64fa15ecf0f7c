#pragma once
// The session's way of writing to the database as statement text: the field list gCampos of
// (column, literal) pairs, INSERT/UPDATE statements built from it, statement lists run as one
// transaction, and three text helpers (a condition over a list of values, the Oracle form of a
// statement, a search in a text list).
#include "platform/Variant.h"
#include "session/SessionState.h"

#include <QString>
#include <optional>
#include <vector>

namespace ado {
class Recordset;
}

namespace sesion {

// Literal kinds understood by the database object's SQLValue.
inline const QString TipoTexto = QStringLiteral("'");
inline const QString TipoNumero = QStringLiteral("@");

// `texto` as a text literal of the shared database object (embedded quotes doubled).
QString LiteralTexto(const QString& texto);
// The body of the shared database object's text literal of `valor`, without its quotes (the field
// list adds them again).
QString CuerpoLiteral(const rt::Variant& valor);

// Adds one pair to session().gCampos (`Primero` starts the list afresh). Apostrophes are removed from
// `Valor` (also in the caller's variable); "NULL" in any case gives the bare word Null; every other
// value becomes a literal through the database object's SQLValue. Raises 9 for `Primero` False on a
// list that is not allocated.
void AgregaCampo(const QString& Campo, QString& Valor, const QString& Tipo, bool Primero);
void AgregaCampo(const QString& Campo, const QString& Valor, const QString& Tipo, bool Primero);

// Adds one pair choosing the literal kind from the type of `Rs`'s field `Campo`.
void ValorCampoSQL(ado::Recordset& Rs, const QString& Campo, const QString& Valor, bool Primero);

// Appends an INSERT (or UPDATE with `Condicion`, " WHERE " put in front unless it holds WHERE) of
// `Tabla` and then an empty entry to `Script`; unless `ConservaCampos`, `Campos` becomes one empty
// pair. Raises 9 on a list that was never started or on fields not allocated.
void ArmaSentenciaSQL(ListaCampos& Campos, std::vector<QString>& Script, const QString& Tabla, bool EsUpdate,
                      QString& Condicion, bool ConservaCampos);
void ArmaSentenciaSQL(ListaCampos& Campos, std::vector<QString>& Script, const QString& Tabla, bool EsUpdate,
                      const QString& Condicion, bool ConservaCampos);

// Appends "(columns) VALUES (values)" to `Sentencia`; `Limpia` leaves `Campos` not allocated.
void ArmaValues(QString& Sentencia, ListaCampos& Campos, bool Limpia);

// Runs the non-blank entries of `Script` as one transaction on gDB(); on failure everything is rolled
// back, an AUX_ERR row is written and (with `MuestraMensaje`) the message is shown.
void GActualizarDatoScript(const std::vector<QString>& Script, bool& HuboError, long& CodError,
                           bool MuestraClaveDuplicada, bool MuestraClaveForanea, QString& SQLEjecutado,
                           QString& MensajeError, bool MuestraMensaje);

// Campo Operador value [Conector Campo Operador value ...] [Conector Campo is null]; the values are
// written as literals. On any error a condition that matches no row.
QString ArmaCondicion(const QString& Campo, const QString& Operador, const std::vector<QString>& Valores,
                      const QString& Conector, const QString& Delimitador,
                      std::optional<bool> IncluyeNulos = std::nullopt, bool OmiteVacios = false);
// The condition ArmaCondicion gives on error.
inline const QString CondicionSinFilas = QStringLiteral("1=0");

// The statement adapted to an Oracle connection (TOP n -> ROWNUM, LEN -> LENGTH), else unchanged.
QString AdaptaSQLMotor(const QString& SentenciaSQL);

// Index of the first entry equal to `Texto` (case ignored) at or after `Desde`; -1 when none.
int BuscaEnArreglo(const std::vector<QString>& Arreglo, const QString& Texto, int Desde);

}  // namespace sesion
