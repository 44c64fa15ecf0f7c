// The entry rules class: creation, fiscal years, the current period, operative dates and
// adjustment entries.
#include "accounting/Lbc_Asiento.h"
#include "accounting/PasosAsiento.h"

#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"
#include "vouchers/Stock.h"

namespace accounting {

using detalle::Guardado;

namespace {

db::DB_Dll& Base() { return db::gDB(); }

QString Numero(double valor) { return Base().SQLValue(rt::Variant(valor), QStringLiteral("@")); }

// A recordset that did not open counts as having no row, so callers need no separate check.
bool HayFila(const ado::Recordset& rs) { return rs.isOpen() && !rs.Bof() && !rs.Eof(); }

QString SinEjercicios()
{
    return QStringLiteral("No se han creado Ejercicios!!!") + QChar(13) +
           QStringLiteral("Para crear un Ejercicio debe hacerlo desde la configuración del sistema");
}

// A Null column gives an empty string; any other value is formatted as day/month/year.
QString DiaMesAnio(const rt::Variant& fecha)
{
    return fecha.isNull() ? QString() : rt::Format(fecha, QStringLiteral("dd/mm/yyyy"));
}

// A Boolean column: Null reads as false.
bool Marca(const rt::Variant& valor) { return !valor.isNull() && !valor.isEmpty() && valor.toBool(); }

// Text that FechaDiaPrimero cannot read raises a type-mismatch error. In FechaValidada the
// configured bounds are read this way, so a bad bound throws out of it.
QDateTime FechaDe(const QString& texto)
{
    const std::optional<QDateTime> fecha = vouchers::FechaDiaPrimero(texto);
    if (!fecha) throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("No coinciden los tipos"));
    return *fecha;
}

// Does the same as FechaDe for a column value.
QDateTime FechaColumna(const rt::Variant& valor)
{
    const std::optional<QDateTime> fecha = vouchers::FechaCampo(valor);
    if (!fecha) throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("No coinciden los tipos"));
    return *fecha;
}

}  // namespace

Lbc_Asiento::Lbc_Asiento()
{
    // A database without the key (Cfg answers " ") has no current period yet: it reads as 0, so a
    // window that only needs the rules' lookups still starts. A value that is no number is reported.
    const QString periodo = rt::Trim(sesion::Cfg(QStringLiteral("PERIODO")));
    // Traced: " " trims to "", so ok is true and the period is 0; "7" gives 7; "x" leaves ok false
    // and throws.
    bool ok = periodo.isEmpty();
    const int valor = ok ? 0 : periodo.toInt(&ok);
    if (!ok)
        throw rt::RuntimeError(rt::err::TypeMismatch, QStringLiteral("No coinciden los tipos"),
                               QStringLiteral("Lbc_Asiento"));
    PeriodoActual_ = static_cast<short>(valor);
}

// The outputs are cleared first, so with no adjustment entry in the current period they stay empty
// and 0. With top 1 and no ORDER BY, the row is whichever the server returns first.
void Lbc_Asiento::UltimoAjuste(QString& fecha, QString& Periodo, rt::Variant& NroAsiento)
{
    fecha.clear();
    Periodo.clear();
    NroAsiento = rt::Variant(0);
    ado::Recordset rs;
    Base().AbrirRecordset(QStringLiteral("SELECT top 1  * FROM MV_ASIENTOS WHERE PERIODO = ") + Numero(PeriodoActual_) +
                              QStringLiteral(" AND EsAjuste = 1"),
                          rs, &Base().gCnn, ado::adOpenDynamic, ado::adLockOptimistic);
    if (HayFila(rs)) {
        fecha = DiaMesAnio(rs[QStringLiteral("fecha")]);
        Periodo = rs[QStringLiteral("Ajuste_Hasta")].text();
        NroAsiento = rs[QStringLiteral("numero asiento")];
    }
    Base().CierraRecordset(rs);
}

void Lbc_Asiento::EjercicioRango(QString& FhDesde, QString& FhHasta, const std::optional<rt::Variant>& Periodo)
{
    // A given period is read as a number from its text; without one, the current period is used.
    const double periodo = Periodo ? vouchers::ValorDe(Periodo->text()) : PeriodoActual_;
    FhDesde.clear();
    FhHasta.clear();
    ado::Recordset rs;
    Base().AbrirRecordset(QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO = ") + Numero(periodo), rs,
                          &Base().gCnn, ado::adOpenDynamic, ado::adLockOptimistic);
    // A missing year shows the message and leaves both dates empty.
    if (!HayFila(rs)) {
        ui::MsgBox(SinEjercicios(), ui::vbOKOnly, QString());
    } else {
        FhDesde = DiaMesAnio(rs[QStringLiteral("Fecha Desde")]);
        FhHasta = DiaMesAnio(rs[QStringLiteral("fecha hasta")]);
    }
    Base().CierraRecordset(rs);
}

