#pragma once
// The accounting-entry rules class: checks and lookups that windows posting or reversing entries
// call before they write (fiscal years and periods, voucher data, subdiaries, duplicates, entry
// numbers and their text forms, the subdiary listing's work table, fixed-asset ids, account checks,
// the check digit and the month end). No method writes an entry.
#include "db/DB_Dll.h"
#include "platform/Variant.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace accounting {

class Lbc_Asiento {
public:
    // Takes the current period from the configuration key PERIODO (0 when the key is missing or
    // blank); raises 13 when it holds something that is no whole number.
    Lbc_Asiento();

    short PeriodoActual() const { return PeriodoActual_; }

    // 1. The adjustment entry of the current period.
    void UltimoAjuste(QString& fecha, QString& Periodo, rt::Variant& NroAsiento);
    // 2. The dates of a fiscal year ("dd/mm/yyyy"); the current one when no period is given.
    void EjercicioRango(QString& FhDesde, QString& FhHasta, const std::optional<rt::Variant>& Periodo = std::nullopt);
    // 3. "03-0000042" -> "342"; `Tipo` 2 or 3 gives a 32-bit integer.
    rt::Variant EliminaCarNroAsiento(const QString& QueAsiento, const std::optional<int>& Tipo = std::nullopt,
                                     const std::optional<QString>& Char = std::nullopt);
    // 4. False when the date falls in a summary entry of the subdiary that was not reversed.
    bool ValidaFechaSubdiario(const QString& fecha, const QString& Subdiario);
    // 5. Whether the voucher type belongs to the subdiary.
    bool ValidaSubdiarioTC(const QString& Subdiario, const QString& TC);
    // 6. Branch, position and letter of the type's first booklet; that booklet becomes current.
    void DatosComprobante(QString TC, QString& Suc, QString& Nro, QString& L, const QString& Uneg = {});
    // 7. The invoice letter for a customer's VAT condition ("Z" without the company's condition).
    QString DeterminaLetra(const QString& COND_IVA_CLIEN);
    // 8. True when the voucher can be recorded (not yet in the entry lines). When the type numbers
    // by itself, a duplicate is offered the next number (eight digits) and checked again.
    struct DatosRegistrado {
        QString MesOP;
        QString NroAsiento;
        QString FechaAsto;  // in: restricts the first lookup; out: the found line's date
        QString Cuenta;     // in: restricts every lookup when not blank
        QString PeriodoModif;
    };
    bool ValidaComprobante(QString TC, QString Sucursal, QString& Numero, QString Letra, QString& mensaje,
                           DatosRegistrado* Datos = nullptr);
    // 9. True for an incoming voucher type (its numbers come from outside).
    bool ComprobanteEntrada(const QString& TC);
    // 10. True (with a message) when the summary entry "MM-NNNNNNN" was already reversed.
    bool AsientoResumenAnulado(const QString& Subdiario, const QString& NroAsiento_ConFomato);
    // 11. True when the voucher type belongs to some subdiary.
    bool ValidaTCRegistraciones(const QString& Tipo);
    // 12. True when the voucher has ordinary lines in the given entry; `lrcsaux` keeps them open.
    bool ExisteEnMVAsientos2(const QString& TC, const QString& Suc, const QString& Nro, const QString& L,
                             const rt::Variant& TipoReg, const QString& NroAsiento, const QString& MesOP,
                             const QString& Periodo, const std::optional<rt::Variant>& Proveedor = std::nullopt,
                             ado::Recordset* lrcsaux = nullptr);
    // 13. True when the voucher has entry lines at all.
    bool ExisteEnMVAsientos(const QString& TC, const QString& Suc, const QString& Nro, const QString& L,
                            const std::optional<rt::Variant>& Proveedor = std::nullopt,
                            ado::Recordset* lrcsaux = nullptr);
    // 14. Checks a typed date: blank, not a date, outside the operative range.
    rt::Variant FechaValidada(const QString& Campo, QString& mensaje, bool& lHayError);
    // 15. The next free entry number of the month, register type and period (0 when it could not be read).
    long UltimoNumeroAsiento(const rt::Variant& Mes, const std::optional<rt::Variant>& Tipo_Reg = std::nullopt,
                             const std::optional<rt::Variant>& Periodo = std::nullopt);
    // 16. "03-0000042" from a number and the entry date.
    QString FormatDisplayNroAsiento(const rt::Variant& NroAsiento, const QDateTime& fecha);
    // 17. The number part of "03-0000042": "42".
    QString FormatNroAsiento(const QString& Nro_Con_Formato);
    // 18. "0342" or "03-42" -> "03-0000042".
    QString FMTNroAsiento(const QString& NroAsiento);
    // 19. Whether entries may be posted in the current period (or in `Periodo`, which becomes current).
    bool ValidaEstadoPeriodoActual(QString& mensaje, rt::Variant* lCierre = nullptr,
                                   rt::Variant* lCancelacion = nullptr, rt::Variant* lNoCreado = nullptr,
                                   const QString& Periodo = {});
    // 20. Last day of the latest fiscal year (30/12/1899 when none).
    QDateTime FechaHastaUltimoPeriodo();
    // 21. True when the range overlaps no fiscal year (other than `lPeriodo`).
    bool ValidaRangoFechaEjercicio(QString Fecha_Desde, QString Fecha_Hasta,
                                   const std::optional<rt::Variant>& lPeriodo = std::nullopt);
    // 22. Whether the year before `QueEjercicio` ("-1": the current one, written back) is closed.
    bool EjercicioAnteriorCerrado(QString& QueEjercicio);
    bool EjercicioAnteriorCerrado();
    // 23. Whether the period has lines outside the new range.
    bool ExistenMovFueraPeriodo(const QString& Periodo, QString NFecha_Desde, QString NFecha_Hasta);
    // 24. Whether the account exists, is active and is no heading.
    bool CuentaImputable(const QString& Cuenta);
    // 25. The subdiary listing's work rows of the signed-in user.
    void GeneraAuxiliarSubdiarios(QString& Fecha_Desde, const QString& Fecha_Hasta, const QString& TipoSub,
                                  const std::optional<rt::Variant>& EsArchivoLegal = std::nullopt);
    // 26. Last day of a month (28 to 31).
    short UltimoDiaMes(const QString& Mes, const QString& Anio);
    // 27. Check number 0..99 of a code (weights 9, 7, 5, 3, 1).
    short CalculoDV(const rt::Variant& Cuenta);
    // 28. Code for a new fixed asset.
    QString UltimoIDBienDeUso();
    // 29. Whether the account has additional data; `LRsTmp` comes back closed.
    bool ExisteDatosAdicionales(const QString& Valor_Buscado, ado::Recordset& LRsTmp);
    // 30. Number for the asset's next event.
    QString UltimoIDNovedadBienDeUso(const QString& CodigoBien);
    // 31. Whether the account exists and is neither dropped nor blocked; the optional outputs are
    // filled only then.
    bool ExisteCuentas(const QString& Valor_Buscado, rt::Variant* Tipo = nullptr, rt::Variant* NombreLeido = nullptr,
                       rt::Variant* BiendeUso = nullptr, rt::Variant* Ajustable = nullptr);

private:
    short PeriodoActual_ = 0;
};

}  // namespace accounting
