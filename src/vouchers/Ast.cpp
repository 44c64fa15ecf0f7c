/*
 * Reads the accounting tables to pick the posting register for a voucher type and the next free
 * entry number for a month, period and register. Every database step runs inside Guardado, and a
 * detalle::Abandona thrown from it is caught so the function returns what it had reached. The
 * register from ObtieneTipoRegCont can be passed as TipoReg to ProximoNumeroAsiento, which treats
 * blank as the ordinary register.
 */
#include "vouchers/Ast.h"

#include "vouchers/PasosNumeracion.h"
#include "vouchers/Stock.h"

#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QStringBuilder>

namespace vouchers {

using detalle::Guardado;
using detalle::HayFila;

// The code of the ordinary register, built from character 255 followed by "RS";
// ProximoNumeroAsiento matches it, or an empty TIPO_REG, when no register is given.
QString RegistroComun() { return rt::Chr(255) + QStringLiteral("RS"); }

// Gives one of three results: an empty string when a read failed, four spaces for the ordinary
// register, or the subdiary code from the type's row.
QString ObtieneTipoRegCont(const QString& TC, db::DB_Dll& base)
{
    const QString rutina = QStringLiteral("ObtieneTipoRegCont$");
    QString resultado;
    try {
        ado::Recordset rs;
        bool hay = false;
        Guardado(base, rutina, [&] {
            base.AbrirRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES  with(nolock)  WHERE TC = ") +
                                    base.SQLValue(zz::gUtil().FormateaCodigo(rt::Trim(TC)), QStringLiteral("'")),
                                rs);
            hay = HayFila(rs);
        });
        // A read that failed (its error was shown) gives no register: the caller must not post.
        if (!rs.isOpen()) return resultado;
        // A voucher type with no row in the subdiary table posts to the ordinary register, written
        // as four spaces.
        if (!hay) return QStringLiteral("    ");
        QString subdiario;
        Guardado(base, rutina,
                 [&] { subdiario = zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("Subdiario")]).text(); });
        ado::Recordset sub;
        Guardado(base, rutina, [&] {
            base.AbrirRecordset(QStringLiteral("SELECT * FROM MA_SUBDIARIOS  with(nolock)  WHERE CODIGO = ") +
                                    base.SQLValue(subdiario, QStringLiteral("'")),
                                sub);
            hay = HayFila(sub);
        });
        // A failed second read also gives the empty result, not the ordinary register.
        if (!sub.isOpen()) return resultado;
        // A type whose subdiary row holds no code posts to the ordinary register.
        resultado = hay && !rt::Trim(subdiario).isEmpty() ? subdiario : QStringLiteral("    ");
    } catch (const detalle::Abandona&) {}
    // Abandoning any step before the assignment above leaves the result empty, the same as a
    // failed read.
    return resultado;
}

namespace {

// Val of the value's text; a whole number, the usual month and period, is itself without the reading.
double ValorNumerico(const rt::Variant& valor)
{
    return valor.kind() == rt::Variant::Kind::Long ? static_cast<double>(valor.toLong()) : ValorDe(valor.text());
}

}  // namespace

// Takes one more than the highest entry number in the entry table for the key, then moves past the
// cost-centre table's numbers if that candidate is already used there.
long ProximoNumeroAsiento(const rt::Variant& Mes, const rt::Variant& Periodo, const rt::Variant& TipoReg,
                          db::DB_Dll& base)
{
    const QString rutina = QStringLiteral("ProximoNumeroAsiento");
    long resultado = 0;
    try {
        QString mes;
        QString periodo;
        QString registro;
        Guardado(base, rutina, [&] {
            // The month is cut to a whole number (3.9 gives 3), while the period keeps its
            // decimals.
            mes = base.SQLValue(rt::Variant(static_cast<long>(ValorNumerico(Mes))), QStringLiteral("@"));
            periodo = base.SQLValue(rt::Variant(ValorNumerico(Periodo)), QStringLiteral("@"));
            registro = rt::Trim(TipoReg.text());
        });
        // A blank register matches entries in the ordinary register or with an empty TIPO_REG.
        const QString condicion =
            registro.isEmpty()
                ? QString(QStringLiteral(" AND (TIPO_REG = ") % base.SQLValue(RegistroComun(), QStringLiteral("'")) %
                          QStringLiteral(" OR TIPO_REG = '')"))
                : QString(QStringLiteral(" AND TIPO_REG = ") % base.SQLValue(registro, QStringLiteral("'")));
        const QString clave = QStringLiteral(" WITH(NOLOCK) WHERE MES_OPERATIVO = ") % mes % condicion %
                              QStringLiteral(" AND PERIODO = ") % periodo;
        ado::Recordset rs;
        Guardado(base, rutina, [&] {
            base.AbrirRecordset(
                QString(QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS") %
                        clave),
                rs, &base.gCnn);
            // An aggregate always gives a row: none means the reading failed, and the number stays
            // unread (0) rather than a guessed 1.
            if (!HayFila(rs)) return;
            // An empty table gives a null maximum, so numbering starts at 1; a maximum of 41 gives
            // 42.
            resultado = rs[QStringLiteral("Nro_Asiento")].isNull()
                            ? 1
                            : static_cast<long>(rs[QStringLiteral("Nro_Asiento")].toLong()) + 1;
        });
        base.CierraRecordset(rs);
        // An unread number (0) stops here and skips the cost-centre check.
        if (resultado <= 0) return 0;
        ado::Recordset costo;
        bool usado = false;
        Guardado(base, rutina, [&] {
            base.AbrirRecordset(
                QString(QStringLiteral("SELECT [NUMERO ASIENTO] AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO") %
                        clave % QStringLiteral(" AND [NUMERO ASIENTO] = ") % QString::number(resultado)),
                costo, &base.gCnn);
            usado = HayFila(costo) && !costo[QStringLiteral("Nro_Asiento")].isNull();
        });
        // A candidate already in the cost-centre table is replaced by that table's maximum plus
        // one: candidate 42 found there with a maximum of 57 gives 58.
        if (usado) {
            Guardado(base, rutina, [&] {
                base.AbrirRecordset(
                    QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOSCCOSTO") +
                        clave,
                    costo, &base.gCnn);
                if (HayFila(costo) && !costo[QStringLiteral("Nro_Asiento")].isNull())
                    resultado = static_cast<long>(costo[QStringLiteral("Nro_Asiento")].toLong()) + 1;
            });
        }
        base.CierraRecordset(costo);
    } catch (const detalle::Abandona&) {}
    // If a step is abandoned, the number reached so far is returned, which may be 0 or a candidate
    // not yet checked against the cost-centre table.
    return resultado;
}

}  // namespace vouchers
