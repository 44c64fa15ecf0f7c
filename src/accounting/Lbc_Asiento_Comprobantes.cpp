// The entry rules about vouchers: booklet data, letters, incoming types, subdiaries, summary
// entries, duplicates and accounts.
#include "accounting/Lbc_Asiento.h"
#include "accounting/PasosAsiento.h"

#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"
#include "vouchers/Stock.h"

#include <cmath>

namespace accounting {

using detalle::Guardado;

namespace {

// Every query in this file goes through the shared database object and its connection gCnn.
db::DB_Dll& Base() { return db::gDB(); }
// Texto and Numero format a value for SQL through SQLValue, with the text and the numeric style
// used throughout this file.
QString Texto(const QString& t) { return Base().SQLValue(t, QStringLiteral("'")); }
QString Numero(double valor) { return Base().SQLValue(rt::Variant(valor), QStringLiteral("@")); }
// An open recordset positioned on a row. A closed recordset and an empty result both count as "no
// row", so callers need not check isOpen first.
bool HayFila(const ado::Recordset& rs) { return rs.isOpen() && !rs.Bof() && !rs.Eof(); }
QString Campo(const ado::Recordset& rs, const QString& nombre)
{
    return zz::gUtil().ObtieneValorCampo(rs[nombre]).text();
}
// Null and Empty both read as an unset flag, so a flag column that was never filled behaves as
// false.
bool Marca(const rt::Variant& valor) { return !valor.isNull() && !valor.isEmpty() && valor.toBool(); }

// A number typed as text (an entry or month number): only digits reach the statement.
QString NumeroTecleado(const QString& texto)
{
    const QString t = rt::Trim(texto);
    bool ok = false;
    const long long valor = t.toLongLong(&ok);
    if (!ok) throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("No coinciden los tipos"));
    return QString::number(valor);
}

}  // namespace

// Scans every summary-entry control row of the subdiary in the current period. The first row whose
// range holds the date and that is still in force makes the answer false. An unreadable date
// raises TypeMismatch instead of returning.
bool Lbc_Asiento::ValidaFechaSubdiario(const QString& fecha, const QString& Subdiario)
{
    const std::optional<QDateTime> dia = vouchers::FechaDiaPrimero(fecha);
    if (!dia)
        throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("No coinciden los tipos"),
                               QStringLiteral("ValidaFechaSubdiario"));
    ado::Recordset rs;
    Base().AbrirRecordset(QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE RTRIM(LTRIM(SUBDIARIO)) = ") +
                              Texto(rt::Trim(Subdiario)) + QStringLiteral(" AND PERIODO = ") + Numero(PeriodoActual_),
                          rs, &Base().gCnn, ado::adOpenDynamic, ado::adLockOptimistic);
    bool libre = true;
    if (HayFila(rs)) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const std::optional<QDateTime> desde = vouchers::FechaCampo(rs[QStringLiteral("Fecha_Desde")]);
            const std::optional<QDateTime> hasta = vouchers::FechaCampo(rs[QStringLiteral("Fecha_Hasta")]);
            const rt::Variant anulado = rs[QStringLiteral("Anulado")];
            // A Null reversal mark counts as reversed.
            const bool vigente = !anulado.isNull() && !Marca(anulado);
            // Both ends are inclusive: a date equal to Fecha_Hasta is inside the range. Rows with
            // an unreadable Fecha_Desde or Fecha_Hasta never block the date.
            if (desde && hasta && *dia >= *desde && *dia <= *hasta && vigente) {
                libre = false;
                break;
            }
        }
    }
    Base().CierraRecordset(rs);
    return libre;
}

