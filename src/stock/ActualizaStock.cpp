/*
 * Posts a voucher's article grid to stock. ActualizaStock refuses overlapping runs, keeps the
 * caller's arguments and entry number so it can restore them, and retries when the error treatment
 * asks; each attempt is a Corrida over a fresh Posteo. Corrida::corre turns the arguments into SQL
 * values and walks the grid once per pass. entrada or salida splits each line into lot, serial or
 * size pieces, and each piece becomes one row sent through the Posteo's sink. The run then
 * discharges production inputs, books the cost entry through GeneraAsientoStock, records a
 * production order's sequence and commits its own transaction.
 */
#include "stock/ActualizaStock.h"

#include "stock/AsientoStock.h"
#include "stock/Comun.h"
#include "stock/Posteo.h"
#include "stock/Signos.h"

#include "lots/SeriesLotes.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/controls/Grilla.h"
#include "session/Configuracion.h"
#include "session/Dll_Display.h"
#include "session/Formatos.h"
#include "session/SessionState.h"

#include <QSet>
#include <chrono>

namespace stock {

using namespace comun;

QString ProgramaOrdenesProduccion()
{
    const QString nombre = rt::Trim(sesion::Cfg(QStringLiteral("ProgramaOrdenesProduccion")));
    return nombre.isEmpty() ? QStringLiteral("OrdenesProduccion") : nombre;
}

namespace {

// Passes 30 ms to rt::DoEventsIfDue. It is called between pieces and statements so the long
// posting yields at regular points.
void cede() { rt::DoEventsIfDue(std::chrono::milliseconds(30)); }
// A setting is on only when it equals SI as igual compares them; any other value, blank included,
// is off.
bool cfgSi(const char* clave) { return igual(sesion::Cfg(QString::fromLatin1(clave)), QStringLiteral("SI")); }
double moneda(const QString& t) { return zz::gUtil().ConvierteAMoneda(t).toDouble(); }
double doble(const QString& t) { return zz::gUtil().ConvierteADoble(t); }
// ELDELGRID in an argument, with surrounding spaces ignored, means each row supplies that value
// itself, so the run leaves the argument unquoted for the row builder.
bool esDelGrid(const QString& v) { return igual(rt::Trim(v), QStringLiteral("ELDELGRID")); }

// One posting attempt. It borrows the Posteo, the entry memory and the settings, and keeps the
// entry state that spans lines: the kind, the entry line sequence, whether an entry number is open
// and which lines are already costed. Each retry builds a new Corrida, so none of this state
// carries over.
class Corrida {
public:
    Corrida(Posteo& p, vouchers::MemoriaAsientoStock& memoria, const EntornoPosteo& entorno)
            : p_(p), memoria_(memoria), entorno_(entorno)
    {}

