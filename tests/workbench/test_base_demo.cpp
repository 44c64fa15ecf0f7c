// The demo database as it is generated, nothing added by the test: each command of the window finds
// what it needs there and finishes its job.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "accounting/FrmConciliacion.h"
#include "grid/VxDbGridUDB.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/maker/DialogoArchivo.h"

#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace wbtest {
namespace {

class BaseDemo : public Ventana {
protected:
    QString cliente() const
    {
        return primerValor(QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' AND "
                                          "Saldo > 0 GROUP BY Cuenta ORDER BY COUNT(*) DESC LIMIT 1"));
    }
};

// The manual entry of a difference posts on the demo data: its operating dates, its adjustment
// booklet and a date typed by the clerk, without slashes.
TEST_F(BaseDemo, LaCargaManualDeUnaDiferenciaSeGraba)
{
    cargaCuenta(cliente());
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);
    ventana->Lvw1_ItemCheck(1);
    const int antes = testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count();
    const QDate hoy = QDate::currentDate();
    QString fechaEscrita;
    dialogos->handleModal([&](QDialog& d) {
        auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
        dialogo.show();
        auto* fecha = qobject_cast<QLineEdit*>(dialogo.txtFields(dialogo.IndiceCampo(QStringLiteral("Fecha"))));
        fecha->setFocus();
        fecha->clear();
        QTest::keyClicks(fecha, hoy.toString(QStringLiteral("ddMMyyyy")));
        fechaEscrita = fecha->text();
        dialogo.FijaCampo(QStringLiteral("CuentaContra"), QStringLiteral("1110"));
        dialogo.EjecutarAccion(QStringLiteral("GRABAR"));
        return dialogo.Aceptar ? 1 : 0;
    });
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    EXPECT_EQ(fechaEscrita, hoy.toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), antes + 1) << "nothing posted";
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->SubItem(antes + 1, 2), QStringLiteral("AJU"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'AJU'")), 2);
    for (const ui::ShownBox& b : dialogos->shown())
        EXPECT_FALSE(b.prompt.contains(QStringLiteral("talonarios"))) << b.prompt.toStdString();
}

// The date box takes a date typed with its slashes as it is typed.
TEST_F(BaseDemo, LaFechaDeLaCargaManualAceptaLasBarras)
{
    QString escrita;
    dialogos->handleModal([&](QDialog& d) {
        auto& dialogo = static_cast<accounting::FrmConciliacion&>(d);
        dialogo.show();
        auto* fecha = qobject_cast<QLineEdit*>(dialogo.txtFields(dialogo.IndiceCampo(QStringLiteral("Fecha"))));
        fecha->setFocus();
        fecha->clear();
        QTest::keyClicks(fecha, QStringLiteral("13/12/2026"));
        escrita = fecha->text();
        dialogo.EjecutarAccion(QStringLiteral("SALIR"));
        return 0;
    });
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    EXPECT_EQ(escrita, QStringLiteral("13/12/2026"));
}

// Every voucher carries its account's name, so the picker's search by name finds something.
TEST_F(BaseDemo, LosComprobantesLlevanElNombreDeSuCuenta)
{
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE Nombre IS NULL OR Nombre = ''")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE v JOIN MA_CUENTAS m ON m.CODIGO = v.Cuenta "
                                    "WHERE v.Nombre <> m.DESCRIPCION")),
              0);
}

