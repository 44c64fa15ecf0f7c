// The workbench on the demo company, opened as the program opens it for the demo's user: each tab and
// the manual entry walked with their drop-down lists open, the business units and the voucher kinds
// holding what the demo gives them.
#include "Recorrido.h"
#include "support/ConductorVentana.h"
#include "support/SesionDemo.h"

#include "lookup/Lib_ClsCons3.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "workbench/FrmRastreoImputes.h"
#include "workbench/ServiciosSesion.h"

#include <QComboBox>
#include <QLabel>
#include <memory>

namespace ventanas {
namespace {

class MesaDemo : public testsupport::SesionDemo {
protected:
    void enlazaCapas() override { lookup::EnlazaConSesion(); }
    void TearDown() override
    {
        workbench::servicios() = workbench::serviciosPredeterminados();
        SesionDemo::TearDown();
    }
};

TEST_F(MesaDemo, CadaListaDesplegableMuestraSusEntradasEnteras)
{
    workbench::ServiciosSesion& servicios = workbench::servicios();
    servicios = workbench::serviciosPredeterminados();
    servicios.VerificaConexion = [] {};  // the session is open already
    servicios.FinalizaAplicacion = [] {};
    Cortes cortes;
    const auto recorredor = std::make_shared<Recorredor>(cortes);
    ui::setDialogService(recorredor);
    workbench::FrmRastreoImputes ventana;
    ventana.Form_Load();
    Muestra(ventana);
    // The demo's two units after the empty entry.
    ASSERT_EQ(testsupport::Control<QComboBox>(ventana, "cmbUnegocio")->count(), 3);
    // The texts that are data: the session's panels and the totals.
    const std::set<const QWidget*> datos = {
        testsupport::Control<ctl::StatusBar>(ventana, "sbStatusBar"),
        testsupport::Control<QLabel>(ventana, "lblIZQImp"), testsupport::Control<QLabel>(ventana, "lblDerImp"),
        testsupport::Control<QLabel>(ventana, "lblDifImp"), testsupport::Control<QLabel>(ventana, "lblapeestado")};
    for (const int tab : {0, 1, 2}) {
        testsupport::Control<ctl::SSTab>(ventana, "SSTab1")->setTab(tab);
        QApplication::processEvents();
        RecorreEnSusTamanos(ventana, "demo, tab " + std::to_string(tab), cortes, datos);
    }
    // The manual entry, with the business units of the demo's user.
    recorredor->donde = "demo, manual entry";
    ventana.Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    EXPECT_EQ(recorredor->abiertas.size(), 1u);
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

}  // namespace
}  // namespace ventanas