    // Runs the posting in a fixed order: settings, transaction and sink, argument values, sign and
    // lot reservation, the line passes, the input discharge, the statement-mode entry, the
    // production order's sequence and the commit. Any rt::RuntimeError thrown on the way leaves
    // the commit undone for ActualizaStock to roll back.
    void corre()
    {
        vouchers::ArgumentosStock& a = p_.a;
        p_.CargaInsumosProduccion = cfgSi("CargaInsumosProduccion");
        const bool loteING = cfgSi("AsignacionAutomaticaDeLoteING");
        const bool loteINGOP = cfgSi("AsignacionAutomaticaDeLoteINGOP");
        p_.ConfirmaUDEquiv = cfgSi("ConfirmaUDEquiv");
        p_.PIVA = entorno_.PIVA;
        p_.gLenDesc = entorno_.gLenDesc;
        tipoMov_ = 0;
        if (a.MuestraCartel) sesion::gDisplay().CartelInicio(QStringLiteral("Grabando Stock...."), false);

        p_.EsOP = igual(p_.TC, QStringLiteral("OP"));
        // Direct mode: one transaction holds the rows, the discharge, the entry and the reserved lot.
        // Statement mode writes nothing but a production order's counter row, which reserves the
        // sequences of rows its caller runs later; that run too holds the counters' lock meanwhile.
        db::DB_Dll& base = db::gDB();
        // The counters are locked inside the transaction just opened, before UltimaSecuencia reads
        // the last sequence.
        if (!a.GeneraSentenciaSQL || (p_.EsOP && base.gCnn.TransactionLevel() == 0)) {
            base.IniciaTransaccion();
            transaccionPropia_ = true;
            BloqueaNumeradores();
        }
        // Every statement built later goes through p_.envia. Direct mode executes it at once
        // inside the transaction; statement mode appends it to SqlTemp after a carriage return,
        // the same separator every append here uses.
        if (!a.GeneraSentenciaSQL)
            p_.envia = [](const QString& sql) { ejecuta(sql); };
        else
            p_.envia = [&a](const QString& sql) { a.SqlTemp += u'\r' + sql; };

        // The origin type is first cut to its code width. Then each origin field that is not
        // ELDELGRID becomes a quoted literal, or the bare word NULL when blank, ready to splice
        // into SQL.
        a.tcOrigen = codigo(rt::Trim(a.tcOrigen), 4);
        // Only a production order asks TieneSPNL. SPNL then changes the passes, the discharge, and
        // how a negative piece ends a line.
        if (p_.EsOP) p_.SPNL = TieneSPNL(p_.TC, p_.SucNroLetra);
        p_.tcOrigenDelGrid = esDelGrid(a.tcOrigen);
        p_.cpteOrigenDelGrid = esDelGrid(a.ComprobanteOrigen);
        if (!p_.tcOrigenDelGrid)
            a.tcOrigen = rt::Trim(a.tcOrigen).isEmpty() ? QStringLiteral("NULL") : texto(a.tcOrigen);
        if (!p_.cpteOrigenDelGrid)
            a.ComprobanteOrigen =
                rt::Trim(a.ComprobanteOrigen).isEmpty() ? QStringLiteral("NULL") : texto(a.ComprobanteOrigen);
        // IR_Oblig blank or NO means reception is not compulsory. Only then may a purchase invoice
        // or remito from a purchase order stamp the order's reception date below.
        const QString ir = sesion::Cfg(QStringLiteral("IR_Oblig"));
        const bool recepcionObligatoria = !rt::Trim(ir).isEmpty() && !igual(ir, QStringLiteral("NO"));

        if ((igual(p_.TC, QStringLiteral("FCC")) || igual(p_.TC, QStringLiteral("RMC"))) && a.tcOrigen == u"'OC'" &&
            !recepcionObligatoria) {
            // In statement mode it joins the caller's script, so it is kept only when the voucher is.
            const QString clave =
                QStringLiteral(" where TC=") + a.tcOrigen + QStringLiteral(" and IDCOMPROBANTE=") + a.ComprobanteOrigen;
            // The update fills only a blank FechaRecepcion, so a date already set is kept.
            p_.envia(QStringLiteral("if exists(select * from c_mv_cpte  with(nolock) ") + clave +
                     QStringLiteral(" and fecharecepcion is null)  UPDATE c_mv_cpte set FechaRecepcion=") +
                     texto(p_.fecha) + clave);
        }

        // A remote sign from the caller wins over the voucher type's own, and a zero from either
        // is taken as -1, an exit. For example, SignoRemota 0 with a type whose sign is 0 gives
        // signo -1, so no automatic lot is reserved.
        short signo =
            a.SignoRemota != 0 ? a.SignoRemota : ObtieneSignoComprobante(p_.TC, false, entorno_.DebitoProveedor);
        if (signo == 0) signo = -1;
        p_.signo = signo;
        // An automatic lot is reserved only for entries: for any voucher under
        // AsignacionAutomaticaDeLoteING, or for production orders under
        // AsignacionAutomaticaDeLoteINGOP. It becomes the fixed lot that pieces without a lot of
        // their own fall back to.
        if (((p_.EsOP && loteINGOP) || loteING) && signo == 1) a.LoteFijo = ReservaLoteAutomatico();
        cede();
        // EsCompra is true when the voucher type's SISTEMA in V_TA_CPTE reads COMPRAS.
        p_.EsCompra = igual(db::gDB()
                                .DatosTabla(QStringLiteral("V_TA_CPTE"), p_.TC, QStringLiteral("SISTEMA"),
                                            QStringLiteral("Codigo"), rt::Variant(8), QString(), true, false)
                                .text(),
                            QStringLiteral("COMPRAS"));

        preparaDepositosYMotivo();

        // Transfers run two passes: the exit, then the entry. Production orders also run two,
        // products in and then inputs out, unless SPNL leaves only the product pass. Example: an
        // OP without SPNL runs pass 1 with signo 1 for rows marked -1 in CantidadInsumo, and pass
        // 2 with signo -1 for the rest.
        int pasadas = a.EsTransferencia ? 2 : 1;
        if (p_.EsOP) pasadas = p_.SPNL ? 1 : 2;
        // A fixed sequence from the caller is where numbering starts. Each written piece
        // increments it before use, so a fixed 10 gives the first row 11.
        p_.secuencia = a.SecuenciaFija > 0 ? static_cast<long>(a.SecuenciaFija) : 0;
        // A production order posts into its own depot, already turned into a key above. It
        // continues from the sequence recorded for its number, and RegistraSecuencia stores the
        // final value back at the end.
        if (p_.EsOP) {
            a.IdDepositoDestino = a.IdDeposito;
            const long maximo = UltimaSecuencia(p_.TC, p_.SucNroLetra);
            p_.secuencia = maximo + (maximo != 0 ? 1 : 0);
        }

        for (int pasada = 1; pasada <= pasadas; ++pasada) {
            p_.pasada = pasada;
            if (a.EsTransferencia)
                p_.signo = pasada == 1 ? -1 : 1;
            else if (p_.EsOP)
                p_.signo = pasada == 1 ? 1 : -1;
            const int filas = p_.grilla.Rows();
            // Row 0 is the grid's header, so lines start at 1; the row count is read again on each
            // pass.
            for (int j = 1; j < filas; ++j) linea(j, filas);
        }

        cede();
        // The discharge runs with pasada one past the line passes. A transfer ends its passes with
        // signo 1, so its second discharge runs with pasada 3 and signo -1.
        p_.pasada = pasadas + 1;
        descarga();
        if (a.EsTransferencia) {
            p_.pasada = 3;
            p_.signo = static_cast<short>(-p_.signo);
            descarga();
        }
        if (a.MuestraCartel) sesion::gDisplay().CartelCerrar();

        // In statement mode the entry is built once for the whole grid (row 0 means every row) and
        // appended after the rows. Direct mode books it per line in escribeFila instead.
        if (a.GeneraSentenciaSQL) {
            eligeTipoMov();
            long secuencia = 1;
            bool esDebito = true;
            a.SqlTemp += u'\r' + asiento(0, secuencia, esDebito, false);
            cede();
        }
        // Stores the last sequence used, so the next run for this order continues after it.
        if (p_.EsOP) RegistraSecuencia(p_.TC, p_.SucNroLetra, p_.secuencia);
        // Only a transaction this run opened is committed; a transaction the caller opened is left
        // to the caller.
        if (transaccionPropia_) base.gCnn.CommitTrans();
    }