// Compares the trimmed TC column with the trimmed type, ignoring case, so " fc " matches "FC". The
// answer is true on the first matching row.
bool Lbc_Asiento::ValidaSubdiarioTC(const QString& Subdiario, const QString& TC)
{
    const QString rutina = QStringLiteral("ValidaSubdiarioTC");
    try {
        ado::Recordset rs;
        Guardado(rutina, [&] {
            Base().AbrirRecordset(
                QStringLiteral("SELECT * FROM MA_SUBDIARIOSCOMPROBANTES WHERE RTRIM(LTRIM(SUBDIARIO)) = ") +
                    Texto(rt::Trim(Subdiario)),
                rs, &Base().gCnn, ado::adOpenDynamic, ado::adLockOptimistic);
        });
        if (HayFila(rs)) {
            for (; !rs.Eof(); rs.MoveNext()) {
                bool igual = false;
                if (!Guardado(rutina, [&] {
                        igual =
                            rt::Trim(Campo(rs, QStringLiteral("TC"))).compare(rt::Trim(TC), Qt::CaseInsensitive) == 0;
                    }))
                    igual = true;
                if (igual) return true;
            }
        }
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {}
    return false;
}

void Lbc_Asiento::DatosComprobante(QString TC, QString& Suc, QString& Nro, QString& L, const QString& Uneg)
{
    // Only one accepted letter names the booklet columns.
    const QString letra = rt::Trim(L).toUpper();
    // L must be exactly one character with no surrounding spaces, and one of ABCXEMR in either
    // case. For example, "a" selects the columns A_SUC_DEFAULT and A_ULTIMO_NRO. Any other L
    // returns at once and leaves the outputs and the current booklet untouched.
    if (L.isEmpty() || letra.size() != 1 || !QStringLiteral("ABCXEMR").contains(letra) || L.size() != 1) return;
    const QString rutina = QStringLiteral("DatosComprobante");
    try {
        const QString code4 = vouchers::Codigo4(TC);
        ado::Recordset rs;
        const auto lee = [&](bool conUnidad) {
            Guardado(rutina, [&] {
                QString sql = QStringLiteral("SELECT * FROM V_TA_CPTE WHERE CODIGO = ") + Texto(code4);
                if (conUnidad) sql += QStringLiteral(" AND UNEGOCIO = ") + Texto(zz::gUtil().FormateaCodigo(Uneg, 4));
                Base().AbrirRecordset(sql + QStringLiteral(" ORDER BY TALONARIO ASC"), rs, &Base().gCnn,
                                      ado::adOpenDynamic, ado::adLockOptimistic);
            });
        };
        // With a business unit, the lookup first keeps only that unit's booklets, using its code
        // formatted to four characters. When the unit has none, it falls back to every booklet of
        // the type.
        lee(!Uneg.isEmpty());
        if (!Uneg.isEmpty() && !HayFila(rs)) lee(false);
        Guardado(rutina, [&] {
            // Booklets are ordered by TALONARIO ascending, so the lowest-numbered one is taken. A
            // branch of 3 and a last number of 125 give "0003" and "00000125".
            if (HayFila(rs)) {
                Suc = rt::Format(rt::Variant(vouchers::NumeroCampo(rs[letra + QStringLiteral("_SUC_DEFAULT")])),
                                 QStringLiteral("0000"));
                Nro = rt::Format(rt::Variant(vouchers::NumeroCampo(rs[letra + QStringLiteral("_ULTIMO_NRO")])),
                                 QStringLiteral("00000000"));
                L = rt::Trim(L);
                vouchers::gTalonarioActual() =
                    static_cast<short>(std::lround(vouchers::NumeroCampo(rs[QStringLiteral("TALONARIO")])));
            } else {
                Suc.clear();
                Nro.clear();
                L.clear();
                vouchers::gTalonarioActual() = 0;
            }
        });
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {}
}

QString Lbc_Asiento::DeterminaLetra(const QString& COND_IVA_CLIEN)
{
    const QString condicion = sesion::Cfg(QStringLiteral("CONDIVA"));
    // When the company's CONDIVA value is 1, a customer condition above 2 gets "B" and any other
    // gets "A". For example, 1 gives "A" and 4 gives "B". Any other non-blank company condition
    // gives "C".
    if (vouchers::ValorDe(condicion) == 1)
        return vouchers::ValorDe(COND_IVA_CLIEN) > 2 ? QStringLiteral("B") : QStringLiteral("A");
    return rt::Trim(condicion).isEmpty() ? QStringLiteral("Z") : QStringLiteral("C");
}

bool Lbc_Asiento::ValidaComprobante(QString TC, QString Sucursal, QString& Numero, QString Letra, QString& mensaje,
                                    DatosRegistrado* Datos)
{
    try {
        const QString numeroOriginal = Numero;
        const QString cuenta = Datos ? Datos->Cuenta : QString();
        const QString fechaAsto = Datos ? Datos->FechaAsto : QString();
        const QString condicionCuenta =
            rt::Trim(cuenta).isEmpty() ? QString() : QStringLiteral(" AND CUENTA = ") + Texto(cuenta);
        // The subdiary that owns the type becomes the TIPO_REG filter of the first two lookups.
        const QString sub =
            Base()
                .DatosTabla(QStringLiteral("MA_SUBDIARIOSCOMPROBANTES"), TC, QStringLiteral("SUBDIARIO"),
                            QStringLiteral("TC"), rt::Variant(8), QString(), true, false)
                .text();
        const QString voucher = QStringLiteral(" TC = ") + Texto(vouchers::Codigo4(TC)) +
                                QStringLiteral(" AND SUCURSAL = ") + Texto(Sucursal) +
                                QStringLiteral(" AND NUMERO = ") + Texto(Numero) + QStringLiteral(" AND LETRA = ") +
                                Texto(rt::Trim(Letra));
        const QString registro = QStringLiteral(" TIPO_REG = ") + Texto(sub) + QStringLiteral(" AND ");
        // The entry date, when given, as a date literal; a text that is no date matches no line.
        QString fechaSQL = QStringLiteral("NULL");
        // A blank or unreadable entry date leaves the literal NULL. "Fecha = NULL" matches no row,
        // so the search moves on to the second lookup.
        if (const std::optional<QDateTime> f = vouchers::FechaDiaPrimero(fechaAsto))
            fechaSQL = Base().SQLValue(rt::Variant(*f), QString());
        // Three lookups run from narrowest to widest: register type plus date, register type
        // alone, then the voucher alone. The Cuenta condition applies to all three, and the first
        // lookup that returns a row supplies the line.
        const QStringList consultas{
            QStringLiteral("SELECT TOP 1 *  FROM MV_ASIENTOS WHERE") + registro + voucher +
                QStringLiteral(" and Fecha = ") + fechaSQL + condicionCuenta,
            QStringLiteral("SELECT TOP 1 *  FROM MV_ASIENTOS WHERE") + registro + voucher + condicionCuenta,
            QStringLiteral("SELECT TOP 1 *  FROM MV_ASIENTOS WHERE") + voucher + condicionCuenta,
        };
        ado::Recordset rs;
        bool hallado = false;
        for (const QString& sql : consultas) {
            Base().AbrirRecordset(sql, rs, &Base().gCnn);
            if ((hallado = HayFila(rs))) break;
        }
        if (!hallado) {
            Base().CierraRecordset(rs);
            return true;
        }
        const QString bandera =
            Base()
                .DatosTabla(QStringLiteral("TA_COMPROBANTES"), TC, QStringLiteral("ModificaNumeracion"),
                            QStringLiteral("Codigo"), rt::Variant(8), QString(), true, false)
                .text()
                .toUpper();
        // Any flag other than FALSO, FALSE or 0 reports where the voucher is already registered
        // and refuses it. A blank flag also takes this path. Datos receives the found line's
        // month, entry, period and date.
        if (bandera != u"FALSO" && bandera != u"FALSE" && bandera != u"0") {
            const QString mes = Campo(rs, QStringLiteral("Mes_Operativo"));
            const QString asiento = Campo(rs, QStringLiteral("NUMERO ASIENTO"));
            if (Datos) {
                Datos->MesOP = mes;
                Datos->NroAsiento = asiento;
                Datos->PeriodoModif = Campo(rs, QStringLiteral("PERIODO"));
                Datos->FechaAsto = Campo(rs, QStringLiteral("fecha"));
            }
            // The raw month and entry texts are joined with a hyphen. Month "3" and entry "42"
            // give "Asiento 3-42".
            mensaje = QStringLiteral("Comprobante registrado en el Asiento ") + mes + u'-' + asiento;
            const QString tipoReg = Campo(rs, QStringLiteral("Tipo_Reg"));
            if (!rt::Trim(tipoReg).isEmpty()) mensaje += rt::CRLF() + QStringLiteral(" Para el subdiario: ") + tipoReg;
            Base().CierraRecordset(rs);
            return false;
        }
        Base().CierraRecordset(rs);
        // The system numbers this type: the next number is offered, written as stored (eight digits).
        Numero = rt::Format(rt::Variant(vouchers::ValorDe(Numero) + 1), QStringLiteral("00000000"));
        const int respuesta = ui::MsgBox(QStringLiteral("El Comprobante Duplicado, el nuevo numero es: ") +
                                             vouchers::FormateaNumeroComprobante(Sucursal, Numero, Letra),
                                         ui::vbYesNo + ui::vbExclamation, QStringLiteral("Atencion"));
        // A Yes checks the new number again without Datos, so the account and date filters no
        // longer apply. Each further duplicate offers the next number. A No restores the number
        // the caller passed in.
        if (respuesta == ui::vbYes) return ValidaComprobante(TC, Sucursal, Numero, Letra, mensaje, nullptr);
        Numero = numeroOriginal;
        mensaje = QStringLiteral("Comprobante duplicado");
        return false;
    } catch (const rt::RuntimeError& error) {
        ui::MsgBox(error.Description, ui::vbOKOnly, QString());
        return false;
    }
}

bool Lbc_Asiento::ComprobanteEntrada(const QString& TC)
{
    const QString rutina = QStringLiteral("ComprobanteEntrada");
    // The fixed lists are checked first and ignore case, so "fcc" is incoming and "FC" is not. Any
    // other type is decided by its booklet columns.
    for (const char* t : {"FCC", "NDC", "NCC", "FPC", "NCCP"})
        if (TC.compare(QString::fromLatin1(t), Qt::CaseInsensitive) == 0) return true;
    for (const char* t : {"FC", "ND", "NC", "FP", "NCFP", "CBFP", "PGFP"})
        if (TC.compare(QString::fromLatin1(t), Qt::CaseInsensitive) == 0) return false;
    bool resultado = false;
    try {
        ado::Recordset rs;
        Guardado(rutina, [&] {
            Base().AbrirRecordset(QStringLiteral("SELECT * FROM TA_COMPROBANTES WHERE CODIGO = ") +
                                      Texto(vouchers::Codigo4(TC)),
                                  rs, &Base().gCnn);
        });
        // A type with no row in TA_COMPROBANTES is not incoming.
        if (!HayFila(rs)) return false;
        // For each letter in Letras that names booklet columns, the type counts as incoming only
        // when none of the last, from and to numbers is above zero. Each character overwrites the
        // result, so the last one decides. For example, letters "AB" with A unnumbered and B
        // numbered give false, while "BA" gives true.
        const QString letras = rt::Trim(Campo(rs, QStringLiteral("Letras")));
        for (const QChar c : letras) {
            const QString l(c);
            if (!vouchers::LetraComprobante(l) || l.trimmed().isEmpty()) {
                resultado = false;  // a character that names no booklet columns
                continue;
            }
            if (!Guardado(rutina, [&] {
                    const double ultimo = rs[l + QStringLiteral("_ULTIMO_NRO")].toDouble();
                    const double desde = rs[l + QStringLiteral("_NRO_DESDE")].toDouble();
                    const double hasta = rs[l + QStringLiteral("_NRO_HASTA")].toDouble();
                    resultado = !(ultimo > 0 || desde > 0 || hasta > 0);
                }))
                resultado = false;
        }
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {}
    return resultado;
}

bool Lbc_Asiento::AsientoResumenAnulado(const QString& Subdiario, const QString& NroAsiento_ConFomato)
{
    const QString rutina = QStringLiteral("AsientoResumenAnulado");
    try {
        QString sql;
        Guardado(rutina, [&] {
            // Splits at the first hyphen. "03-0000042" gives month "3" and ID "42", which match
            // the control row whose Fecha_Desde falls in month 3 of the current period.
            const long guion = rt::InStr(NroAsiento_ConFomato, QStringLiteral("-"));
            if (guion == 0)
                throw rt::RuntimeError(rt::err::InvalidProcedureCall,
                                       QStringLiteral("Llamada a procedimiento no válida"));
            const QString mes = NumeroTecleado(rt::Left(NroAsiento_ConFomato, guion - 1));
            const QString numero = NumeroTecleado(rt::Mid(NroAsiento_ConFomato, guion + 1));
            sql = QStringLiteral("SELECT * FROM MV_CONTROL_AS_RES WHERE SUBDIARIO=") + Texto(rt::Trim(Subdiario)) +
                  QStringLiteral(" AND ID=") + numero + QStringLiteral(" AND MONTH(FECHA_DESDE) = ") + mes +
                  QStringLiteral(" AND PERIODO = ") + Numero(PeriodoActual_);
        });
        // When the number has no hyphen or a part is not numeric, sql stays empty and the answer
        // is false.
        if (sql.isEmpty()) return false;
        ado::Recordset rs;
        Guardado(rutina,
                 [&] { Base().AbrirRecordset(sql, rs, &Base().gCnn, ado::adOpenDynamic, ado::adLockOptimistic); });
        bool anulado = false;
        // A failed read counts as reversed, so the warning is shown and the answer is true.
        if (!Guardado(rutina, [&] { anulado = HayFila(rs) && Marca(rs[QStringLiteral("Anulado")]); })) anulado = true;
        if (anulado) {
            ui::MsgBox(QStringLiteral("Este Asiento Resumen ya fue Contrasentado!!!"), ui::vbOKOnly + ui::vbCritical,
                       QString());
            return true;
        }
    } catch (const detalle::Abandona&) {}
    return false;
}

bool Lbc_Asiento::ValidaTCRegistraciones(const QString& Tipo)
{
    const QString rutina = QStringLiteral("ValidaTCRegistraciones");
    try {
        ado::Recordset rs;
        Guardado(rutina, [&] {
            Base().AbrirRecordset(QStringLiteral("SELECT TC FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC=") +
                                      Texto(rt::Trim(Tipo)),
                                  rs, &Base().gCnn);
        });
        bool hay = false;
        // The trimmed type must equal the TC column exactly as stored. A failed check counts as
        // found.
        if (!Guardado(rutina, [&] { hay = HayFila(rs); })) hay = true;
        if (!hay) Base().CierraRecordset(rs);
        return hay;
    } catch (const detalle::Abandona&) {
        return false;
    }
}

namespace {

// This WHERE clause is shared by both line lookups. TC and the letter are trimmed, but the branch
// and number are compared as given, so "0003" and "3" differ. TC is used as written here, not
// through Codigo4.
QString VoucherLineas(const QString& TC, const QString& Suc, const QString& Nro, const QString& L)
{
    return QStringLiteral(" WHERE TC = ") + Texto(rt::Trim(TC)) + QStringLiteral(" AND SUCURSAL = ") + Texto(Suc) +
           QStringLiteral(" AND NUMERO = ") + Texto(Nro) + QStringLiteral(" AND LETRA = ") + Texto(rt::Trim(L));
}

// Opens into the caller's recordset when one is passed, so the caller can walk the lines.
// Otherwise a local recordset is used. The answer is true only when a row is there, and any
// failure gives false.
bool AbreLineas(const QString& rutina, const QString& sql, ado::Recordset* lrcsaux)
{
    bool resultado = false;
    try {
        ado::Recordset propio;
        ado::Recordset& rs = lrcsaux ? *lrcsaux : propio;
        Guardado(rutina,
                 [&] { Base().AbrirRecordset(sql, rs, &Base().gCnn, ado::adOpenDynamic, ado::adLockOptimistic); });
        if (!Guardado(rutina, [&] { resultado = HayFila(rs); })) resultado = false;
    } catch (const detalle::Abandona&) {}
    return resultado;
}

}  // namespace

bool Lbc_Asiento::ExisteEnMVAsientos2(const QString& TC, const QString& Suc, const QString& Nro, const QString& L,
                                      const rt::Variant& TipoReg, const QString& NroAsiento, const QString& MesOP,
                                      const QString& Periodo, const std::optional<rt::Variant>& Proveedor,
                                      ado::Recordset* lrcsaux)
{
    (void)TipoReg;  // the register type takes no part in the lookup
    const QString rutina = QStringLiteral("ExisteEnMVAsientos2");
    QString sql;
    try {
        // The entry, month and period must be numeric. The assignment runs only after the whole
        // text is built, so a non-numeric value leaves sql empty and the answer false.
        Guardado(rutina, [&] {
            sql = QStringLiteral("SELECT * FROM MV_ASIENTOS WITH(NOLOCK)") + VoucherLineas(TC, Suc, Nro, L) +
                  QStringLiteral(" AND [NUMERO ASIENTO] = ") + NumeroTecleado(NroAsiento);
            // Summary lines are always excluded. The period and the header account CABCUENTA are
            // filtered only when a supplier is given.
            if (!Proveedor)
                sql += QStringLiteral("  AND MES_OPERATIVO = ") + NumeroTecleado(MesOP) +
                       QStringLiteral(" AND (ESRESUMEN = 0)");
            else
                sql += QStringLiteral(" AND Periodo = ") + NumeroTecleado(Periodo) +
                       QStringLiteral(" AND MES_OPERATIVO = ") + NumeroTecleado(MesOP) +
                       QStringLiteral("  AND (ESRESUMEN = 0) AND CABCUENTA = ") + Texto(rt::Trim(Proveedor->text()));
        });
    } catch (const detalle::Abandona&) {
        return false;
    }
    return !sql.isEmpty() && AbreLineas(rutina, sql, lrcsaux);
}

bool Lbc_Asiento::ExisteEnMVAsientos(const QString& TC, const QString& Suc, const QString& Nro, const QString& L,
                                     const std::optional<rt::Variant>& Proveedor, ado::Recordset* lrcsaux)
{
    // Both branches build the same query. Lines of any entry, summary lines included, make the
    // voucher exist, and a supplier narrows the search to its CABCUENTA.
    QString sql = (Proveedor ? QStringLiteral("SELECT * FROM MV_ASIENTOS WITH(NOLOCK)")
                             : QStringLiteral("SELECT * FROM MV_ASIENTOS  WITH(NOLOCK)")) +
                  VoucherLineas(TC, Suc, Nro, L);
    if (Proveedor) sql += QStringLiteral(" AND CABCUENTA = ") + Texto(rt::Trim(Proveedor->text()));
    return AbreLineas(QStringLiteral("ExisteEnMVAsientos"), sql, lrcsaux);
}

bool Lbc_Asiento::CuentaImputable(const QString& Cuenta)
{
    const QString rutina = QStringLiteral("CuentaImputable");
    bool resultado = false;
    try {
        // The code is trimmed and NUL characters are removed. The account must then exist, be
        // neither dropped nor blocked, and have no Titulo mark. A Null Titulo counts as no mark,
        // and a missing account gives false.
        const QString codigo = zz::gUtil().QuitaCaracteres(rt::Trim(Cuenta), QString(QChar(0)));
        ado::Recordset rs;
        Guardado(rutina, [&] {
            Base().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO =") + Texto(codigo) +
                                      QStringLiteral(" AND DADA_DE_BAJA=0 AND BLOQUEO = 0"),
                                  rs, &Base().gCnn);
        });
        if (HayFila(rs)) {
            if (!Guardado(rutina, [&] { resultado = !Marca(rs[QStringLiteral("Titulo")]); })) resultado = false;
        }
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {}
    return resultado;
}

}  // namespace accounting