// The outcome is only in mensaje and lHayError, and the return value is always empty. lHayError is
// never reset, so a caller passing true skips the range check. Both configured bounds count as
// operative.
rt::Variant Lbc_Asiento::FechaValidada(const QString& Campo, QString& mensaje, bool& lHayError)
{
    if (rt::Trim(Campo).isEmpty()) {
        lHayError = true;
        mensaje = QStringLiteral("Debe ingresar una fecha");
    } else if (!vouchers::FechaDiaPrimero(Campo)) {
        lHayError = true;
        mensaje = QStringLiteral("La fecha ingresada no es correcta!!");
    }
    if (!lHayError) {
        const QDateTime desde = FechaDe(sesion::Cfg(QStringLiteral("FECHAOPERDESDE")));
        const QDateTime hasta = FechaDe(sesion::Cfg(QStringLiteral("FECHAOPERHASTA")));
        const QDateTime fecha = FechaDe(Campo);
        if (fecha < desde || fecha > hasta) {
            mensaje = QStringLiteral("La fecha ingresada No es una Fecha Operativa posible!");
            lHayError = true;
        }
    }
    return {};
}

// Returns false with mensaje set when there are no years, or when the period is closed or
// cancelled. Returns true when the period is not among the years, is the first year, or follows a
// year whose Cerrado is Null or true. Otherwise returns false naming the previous year. A
// non-empty Periodo replaces PeriodoActual_ for later calls as well.
bool Lbc_Asiento::ValidaEstadoPeriodoActual(QString& mensaje, rt::Variant* lCierre, rt::Variant* lCancelacion,
                                            rt::Variant* lNoCreado, const QString& Periodo)
{
    const QString rutina = QStringLiteral("ValidaEstadoPeriodoActual");
    bool resultado = false;
    try {
        Guardado(rutina, [&] {
            if (!Periodo.isEmpty()) PeriodoActual_ = static_cast<short>(rt::Variant(rt::Trim(Periodo)).toInt());
        });
        ado::Recordset rs;
        Guardado(rutina, [&] {
            Base().AbrirRecordset(QStringLiteral("SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO"), rs, &Base().gCnn,
                                  ado::adOpenDynamic, ado::adLockOptimistic);
        });
        if (!HayFila(rs)) {
            mensaje = SinEjercicios();
            if (lNoCreado) *lNoCreado = true;
            Base().CierraRecordset(rs);
            return false;
        }
        bool hallado = false;
        Guardado(rutina, [&] {
            // The loop leaves rs on the matching year, and the checks below read that row.
            for (; !rs.Eof(); rs.MoveNext())
                if (vouchers::NumeroCampo(rs[QStringLiteral("PERIODO")]) == PeriodoActual_) {
                    hallado = true;
                    break;
                }
        });
        if (!hallado) {
            Base().CierraRecordset(rs);
            return true;
        }
        Guardado(rutina, [&] {
            const bool cerrado = Marca(rs[QStringLiteral("Cerrado")]);
            const bool cancelado = Marca(rs[QStringLiteral("Cancelacion")]);
            // The out parameters receive the raw column values, Null included, even when a message
            // follows.
            if (lCierre) *lCierre = rs[QStringLiteral("Cerrado")];
            if (lCancelacion) *lCancelacion = rs[QStringLiteral("Cancelacion")];
            if (cerrado && cancelado) {
                mensaje = QStringLiteral(
                    "El Periodo tiene realizado el Cierre y la Cancelacion de saldos de cuentas de resultados");
                return;
            }
            if (cerrado) {
                mensaje = QStringLiteral("El Periodo tiene realizado el Cierre de libros contables ");
                return;
            }
            if (cancelado) {
                mensaje =
                    QStringLiteral("El Periodo tiene realizada la Cancelacion de saldos de cuentas de resultados");
                return;
            }
            // Years are ordered by PERIODO, so this moves to the year just before. Bof means there
            // is none, and the first year passes.
            rs.MovePrevious();
            if (rs.Bof()) {
                resultado = true;
                return;
            }
            const rt::Variant anterior = rs[QStringLiteral("Cerrado")];
            // Here a Null Cerrado on the previous year counts as closed, unlike Marca, which reads
            // Null as false.
            if (anterior.isNull() || Marca(anterior)) {
                resultado = true;
                return;
            }
            mensaje = QStringLiteral("El Periodo anterior (") + rs[QStringLiteral("PERIODO")].text() +
                      QStringLiteral(") no tiene realizado el cierre");
        });
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {
        return false;
    }
    return resultado;
}

// Returns the run time's zero date, set here, when there are no years or when the user ends the
// failing step.
QDateTime Lbc_Asiento::FechaHastaUltimoPeriodo()
{
    QDateTime resultado = rt::makeDate(QDate(1899, 12, 30));
    try {
        ado::Recordset rs;
        Guardado(QStringLiteral("FechaHastaUltimoPeriodo"), [&] {
            Base().AbrirRecordset(QStringLiteral("SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO"), rs, &Base().gCnn,
                                  ado::adOpenDynamic, ado::adLockOptimistic);
            if (!HayFila(rs)) return;
            rs.MoveLast();
            // The rows are ordered by PERIODO, so the last row's end date is that of the latest
            // year.
            resultado = FechaColumna(rs[QStringLiteral("fecha hasta")]);
        });
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {
        return rt::makeDate(QDate(1899, 12, 30));
    }
    return resultado;
}

// Two ranges overlap when desde <= fin and hasta >= inicio. For example, days 10–20 against 15–40
// overlap, and so do 10–20 against 20–40, because sharing one boundary day counts; 10–20 against
// 21–40 do not. The year named by lPeriodo is skipped, so a year can be checked against the
// others.
bool Lbc_Asiento::ValidaRangoFechaEjercicio(QString Fecha_Desde, QString Fecha_Hasta,
                                            const std::optional<rt::Variant>& lPeriodo)
{
    ado::Recordset rs;
    Base().AbrirRecordset(QStringLiteral("SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO"), rs, &Base().gCnn,
                          ado::adOpenDynamic, ado::adLockOptimistic);
    const QDateTime desde = FechaDe(Fecha_Desde);
    const QDateTime hasta = FechaDe(Fecha_Hasta);
    bool libre = true;
    if (HayFila(rs)) {
        // The loop stops at the first overlap.
        for (; !rs.Eof() && libre; rs.MoveNext()) {
            if (lPeriodo && vouchers::NumeroCampo(zz::gUtil().ObtieneValorCampo(rs[QStringLiteral("PERIODO")])) ==
                                vouchers::ValorDe(lPeriodo->text()))
                continue;
            // The range may not overlap any other year, not even by enclosing it whole.
            const QDateTime inicio = FechaColumna(rs[QStringLiteral("Fecha Desde")]);
            const QDateTime fin = FechaColumna(rs[QStringLiteral("fecha hasta")]);
            if (desde <= fin && hasta >= inicio) libre = false;
        }
    }
    Base().CierraRecordset(rs);
    return libre;
}

bool Lbc_Asiento::EjercicioAnteriorCerrado()
{
    // "-1" stands for the current period; the overload below replaces it.
    QString actual = QStringLiteral("-1");
    return EjercicioAnteriorCerrado(actual);
}

bool Lbc_Asiento::EjercicioAnteriorCerrado(QString& QueEjercicio)
{
    // The replacement is written back, so the caller sees which year was checked.
    if (rt::Variant(rt::Trim(QueEjercicio)).toDouble() == -1) QueEjercicio = QString::number(PeriodoActual_);
    const double ejercicio = rt::Variant(rt::Trim(QueEjercicio)).toDouble();
    ado::Recordset rs;
    Base().AbrirRecordset(QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO < ") + Numero(ejercicio) +
                              QStringLiteral(" ORDER BY PERIODO"),
                          rs, &Base().gCnn, ado::adOpenDynamic, ado::adLockOptimistic);
    // With no earlier year there is nothing to close, and the answer is true.
    if (!HayFila(rs)) {
        Base().CierraRecordset(rs);
        return true;
    }
    // Only earlier years are selected, in PERIODO order, so the last row is the year immediately
    // before.
    rs.MoveLast();
    const rt::Variant cerrado = rs[QStringLiteral("Cerrado")];
    const rt::Variant cierre = rs[QStringLiteral("Cierre")];
    Base().CierraRecordset(rs);
    // Either flag set to true is enough; both must be present and false for the answer to be
    // false.
    if ((!cerrado.isNull() && cerrado.toBool()) || (!cierre.isNull() && cierre.toBool())) return true;
    // Null or False: the run time cannot make a Boolean of it.
    if (cerrado.isNull() || cierre.isNull())
        throw rt::RuntimeError(rt::err::InvalidUseOfNull, QStringLiteral("Uso no válido de Null"),
                               QStringLiteral("EjercicioAnteriorCerrado"));
    return false;
}

bool Lbc_Asiento::ExistenMovFueraPeriodo(const QString& Periodo, QString NFecha_Desde, QString NFecha_Hasta)
{
    bool resultado = false;
    try {
        ado::Recordset rs;
        Guardado(QStringLiteral("ExistenMovFueraPeriodo"), [&] {
            // Lines of the range's first and last day (at any hour) lie inside it.
            const QDateTime desde = FechaDe(NFecha_Desde);
            // Comparing against the start of the day after the end lets the last day count whole.
            // For a range of days 1 to 31, lines dated before day 1 or from day 32 on are outside
            // the range.
            const QDateTime despues = FechaDe(NFecha_Hasta).addDays(1);
            Base().AbrirRecordset(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE PERIODO = ") +
                                      Numero(vouchers::ValorDe(Periodo)) + QStringLiteral(" AND (FECHA < ") +
                                      Base().SQLValue(rt::Variant(desde), QString()) + QStringLiteral(" OR FECHA >= ") +
                                      Base().SQLValue(rt::Variant(despues), QString()) + QStringLiteral(" )"),
                                  rs, &Base().gCnn, ado::adOpenDynamic, ado::adLockOptimistic);
            resultado = HayFila(rs);
        });
        Base().CierraRecordset(rs);
    } catch (const detalle::Abandona&) {}
    return resultado;
}

}  // namespace accounting