    // True once the run opened the transaction it commits, or that its failure rolls back.
    bool transaccionPropia() const { return transaccionPropia_; }

private:
    // Turns the depot, motive and destination arguments into SQL values: a 4-character quoted key,
    // the setting's default when blank, or NULL. ELDELGRID leaves the depot or the motive as it
    // is, for the rows to fill.
    void preparaDepositosYMotivo()
    {
        vouchers::ArgumentosStock& a = p_.a;
        if (!esDelGrid(a.IdDeposito)) {
            if (!rt::Trim(a.IdDeposito).isEmpty()) {
                a.IdDeposito = clave(a.IdDeposito, 4);
            } else {
                const QString defecto = rt::Trim(sesion::Cfg(QStringLiteral("DepositoDefault")));
                a.IdDeposito = defecto.isEmpty() ? QStringLiteral("NULL") : clave(defecto, 4);
            }
        }
        p_.motivoDelGrid = esDelGrid(a.IdMotivoStock);
        if (!p_.motivoDelGrid) {
            // Once its quotes are stripped, an empty motive takes MotivoStockDefault, a motive of
            // only spaces becomes NULL, and anything else becomes a key.
            a.IdMotivoStock = sinComillas(a.IdMotivoStock);
            if (a.IdMotivoStock.isEmpty()) {
                const QString defecto = rt::Trim(sesion::Cfg(QStringLiteral("MotivoStockDefault")));
                a.IdMotivoStock = defecto.isEmpty() ? QStringLiteral("NULL") : clave(defecto, 4);
            } else if (rt::Trim(a.IdMotivoStock).isEmpty()) {
                a.IdMotivoStock = QStringLiteral("NULL");
            } else {
                a.IdMotivoStock = clave(a.IdMotivoStock, 4);
            }
        }
        // The destination has no default and no ELDELGRID case; a blank one becomes NULL.
        a.IdDepositoDestino =
            rt::Trim(a.IdDepositoDestino).isEmpty() ? QStringLiteral("NULL") : clave(a.IdDepositoDestino, 4);
    }