// Each command of the window on the demo data as generated, one after another as a clerk runs them:
// the load (F9), the automatic matching, the marks, the save (F2), the voucher's applications and the
// deletion of one, the history and its export, the special application, and the reset.
TEST_F(BaseDemo, CadaOrdenDeLaVentanaTerminaSuTrabajo)
{
    // A customer with open items on both sides.
    const QString codigo = primerValor(
        QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' GROUP BY Cuenta "
                       "HAVING SUM(Saldo > 0) > 0 AND SUM(Saldo < 0) > 0 ORDER BY COUNT(*) DESC LIMIT 1"));
    ASSERT_FALSE(codigo.isEmpty());
    const QString deLaCuenta = QStringLiteral(" WHERE CUENTA = '%1'").arg(codigo);
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    cargaCuenta(codigo);
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Count(), 0);
    ventana->Toolbar1_ButtonClick(QStringLiteral("AutoAplicacion"));
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaIzq"), Qt::LeftButton);
    QTest::mouseClick(testsupport::Control<QPushButton>(*ventana, "CmdMarcaDer"), Qt::LeftButton);
    const long antes = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION") + deLaCuenta);
    campo("CUENTA")->setFocus();
    QTest::keyClick(campo("CUENTA"), Qt::Key_F2);
    const long aplicadas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION") + deLaCuenta) - antes;
    EXPECT_GT(aplicadas, 0) << "nothing saved";

    // The applications of the first invoice saved, shown on the first tab; one deleted.
    const ado::Recordset aplicada =
        consulta(QStringLiteral("SELECT TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION") +
                 deLaCuenta + QStringLiteral(" ORDER BY ID DESC LIMIT 1"));
    ASSERT_FALSE(aplicada.Eof());
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(0);
    teclea(campo("TC"), aplicada[0].text());
    teclea(campo("Sucursal"), aplicada[1].text());
    teclea(campo("Numero"), aplicada[2].text());
    teclea(campo("Letra"), aplicada[3].text());
    ASSERT_GT(testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->Rows(), 1)
        << "the voucher's applications are not shown";
    testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->setFocus();
    const QRect celda =
        testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")
            ->visualRect(testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->model()->index(1, 1));
    QTest::mouseClick(testsupport::Control<ctl::FlexGrid>(*ventana, "MSFlexGrid1")->viewport(), Qt::LeftButton, {},
                      celda.center());
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbOK);
    testsupport::Control<QPushButton>(*ventana, "cmdEliminar")->click();
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Aplicación Eliminada!!!"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION") + deLaCuenta), antes + aplicadas - 1);

    // The history lists the saves and the deletion, and its page is exported.
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(2);
    campo("CUENTAhistorial")->setText(codigo);
    testsupport::Control<QPushButton>(*ventana, "CmdCargarHistorial")->click();
    const long auditadas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL") + deLaCuenta);
    EXPECT_GE(auditadas, 1);  // the deletion at least
    EXPECT_EQ(testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->TotalRegistros(), auditadas);
    const QTemporaryDir carpeta;
    zz::DialogoArchivo::FijaRespuestaPrueba(
        [&](const zz::DialogoArchivo::Pedido&) { return std::optional(carpeta.filePath(QStringLiteral("h.xls"))); });
    dialogos->answer(ui::vbNo);
    testsupport::Control<QPushButton>(*ventana, "ImgExcel")->click();
    zz::DialogoArchivo::FijaRespuestaPrueba({});
    EXPECT_TRUE(QFile::exists(carpeta.filePath(QStringLiteral("h.xls"))));

    // The special application: an open delivery note of a customer applied to an invoice of the same one.
    const ado::Recordset par = consulta(QStringLiteral(
        "SELECT r.Cuenta, r.Sucursal, r.Numero, r.Letra, f.Sucursal, f.Numero, f.Letra FROM V_MV_CPTE r JOIN V_MV_CPTE "
        "f "
        "ON f.Cuenta = r.Cuenta AND f.TC = 'FC' WHERE r.TC = 'RM' AND IFNULL(r.Finalizada, 0) = 0 ORDER BY r.Cuenta "
        "LIMIT 1"));
    ASSERT_FALSE(par.Eof()) << "the demo has no open delivery note with an invoice of its customer";
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    campo("CUENTA")->setText(par[0].text());
    testsupport::Control<QPushButton>(*ventana, "btnAplicacionEspecial")->click();
    ASSERT_TRUE(testsupport::Control<QGroupBox>(*ventana, "frameAplicacionEspecial")->isVisible());
    const std::pair<const char*, QString> entradas[] = {
        {"APETC", QStringLiteral("RM")}, {"APESUCURSAL", par[1].text()},   {"APENUMERO", par[2].text()},
        {"APELETRA", par[3].text()},     {"APEDTC", QStringLiteral("FC")}, {"APEDSUCURSAL", par[4].text()},
        {"APEDNUMERO", par[5].text()},   {"APEDLETRA", par[6].text()},
    };
    for (const auto& [dataField, texto] : entradas) campo(dataField)->setText(texto);
    testsupport::Control<QPushButton>(*ventana, "cmdAPEAplicar")->click();
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblapeestado")->text(),
              QStringLiteral("Aplicado correctamente."));
    testsupport::Control<QPushButton>(*ventana, "cmdSalir")->click();

    // The order-to-collection link: a collection not yet tied to an order, tied to an order of its customer.
    const ado::Recordset cobro = consulta(QStringLiteral(
        "SELECT c.Sucursal, c.Numero, c.Letra, p.Sucursal, p.Numero, p.Letra, c.Cuenta FROM V_MV_CPTE c JOIN "
        "V_MV_CPTE p ON p.Cuenta = c.Cuenta AND p.TC = 'NP' WHERE c.TC = 'CB' AND IFNULL(c.PRVENTA, '') = '' "
        "ORDER BY c.Cuenta, c.Numero, p.Numero LIMIT 1"));
    ASSERT_FALSE(cobro.Eof()) << "the demo has no collection left to tie to an order of its customer";
    ASSERT_TRUE(testsupport::Control<QGroupBox>(*ventana, "FrmPedido")->isVisible());
    testsupport::Control<QComboBox>(*ventana, "CmbTc")->setCurrentIndex(0);
    const std::pair<const char*, QString> vinculo[] = {
        {"CBSUCURSAL", cobro[0].text()}, {"CBNUMERO", cobro[1].text()}, {"CBLETRA", cobro[2].text()},
        {"NPSUCURSAL", cobro[3].text()}, {"NPNUMERO", cobro[4].text()}, {"NPLETRA", cobro[5].text()},
    };
    for (const auto& [dataField, texto] : vinculo) campo(dataField)->setText(texto);
    dialogos->answer(ui::vbOK);
    testsupport::Control<QPushButton>(*ventana, "CmdCBNP")->click();
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Finalizado"));
    EXPECT_EQ(primerValor(QStringLiteral("SELECT PRVENTA FROM V_MV_CPTE WHERE TC = 'CB' AND Sucursal = '%1' AND "
                                         "Numero = '%2' AND Letra = '%3' AND Cuenta = '%4'")
                              .arg(cobro[0].text(), cobro[1].text(), cobro[2].text(), cobro[6].text())),
              cobro[3].text() + cobro[4].text() + cobro[5].text());

    // The reset empties the window.
    ventana->Toolbar1_ButtonClick(QStringLiteral("Refresh"));
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    EXPECT_EQ(campo("CUENTA")->text(), QString());
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

}  // namespace
}  // namespace wbtest
