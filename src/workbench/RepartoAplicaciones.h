#pragma once
// Turning the marks of the two lists into application rows: the statements of an application row, an
// audit row, the removal of zero-amount rows and the finishing of linked vouchers, and the walk that
// spreads each marked right item over the marked left items. No widgets: the window hands over its
// items in list order and shows what the walk reports.
#include "platform/Currency.h"
#include "workbench/NumeroComprobante.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class DB_Dll;
}

namespace workbench {

struct BloqueoCuenta;

// The three saves: customer balances, supplier and staff balances, work orders and delivery notes.
enum class ModoGrabacion { Ventas, Compras, OrdenesTrabajo };

// One list item as a save reads it.
struct ItemAplicacion {
    QString Cuenta;  // column 1
    QString TC;      // column 2
    NumeroComprobante Comprobante;
    rt::Currency Importe;  // the listed amount
    bool Marcado = false;
    rt::Currency Aplicado;  // column 7: raised by every allocation of the run
};

// The voucher identity in an application row.
struct IdentidadComprobante {
    QString TC;
    QString Sucursal;
    QString Numero;
    QString Letra;
    static IdentidadComprobante De(const QString& tc, const NumeroComprobante& numero);
    QString Id() const { return Sucursal + Numero + Letra; }
};

// An application row of a save: destination, origin, account, amount and print number.
struct AplicacionAGrabar {
    QString Cuenta;
    IdentidadComprobante Destino;
    IdentidadComprobante Origen;
    rt::Currency Importe;
    QString NumeroImpresion;
};

// The print number: the server's date as YYMMDD, then the workstation's hour without a leading zero.
QString NumeroImpresion(const QDate& fechaServidor, const QTime& horaEquipo);
// The INSERT of an application row, every value as a literal (apostrophes kept).
QString SentenciaAplicacion(const AplicacionAGrabar& fila);
// The audit row ("A" saved, "B" deleted) of every writer; the date and time as an ISO literal.
QString SentenciaAuditoria(const db::DB_Dll& base, const AplicacionAGrabar& fila, const QString& usuario,
                           const QDateTime& fechaHora, const QString& accion);
// The removal of the account's zero-amount applications other than type VJ.
QString SentenciaBorraCeros(const QString& cuenta);
// SQL Server: the batch that takes the account's exclusive application lock until the transaction
// ends. A lock not granted (time-out, deadlock) raises an error, so nothing is written without it.
QString SentenciaBloqueoCuenta(const db::DB_Dll& base, const QString& cuenta);
// The statements that mark a linked delivery note and work order (or purchase invoice) finished,
// each narrowed to its own account.
QString SentenciasFinalizan(const ItemAplicacion& derecho, const ItemAplicacion& izquierdo);
// The audit rows' user text: signed-in user | system user | computer.
QString UsuarioDeAuditoria();

// What the walk tells the window while it runs.
struct AvisosReparto {
    std::function<void(const QString&)> mensaje;  // the status panel's text
    std::function<void()> cede;                   // a chance for the event loop
    // A failed write: its text, the message box buttons and title (empty: the program's own).
    std::function<void(const QString& texto, int botones, const QString& titulo)> falla;
};

// Marked items of one list whose balance on that list changed after the load (another save applied
// them, they were deleted, or a later line corrected them): it fell below what the walk would have
// taken of them had the other list's marked items kept their listed amounts. Read again before an
// allocation, or, where a change on the other list kept the walk from reading it, read for this count
// alone, at most once per item and save (an item already read is judged by that read, less what the
// walk applied to it since). A balance below the listed amount that still covers what is taken is no
// change the clerk needs to hear of.
struct CambiosDesdeLaCarga {
    int sinSaldo = 0;  // nothing of them applied: nothing was left on their list
    int enParte = 0;   // applied only as far as what was left
};

struct ResultadoReparto {
    int aplicaciones = 0;  // rows written (with their audit and finishing statements)
    int fallidas = 0;      // allocations rolled back
    CambiosDesdeLaCarga izquierda;
    CambiosDesdeLaCarga derecha;
    // The owner who took the account over; the walk stopped before writing anything more.
    std::optional<QString> cuentaTomadaPor;
};

// What the clerk is told of the items whose balance changed after the load, one sentence per list and
// kind of change; empty when there is none.
QStringList AvisosDeCambios(const ResultadoReparto& resultado);

// The save of `modo` over items in list order. Each allocation is one transaction: the pending
// balances of both its vouchers read again inside it (BEGIN IMMEDIATE on the embedded database, an
// exclusive application lock on the account on SQL Server), each on the list its item was marked on,
// and the allocation capped by both; the application row and, by mode, its audit row or its
// finishing statements. A failure rolls the whole allocation back and is reported; the walk goes on.
// With `bloqueo`, the account's lock row is checked before every write: once another owner holds it,
// the walk stops and writes nothing more.
ResultadoReparto Reparte(db::DB_Dll& base, ModoGrabacion modo, std::vector<ItemAplicacion>& izquierda,
                         const std::vector<ItemAplicacion>& derecha, const QString& numeroImpresion,
                         const AvisosReparto& avisos, const BloqueoCuenta* bloqueo = nullptr);

}  // namespace workbench
