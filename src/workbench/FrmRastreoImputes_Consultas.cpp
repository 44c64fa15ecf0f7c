// F5 on the window's fields: the lookup that the field's Tag names, its choice written back into the
// field or fields it belongs to.
#include "workbench/FrmRastreoImputes.h"

#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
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

const GrupoComprobante* grupoDe(const QString& dataField)
{
    for (const GrupoComprobante& g : kGrupos)
        if (mismo(dataField, g.sucursal) || mismo(dataField, g.numero) || mismo(dataField, g.letra))
            return &g;
    return nullptr;
}

}  // namespace

void FrmRastreoImputes::CmdConsultar()
{
    QLineEdit* campo = nullptr;
    QString tag;
    const std::vector<rt::pasos::Paso> pasos{
        [&] {
            campo = txtFields[static_cast<size_t>(CampoActual)];
            tag = campo->property("Tag").toString();
        },
        [&] { zz::gUtil().PreparaConsulta(*this); },
        [&] {
            if (mismo(tag, "V_TA_COMPROBANTES"))
                ConsultaComprobanteDelCampo(*campo);
            else if (mismo(tag, "MA_CUENTAS") || mismo(tag, "COBRANZAS") || mismo(tag, "VT_TA_CPTE"))
                AvisaNoDisponible();  // the list lookups come with the lookup library
        },
    };
    rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(zz::gUtil().InformaError(e, QStringLiteral("CmdConsultar")));
    });
}

void FrmRastreoImputes::ConsultaComprobanteDelCampo(QLineEdit& campo)
{
    const GrupoComprobante* grupo = grupoDe(campo.property("DataField").toString());
    if (!grupo)
        return;
    const QString tipo = grupo->tipo ? Campo(QString::fromLatin1(grupo->tipo))->text() : FNTC();
    if (!cptes_)
        cptes_ = std::make_unique<vouchers::ClsCmnCptes>();
    QString respuesta;
    QString complemento;
    QString proveedor;
    cptes_->ConsultaComprobante(tipo, respuesta, std::nullopt, complemento, proveedor);
    if (rt::Trim(respuesta).isEmpty())
        return;
    Campo(QString::fromLatin1(grupo->sucursal))->setText(rt::Mid(respuesta, 1, 4));
    Campo(QString::fromLatin1(grupo->numero))->setText(rt::Mid(respuesta, 5, 8));
    Campo(QString::fromLatin1(grupo->letra))->setText(rt::Mid(respuesta, 13, 1));
    if (grupo->valida)
        CampoValida(Campo(QString::fromLatin1(grupo->letra)));
}

}  // namespace workbench
