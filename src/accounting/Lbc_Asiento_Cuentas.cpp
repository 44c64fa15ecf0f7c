// Fixed-asset ids, account checks, the check digit and the month end.
#include "accounting/Lbc_Asiento.h"
#include "accounting/PasosAsiento.h"

#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "vouchers/Stock.h"

namespace accounting {

using detalle::Guardado;

namespace {

// Base() returns the shared database object; HayFila is true only when the recordset is open and
// on a row, so a closed recordset and an empty result both count as "no row".
db::DB_Dll& Base() { return db::gDB(); }
bool HayFila(const ado::Recordset& rs) { return rs.isOpen() && !rs.Bof() && !rs.Eof(); }

// One more than an identifier read back, as text; "1" when there is none.
QString Siguiente(const rt::Variant& maximo)
{
    // Siguiente reads the value through ObtieneValorCampo and numbers from "1" when its trimmed
    // text is empty. Otherwise it truncates the value to an integer and adds one, so 41 gives "42"
    // and 41.7 gives 41 + 1 = "42".
    const rt::Variant valor = zz::gUtil().ObtieneValorCampo(maximo);
    if (rt::Trim(valor.text()).isEmpty()) return QStringLiteral("1");
    return rt::Trim(QString::number(static_cast<long long>(valor.toDouble()) + 1));
}

}  // namespace

// The next fixed-asset code is MAX(CODIGO) of MA_BIENES plus one, and "1" when there is no row.
// The result stays empty when the guarded step is skipped or abandoned, so callers must treat an
// empty string as "not read".
QString Lbc_Asiento::UltimoIDBienDeUso()
{
    QString resultado;
    try {
        ado::Recordset rs;
        Guardado(QStringLiteral("UltimoIdBienDeUso"), [&] {
            Base().AbrirRecordset(QStringLiteral("SELECT MAX(CODIGO) AS [ELCODIGO] FROM MA_BIENES"), rs, &Base().gCnn);
            resultado = HayFila(rs) ? Siguiente(rs[0]) : QStringLiteral("1");
        });
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {}
    return resultado;
}

// Novelty IDs are numbered per asset: MAX(ID) is taken only over rows whose CODIGO equals the
// trimmed code, quoted as a string literal. An asset with no novelties yet gets "1", and the
// result is empty on a skipped or abandoned step.
QString Lbc_Asiento::UltimoIDNovedadBienDeUso(const QString& CodigoBien)
{
    QString resultado;
    try {
        ado::Recordset rs;
        Guardado(QStringLiteral("UltimoIdNovedadBienDeUso"), [&] {
            Base().AbrirRecordset(QStringLiteral("SELECT MAX(ID) AS [ELID] FROM MA_BIENES_novedades WHERE CODIGO = ") +
                                      Base().SQLValue(rt::Trim(CodigoBien), QStringLiteral("'")),
                                  rs, &Base().gCnn);
            resultado = HayFila(rs) ? Siguiente(rs[QStringLiteral("ELID")]) : QStringLiteral("1");
        });
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {}
    return resultado;
}

// The caller's recordset is closed first so it can be reopened here, and closed again before
// returning, so only the boolean carries the answer. Each close is its own guarded step, so a
// failed close can be passed over without losing the lookup.
bool Lbc_Asiento::ExisteDatosAdicionales(const QString& Valor_Buscado, ado::Recordset& LRsTmp)
{
    bool resultado = false;
    try {
        Guardado(QStringLiteral("ExisteDatosAdicionales"), [&] { Base().CierraRecordset(LRsTmp); });
        Guardado(QStringLiteral("ExisteDatosAdicionales"), [&] {
            Base().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTASADIC WHERE Codigo = ") +
                                      Base().SQLValue(rt::Trim(Valor_Buscado), QStringLiteral("'")),
                                  LRsTmp, &Base().gCnn);
            resultado = HayFila(LRsTmp);
        });
        Guardado(QStringLiteral("ExisteDatosAdicionales"), [&] { Base().CierraRecordset(LRsTmp); });
    } catch (const detalle::Abandona&) {}
    return resultado;
}

// An account counts only when its row exists and neither DADA_DE_BAJA nor BLOQUEO is 1. The
// out-parameters are written only in that case, and a null pointer simply skips its column.
bool Lbc_Asiento::ExisteCuentas(const QString& Valor_Buscado, rt::Variant* Tipo, rt::Variant* NombreLeido,
                                rt::Variant* BiendeUso, rt::Variant* Ajustable)
{
    bool resultado = false;
    try {
        ado::Recordset rs;
        Guardado(QStringLiteral("ExisteCuentas"), [&] {
            Base().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE Codigo = ") +
                                      Base().SQLValue(rt::Trim(Valor_Buscado), QStringLiteral("'")),
                                  rs, &Base().gCnn);
            if (!HayFila(rs)) return;
            const auto vale1 = [&](const QString& columna) {
                const rt::Variant v = rs[columna];
                // A Null or Empty flag counts as not set, so only an explicit 1 blocks the
                // account.
                return !v.isNull() && !v.isEmpty() && vouchers::NumeroCampo(v) == 1;
            };
            if (vale1(QStringLiteral("DADA_DE_BAJA")) || vale1(QStringLiteral("BLOQUEO"))) return;
            resultado = true;
            if (Tipo) *Tipo = rs[QStringLiteral("Titulo")];
            if (NombreLeido) *NombreLeido = rs[QStringLiteral("Descripcion")];
            if (BiendeUso) *BiendeUso = rs[QStringLiteral("BIENES")];
            if (Ajustable) *Ajustable = rs[QStringLiteral("Ajuste")];
        });
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {}
    return resultado;
}

// The check digit is a weighted sum of the digits, with weights 9, 7, 5, 3, 1 repeating by
// position and non-digits counting as 0. The sum is then divided by 10 until it has at most two
// digits. For example, "123" gives 9·1 + 7·2 + 5·3 = 38, and "99999" gives 225, which becomes 22.
short Lbc_Asiento::CalculoDV(const rt::Variant& Cuenta)
{
    static constexpr int Pesos[] = {9, 7, 5, 3, 1};
    const QString codigo = Cuenta.text();
    int suma = 0;
    for (int i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo[i];
        const int valor = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
        suma += Pesos[i % 5] * valor;
        // The running sum is a 16-bit integer.
        if (suma > 32767)
            throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Desbordamiento"), QStringLiteral("CalculoDV"));
    }
    while (suma > 99) suma /= 10;
    return static_cast<short>(suma);
}

// Days are tried from 31 down to 28, and the first that FechaDiaPrimero accepts as "d/m/y" is
// returned. If it rejects 31 and 30 but accepts 29, the result is 29.
short Lbc_Asiento::UltimoDiaMes(const QString& Mes, const QString& Anio)
{
    for (short dia = 31; dia >= 28; --dia)
        if (vouchers::FechaDiaPrimero(QString::number(dia) + u'/' + rt::Trim(Mes) + u'/' + rt::Trim(Anio))) return dia;
    // No date can be formed from that month and year.
    return 0;
}

}  // namespace accounting
