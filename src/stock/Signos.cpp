/*
 * Hands out automatic lot numbers and per-voucher sequence numbers, and answers two voucher
 * lookups, all through the shared database object. A new lot is one past the larger of the highest
 * lot stored with a leading blank and the value in the 'LOTEAUTOMATICO' row of STK_NUMERADORES.
 * Reserving it writes that counter row first, so the row stays locked while the new value is read
 * and stored. Sequence counters use the same table, with one row per voucher keyed "SEC type
 * number". The sign lookup runs as an ordered list of steps under the shared error treatment.
 */
#include "stock/Signos.h"

#include "stock/Comun.h"

#include "platform/Dialogs.h"
#include "platform/Pasos.h"

namespace stock {

using namespace comun;

namespace {

// The counter row's key, already quoted as an SQL literal, so it is joined straight into each
// statement.
const QString kClaveLote = QStringLiteral("'LOTEAUTOMATICO'");

// The largest lot stored right-aligned. The lots that begin with a blank all sort below "!", so the
// top of the lot index answers at once instead of a scan of every movement.
double mayorLoteAlineado()
{
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    base.AbrirRecordset(QStringLiteral("SELECT TOP 1 NroLote AS Maximo From v_mv_stock WHERE NroLote < '!' AND "
                                       "(SUBSTRING(NroLote, 1, 1) = ' ') ORDER BY NroLote DESC"),
                        rs);
    if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer el último lote"), {});
    // An empty result or a null maximum reads as 0, so with no counter either the first lot drawn
    // is "1".
    if (rs.Eof() || rs[QStringLiteral("Maximo")].isNull()) return 0;
    return zz::gUtil().ConvierteAMoneda(rs[QStringLiteral("Maximo")].text()).toDouble();
}

// The counter's last lot. A missing row, a recordset that did not open or a null value all read as
// 0 without an error, unlike the lot read above, which throws.
double ultimoDelContador()
{
    ado::Recordset rs;
    db::gDB().AbrirRecordset(QStringLiteral("SELECT ULTIMO FROM STK_NUMERADORES WHERE CLAVE = ") + kClaveLote, rs);
    if (!rs.isOpen() || rs.Eof()) return 0;
    return rs[0].isNull() ? 0 : rs[0].toDouble();
}

QString textoDe(double n) { return rt::Trim(rt::Variant(rt::Currency::fromDouble(n)).text()); }

}  // namespace

// The larger of both sources plus one, e.g. largest stored lot 41 and counter 57 give "58".
QString ObtieneLoteAutomatico() { return textoDe(std::max(mayorLoteAlineado(), ultimoDelContador()) + 1); }

void BloqueaNumeradores()
{
    // A write that changes nothing, made only to take the row's lock. When the row does not exist,
    // no row is touched and nothing is locked.
    ejecuta(QStringLiteral("UPDATE STK_NUMERADORES SET ULTIMO = ULTIMO WHERE CLAVE = ") + kClaveLote);
}

QString ReservaLoteAutomatico()
{
    db::DB_Dll& base = db::gDB();
    // A transaction is started and committed here only when none is open; inside the caller's, the
    // commit or rollback is left to the caller.
    const bool propia = base.gCnn.TransactionLevel() == 0;
    if (propia) base.IniciaTransaccion();
    try {
        // The counter row is written first: from here on no other posting reads past it until this
        // transaction ends.
        long filas = 0;
        base.EjecutaConsultaSQL(
            QStringLiteral("UPDATE STK_NUMERADORES SET ULTIMO = ULTIMO WHERE CLAVE = ") + kClaveLote, filas);
        // Errors left on the connection by the update are raised as a rejected statement before
        // anything else is written.
        if (base.gCnn.Errors().Count() > 0)
            throw rt::RuntimeError(kSentenciaRechazada, base.gCnn.Errors().Item(0).Description, {});
        // No row touched means the counter does not exist yet; it is created at 0 and the lot is
        // then read from the stored lots alone.
        if (filas == 0)
            ejecuta(QStringLiteral("INSERT INTO STK_NUMERADORES (CLAVE, ULTIMO) VALUES (") + kClaveLote +
                    QStringLiteral(", 0)"));
        // Read only after the lock, so two postings cannot read the same maximum.
        const QString lote = ObtieneLoteAutomatico();
        ejecuta(QStringLiteral("UPDATE STK_NUMERADORES SET ULTIMO = ") + numero(rt::Variant(lote)) +
                QStringLiteral(" WHERE CLAVE = ") + kClaveLote);
        if (propia) base.gCnn.CommitTrans();
        return lote;
    } catch (...) {
        // Only a transaction this call opened, and only one still open, is rolled back; the error
        // always goes on to the caller.
        if (propia && base.gCnn.TransactionLevel() > 0) base.gCnn.RollbackTrans();
        throw;
    }
}

namespace {

// One counter row per voucher ("SEC", type, number): at most 4 + 4 + 1 + 13 characters.
QString claveSecuencia(const QString& TC, const QString& SucNroLetra)
{
    // Type trimmed and upper-cased, number trimmed, e.g. " fc" and "A0001 " give the text literal
    // "SEC FC A0001".
    return texto(QStringLiteral("SEC ") + rt::Trim(TC).toUpper() + u' ' + rt::Trim(SucNroLetra));
}

double primerNumero(const QString& sql)
{
    ado::Recordset rs;
    db::gDB().AbrirRecordset(sql, rs);
    if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer la secuencia"), {});
    // A query that does not open throws; no row reads as 0.
    return rs.Eof() ? 0 : zz::gUtil().ObtieneNumeroCampo(rs[0]);
}

}  // namespace

long UltimaSecuencia(const QString& TC, const QString& SucNroLetra)
{
    const double guardada =
        primerNumero(QStringLiteral("SELECT MAX(SECUENCIA) AS MAX_SECUENCIA FROM V_MV_STOCK WHERE TC = ") +
                     clave(TC, 4) + QStringLiteral(" AND IDCOMPROBANTE = ") + texto(SucNroLetra));
    const double reservada = primerNumero(QStringLiteral("SELECT ULTIMO FROM STK_NUMERADORES WHERE CLAVE = ") +
                                          claveSecuencia(TC, SucNroLetra));
    // Whichever is larger wins, so sequences recorded for statements not yet run are still
    // skipped; with neither source the result is 0.
    return static_cast<long>(std::max(guardada, reservada));
}

void RegistraSecuencia(const QString& TC, const QString& SucNroLetra, long ultima)
{
    const QString k = claveSecuencia(TC, SucNroLetra);
    // Creates the row at 0 only when it is missing, so repeated calls never duplicate it.
    ejecuta(QStringLiteral("INSERT INTO STK_NUMERADORES (CLAVE, ULTIMO) SELECT ") + k +
            QStringLiteral(", 0 WHERE NOT EXISTS (SELECT 1 FROM STK_NUMERADORES WHERE CLAVE = ") + k +
            QStringLiteral(")"));
    // The "ULTIMO <" condition only ever raises the counter, e.g. stored 12 and ultima 9 leave 12.
    ejecuta(QStringLiteral("UPDATE STK_NUMERADORES SET ULTIMO = ") + numero(rt::Variant(ultima)) +
            QStringLiteral(" WHERE CLAVE = ") + k + QStringLiteral(" AND ULTIMO < ") + numero(rt::Variant(ultima)));
}

bool TieneSPNL(const QString& Tcp, const QString& IdCptep)
{
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    // Only whether any row comes back matters; the recordset is closed before the answer is
    // returned.
    base.AbrirRecordset(QStringLiteral("Select * from v_mv_stock where tc = 'spnl' and tc_origen = ") + texto(Tcp) +
                            QStringLiteral(" and idcomprobante_origen = ") + texto(IdCptep),
                        rs);
    if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer los movimientos spnl"), {});
    const bool hay = !rs.Eof();
    base.CierraRecordset(rs);
    return hay;
}

namespace {

bool enLista(const QString& TC, std::initializer_list<const char*> lista)
{
    for (const char* c : lista)
        if (igual(TC, QString::fromLatin1(c))) return true;
    return false;
}

bool campoEs(const ado::Recordset& rs, const QString& campo, const char* valor)
{
    const rt::Variant& v = rs[campo];
    return !v.isNull() && igual(v.text(), QString::fromLatin1(valor));
}

}  // namespace

short ObtieneSignoComprobante(const QString& TC, bool LibroIVA, bool DebitoProveedor)
{
    short signo = 0;
    // Credit notes in the VAT books are -1 without reading the type table.
    if (LibroIVA && enLista(TC, {"NC", "ENC"})) return -1;
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    bool noExiste = false;
    // The steps run in order. When one throws, the answer from TratamientoErrores decides how the
    // run goes on, and a run that stops early returns the sign as far as it was set.
    const std::vector<rt::pasos::Paso> pasos = {
        [&] {
            base.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE  with(nolock)  WHERE CODIGO=") + clave(TC, 4),
                                rs);
            if (!rs.isOpen()) throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer el comprobante"), {});
        },
        [&] {
            // A type not on file shows its message once; the flag makes every later step pass over
            // it.
            if (!rs.Eof()) return;
            ui::MsgBox(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"),
                       ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al operador!!!"));
            noExiste = true;
        },
        [&] {
            if (noExiste) return;
            // The rules in the order the sign table gives them: several answer the same sign.
            // NOLINTBEGIN(bugprone-branch-clone)
            if (LibroIVA) {
                if (igual(TC, QStringLiteral("ND"))) {
                    signo = DebitoProveedor ? -1 : 1;
                } else if (enLista(TC, {"FCC", "NDC", "LNDC", "FC", "TK", "TKFC", "FP", "FPC"})) {
                    signo = 1;
                } else if (!rs[QStringLiteral("Signo")].isNull()) {
                    const long guardado = rs[QStringLiteral("Signo")].toLong();
                    // The stored sign must fit a short; a larger value is an overflow error, not a
                    // truncation.
                    if (guardado < -32768 || guardado > 32767)
                        throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Desbordamiento"), {});
                    signo = static_cast<short>(guardado);
                } else if (enLista(TC, {"NCC", "LNCC", "NCP", "NCCP"})) {
                    signo = -1;
                } else {
                    const bool resta = (campoEs(rs, QStringLiteral("Sistema"), "Ventas") &&
                                        campoEs(rs, QStringLiteral("DebeHaber"), "H")) ||
                                       (campoEs(rs, QStringLiteral("Sistema"), "Compras") &&
                                        campoEs(rs, QStringLiteral("DebeHaber"), "D"));
                    signo = resta ? -1 : 1;
                }
            } else if (campoEs(rs, QStringLiteral("ES"), "E")) {
                signo = 1;
            } else if (campoEs(rs, QStringLiteral("ES"), "S")) {
                signo = -1;
            } else if (enLista(TC, {"IR", "AJP", "FCC", "NDC", "LNDC", "FPC", "NC", "RMC"})) {
                signo = 1;
            } else if (enLista(TC, {"VS", "AJN", "FC", "ND", "FP", "NCC", "LNCC", "RM", "TR"})) {
                signo = -1;
            }
            // NOLINTEND(bugprone-branch-clone)
        },
        [&] {
            if (!noExiste) base.CierraRecordset(rs);
        },
        [&] {
            // A type that matched no rule defaults to +1.
            if (!noExiste && signo == 0) signo = 1;
        },
    };
    const bool completo = rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(
            db::gDB().TratamientoErrores(e, std::nullopt, QStringLiteral("ObtieneSignoComprobante%")));
    });
    if (!completo) return signo;
    return noExiste ? short{0} : signo;
}

}  // namespace stock