    QString c(int j, int columna) const { return p_.celda(j, columna); }

    // The number of pieces line j splits into, counted by lots::Cuenta_Series_Lotes. Exits, size
    // lines and transfers count the lot list alone. Serial lines count serials and lots with the
    // last argument true, and other entries count them with it false.
    long cuentaPiezas(int j) const
    {
        const bool transferencia = p_.a.EsTransferencia;
        const auto cuenta = [](const QString& a, const QString& b, bool sin) {
            return lots::Cuenta_Series_Lotes(a, b, sin);
        };
        if (p_.signo == -1 || p_.bandera(j, art::PideTalle) || transferencia)
            return cuenta(c(j, art::NroLote), QString(), false);
        if (p_.bandera(j, art::PideSerie)) return cuenta(c(j, art::NroSerie), c(j, art::NroLote), true);
        return cuenta(c(j, art::NroSerie), c(j, art::NroLote), false);
    }

    void linea(int j, int filas)
    {
        vouchers::ArgumentosStock& a = p_.a;
        // A line with no article code, or with zero in both Cantidad and CantidadBL, writes
        // nothing and takes no sequence.
        if (c(j, art::Codigo).isEmpty() || (moneda(c(j, art::Cantidad)) == 0 && moneda(c(j, art::CantidadBL)) == 0))
            return;
        if (p_.EsOP) {
            // A production row marked -1 in CantidadInsumo is a product and is posted only on pass
            // 1; any other row is an input, posted only on pass 2.
            const bool produce = c(j, art::CantidadInsumo) == u"-1";
            if ((p_.pasada == 1) != produce) return;
        }
        const bool talle = p_.bandera(j, art::PideTalle);
        const bool serie = p_.bandera(j, art::PideSerie);
        const bool lote = p_.bandera(j, art::PideLote);
        const long piezas = cuentaPiezas(j);
        p_.piezas = piezas;
        const double cantidadLinea = moneda(c(j, art::Cantidad));
        bool costoPedido = false;
        // One iteration per piece. The sequence is taken first and given back when the piece is
        // skipped, so written rows stay consecutive. Each piece starts from the line's quantity,
        // which entrada or salida may replace with the piece's own.
        for (long k = 1;; ++k) {
            ++p_.secuencia;
            p_.lote.clear();
            p_.serie.clear();
            p_.cantidadPieza = doble(c(j, art::Cantidad));
            cede();
            const bool escribe = p_.signo == 1 ? entrada(j, k, talle, serie, lote, cantidadLinea) : salida(j, k, talle);
            if (!escribe) {
                --p_.secuencia;
            } else if (p_.cantidadPieza < 0 && p_.EsOP && p_.SPNL) {
                return;
            } else {
                cede();
                // Only the line's first written piece asks for a cost entry, and escribeFila books
                // each line at most once in any case.
                escribeFila(j, filas, !costoPedido);
                costoPedido = true;
            }
            if (!sigue(j, k, piezas, cantidadLinea)) break;
        }
        (void)a;
    }

