/*
 * Runs the final checks on a posting, all through the given base's connection. The balance check
 * sums the "D" and "H" amounts of an entry's lines in one aggregate query. The batch version
 * groups the entries by period and month, reads each group's number range once, and reads an entry
 * again on its own only to word the failure. The numbering check builds a parameterized count over
 * the control view from a normalized type, branch, number and letter. A duplicate key is
 * recognised from the connection's first error.
 */
#include "accounting/ControlAsiento.h"

#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "vouchers/Stock.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace accounting {

namespace {

QString Numero(const db::DB_Dll& base, long valor)
{
    // The number goes in as a double Variant so SQLValue renders it as a numeric literal.
    return base.SQLValue(rt::Variant(static_cast<double>(valor)), QStringLiteral("@"));
}

QString Texto(const db::DB_Dll& base, const QString& valor) { return base.SQLValue(valor, QStringLiteral("'")); }

QString Importe(const rt::Currency& c) { return c.toRegionalString(); }

}  // namespace

std::optional<QString> AsientoSinBalance(db::DB_Dll& base, const ClaveAsiento& clave)
{
    // The marker keeps a restricted per-user view from hiding lines of the entry.
    const QString sql =
        QStringLiteral("SELECT COUNT(*) AS LINEAS, SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE 0 END) AS DEBE, "
                       "SUM(CASE WHEN [DEBE-HABER] = 'H' THEN Importe ELSE 0 END) AS HABER FROM @ADMIN_MV_ASIENTOS "
                       "WHERE PERIODO = ") +
        Numero(base, clave.periodo) + QStringLiteral(" AND MES_OPERATIVO = ") + Numero(base, clave.mes) +
        QStringLiteral(" AND [NUMERO ASIENTO] = ") + Numero(base, clave.numero) +
        QStringLiteral(" AND RTRIM(ISNULL(TIPO_REG, '')) = ") + Texto(base, rt::Trim(clave.tipoReg));
    const ado::Recordset rs = base.gCnn.Execute(base.SS_TSinonimos(sql));
    // With no row, or COUNT(*) 0, the entry counts as having no lines. The sums are left unread
    // then, since SQL gives NULL for them.
    const long lineas = rs.Eof() ? 0 : static_cast<long>(rs[QStringLiteral("LINEAS")].toLong());
    const rt::Currency debe = lineas ? rs[QStringLiteral("DEBE")].toCurrency() : rt::Currency();
    const rt::Currency haber = lineas ? rs[QStringLiteral("HABER")].toCurrency() : rt::Currency();
    // It balances only with at least one line and equal sides. For example, D 100 and H 100 give
    // no message, and D 100 with H 90 gives one.
    if (lineas > 0 && debe == haber) return std::nullopt;
    // Month 3 and entry 125 render as "03-00000125".
    const QString asiento = rt::Format(rt::Variant(clave.mes), QStringLiteral("00")) + u'-' +
                            rt::Format(rt::Variant(clave.numero), QStringLiteral("00000000"));
    if (lineas == 0) return QStringLiteral("El asiento ") + asiento + QStringLiteral(" no tiene líneas.");
    return QStringLiteral("El asiento ") + asiento + QStringLiteral(" no balancea: Debe ") + Importe(debe) +
           QStringLiteral(", Haber ") + Importe(haber) + u'.';
}

