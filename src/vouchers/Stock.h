#pragma once
// The voucher numbering module: booklets and the current booklet, number validation, the booklet
// choice and the next number of a voucher type, the registration of used numbers, the voucher ids
// of stock movements, whether a voucher already has an accounting entry, operative dates and the
// invoice letter.
//
// Every routine works on the shared database object unless a caller hands it another one (a second
// workstation in the tests). Values reach the statements only through the literal formatter.
#include "db/DB_Dll.h"
#include "platform/Variant.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace vouchers {

// The accepted voucher letters, as the messages list them.
inline const QString LetrasValidas = QStringLiteral("A,B,C,E,R,X,M");

// The letter in the form the numbering uses (upper case): an empty or blank letter is "X"; anything
// but exactly one of the accepted letters is refused. Letters are checked here before they ever
// name a column or enter a pattern.
std::optional<QString> LetraComprobante(const QString& Letra);

// The numbering module's current booklet, one value for the run (per thread, so that two simulated
// workstations in one test process keep their own).
short& gTalonarioActual();

// ---- Booklets and number validation -------------------------------------------------------------
// True when the number is valid for the booklet that covers it; that booklet becomes current.
// `Letra` comes back as "X" when empty; `Mensaje` receives the reason for a refusal ("" when valid).
// `Fecha` (a day-first or ISO date text) enables the expiry test. Errors pass to the caller.
bool ValidaNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                             QString& Mensaje, const QString& Fecha, db::DB_Dll& base = db::gDB());
// The voucher type whose booklets `TC` uses (configuration key "NUM_" + type), else `TC` as given.
QString AliasNumeracion(const QString& TC, db::DB_Dll& base = db::gDB());
// "0001-00000123A": branch with four digits, number with eight, letter fitted to one character.
QString FormateaNumeroComprobante(const QString& Sucursal, const QString& Numero, const QString& Letra);

// ---- Booklet choice --------------------------------------------------------------------------------
// Chooses the booklet for branch, letter and business unit and proposes its next number (branch 4
// digits, number 8 digits); the chosen booklet becomes current. A leading "*" on the branch or the
// letter asks for a filter on it.
void Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& Modificable, const QString& Fecha, const QString& Uneg, QString& NroHasta,
                                      db::DB_Dll& base = db::gDB());

// ---- Registration of used numbers ------------------------------------------------------------------
// Moves the booklet's position to `Numero` (the used number plus one; never backwards) and, in
// statement mode, hands back the statements (position update and numbering control row) for the
// caller's batch instead of running them. `TC` comes back as it was passed; `Letra` as "X" when
// empty. A letter outside the accepted set registers nothing.
void RegistraNumeroComprobante(QString& TC, const QString& Sistema, const QString& Sucursal, const QString& Numero,
                               QString& Letra, bool DevolverSentencia, QString& Sentencia, bool ForzarControl,
                               bool OmitirActualizacion, db::DB_Dll& base = db::gDB());

// ---- Next number by voucher type ------------------------------------------------------------------
// Proposes the next number of `TC` from its booklet and, with `Verificar`, moves it past the numbers
// already stored in the type's family. `TC` is left as passed.
void Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra, bool& Modificable,
                             bool Verificar, const QString& Reservado, const QString& Uneg, bool SinAlias,
                             db::DB_Dll& base = db::gDB());
// The 13-character id (branch, number, letter) of a new stock movement of that type.
rt::Variant AsignarNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Letra);
// True when the voucher already has an accounting entry; `Asiento` then receives "MM - NNNNNN".
bool ExisteAsientoComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                              QString& Asiento, const QString& Cuenta, bool SinBloqueo = true,
                              db::DB_Dll& base = db::gDB());

// ---- Operative dates and invoice letter ------------------------------------------------------------
// True when the date lies within FECHAOPERDESDE..FECHAOPERHASTA (both included); a bound that is no
// date is reported and then reads as 30/12/1899.
bool FechaOperativaValida(const QDateTime& Fecha);
// "A", "B" or "C" from the issuer's and the customer's VAT conditions.
QString ObtieneLetraComprobante(const QString& CondicionEmisor, const QString& CondicionCliente);
// The same rule for a given date (customers of condition 5 take "A" from 1 July 2021 on).
QString LetraPorCondiciones(const QString& CondicionEmisor, const QString& CondicionCliente, const QDate& Fecha);

// ---- Shared helpers of the numbering and entry rules ------------------------------------------------
// A date text read day first ("31/12/24", "31/12/2024") or in ISO form, never through the locale.
std::optional<QDateTime> FechaDiaPrimero(const QString& Texto);
// A date column's value (a stored date, or a date text read day first).
std::optional<QDateTime> FechaCampo(const rt::Variant& Valor);
// The number a text starts with, blanks ignored, 0 when none (the run time's Val).
double ValorDe(const QString& Texto);
// A numeric column of a row: Null or empty reads as 0.
double NumeroCampo(const rt::Variant& Valor);
// The stored 4-character form of a voucher type code.
QString Codigo4(const QString& TC);

}  // namespace vouchers