    // Whether line j takes a further piece after piece k. An incoming line without sizes or serials is
    // also bound by its own quantity: a 1-unit line takes one piece however many lots it lists. A
    // transfer's entry takes every piece its exit took, whatever their quantities.
    bool sigue(int j, long k, long piezas, double cantidadLinea) const
    {
        if (piezas <= 1) return false;
        if (p_.signo == 1 && !p_.a.EsTransferencia && !p_.bandera(j, art::PideTalle) && !p_.bandera(j, art::PideSerie))
            return static_cast<double>(k) < cantidadLinea && k <= piezas;
        return k < piezas;
    }

    // Settles an incoming piece; false when the piece is skipped.
    bool entrada(int j, long k, bool talle, bool serie, bool lote, double cantidadLinea)
    {
        vouchers::ArgumentosStock& a = p_.a;
        // The piece past the end of the lists has no lot of its own: it would post the line again.
        if (k > 1 && k > p_.piezas) return false;
        const auto extrae = [&](int columna) { return lots::ExtraeSerieLote(c(j, columna), k); };
        // The fixed lot is trimmed and cut to 25 characters like every lot. It is used only where
        // a piece names no lot.
        const QString loteFijo = codigo(rt::Trim(a.LoteFijo), 25);
        // Piece k's entries from the lot list and the serial list, each cut to 25 characters.
        p_.lote = codigo(rt::Trim(extrae(art::NroLote)), 25);
        p_.serie = codigo(rt::Trim(extrae(art::NroSerie)), 25);
        const QChar separador(0xFF);
        // A perishable line, whose flag cell is set and reads true, is written with the line's
        // quantity. It skips the size and serial handling below, whatever its serial column holds.
        if (!rt::Trim(c(j, art::EsPerecedero)).isEmpty() &&
            sesion::ValorBooleano(rt::Trim(c(j, art::EsPerecedero)), true)) {
            // A lot cell written as a list ("|L1|") is read as one, never as a lot named "|L1|".
            const QString celda = c(j, art::NroLote);
            p_.lote = codigo(rt::Trim(celda.contains(lots::kMarca) ? extrae(art::NroLote) : celda), 25);
            if (rt::Trim(p_.lote).isEmpty() && !rt::Trim(a.LoteFijo).isEmpty()) p_.lote = loteFijo;
            return true;
        }
        // A size line's lot entry holds the lot before the separator, and its quantity is the
        // serial list's k-th entry; a zero quantity skips the piece. An empty entry writes the
        // piece with the line's quantity.
        if (talle) {
            const QString s = extrae(art::NroLote);
            if (!rt::Trim(s).isEmpty()) {
                const qsizetype corte = s.indexOf(separador);
                p_.lote = codigo(rt::Trim(corte >= 0 ? s.left(corte) : s), 25);
                p_.serie.clear();
                p_.cantidadPieza = doble(extrae(art::NroSerie));
                return p_.cantidadPieza != 0;
            }
            return true;
        }
        // A lot that carries the separator loses its last character before it is padded.
        if (!rt::Trim(p_.lote).isEmpty() && p_.lote.contains(separador))
            p_.lote = codigo(rt::Trim(p_.lote.left(p_.lote.size() - 1)), 25);
        if (rt::Trim(p_.lote).isEmpty() && !rt::Trim(a.LoteFijo).isEmpty()) p_.lote = loteFijo;
        // A serial line reads lot and serial as one entry split at the separator, taking that
        // entry from the lot list in a transfer. An entry without a separator keeps the lot and
        // serial read earlier.
        if (serie) {
            const QString s = a.EsTransferencia ? extrae(art::NroLote) : extrae(art::NroSerie);
            if (rt::Trim(s).isEmpty()) return true;
            const qsizetype corte = s.indexOf(separador);
            if (corte >= 0) {
                p_.lote = s.left(corte);
                p_.serie = s.mid(corte + 1);
            }
            p_.lote = codigo(rt::Trim(p_.lote), 25);
            p_.serie = codigo(rt::Trim(p_.serie), 25);
            // Each serial counts as one unit. A transfer instead reads the quantity from the
            // serial list, and a zero there skips the piece.
            p_.cantidadPieza = a.EsTransferencia ? doble(extrae(art::NroSerie)) : 1;
            return p_.cantidadPieza != 0;
        }
        // Without a fixed lot, pieces after the first, and a transfer's lot pieces, take their
        // quantity from the serial list. Example: a lot line whose second quantity entry is 0
        // writes its first piece with the line's quantity and skips the second.
        if (a.LoteFijo.isEmpty()) {
            if (k > 1 || (a.EsTransferencia && lote)) p_.cantidadPieza = doble(extrae(art::NroSerie));
            if (p_.cantidadPieza == 0) {
                if (lote) return false;
                // A zero piece of a line without lots takes its own line's quantity.
                p_.cantidadPieza = cantidadLinea;
            }
        }
        return true;
    }

