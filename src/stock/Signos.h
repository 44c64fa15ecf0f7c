#pragma once
// Automatic lot numbers, the "spnl" check of a production order and the sign of a voucher type.
// They read through the shared database object; only the lot reservation writes (its counter row).
#include <QString>

namespace stock {

// The next automatic lot: one more than the largest lot stored right-aligned (a lot that begins with
// a blank) and than the last lot the counter handed out; "1" when there is none. Reads only.
QString ObtieneLoteAutomatico();

// Draws the next automatic lot and records it in the counter row, so no other posting draws it
// again. Inside an open transaction the counter row stays locked until that transaction ends; with
// none, the drawing runs in a transaction of its own and is kept at once.
QString ReservaLoteAutomatico();

// Inside the caller's open transaction: takes the counter rows' lock, so that postings which read
// numbers (lots, a production order's sequence) run one after the other until this one ends.
void BloqueaNumeradores();

// The last sequence a voucher's movement rows took: the largest stored, or the last one a posting
// in statement mode recorded for rows its caller has not run yet. Run under BloqueaNumeradores.
long UltimaSecuencia(const QString& TC, const QString& SucNroLetra);

// Records `ultima` as the voucher's last sequence in its counter row (never lowers it), in the
// caller's open transaction, so the next posting of the voucher starts past it.
void RegistraSecuencia(const QString& TC, const QString& SucNroLetra, long ultima);

// True when rows of type "spnl" name the voucher as their origin.
bool TieneSPNL(const QString& Tcp, const QString& IdCptep);

// +1 or -1 by the voucher type (stock mode, or the VAT books with `LibroIVA`); 0 for a type that is
// not on file (after its message) or an error dialog left with neither Retry nor Ignore.
short ObtieneSignoComprobante(const QString& TC, bool LibroIVA, bool DebitoProveedor);

}  // namespace stock
