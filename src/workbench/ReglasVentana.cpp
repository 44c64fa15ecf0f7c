/*
 * Answers two questions from values alone: whether the loaded lists may be saved, and what the
 * field check makes of a typed value. MotivoParaNoGrabar compares the load's parameters with the
 * window's current lock, field and modes, giving the first reason found. RevisaCampo picks a rule
 * by field name and either refuses the value or hands back its padded text. Rellena is the padding
 * both rely on.
 */
#include "workbench/ReglasVentana.h"

#include "platform/VbText.h"
#include "session/Textos.h"
#include "workbench/FechaCampo.h"

#include <QRegularExpression>

namespace workbench {

using sesion::EsUnoDe;
using sesion::MismoTexto;

QString MotivoParaNoGrabar(const EstadoParaGrabar& estado)
{
    // Without a load there is nothing to compare, so this reason comes before any account check.
    if (!estado.carga) return QStringLiteral("No hay comprobantes cargados para grabar. Cargue la cuenta con F9.");
    const ParametrosCarga& carga = *estado.carga;
    const BloqueoCuenta deLasListas = BloqueoCuenta::DeCuenta(carga.Cuenta);
    // Any one of three mismatches refuses: no lock held, a lock on another account, or a CUENTA
    // field whose trimmed text differs from the loaded account, ignoring case.
    if (!estado.bloqueo || !estado.bloqueo->MismaCuenta(deLasListas) ||
        rt::Trim(estado.cuentaDelCampo).compare(rt::Trim(carga.Cuenta), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Las listas no son de la cuenta que esta ventana tiene tomada. Cargue la cuenta con F9.");
    // The box or the account's side by its prefix may have changed since the load; the lists then
    // hold items read under other rules.
    if (estado.ordenesTrabajo != carga.OrdenesTrabajo || estado.ladoComprasDeLaCarga != carga.LadoCompras)
        return QStringLiteral("Las listas se cargaron con otro modo (OT y Remitos) u otro lado de la cuenta.");
    return {};
}

QString Rellena(const QString& texto, int digitos)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = numero.match(texto);
    // " 0012ab" with 4 digits: the capture is "0012", leading zeros go down to "12", and padding
    // gives "0012". "abc" becomes "0000"; "123456" stays as is, since padding never cuts.
    QString cifras = m.hasMatch() ? m.captured(1) : QStringLiteral("0");
    while (cifras.size() > 1 && cifras.startsWith(u'0')) cifras.remove(0, 1);
    return cifras.rightJustified(digitos, u'0');
}

namespace {

// A field that must be filled: its message when empty, otherwise the value padded to `digitos`
// (0: left as it is).
RevisionCampo Obligatorio(const QString& valor, const QString& mensaje, int digitos)
{
    if (valor.isEmpty()) return {mensaje, std::nullopt};
    // With 0 digits a filled value passes and the field keeps its text, since texto stays empty.
    if (digitos == 0) return {};
    return {QString(), Rellena(valor, digitos)};
}

RevisionCampo Opcional(const QString& valor, int digitos)
{
    // An empty optional field passes untouched rather than being padded to zeros.
    if (valor.isEmpty()) return {};
    return {QString(), Rellena(valor, digitos)};
}

}  // namespace

// Rules are tried in order and the first field name that matches decides. TC and CUENTA only
// refuse an empty value; anything typed passes to the lookup.
RevisionCampo RevisaCampo(const QString& dataField, const QString& valor)
{
    if (MismoTexto(dataField, "TC") && valor.isEmpty())
        return {QStringLiteral("Debe Informar un tipo de comprobante!!!"), std::nullopt};
    if (MismoTexto(dataField, "CUENTA") && valor.isEmpty())
        return {QStringLiteral("Debe informar una cuenta contable"), std::nullopt};
    if (MismoTexto(dataField, "Sucursal")) return Obligatorio(valor, QStringLiteral("Debe Informar la Sucursal!!!"), 4);
    if (MismoTexto(dataField, "Numero"))
        return Obligatorio(valor, QStringLiteral("Debe Informar el Numero de Comprobante!!!"), 8);
    if (MismoTexto(dataField, "Letra")) {
        if (valor.isEmpty()) return {QStringLiteral("Debe Informar la letra del Comprobante!!!"), std::nullopt};
        if (!EsUnoDe(valor, {"A", "B", "C", "E", "X", "R"}))
            return {QStringLiteral("La letra del comprobante debe ser A, B, C, E, X o R"), std::nullopt};
        return {};
    }
    // The filter and link fields may stay empty; a filled one is padded like Sucursal and Numero.
    if (EsUnoDe(dataField, {"SucursalD", "SucursalH", "NPSUCURSAL", "CBSUCURSAL", "APESUCURSAL", "APEDSUCURSAL"}))
        return Opcional(valor, 4);
    if (EsUnoDe(dataField, {"NumeroD", "NumeroH", "NPNUMERO", "CBNUMERO", "APENUMERO", "APEDNUMERO"}))
        return Opcional(valor, 8);
    // A date that names no day would reach the statement as text the server cannot read.
    if (EsUnoDe(dataField, {"FECHAD", "FECHAH"}) && !valor.isEmpty() && !LeeFecha(valor))
        return {QStringLiteral("La fecha informada es inválida (dd/mm/aaaa)"), std::nullopt};
    return {};
}

}  // namespace workbench