    // Settles an outgoing piece and returns false when the piece is skipped. Before anything else,
    // an empty PideTalle cell is written back as 0.
    bool salida(int j, long k, bool talle)
    {
        if (rt::Trim(c(j, art::PideTalle)).isEmpty()) p_.fijaCelda(j, art::PideTalle, QStringLiteral("0"));
        const auto extrae = [&](int columna) { return lots::ExtraeSerieLote(c(j, columna), k); };
        const QChar separador(0xFF);
        // A size piece's lot is its list entry with the last character dropped. Its quantity is
        // the serial list's k-th entry, and zero skips the piece.
        if (talle) {
            p_.lote = codigo(rt::Trim(codigo(rt::Trim(extrae(art::NroLote)), 25)), 25);
            if (!rt::Trim(p_.lote).isEmpty()) p_.lote.chop(1);
            p_.serie.clear();
            p_.cantidadPieza = doble(extrae(art::NroSerie));
            return p_.cantidadPieza != 0;
        }
        const QString s = extrae(art::NroLote);
        // A piece with no lot entry is written with no lot and the line's quantity. Otherwise the
        // entry is split at the separator into lot and serial, and the quantity is read from the
        // serial list, with zero skipping the piece.
        if (rt::Trim(s).isEmpty()) return true;
        const qsizetype corte = s.indexOf(separador);
        if (corte >= 0) {
            p_.lote = s.left(corte);
            p_.serie = s.mid(corte + 1);
        } else {
            p_.lote = s;
        }
        p_.lote = codigo(rt::Trim(p_.lote), 25);
        p_.serie = codigo(rt::Trim(p_.serie), 25);
        p_.cantidadPieza = doble(extrae(art::NroSerie));
        return p_.cantidadPieza != 0;
    }

