#pragma once
// An account's open items as the application tab lists them: the values a load reads once before it
// starts, the account filter and the two loaders' statements, and the reading of a statement's rows
// into items with exact amounts and real dates. No widgets: the window shows what these return.
#include "platform/Currency.h"
#include "workbench/NumeroComprobante.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace db {
class DB_Dll;
}
namespace rt {
class RuntimeError;
}

namespace workbench {

// The voucher filter fields of one group ("D" or "H").
struct FiltroComprobantes {
    QString TC;
    QString Sucursal;
    QString Numero;
    QString Letra;
};

// What one load works on, read from the fields once before it starts.
struct ParametrosCarga {
    QString Cuenta;  // as the field holds it (untrimmed)
    QString FechaDesde;
    QString FechaHasta;
    FiltroComprobantes Debe;
    FiltroComprobantes Haber;
    QString UnidadNegocio;  // the business-unit list's text
    bool OrdenesTrabajo = false;
    bool LadoCompras = false;
};

// The check key an item shows in its first column: none until the user first marks or unmarks it.
enum class ClaveMarca : unsigned char { Ninguna, Desmarcado, Marcado };

// One open item of the lists: the voucher, its amount and date as read, and what the user and a save
// did with it. The lists show these values; they keep no texts of their own.
struct Partida {
    // The list key when it is set apart: an item entered by hand, or a row whose voucher could not
    // be read. A loaded item leaves it empty and keeps its row's position: see ClaveLista.
    QString Clave;
    QString Cuenta;
    QString TC;
    NumeroComprobante Comprobante;
    rt::Currency Importe;
    QDateTime Fecha;
    int AnchoImporte = 15;  // characters the amount's text is padded to (0: as long as it is)
    bool Marcado = false;
    ClaveMarca ClaveOrden = ClaveMarca::Ninguna;
    bool Grabado = false;
    rt::Currency Aplicado;  // what the last save applied to it
    int Posicion = 0;       // the row's position in its load's result (1 for the first); 0 if not loaded

    // The key the list finds the item by: "A", branch, number, letter and the row's position for a
    // loaded item (made when asked, so a load keeps no text per item for it), else Clave.
    QString ClaveLista() const;
    QString TextoImporte() const;
    QString TextoFecha() const;
};

// An amount as the lists show it: the configured decimals, the user's decimal separator, no grouping,
// right-aligned in `ancho` characters (0: as long as it is).
QString TextoMonto(rt::Currency valor, int ancho);

// The side of an account: supplier (staff included) when its code begins with either prefix (letter
// case ignored; an empty supplier prefix matches every account, an empty staff prefix none).
bool EsLadoCompras(const QString& cuenta, const QString& prefijoProveedores, const QString& prefijoPersonal);

// The account filter of one group: account, voucher type, branch, number, letter, business unit and
// dates. Dates reach the statement as ISO literals; a date that names no day raises error 13.
QString FiltroCuenta(const db::DB_Dll& base, const ParametrosCarga& p, bool grupoHaber);
// The balance loader's statement for the kind "D" or "H" on the side of `p`.
QString SentenciaSaldos(const db::DB_Dll& base, const ParametrosCarga& p, const QString& tipo);
// The work-order loader's statement for one voucher type.
QString SentenciaOrdenes(const db::DB_Dll& base, const ParametrosCarga& p, const QString& TC);

// How a statement's rows become items.
struct FormaPartidas {
    bool OrdenTrabajo = false;  // voucher id from IdComprobante, absolute amount
    bool Haber = false;
    bool LadoProveedor = false;
};

// Calls the loader makes while it reads. `informa` is the error trap (4 retry the step, 5 go on with
// the next one, anything else leave); `progreso` is called before each row with its position, the
// row count and its voucher text, and returns true when the user asked to cancel; `agrega` takes
// each item and returns false to leave the reading.
struct LecturaPartidas {
    std::function<int(const rt::RuntimeError&)> informa;
    std::function<bool(long posicion, long total, const QString& comprobante)> progreso;
    std::function<bool(Partida&&)> agrega;
    // Told once how many rows come, before the first is handed over, so the lists make room at once.
    std::function<void(long filas)> reserva;
};

enum class FinLectura { Completa, Cancelada, Abandonada };

// Reads the statement's rows in order into items. Abandoned (an error answered with neither retry
// nor ignore) leaves at once with the items handed over so far.
FinLectura LeePartidas(db::DB_Dll& base, const QString& sentencia, const FormaPartidas& forma,
                       const LecturaPartidas& llamadas);

}  // namespace workbench
