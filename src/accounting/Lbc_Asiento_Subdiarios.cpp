// The subdiary listing's work table: each entry's debit and credit lines side by side, one row per
// pair, for the signed-in user.
#include "accounting/Lbc_Asiento.h"
#include "accounting/PasosAsiento.h"

#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Dll_Display.h"
#include "session/Formatos.h"
#include "session/SessionState.h"
#include "vouchers/Stock.h"

#include <vector>

namespace accounting {

using detalle::Guardado;

namespace {

// LineaLado holds one MV_ASIENTOS line copied out of its recordset, so the recordset can be closed
// before the line is written to the work table.
struct LineaLado {
    rt::Variant fecha, periodo, mes, asiento, tc, sucursal, numero, letra, cabImporte, cuenta, importe, detalle;
};

// LeeLado reads every row of the query into memory and returns an empty vector when there are
// none. Fecha, asiento, cabImporte and importe are kept raw so that Copia can still tell Null
// apart; the other columns pass through ObtieneValorCampo.
std::vector<LineaLado> LeeLado(db::DB_Dll& base, const QString& sql)
{
    ado::Recordset rs;
    base.AbrirRecordset(sql, rs, &base.gCnn, ado::adOpenDynamic, ado::adLockReadOnly);
    std::vector<LineaLado> lineas;
    if (rs.isOpen() && !rs.Bof()) {
        const zz::Utilidades& u = zz::gUtil();
        for (; !rs.Eof(); rs.MoveNext())
            lineas.push_back(
                {rs[QStringLiteral("fecha")], u.ObtieneValorCampo(rs[QStringLiteral("Periodo")]),
                 u.ObtieneValorCampo(rs[QStringLiteral("Mes_Operativo")]), rs[QStringLiteral("numero asiento")],
                 u.ObtieneValorCampo(rs[QStringLiteral("TC")]), u.ObtieneValorCampo(rs[QStringLiteral("Sucursal")]),
                 u.ObtieneValorCampo(rs[QStringLiteral("Numero")]), u.ObtieneValorCampo(rs[QStringLiteral("Letra")]),
                 rs[QStringLiteral("Cabimporte")], u.ObtieneValorCampo(rs[QStringLiteral("Cuenta")]),
                 rs[QStringLiteral("importe")], u.ObtieneValorCampo(rs[QStringLiteral("Detalle")])});
    }
    base.CierraRecordset(rs);
    return lineas;
}

// The account's description is read from MA_CUENTAS by CODIGO and trimmed. It is looked up once
// per account column written.
QString Descripcion(db::DB_Dll& base, const rt::Variant& cuenta)
{
    return rt::Trim(base.DatosTabla(QStringLiteral("MA_CUENTAS"), cuenta.text(), QStringLiteral("DESCRIPCION"),
                                    QStringLiteral("CODIGO"), rt::Variant(8), QString(), true, false)
                        .text());
}

// A value copied as it was read: Null stays NULL.
QString Copia(db::DB_Dll& base, const rt::Variant& valor, const QString& tipo)
{
    return valor.isNull() || valor.isEmpty() ? QStringLiteral("NULL") : base.SQLValue(valor, tipo);
}

}  // namespace

// Everything runs in one transaction. The user's old rows are removed, the distinct entries of the
// register type in the date range are listed, and each entry's debit and credit lines, ordered by
// account, are paired by position into rows. An empty Fecha_Desde is replaced in the caller's own
// variable, since it is passed by reference.
void Lbc_Asiento::GeneraAuxiliarSubdiarios(QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& TipoSub,
                                           const std::optional<rt::Variant>& EsArchivoLegal)
{
    db::DB_Dll& base = db::gDB();
    const QString rutina = QStringLiteral("GeneraAuxiliarSubdiarios");
    const QString usuario = sesion::session().gUsuarioActual;
    const QString tipo = base.SQLValue(rt::Trim(TipoSub), QStringLiteral("'"));
    const QString titulo = EsArchivoLegal && EsArchivoLegal->toBool()
                               ? QStringLiteral("Archivo Legal de Información")
                               : QStringLiteral("Generando Reporte de Subdiarios");
    // enTransaccion limits the rollback to a transaction that was begun and not yet committed.
    // cartel limits the closing of the progress notice to one that was actually opened.
    bool enTransaccion = false;
    bool cartel = false;
    try {
        Guardado(rutina, [&] {
            base.IniciaTransaccion();
            enTransaccion = true;
        });
        Guardado(rutina, [&] {
            // The delete shares the transaction with the inserts, so a run that is abandoned and
            // rolled back leaves the user's previous rows in place.
            base.gCnn.Execute(QStringLiteral("DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = ") +
                              base.SQLValue(rt::Trim(usuario), QStringLiteral("'")));
        });
        if (rt::Trim(Fecha_Desde).isEmpty()) Fecha_Desde = QStringLiteral("01/01/1990");
        ado::Recordset lista;
        Guardado(rutina, [&] {
            base.AbrirRecordset(
                QStringLiteral("SELECT DISTINCT Periodo,[MES_OPERATIVO],[NUMERO ASIENTO] FROM MV_ASIENTOS WHERE "
                               "RTRIM(LTRIM(TIPO_REG)) = ") +
                    tipo + QStringLiteral(" AND FECHA >= ") + zz::gUtil().FormateaFechaSQL(Fecha_Desde) +
                    QStringLiteral(" AND FECHA <= ") + zz::gUtil().FormateaFechaSQL(Fecha_Hasta) +
                    QStringLiteral(" ORDER BY [MES_OPERATIVO],[NUMERO ASIENTO]"),
                lista, &base.gCnn, ado::adOpenDynamic, ado::adLockReadOnly);
        });
        // The progress notice opens only when at least one entry matches; an empty range just
        // commits the delete.
        if (lista.isOpen() && !lista.Bof()) {
            sesion::gDisplay().CartelInicio(titulo, true);
            zz::gUtil().IndicaProceso(true);
            cartel = true;
            for (; !lista.Eof(); lista.MoveNext()) {
                const QString periodo = lista[QStringLiteral("Periodo")].text();
                const QString mes = lista[QStringLiteral("Mes_Operativo")].text();
                const QString asiento = lista[QStringLiteral("numero asiento")].text();
                bool cancelado = false;
                sesion::gDisplay().CartelMostrar(
                    cancelado, QStringLiteral("Generando el Reporte"),
                    rt::Format(rt::Variant(vouchers::ValorDe(mes)), QStringLiteral("0000")) + u'-' +
                        rt::Format(rt::Variant(vouchers::ValorDe(asiento)), QStringLiteral("0000000")));
                // On cancel, a Yes leaves the loop but still reaches the commit, so the rows
                // written so far are kept. A No reopens the notice and carries on with the current
                // entry.
                if (cancelado) {
                    sesion::gDisplay().setSiempre_Visible(false);
                    if (ui::MsgBox(QStringLiteral("¿Realmente desea abortar el proceso?"),
                                   ui::vbYesNo + ui::vbQuestion) == ui::vbYes)
                        break;
                    sesion::gDisplay().CartelCerrar();
                    sesion::gDisplay().CartelInicio(titulo, true);
                    sesion::gDisplay().CartelMostrar(cancelado, QStringLiteral("Generando el Reporte "));
                    sesion::gDisplay().setSiempre_Visible(true);
                }
                // The three values as they were read, as numbers.
                const QString entrada = QStringLiteral(" AND [NUMERO ASIENTO] = ") +
                                        base.SQLValue(rt::Variant(vouchers::ValorDe(asiento)), QStringLiteral("@")) +
                                        QStringLiteral(" AND MES_OPERATIVO = ") +
                                        base.SQLValue(rt::Variant(vouchers::ValorDe(mes)), QStringLiteral("@")) +
                                        QStringLiteral(" AND PERIODO = ") +
                                        base.SQLValue(rt::Variant(vouchers::ValorDe(periodo)), QStringLiteral("@"));
                // Each entry is read by its exact period, month and number within the same
                // register type, once per side.
                const QString inicio =
                    QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = ") + tipo + entrada;
                std::vector<LineaLado> debe, haber;
                Guardado(rutina, [&] {
                    debe = LeeLado(base, inicio + QStringLiteral(" AND [DEBE-HABER] = 'D' ORDER BY CUENTA"));
                });
                Guardado(rutina, [&] {
                    haber = LeeLado(base, inicio + QStringLiteral(" AND [DEBE-HABER] = 'H' ORDER BY CUENTA"));
                });
                // The side with more lines drives; the debit side on a tie.
                const bool conduceDebe = debe.size() >= haber.size();
                const std::vector<LineaLado>& conduce = conduceDebe ? debe : haber;
                const std::vector<LineaLado>& otro = conduceDebe ? haber : debe;
                // The longer side gives one row per line. With 3 debit lines and 1 credit line
                // there are 3 rows: the first has both sides, and the other two carry NULL, NULL,
                // NULL on the credit side. The header columns always come from the driving line.
                for (std::size_t i = 0; i < conduce.size(); ++i) {
                    const LineaLado& l = conduce[i];
                    const LineaLado* par = i < otro.size() ? &otro[i] : nullptr;
                    const LineaLado* d = conduceDebe ? &l : par;
                    const LineaLado* h = conduceDebe ? par : &l;
                    // With debit driving, the date is copied as it was read. With credit driving,
                    // it is formatted with the session date format and quoted as text.
                    const QString fecha =
                        conduceDebe ? Copia(base, l.fecha, QString())
                                    : base.SQLValue(rt::Format(l.fecha, sesion::FormatoFecha()), QStringLiteral("'"));
                    // lado writes a side's account, description and amount, or three NULLs when
                    // the shorter side has run out.
                    const auto lado = [&](const LineaLado* x) {
                        if (!x) return QStringLiteral("NULL, NULL, NULL");
                        return base.SQLValue(x->cuenta, QStringLiteral("'")) + u',' +
                               base.SQLValue(Descripcion(base, x->cuenta), QStringLiteral("'")) + u',' +
                               Copia(base, x->importe, QStringLiteral("@"));
                    };
                    Guardado(rutina, [&] {
                        base.gCnn.Execute(
                            QStringLiteral(
                                "INSERT INTO AUX_SUBDIARIOS (Usuario, Periodo, Mes_Operativo, [numero asiento], fecha, "
                                "TC, "
                                "Sucursal, Numero, Letra, Cabimporte, cuenta_D, descripcion_D, importe_D, cuenta_H, "
                                "descripcion_H, importe_H, concepto) VALUES (") +
                            base.SQLValue(usuario, QStringLiteral("'")) + u',' +
                            base.SQLValue(rt::Variant(vouchers::ValorDe(l.periodo.text())), QStringLiteral("@")) +
                            u',' + base.SQLValue(rt::Variant(vouchers::ValorDe(l.mes.text())), QStringLiteral("@")) +
                            u',' + Copia(base, l.asiento, QStringLiteral("@")) + u',' + fecha + u',' +
                            base.SQLValue(l.tc, QStringLiteral("'")) + u',' +
                            base.SQLValue(l.sucursal, QStringLiteral("'")) + u',' +
                            base.SQLValue(l.numero, QStringLiteral("'")) + u',' +
                            base.SQLValue(l.letra, QStringLiteral("'")) + u',' +
                            Copia(base, l.cabImporte, QStringLiteral("@")) + u',' + lado(d) + u',' + lado(h) + u',' +
                            base.SQLValue(l.detalle, QStringLiteral("'")) + u')');
                    });
                }
            }
        }
        // The list and the notice are closed before the commit, so the commit is the last step
        // that can fail.
        base.CierraRecordset(lista);
        if (cartel) {
            zz::gUtil().IndicaProceso(false);
            sesion::gDisplay().CartelCerrar();
        }
        Guardado(rutina, [&] {
            base.gCnn.CommitTrans();
            enTransaccion = false;
        });
    } catch (const detalle::Abandona&) {
        if (cartel) {
            zz::gUtil().IndicaProceso(false);
            sesion::gDisplay().CartelCerrar();
        }
        // The link state is read before the rollback is tried, so the message reflects how the
        // method was left.
        const bool enlacePerdido = base.gCnn.TransactionLost();
        if (enTransaccion) {
            try {
                // A rollback error is swallowed, so the lost-link message still shows and nothing
                // escapes the method.
                base.gCnn.RollbackTrans();
            } catch (const rt::RuntimeError&) {}
        }
        if (enlacePerdido)
            ui::MsgBox(QStringLiteral(
                           "Se perdió la conexión con la base de datos. El reporte no se generó; vuelva a intentarlo."),
                       ui::vbCritical, QStringLiteral("Aviso al operador"));
    }
}

}  // namespace accounting
