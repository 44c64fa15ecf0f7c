// The workbench's manual entry for the difference: the reconciliation window opened with the
// workbench's defaults, the posting, and the new line in the list of its side.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "accounting/FrmConciliacion.h"
#include "platform/controls/ListView.h"
#include "platform/controls/StatusBar.h"

#include <QComboBox>
#include <QDate>
#include <QRegularExpression>

using namespace wbtest;

namespace {

// The notice the window once gave for a command not built yet.
const QString kNoDisponible = QStringLiteral("Función no disponible todavía");

class CargaManual : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        const auto ejecuta = [this](const QString& sql) { db::gDB().gCnn.Execute(sql); };
        ejecuta(QStringLiteral(
            "DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('EQU_CYB_CreditoCaja', 'FECHAOPERDESDE', 'FECHAOPERHASTA')"));
        ejecuta(QStringLiteral(
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'EQU_CYB_CreditoCaja', ' AJ '), "
            "('DATOS', 'FECHAOPERDESDE', '01/01/2000'), ('DATOS', 'FECHAOPERHASTA', '31/12/2099')"));
        ejecuta(QStringLiteral(
            "INSERT INTO V_TA_CPTE (CODIGO, SISTEMA, TALONARIO, DESCRIPCION, Letras, A_SUC_DEFAULT, A_NRO_DESDE, "
            "A_NRO_HASTA, A_ULTIMO_NRO) VALUES ('AJ', 'Contable', 1, 'Ajuste', 'A', 1, 1, 99999, 41)"));
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('5101', 'Diferencias')"));
        cliente =
            primerValor(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Saldo > 0 GROUP BY Cuenta "
                                       "ORDER BY COUNT(*) DESC LIMIT 1"));
        cargaCuenta(cliente);
    }
    QString cliente;
};

TEST_F(CargaManual, DiferenciaPostadaApareceEnLaListaDeSuLado)
{
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);
    ventana->Lvw1_ItemCheck(1);
    const int antes = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    QString defaults;
    dialogos->handleModal([&](QDialog& d) {
        auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
        defaults = dialogo.Campo(QStringLiteral("TC")) + u'|' + dialogo.Campo(QStringLiteral("Cuenta")) + u'|' +
                   dialogo.CmbDebe->currentText() + u'|' + dialogo.Campo(QStringLiteral("Fecha"));
        dialogo.FijaCampo(QStringLiteral("CuentaContra"), QStringLiteral("5101"));
        dialogo.EjecutarAccion(QStringLiteral("GRABAR"));
        return dialogo.Aceptar ? 1 : 0;
    });
    campo("FECHAH")->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    EXPECT_EQ(defaults, QStringLiteral("AJ|") + cliente + QStringLiteral("|HABER|") + campo("FECHAH")->text());
    // The account line went to the credit side: the right list.
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), antes + 1);
    const int i = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 1), cliente);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 2), QStringLiteral("AJ"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 3), QStringLiteral("000100000041A"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 6), QStringLiteral("No"));
    EXPECT_FALSE(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Checked(i));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'AJ'")), 2);
    EXPECT_NE(testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar")->Panels(QStringLiteral("MENSAJE")).Text(),
              kNoDisponible);
}

// The posted line keeps its amount as a loaded item does: marked, it counts in the totals as much as
// the difference it settles, and its amount shows as the loaded ones do.
TEST_F(CargaManual, LaLineaPostadaSeMarcaConSuImporte)
{
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);
    ventana->Lvw1_ItemCheck(1);
    const QString izquierda = testsupport::Control<QLabel>(*ventana, "lblIZQImp")->text();
    dialogos->handleModal([&](QDialog& d) {
        auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
        dialogo.FijaCampo(QStringLiteral("CuentaContra"), QStringLiteral("5101"));
        dialogo.EjecutarAccion(QStringLiteral("GRABAR"));
        return dialogo.Aceptar ? 1 : 0;
    });
    campo("FECHAH")->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    const int i = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    ASSERT_GT(i, 0);
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 2), QStringLiteral("AJ"));
    const workbench::Partida* partida = ventana->PartidaDe(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), i);
    ASSERT_NE(partida, nullptr);
    EXPECT_GT(partida->Importe, rt::Currency());
    // Shown as the loaded amounts are: the configured decimals, in the list's width.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *[0-9]+,[0-9]{2} *$"))
                    .match(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 4))
                    .hasMatch())
        << testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 4).toStdString();
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(i, 4).size(), 15);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->setChecked(i, true);
    ventana->Lvw2_ItemCheck(i);
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblDerImp")->text(), izquierda);
}

TEST_F(CargaManual, SalirSinPostarNoAgregaNada)
{
    const int izquierda = testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count();
    const int derecha = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    dialogos->handleModal([](QDialog& d) {
        auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
        dialogo.EjecutarAccion(QStringLiteral("SALIR"));
        return 0;
    });
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), izquierda);
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), derecha);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'AJ'")), 0);
}

}  // namespace