std::optional<QString> AsientosSinBalance(db::DB_Dll& base, const std::vector<ClaveAsiento>& claves)
{
    struct Balance {
        long lineas = 0;
        rt::Currency debe;
        rt::Currency haber;
    };
    using Clave = std::tuple<long, long, long>;
    // For example, entries 10, 14 and 12 of one period and month give the range 10..14, which one
    // grouped query covers.
    std::map<std::pair<long, long>, std::pair<long, long>> rangos;  // (period, month) -> numbers
    for (const ClaveAsiento& c : claves) {
        // The first entry of a pair sets both ends to its own number, and later entries only widen
        // the range.
        auto [it, nuevo] = rangos.try_emplace({c.periodo, c.mes}, c.numero, c.numero);
        if (!nuevo) {
            it->second.first = std::min(it->second.first, c.numero);
            it->second.second = std::max(it->second.second, c.numero);
        }
    }
    std::map<Clave, Balance> balances;
    for (const auto& [mes, rango] : rangos) {
        // The BETWEEN range can bring numbers not in `claves`. They land in `balances` but are
        // never looked up.
        ado::Recordset rs = base.gCnn.Execute(base.SS_TSinonimos(
            QStringLiteral("SELECT [NUMERO ASIENTO] AS ASIENTO, COUNT(*) AS LINEAS, SUM(CASE WHEN [DEBE-HABER] = 'D' "
                           "THEN Importe ELSE 0 END) AS DEBE, SUM(CASE WHEN [DEBE-HABER] = 'H' THEN Importe ELSE 0 "
                           "END) AS HABER FROM @ADMIN_MV_ASIENTOS WHERE PERIODO = ") +
            Numero(base, mes.first) + QStringLiteral(" AND MES_OPERATIVO = ") + Numero(base, mes.second) +
            QStringLiteral(" AND [NUMERO ASIENTO] BETWEEN ") + Numero(base, rango.first) + QStringLiteral(" AND ") +
            Numero(base, rango.second) +
            QStringLiteral(" AND RTRIM(ISNULL(TIPO_REG, '')) = '' GROUP BY [NUMERO ASIENTO]")));
        // When a query fails to open, its entries are missing from `balances` and fall to the
        // per-entry read below.
        if (!rs.isOpen()) continue;
        for (; !rs.Eof(); rs.MoveNext()) {
            // The number column is read through NumeroCampo and rounded, so the key matches the
            // caller's long numbers.
            const long numero = static_cast<long>(std::llround(vouchers::NumeroCampo(rs[0])));
            balances[{mes.first, mes.second, numero}] = {static_cast<long>(rs[1].toLong()), rs[2].toCurrency(),
                                                         rs[3].toCurrency()};
        }
    }
    for (const ClaveAsiento& c : claves) {
        const auto it = balances.find({c.periodo, c.mes, c.numero});
        // An entry with a non-blank register type never passes here, because the grouped read sums
        // only blank-type lines. AsientoSinBalance then checks it under its own type.
        const bool balancea = rt::Trim(c.tipoReg).isEmpty() && it != balances.end() && it->second.lineas > 0 &&
                              it->second.debe == it->second.haber;
        // Only an entry that fails is read again, for its message.
        if (!balancea)
            if (std::optional<QString> motivo = AsientoSinBalance(base, c)) return motivo;
    }
    return std::nullopt;
}

std::optional<QString> NumeroSinControl(db::DB_Dll& base, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra)
{
    return NumeroSinControlDeTipo(base, vouchers::AliasNumeracion(TC, base), Sucursal, Numero, Letra);
}

ControlDeNumero ControlDeNumeroDeTipo(const QString& tipoNumeracion, const QString& Sucursal, const QString& Numero,
                                      const QString& Letra)
{
    // Normalizes each part the way the control rows store it. A branch of "12" becomes "0012", a
    // number of "345" becomes "00000345", and a blank letter becomes "X". The message joins the
    // number and letter, as in "00000345X".
    const QString tipo = zz::gUtil().FormateaCodigo(tipoNumeracion, 4);
    const QString sucursal = rt::Format(rt::Variant(zz::gUtil().ConvierteAMoneda(Sucursal)), QStringLiteral("0000"));
    const QString numero = rt::Format(rt::Variant(zz::gUtil().ConvierteAMoneda(Numero)), QStringLiteral("00000000"));
    const QString letra = rt::Trim(Letra).isEmpty() ? QStringLiteral("X") : rt::Trim(Letra);
    return {QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND "
                           "LETRA = ?"),
            {rt::Variant(tipo), rt::Variant(sucursal), rt::Variant(numero), rt::Variant(letra)},
            QStringLiteral("El número ") + tipo + u' ' + sucursal + u' ' + numero + letra +
                QStringLiteral(" no quedó registrado en su talonario.")};
}

std::optional<QString> NumeroSinControlDeTipo(db::DB_Dll& base, const QString& tipoNumeracion, const QString& Sucursal,
                                              const QString& Numero, const QString& Letra)
{
    ControlDeNumero control = ControlDeNumeroDeTipo(tipoNumeracion, Sucursal, Numero, Letra);
    const ado::Recordset rs = base.gCnn.Execute(control.cuenta, control.valores);
    // Only a count above zero means the number is registered. No row, or a count of 0, yields the
    // message.
    if (!rs.Eof() && rs[0].toLong() > 0) return std::nullopt;
    return std::move(control.mensaje);
}

bool EsClaveDuplicada(db::DB_Dll& base)
{
    // Only the first error of the connection is inspected.
    return base.gCnn.Errors().Count() > 0 && base.gCnn.Errors()[0].NativeError == 2627;
}

}  // namespace accounting
