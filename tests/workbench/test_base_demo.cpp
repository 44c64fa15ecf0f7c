// The demo database as it is generated, nothing added by the test: each command of the window finds
// what it needs there and finishes its job.
#include "VentanaFixture.h"

#include "accounting/FrmConciliacion.h"
#include "platform/controls/ListView.h"

#include <QDate>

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
    ASSERT_GT(ventana->Lvw1->Count(), 0);
    ventana->Lvw1->setChecked(1, true);
    ventana->Lvw1_ItemCheck(1);
    const int antes = ventana->Lvw2->Count();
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
    ASSERT_EQ(ventana->Lvw2->Count(), antes + 1) << "nothing posted";
    EXPECT_EQ(ventana->Lvw2->SubItem(antes + 1, 2), QStringLiteral("AJU"));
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

}  // namespace
}  // namespace wbtest
