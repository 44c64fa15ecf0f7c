// The two one-off tools of the "Aplicación" tab: the special manual application frame and the
// order-to-collection link.
#include "workbench/AplicacionAPE.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/PedidoCobranza.h"

#include "db/DB_Dll.h"
#include "lookup/BusquedaRegistros.h"
#include "platform/Dialogs.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"
#include "session/SessionState.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace workbench {

namespace {

const std::array<const char*, 8> kCamposEspecial = {"APESUCURSAL",  "APENUMERO",  "APELETRA",  "APETC",
                                                    "APEDSUCURSAL", "APEDNUMERO", "APEDLETRA", "APEDTC"};
// The same fields in the order they stand in the frame: the origin's, then the destination's.
const std::array<const char*, 8> kCamposEspecialEnOrden = {"APETC",  "APESUCURSAL",  "APENUMERO",  "APELETRA",
                                                           "APEDTC", "APEDSUCURSAL", "APEDNUMERO", "APEDLETRA"};

}  // namespace

void FrmRastreoImputes::FijaOrdenAplicacionEspecial()
{
    QWidget* anterior = btnAplicacionEspecial;
    for (const char* dataField : kCamposEspecialEnOrden) {
        QWidget* campo = Campo(QString::fromLatin1(dataField));
        QWidget::setTabOrder(anterior, campo);
        anterior = campo;
    }
    QWidget::setTabOrder(anterior, cmdAPEAplicar);
    QWidget::setTabOrder(cmdAPEAplicar, cmdSalir);
}

void FrmRastreoImputes::btnAplicacionEspecial_Click()
{
    const QString cuenta = rt::Trim(Campo(QStringLiteral("CUENTA"))->text());
    QString codigo = cuenta;  // a copy: the field keeps what was typed
    ado::Recordset fila;
    bool porOpcional = false;
    if (lookup::ExisteCuenta(codigo, fila, true, porOpcional) && !cuenta.isEmpty()) {
        for (const char* dataField : kCamposEspecial) Campo(QString::fromLatin1(dataField))->clear();
        ColocaAplicacionEspecial();  // the lists' headers may have grown with the columns loaded
        frameAplicacionEspecial->show();
        frameAplicacionEspecial->raise();
        // What the clerk types next is the origin's type.
        Campo(QStringLiteral("APETC"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui::MsgBox(QStringLiteral("Debe informar una cuenta correcta"), ui::vbInformation, QStringLiteral("Aviso"));
}

void FrmRastreoImputes::cmdSalir_Click()
{
    // The focus goes back to the button that opened the frame before the frame hides: a hidden frame
    // would hand it on to whatever follows in the window's order.
    btnAplicacionEspecial->setFocus(Qt::OtherFocusReason);
    frameAplicacionEspecial->hide();
}

void FrmRastreoImputes::cmdAPEAplicar_Click()
{
    const auto texto = [this](const char* dataField) {
        return rt::Trim(Campo(QString::fromLatin1(dataField))->text());
    };
    EntradaAplicacionEspecial entrada;
    entrada.cuenta = Campo(QStringLiteral("CUENTA"))->text();
    // The side of this application's own account; the loaded lists keep theirs.
    entrada.ladoCompras = EsLadoCompras(entrada.cuenta);
    entrada.tcOrigen = texto("APETC");
    entrada.idOrigen = texto("APESUCURSAL") + texto("APENUMERO") + texto("APELETRA");
    entrada.tcDestino = texto("APEDTC");
    entrada.idDestino = texto("APEDSUCURSAL") + texto("APEDNUMERO") + texto("APEDLETRA");
    entrada.unegocio = sesion::session().gUnegocio;
    AplicaEspecial(db::gDB(), entrada, [this](const QString& estado) {
        lblapeestado->setText(estado);
        lblapeestado->repaint();
    });
}

void FrmRastreoImputes::CmdCBNP_Click()
{
    ResultadoVinculo resultado;
    QString tc;
    const auto texto = [this](const char* dataField) { return Campo(QString::fromLatin1(dataField))->text(); };
    const std::vector<rt::pasos::Paso> pasos = {
        [&] {
            if (rt::Trim(CmbTc->currentText()).isEmpty()) CmbTc->setCurrentIndex(0);
            tc = rt::Trim(CmbTc->currentText());
        },
        [&] {
            resultado = VinculaPedidoCobranza(db::gDB(), tc, texto("CBSUCURSAL") + texto("CBNUMERO") + texto("CBLETRA"),
                                              texto("NPSUCURSAL") + texto("NPNUMERO") + texto("NPLETRA"));
        },
        [&] {
            if (!resultado.mensaje.isEmpty()) ui::MsgBox(resultado.mensaje, ui::vbOKOnly);
        },
        [&] {
            if (!resultado.grabado) return;
            Campo(QStringLiteral("NPNUMERO"))->clear();
            Campo(QStringLiteral("CBNUMERO"))->clear();
        },
    };
    rt::pasos::ejecuta(pasos, [](const rt::RuntimeError& error) {
        return rt::pasos::segunRespuesta(zz::gUtil().InformaError(error));
    });
}

}  // namespace workbench
