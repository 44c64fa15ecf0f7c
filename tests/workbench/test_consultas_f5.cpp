// F5 on the main window's fields: the voucher picker fills branch, number and letter of the field's
// group and, for the "Consulta" voucher, checks it at once; fields without a lookup do nothing.
#include "VentanaFixture.h"

#include "platform/controls/StatusBar.h"
#include "vouchers/FrmConsComprobantes.h"

#include <QPushButton>
#include <QTest>

namespace {

using vouchers::FrmConsComprobantes;
using workbench::FrmRastreoImputes;

class ConsultasF5 : public wbtest::Ventana {
protected:
    // The identifier of some voucher of the type in the demo data.
    QString unComprobante(const QString& tc) const
    {
        return primerValor(QStringLiteral("SELECT IdComprobante FROM V_MV_CPTE WHERE TC = '%1' ORDER BY Fecha DESC, "
                                          "IdComprobante DESC LIMIT 1")
                               .arg(tc));
    }
    // The picker answers with its first row, or is cancelled.
    void responde(bool acepta)
    {
        dialogos->handleModal([acepta](QDialog& d) {
            auto& v = dynamic_cast<FrmConsComprobantes&>(d);
            if (acepta && v.ListView1->Count() > 0)
                v.ListView1->SelectItem(1);
            QTest::mouseClick(acepta ? v.CmdAceptar : v.cmdCancelar, Qt::LeftButton);
            return 0;
        });
    }
    void f5En(const char* dataField)
    {
        QLineEdit* c = campo(dataField);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_F5);
    }
};

TEST_F(ConsultasF5, ComprobanteDeLaConsultaSeLlenaYSeValida)
{
    const QString id = unComprobante(QStringLiteral("FC"));
    ASSERT_EQ(id.size(), 13);
    teclea(campo("TC"), QStringLiteral("FC"));
    responde(true);
    f5En("Numero");
    EXPECT_EQ(campo("Sucursal")->text(), id.left(4));
    EXPECT_EQ(campo("Numero")->text(), id.mid(4, 8));
    EXPECT_EQ(campo("Letra")->text(), id.right(1));
    // The picker and nothing else: the voucher it filled passes the check without a word.
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].kind, ui::ShownBox::Kind::Modal);
}

TEST_F(ConsultasF5, FiltrosDeLasListasLlenanSoloSuGrupo)
{
    const QString id = unComprobante(QStringLiteral("FC"));
    campo("TCD")->setText(QStringLiteral("FC"));
    responde(true);
    f5En("LetraD");
    EXPECT_EQ(campo("SucursalD")->text() + campo("NumeroD")->text() + campo("LetraD")->text(), id);
    EXPECT_EQ(campo("TCD")->text(), QStringLiteral("FC"));
    EXPECT_EQ(campo("Sucursal")->text(), QString());
    // Cancelled: the fields keep what they had.
    campo("TCH")->setText(QStringLiteral("FC"));
    campo("NumeroH")->setText(QStringLiteral("123"));
    responde(false);
    f5En("NumeroH");
    EXPECT_EQ(campo("NumeroH")->text(), QStringLiteral("123"));
    EXPECT_EQ(dialogos->shown().size(), 2u);
}

TEST_F(ConsultasF5, TipoDesconocidoAbreUnaListaVacia)
{
    campo("TCD")->setText(QStringLiteral("Z'9"));
    responde(true);
    f5En("SucursalD");
    EXPECT_EQ(campo("SucursalD")->text(), QString());
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

TEST_F(ConsultasF5, CamposSinConsultaNoHacenNada)
{
    for (const char* dataField : {"FECHAD", "FECHAH", "CBNUMERO", "APETC"}) {
        ventana->sbStatusBar->Panels(QStringLiteral("MENSAJE")).setText(QString());
        f5En(dataField);
        EXPECT_EQ(ventana->MensajeBarra(), QString()) << dataField;
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

// Until the list lookups exist, the account and type fields say so in the message panel.
TEST_F(ConsultasF5, ListasDeCuentasYTiposAvisanQueFaltan)
{
    for (const char* dataField : {"CUENTA", "CUENTAhistorial", "TC", "TCH"}) {
        ventana->sbStatusBar->Panels(QStringLiteral("MENSAJE")).setText(QString());
        f5En(dataField);
        EXPECT_EQ(ventana->MensajeBarra(), FrmRastreoImputes::MensajeNoDisponible) << dataField;
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

}  // namespace