    // Builds piece j's stock row with ArmaFilaStock and shows progress as "j de n" over the
    // filas-1 article rows. In statement mode the row is appended; in direct mode it is executed
    // in one call together with the line's cost entry, if any.
    void escribeFila(int j, int filas, bool pideCosto)
    {
        vouchers::ArgumentosStock& a = p_.a;
        QString sentencia = ArmaFilaStock(p_, j);
        cede();
        if (a.MuestraCartel) {
            bool cancelado = false;
            sesion::gDisplay().CartelMostrar(cancelado, QStringLiteral("Grabando Stock..."),
                                             rt::Trim(c(j, art::Codigo)) + QStringLiteral("  ") +
                                                 c(j, art::Descripcion),
                                             QString::number(j) + QStringLiteral(" de ") + QString::number(filas - 1));
        }
        if (a.GeneraSentenciaSQL) {
            a.SqlTemp += u'\r' + sentencia;
            return;
        }
        // Each line's cost is booked once: at its first written piece, on the first pass that
        // writes it (a transfer's second pass books nothing again).
        QString costo;
        if (pideCosto && !lineasConCosto_.contains(j)) {
            lineasConCosto_.insert(j);
            bool esDebito = true;
            // The run's first entry asks for a new number and later lines add to that entry.
            // secuenciaAsiento_ carries the line sequence on from one call to the next.
            costo = asiento(j, secuenciaAsiento_, esDebito, !asientoAbierto_);
            asientoAbierto_ = true;
        }
        sentencia += QStringLiteral("\r\n ") + costo;
        ejecuta(sentencia);
        cede();
    }

    // Calls GeneraAsientoStock with local copies of the motive and voucher parts, so whatever it
    // writes back to them stays here. SucNroLetra is split into 4, 8 and 1 characters:
    // 000100001234A gives 0001, 00001234 and A.
    QString asiento(long soloRegistro, long& secuencia, bool& esDebito, bool numeroNuevo)
    {
        QString motivo = p_.a.IdMotivoStock;
        QString tc = p_.TC;
        QString suc = rt::Left(p_.SucNroLetra, 4);
        QString nro = rt::Mid(p_.SucNroLetra, 5, 8);
        QString letra = rt::Mid(p_.SucNroLetra, 13, 1);
        OpcionesAsiento opciones;
        opciones.AsientosXStock = entorno_.AsientosXStock;
        opciones.DebitoProveedor = entorno_.DebitoProveedor;
        opciones.NumeroNuevo = numeroNuevo;
        return GeneraAsientoStock(p_.grilla, motivo, tc, suc, nro, letra, p_.fecha, esDebito, tipoMov_, soloRegistro,
                                  secuencia, memoria_, opciones);
    }

    // Discharges production inputs through DescargaInsumos, except in four cases: an SPNL
    // production order; a voucher of type SPL, AJP, AJN or OP; inputs already loaded by the
    // production-orders program itself; or DescargaInsumosProduccion set to SI.
    void descarga()
    {
        const vouchers::ArgumentosStock& a = p_.a;
        if (p_.EsOP && p_.SPNL) return;
        for (const char* t : {"SPL", "AJP", "AJN", "OP"})
            if (igual(p_.TC, QString::fromLatin1(t))) return;
        if (p_.CargaInsumosProduccion && igual(rt::App().EXEName, ProgramaOrdenesProduccion())) return;
        if (cfgSi("DescargaInsumosProduccion")) return;
        (void)a;
        DescargaInsumos(p_);
    }

    // Chooses the kind GeneraAsientoStock books for the whole grid; a case not listed keeps 0, and
    // the entry then takes its side from the voucher type. Kind 1 books MotivoStockRemito, 2
    // MotivoStockComodato, 3 and 4 MotivoStockTransferencias on opposite sides, and 5
    // MotivoStockRecepcionOC at prices without IVA.
    void eligeTipoMov()
    {
        const QString origen = zz::gUtil().QuitaEspacios(p_.a.tcOrigen);
        const QString& tc = p_.TC;
        const auto es = [](const QString& a, const char* b) { return igual(a, QString::fromLatin1(b)); };
        // The movement kinds in the order the posting rules give them: two answer kind 5.
        // NOLINTBEGIN(bugprone-branch-clone)
        if (es(tc, "IR") && es(origen, "OC"))
            tipoMov_ = 5;
        else if (es(tc, "RMC"))
            tipoMov_ = 5;
        else if (es(tc, "IR") && es(origen, "RM"))
            tipoMov_ = 4;
        else if (es(tc, "RM") && p_.comodato)
            tipoMov_ = 2;
        else if (es(tc, "RM") && esCentroDistribucion())
            tipoMov_ = 3;
        else if (es(tc, "RM"))
            tipoMov_ = 1;
        // NOLINTEND(bugprone-branch-clone)
    }

