#include "accounting/ControlAsiento.h"

#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "vouchers/Stock.h"

namespace accounting {

namespace {

QString Numero(const db::DB_Dll& base, long valor)
{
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
    const long lineas = rs.Eof() ? 0 : static_cast<long>(rs[QStringLiteral("LINEAS")].toLong());
    const rt::Currency debe = lineas ? rs[QStringLiteral("DEBE")].toCurrency() : rt::Currency();
    const rt::Currency haber = lineas ? rs[QStringLiteral("HABER")].toCurrency() : rt::Currency();
    if (lineas > 0 && debe == haber) return std::nullopt;
    const QString asiento = rt::Format(rt::Variant(clave.mes), QStringLiteral("00")) + u'-' +
                            rt::Format(rt::Variant(clave.numero), QStringLiteral("00000000"));
    if (lineas == 0) return QStringLiteral("El asiento ") + asiento + QStringLiteral(" no tiene líneas.");
    return QStringLiteral("El asiento ") + asiento + QStringLiteral(" no balancea: Debe ") + Importe(debe) +
           QStringLiteral(", Haber ") + Importe(haber) + u'.';
}

std::optional<QString> NumeroSinControl(db::DB_Dll& base, const QString& TC, const QString& Sucursal,
                                        const QString& Numero, const QString& Letra)
{
    const QString tipo = zz::gUtil().FormateaCodigo(vouchers::AliasNumeracion(TC, base), 4);
    const QString sucursal = rt::Format(rt::Variant(zz::gUtil().ConvierteAMoneda(Sucursal)), QStringLiteral("0000"));
    const QString numero = rt::Format(rt::Variant(zz::gUtil().ConvierteAMoneda(Numero)), QStringLiteral("00000000"));
    const QString letra = rt::Trim(Letra).isEmpty() ? QStringLiteral("X") : rt::Trim(Letra);
    const ado::Recordset rs = base.gCnn.Execute(
        QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = ") + Texto(base, tipo) +
        QStringLiteral(" AND SUCURSAL = ") + Texto(base, sucursal) + QStringLiteral(" AND NUMERO = ") +
        Texto(base, numero) + QStringLiteral(" AND LETRA = ") + Texto(base, letra));
    if (!rs.Eof() && rs[0].toLong() > 0) return std::nullopt;
    return QStringLiteral("El número ") + tipo + u' ' + sucursal + u' ' + numero + letra +
           QStringLiteral(" no quedó registrado en su talonario.");
}

bool EsClaveDuplicada(db::DB_Dll& base)
{
    return base.gCnn.Errors().Count() > 0 && base.gCnn.Errors()[0].NativeError == 2627;
}

}  // namespace accounting
