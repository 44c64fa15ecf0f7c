// The entry rules about entry numbers: the next free number and the number's text forms.
#include "accounting/Lbc_Asiento.h"
#include "accounting/PasosAsiento.h"

#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "vouchers/Ast.h"
#include "vouchers/Stock.h"

namespace accounting {

using detalle::Guardado;

namespace {

// The plain decimal text of the number a text starts with.
QString Decimal(const QString& texto)
{
    // An integral value loses its fraction and a non-integral one keeps its shortest fixed form,
    // so "0012" gives "12" and "12.50" gives "12.5".
    const double valor = vouchers::ValorDe(texto);
    if (valor == static_cast<double>(static_cast<long long>(valor)))
        return QString::number(static_cast<long long>(valor));
    return QString::number(valor, 'f', -1);
}

}  // namespace

// The next free entry number is MAX([NUMERO ASIENTO]) plus one for one operative month, period and
// register type, and 1 when that month has no entries yet. The month is truncated to a whole
// number and the period defaults to PeriodoActual_. A result of 0 means the number could not be
// read, not that it is free.
long Lbc_Asiento::UltimoNumeroAsiento(const rt::Variant& Mes, const std::optional<rt::Variant>& Tipo_Reg,
                                      const std::optional<rt::Variant>& Periodo)
{
    db::DB_Dll& base = db::gDB();
    long resultado = 0;
    try {
        QString sql;
        Guardado(QStringLiteral("UltimoNumeroAsiento"), [&] {
            const QString mes =
                base.SQLValue(rt::Variant(static_cast<long>(vouchers::ValorDe(Mes.text()))), QStringLiteral("@"));
            const QString periodo = Periodo ? Decimal(Periodo->text()) : QString::number(PeriodoActual_);
            const QString tipo = Tipo_Reg ? rt::Trim(Tipo_Reg->text()) : QString();
            sql = QStringLiteral(
                      "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS WHERE MES_OPERATIVO = ") +
                  mes + QStringLiteral(" AND PERIODO = ") + base.SQLValue(periodo, QStringLiteral("'"));
            // A blank register type matches both the common register and rows whose TIPO_REG is an
            // empty string. A given type must match exactly.
            sql += tipo.isEmpty()
                       ? QStringLiteral(" AND (TIPO_REG = ") +
                             base.SQLValue(vouchers::RegistroComun(), QStringLiteral("'")) +
                             QStringLiteral(" OR TIPO_REG = '') ")
                       : QStringLiteral(" AND TIPO_REG = ") + base.SQLValue(tipo, QStringLiteral("'")) + u' ';
        });
        ado::Recordset rs;
        Guardado(QStringLiteral("UltimoNumeroAsiento"), [&] {
            base.AbrirRecordset(sql, rs, &base.gCnn);
            // An aggregate always gives a row: none means the reading failed, and the number stays
            // unread (0) rather than a guessed 1.
            if (!rs.isOpen() || rs.Bof() || rs.Eof()) return;
            resultado = rs[QStringLiteral("Nro_Asiento")].isNull()
                            ? 1
                            : static_cast<long>(rs[QStringLiteral("Nro_Asiento")].toLong()) + 1;
        });
        base.CierraRecordset(rs);
    } catch (const detalle::Abandona&) {
        return 0;
    }
    return resultado;
}

// The display form is the date's two-digit month, a hyphen, and the number padded to seven digits.
// A date in March with number 42 gives "03-0000042", and an Empty number is shown as 0.
QString Lbc_Asiento::FormatDisplayNroAsiento(const rt::Variant& NroAsiento, const QDateTime& fecha)
{
    const rt::Variant numero = NroAsiento.isEmpty() ? rt::Variant(0) : NroAsiento;
    const long valor = static_cast<long>(numero.toLong());  // Null or a non-number raises
    return rt::Trim(rt::Format(rt::Variant(fecha.date().month()), QStringLiteral("00"))) + u'-' +
           rt::Format(rt::Variant(valor), QStringLiteral("0000000"));
}

// Only the text after the first hyphen is kept and read as a number, so "03-0000042" gives
// position 3, then Mid from 4 gives "0000042", which becomes "42". Text without a hyphen is read
// whole.
QString Lbc_Asiento::FormatNroAsiento(const QString& Nro_Con_Formato)
{
    const long guion = rt::InStr(Nro_Con_Formato, QStringLiteral("-"));
    const QString resto = guion > 0 ? rt::Mid(Nro_Con_Formato, guion + 1) : Nro_Con_Formato;
    return rt::Trim(Decimal(resto));
}

// Hyphens are removed, the first two characters become the month, and the rest, from the third
// character, is padded to seven digits. So "030000042" gives "03-0000042". Text shorter than three
// characters is returned unchanged.
QString Lbc_Asiento::FMTNroAsiento(const QString& NroAsiento)
{
    const QString digitos = rt::Trim(zz::gUtil().QuitaCaracteres(NroAsiento, QStringLiteral("-")));
    if (digitos.size() < 3) return NroAsiento;
    return rt::Trim(rt::Left(digitos, 2)) + u'-' +
           rt::Trim(rt::Format(rt::Variant(vouchers::ValorDe(rt::Mid(digitos, 3))), QStringLiteral("0000000")));
}

// Both sides of the separator are read as numbers and their texts are joined, so "03-0000042"
// gives "3" + "42" = "342". Types 2 and 3 get the result as a long and any other type gets text.
// Input without the separator is returned as it is.
rt::Variant Lbc_Asiento::EliminaCarNroAsiento(const QString& QueAsiento, const std::optional<int>& Tipo,
                                              const std::optional<QString>& Char)
{
    const QString separador = Char.value_or(QStringLiteral("-"));
    QString valor;
    if (!QueAsiento.isEmpty()) {
        const long posicion = rt::InStr(1, QueAsiento, separador, 1);
        valor = posicion > 0 ? Decimal(rt::Left(QueAsiento, posicion - 1)) +
                                   Decimal(rt::Mid(QueAsiento, posicion + separador.size()))
                             : QueAsiento;
    }
    if (Tipo && (*Tipo == 2 || *Tipo == 3)) return rt::Variant(static_cast<long>(rt::Variant(valor).toLong()));
    return valor;
}

}  // namespace accounting