    // The account of the run is the configured distribution centre (a missing key matches nothing).
    bool esCentroDistribucion() const
    {
        const QString centro = rt::Trim(sesion::Cfg(QStringLiteral("CuentaCtroDist")));
        return !centro.isEmpty() && igual(centro, p_.cuentaResuelta);
    }

    Posteo& p_;
    vouchers::MemoriaAsientoStock& memoria_;
    const EntornoPosteo& entorno_;
    // The entry kind for the statement-mode entry; it stays 0 until eligeTipoMov sets it.
    short tipoMov_ = 0;
    // The next line sequence in the direct-mode entry, advanced by each GeneraAsientoStock call.
    long secuenciaAsiento_ = 1;
    // Set after the first cost entry, so later lines reuse its number.
    bool asientoAbierto_ = false;
    // Grid rows already costed, so a later pass or piece of the same row books no second entry.
    QSet<int> lineasConCosto_;
    bool transaccionPropia_ = false;
};

// A process-wide flag that is true while a posting runs, kept as a function-local static.
bool& enCurso()
{
    static bool corriendo = false;
    return corriendo;
}

}  // namespace

// Posts the grid, and runs the whole posting again when the error treatment asks for it. HayError
// tells the caller the posting did not happen. On failure the arguments and the memory's entry
// number are put back as they were passed.
void ActualizaStock(ctl::Grilla& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                    const QString& IdComplemento, QString& fecha, vouchers::ArgumentosStock& a,
                    vouchers::MemoriaAsientoStock& memoria, const EntornoPosteo& entorno)
{
    a.HayError = false;
    if (enCurso()) {
        ui::MsgBox(QStringLiteral("Ya se está grabando el stock de un comprobante. Espere a que termine."),
                   ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        a.HayError = true;
        return;
    }
    if (rt::Trim(sesion::session().gUnegocio).isEmpty()) {
        ui::MsgBox(QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\nVerifique si el usuario tiene asignado "
                                  "una unidad de negocio"),
                   ui::vbCritical | ui::vbOKOnly, QStringLiteral("Atencion!"));
        a.HayError = true;
        return;
    }
    enCurso() = true;
    // Clears the flag on every way out, whether a return or an exception.
    struct Libera {
        ~Libera() { enCurso() = false; }
    } libera;
    // Restoring this copy also drops anything the run appended to SqlTemp and any lot it reserved
    // into LoteFijo.
    const vouchers::ArgumentosStock original = a;
    const double numeroOriginal = memoria.NumeroAsiento;
    for (;;) {
        // Each attempt gets a fresh Posteo and Corrida built from the restored arguments.
        Posteo p(MSFlexGrid2, TC, SucNroLetra, IdComplemento, fecha, a);
        Corrida corrida(p, memoria, entorno);
        try {
            corrida.corre();
            return;
        } catch (const rt::RuntimeError& e) {
            db::DB_Dll& base = db::gDB();
            // Whole or nothing: what this run wrote goes, and the caller's arguments come back as given.
            if (corrida.transaccionPropia() && base.gCnn.TransactionLevel() > 0) {
                try {
                    base.gCnn.RollbackTrans();
                } catch (const rt::RuntimeError&) {}
            }
            // The progress notice is closed whether or not it was shown.
            sesion::gDisplay().CartelCerrar();
            a = original;
            memoria.NumeroAsiento = numeroOriginal;
            // A rejected statement is reported with its own text and is not retried.
            if (e.Number == kSentenciaRechazada) {
                ui::MsgBox(e.Description, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador"));
                a.HayError = true;
                return;
            }
            // An answer of 4 from the error treatment repeats the whole posting; any other answer
            // ends it with HayError set.
            if (base.TratamientoErrores(e, std::nullopt, QStringLiteral("ActualizaStock")) == 4) continue;
            a.HayError = true;
            return;
        }
    }
}

}  // namespace stock
