// F5 on the window's fields: the lookup that the field's Tag names, its choice written back into the
// field or fields it belongs to.
#include "workbench/FrmRastreoImputes.h"

#include "lookup/Lib_ClsCons3.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/CamposSQL.h"
#include "vouchers/ClsCmnCptes.h"

#include <QLineEdit>

namespace workbench {

namespace {

bool mismo(const QString& a, const char* b) { return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0; }

// The three fields of a voucher and where its type code comes from.
struct GrupoComprobante {
    const char* sucursal;
    const char* numero;
    const char* letra;
    const char* tipo;  // nullptr: the TC field through FNTC
    bool valida;       // the "Consulta" voucher is checked at once
};

constexpr GrupoComprobante kGrupos[] = {
    {"Sucursal", "Numero", "Letra", nullptr, true},
    {"SucursalD", "NumeroD", "LetraD", "TCD", false},
    {"SucursalH", "NumeroH", "LetraH", "TCH", false},
};

// Every account that has a row of additional data, with its zone, street and town.
const QString kSentenciaCuentas =
    QStringLiteral("SELECT     dbo.MA_CUENTAS.CODIGO, dbo.MA_CUENTAS.DESCRIPCION, dbo.MA_CUENTASADIC.ZONA, "
                   "dbo.MA_CUENTASADIC.CALLE, dbo.MA_CUENTASADIC.LOCALIDAD") +
    QStringLiteral(" FROM         dbo.MA_CUENTAS INNER JOIN") +
    QStringLiteral(" dbo.MA_CUENTASADIC ON dbo.MA_CUENTAS.CODIGO = dbo.MA_CUENTASADIC.CODIGO");

const QString kSentenciaTipos =
    QStringLiteral("SELECT CODIGO,DESCRIPCION,SISTEMA FROM VT_TA_CPTE ORDER BY SISTEMA, CODIGO");

const GrupoComprobante* grupoDe(const QString& dataField)
{
    for (const GrupoComprobante& g : kGrupos)
        if (mismo(dataField, g.sucursal) || mismo(dataField, g.numero) || mismo(dataField, g.letra)) return &g;
    return nullptr;
}

}  // namespace

void FrmRastreoImputes::CmdConsultar()
{
    QLineEdit* campo = nullptr;
    QString tag;
    const auto alFallar = [](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(zz::gUtil().InformaError(e, QStringLiteral("CmdConsultar")));
    };
    const std::vector<rt::pasos::Paso> preparacion{
        [&] {
            campo = txtFields[static_cast<size_t>(CampoActual)];
            tag = campo->property("Tag").toString();
        },
        [&] { zz::gUtil().PreparaConsulta(*this); },
    };
    if (!rt::pasos::ejecuta(preparacion, alFallar) || !campo) return;
    bool terminado = false;
    std::vector<rt::pasos::Paso> pasos;
    if (mismo(tag, "MA_CUENTAS"))
        pasos = PasosConsultaCuenta(*campo, terminado);
    else if (mismo(tag, "V_TA_COMPROBANTES"))
        pasos = {[&] { ConsultaComprobanteDelCampo(*campo); }};
    else if (mismo(tag, "COBRANZAS"))
        pasos = PasosConsultaCobranza(terminado);
    else if (mismo(tag, "VT_TA_CPTE"))
        pasos = PasosConsultaTipo(*campo);
    rt::pasos::ejecuta(pasos, alFallar, terminado);
}

// The account list; a pick is written into the field and confirmed as if Enter were pressed there
// (for CUENTA: the account check and its edit lock).
std::vector<rt::pasos::Paso> FrmRastreoImputes::PasosConsultaCuenta(QLineEdit& campo, bool& terminado)
{
    lookup::Lib_ClsCons3& cons = lookup::gCons();
    return {
        [&cons] { cons.CampoDevuelto = QStringLiteral("CODIGO"); },
        [&cons] { cons.ConsultaSearch(kSentenciaCuentas); },
        [&cons, &terminado] { terminado = cons.ValorDevuelto.toString().isEmpty(); },
        [&cons, &campo] { campo.setText(cons.ValorDevuelto.toString()); },
        [this] { txtFields_KeyDown(CampoActual, 13, 0); },
    };
}

// The distinct vouchers of the TC field's type in the accounting entries; a pick fills the
// "Consulta" voucher and shows its applications.
std::vector<rt::pasos::Paso> FrmRastreoImputes::PasosConsultaCobranza(bool& terminado)
{
    lookup::Lib_ClsCons3& cons = lookup::gCons();
    const auto valor = [&cons](size_t indice) {
        return cons.Valores && cons.Valores->size() >= indice ? rt::Trim(cons.Valores->at(indice - 1).toString())
                                                              : QString();
    };
    return {
        [&cons] {
            if (!cons.CmpsDevueltos) cons.CmpsDevueltos = lookup::NuevaColeccion();
            for (const char* nombre : {"TC", "SUCURSAL", "NUMERO", "LETRA", "Concepto"})
                cons.CmpsDevueltos->push_back(rt::Variant(QString::fromLatin1(nombre)));
        },
        [this, &cons] {
            // The type comes from a field the user types in: it reaches the statement as a literal.
            const QString tipo = zz::gUtil().ObtieneValorCampo(rt::Variant(FNTC())).toString();
            cons.ConsultaSearch(
                QStringLiteral("SELECT DISTINCT TC,SUCURSAL,NUMERO,LETRA,DETALLE FROM MV_ASIENTOS WHERE TC = ") +
                    sesion::LiteralTexto(tipo),
                cons.CmpsDevueltos);
        },
        [&cons, &terminado] { terminado = cons.ValorDevuelto.toString().isEmpty(); },
        [this, valor] { Campo(QStringLiteral("Sucursal"))->setText(valor(2)); },
        [this, valor] { Campo(QStringLiteral("Numero"))->setText(valor(3)); },
        [this, valor] { Campo(QStringLiteral("Letra"))->setText(valor(4)); },
        [this] { CampoValida(Campo(QStringLiteral("Letra"))); },
    };
}

// The voucher types; a pick is written trimmed and checked only when the user confirms the field.
std::vector<rt::pasos::Paso> FrmRastreoImputes::PasosConsultaTipo(QLineEdit& campo)
{
    lookup::Lib_ClsCons3& cons = lookup::gCons();
    return {
        [&cons] { cons.CampoDevuelto = QStringLiteral("CODIGO"); },
        [&cons] { cons.ConsultaSearch(kSentenciaTipos); },
        [&cons, &campo] {
            const QString tipo = rt::Trim(cons.ValorDevuelto.toString());
            if (!tipo.isEmpty()) campo.setText(tipo);
        },
    };
}

void FrmRastreoImputes::ConsultaComprobanteDelCampo(QLineEdit& campo)
{
    const GrupoComprobante* grupo = grupoDe(campo.property("DataField").toString());
    if (!grupo) return;
    const QString tipo = grupo->tipo ? Campo(QString::fromLatin1(grupo->tipo))->text() : FNTC();
    if (!cptes_) cptes_ = std::make_unique<vouchers::ClsCmnCptes>();
    QString respuesta;
    QString complemento;
    QString proveedor;
    cptes_->ConsultaComprobante(tipo, respuesta, std::nullopt, complemento, proveedor);
    if (rt::Trim(respuesta).isEmpty()) return;
    Campo(QString::fromLatin1(grupo->sucursal))->setText(rt::Mid(respuesta, 1, 4));
    Campo(QString::fromLatin1(grupo->numero))->setText(rt::Mid(respuesta, 5, 8));
    Campo(QString::fromLatin1(grupo->letra))->setText(rt::Mid(respuesta, 13, 1));
    if (grupo->valida) CampoValida(Campo(QString::fromLatin1(grupo->letra)));
}

}  // namespace workbench
