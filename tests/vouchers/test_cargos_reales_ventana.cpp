// The real-charges window: the pending charges of one account, the amount change through the pop-up
// menu, and acceptance (button or Esc) filling the shared list of chosen charges.
#include "VouchersFixture.h"
#include "platform/NumberText.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/FrmCtrlCargosReales.h"

#include "ui/FrmMenus.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using vouchers::ClsCmnCptes;
using vouchers::FrmCtrlCargosReales;
using vouchers::gCargosReales;

class CargosVentana : public vtest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('C1', 'Cliente Uno')");
        // 1: never settled (listed whole); 2: 50 settled by 20; 3: settled whole (not listed);
        // 4: another account; 5: C1 again.
        ejecuta("INSERT INTO MV_CARGOSREALES (CUENTA, Fecha, Matricula, Concepto, Importe, Observaciones) VALUES "
                "('C1', '2024-05-01', ' AB123 ', ' Uno ', 100, 'obs'), ('C1', '2024-05-02', NULL, 'Dos', 50, NULL), "
                "('C1', '2024-05-03', NULL, 'Tres', 30, NULL), ('C2', '2024-05-04', NULL, 'Otro', 70, NULL), "
                "('C1', '2024-05-05', NULL, 'Cinco', 12.5, NULL)");
        ejecuta("INSERT INTO MV_CARGOSREALES_APLICADOS (IdCargo, Importe) VALUES (2, 20), (3, 30)");
        ui::FrmMenus::fijaEleccion({});
    }
    void TearDown() override
    {
        ui::FrmMenus::fijaEleccion({});
        ConBase::TearDown();
    }
    // Opens the window for C1 through the voucher class; `mientras` drives it.
    void abre(const std::function<void(FrmCtrlCargosReales&)>& mientras)
    {
        dialogos->handleModal([&](QDialog& d) {
            mientras(dynamic_cast<FrmCtrlCargosReales&>(d));
            return 0;
        });
        FrmCtrlCargosReales ventana;
        ClsCmnCptes().ControlDeCargosReales(ventana, QStringLiteral("C1"), QStringLiteral("MAT"));
        EXPECT_EQ(ventana.Matricula, QStringLiteral("MAT"));
    }
    // A right click on row `fila` with the menu answering `item` (-1: dismissed).
    static int clicDerecho(FrmCtrlCargosReales& v, int fila, int item)
    {
        int menus = 0;
        ui::FrmMenus::fijaEleccion([&](const QString& menu) {
            EXPECT_EQ(menu, QStringLiteral("MNU_EmergenteXXVIII"));
            ++menus;
            return item;
        });
        v.ListView1->SelectItem(fila);
        v.ListView1_MouseDown(2, QPoint());
        return menus;
    }
};

TEST_F(CargosVentana, ListaLosPendientesDeLaCuenta)
{
    abre([](FrmCtrlCargosReales& v) {
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Control de cargos Reales"));
        EXPECT_EQ(v.Label1->text(), QStringLiteral("C1 Cliente Uno"));
        ASSERT_EQ(v.ListView1->ColumnCount(), 5);
        EXPECT_EQ(v.ListView1->ColumnText(3), QStringLiteral("Importe Pendiente"));
        ASSERT_EQ(v.ListView1->Count(), 3);
        EXPECT_EQ(v.ListView1->Key(1), QStringLiteral("D1"));
        EXPECT_EQ(v.ListView1->Text(1), QStringLiteral("01/05/2024"));
        EXPECT_EQ(v.ListView1->SubItem(1, 1), QStringLiteral("AB123"));
        EXPECT_EQ(v.ListView1->SubItem(1, 2), QStringLiteral("Uno"));
        EXPECT_EQ(v.ListView1->SubItem(1, 3), QStringLiteral("100,00         "));
        EXPECT_EQ(v.ListView1->SubItem(2, 3).trimmed(), QStringLiteral("30,00"));
        EXPECT_EQ(v.ListView1->SubItem(3, 3).trimmed(), QStringLiteral("12,50"));
        EXPECT_FALSE(v.ListView1->Checked(1));
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    ASSERT_EQ(gCargosReales().size(), 1u);
    EXPECT_EQ(gCargosReales()[0].IdCargo, 0);
}

TEST_F(CargosVentana, AceptarDevuelveLasMarcadasEnOrdenYUnaVacia)
{
    abre([](FrmCtrlCargosReales& v) {
        v.ListView1->setChecked(1, true);
        v.ListView1->setChecked(3, true);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
        EXPECT_TRUE(v.isHidden());
    });
    ASSERT_EQ(gCargosReales().size(), 3u);
    EXPECT_EQ(gCargosReales()[0].IdCargo, 1);
    EXPECT_EQ(gCargosReales()[0].Importe, rt::Currency::fromDouble(100));
    EXPECT_EQ(gCargosReales()[1].IdCargo, 5);
    EXPECT_EQ(gCargosReales()[1].Importe, rt::Currency::fromDouble(12.5));
    EXPECT_EQ(gCargosReales()[2].IdCargo, 0);
    EXPECT_EQ(gCargosReales()[2].Importe, rt::Currency());
}

TEST_F(CargosVentana, EscAceptaYLaCruzNoTocaLoElegido)
{
    abre([](FrmCtrlCargosReales& v) {
        v.ListView1->setChecked(2, true);
        v.ListView1->setFocus();
        QTest::keyClick(v.ListView1, Qt::Key_Escape);
        EXPECT_TRUE(v.isHidden());
    });
    ASSERT_EQ(gCargosReales().size(), 2u);
    EXPECT_EQ(gCargosReales()[0].IdCargo, 2);
    abre([](FrmCtrlCargosReales& v) {
        v.ListView1->setChecked(1, true);
        v.close();
    });
    ASSERT_EQ(gCargosReales().size(), 2u);
    EXPECT_EQ(gCargosReales()[0].IdCargo, 2);
}

TEST_F(CargosVentana, CambioDeImporteConElBotonDerecho)
{
    abre([this](FrmCtrlCargosReales& v) {
        // Unticked row, or the left button: no menu.
        EXPECT_EQ(clicDerecho(v, 1, 0), 0);
        v.ListView1->setChecked(1, true);
        ui::FrmMenus::fijaEleccion([](const QString&) {
            ADD_FAILURE() << "menu on a left click";
            return -1;
        });
        v.ListView1->SelectItem(1);
        v.ListView1_MouseDown(1, QPoint());

        // Aplicar: a lower amount is taken.
        dialogos->answerInput(QStringLiteral("40,5"));
        EXPECT_EQ(clicDerecho(v, 1, 0), 1);
        EXPECT_EQ(v.ListView1->SubItem(1, 3), QStringLiteral("40,50          "));
        // A higher amount is refused with a message; zero, a negative amount and a cancelled box
        // leave it.
        dialogos->answerInput(QStringLiteral("999"));
        dialogos->answer(ui::vbOK);
        clicDerecho(v, 1, 0);
        for (const char* respuesta : {"0", "-3"}) {
            dialogos->answerInput(QString::fromLatin1(respuesta));
            clicDerecho(v, 1, 0);
        }
        dialogos->answerInput(std::nullopt);
        clicDerecho(v, 1, 0);
        EXPECT_EQ(v.ListView1->SubItem(1, 3), QStringLiteral("40,50          "));
        // Another locale's writing is refused with its message and changes nothing (it was taken as 15).
        dialogos->answerInput(QStringLiteral("1.5"));
        dialogos->answer(ui::vbOK);
        clicDerecho(v, 1, 0);
        EXPECT_EQ(dialogos->shown().back().prompt, rt::groupingRefusal(u"1.5"));
        EXPECT_EQ(v.ListView1->SubItem(1, 3), QStringLiteral("40,50          "));
        // Cancelar and a dismissed menu ask nothing.
        clicDerecho(v, 1, 1);
        clicDerecho(v, 1, -1);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    const auto& mostrados = dialogos->shown();
    const auto mensaje = std::find_if(mostrados.begin(), mostrados.end(), [](const ui::ShownBox& b) {
        return b.prompt == QStringLiteral("El Importe debe ser menor o igual al Importe original");
    });
    ASSERT_NE(mensaje, mostrados.end());
    EXPECT_EQ(mensaje->title, QStringLiteral("Cambio de Importe"));
    EXPECT_TRUE(dialogos->allAnswersUsed());
    ASSERT_EQ(gCargosReales().size(), 2u);
    EXPECT_EQ(gCargosReales()[0].Importe, rt::Currency::fromDouble(40.5));
}

// An amount whose text is not one number (a blank, tab or non-breaking space inside, letters) is
// refused with the window's message for a bad number and the row keeps its amount: the conversion
// drops blanks, so "1 5" was taken as 15. With blanks around it the amount is taken as written, and
// that is what the acceptance hands over.
TEST_F(CargosVentana, ImporteQueNoEsUnNumeroSeRechaza)
{
    abre([this](FrmCtrlCargosReales& v) {
        v.ListView1->setChecked(1, true);
        for (const char16_t* malo : {u"1 5", u"50 5", u"1.234 5", u"1\u00A05", u"1\t5", u"abc", u"1'2"}) {
            const QString texto = QString::fromUtf16(malo);
            SCOPED_TRACE(texto.toStdString());
            dialogos->answerInput(texto);
            dialogos->answer(ui::vbOK);
            clicDerecho(v, 1, 0);
            EXPECT_EQ(dialogos->shown().back().prompt, rt::groupingRefusal(texto));
            EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Cambio de Importe"));
            EXPECT_EQ(v.ListView1->SubItem(1, 3), QStringLiteral("100,00         "));
        }
        dialogos->answerInput(QString::fromUtf16(u"\u00A0 40,5\t"));
        clicDerecho(v, 1, 0);
        EXPECT_EQ(v.ListView1->SubItem(1, 3), QStringLiteral("40,50          "));
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    EXPECT_TRUE(dialogos->allAnswersUsed());
    ASSERT_EQ(gCargosReales().size(), 2u);
    EXPECT_EQ(gCargosReales()[0].Importe, rt::Currency::fromDouble(40.5));
}

TEST_F(CargosVentana, FechaNulaSeInformaAlCargarYSuFilaQuedaFuera)
{
    ejecuta("INSERT INTO MV_CARGOSREALES (CUENTA, Fecha, Concepto, Importe) VALUES ('C1', NULL, 'Sin fecha', 1)");
    dialogos->answer(ui::vbIgnore);  // the NULL day: its row is left out
    abre([](FrmCtrlCargosReales& v) {
        EXPECT_EQ(v.ListView1->Count(), 3);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    EXPECT_TRUE(dialogos->allAnswersUsed());
    EXPECT_EQ(dialogos->shown()[0].kind, ui::ShownBox::Kind::Message);
}

TEST_F(CargosVentana, IdentificadoresGrandesCabenEnElCargo)
{
    ejecuta("INSERT INTO MV_CARGOSREALES (ID, CUENTA, Fecha, Concepto, Importe) VALUES (40000, 'C1', '2024-05-09', "
            "'Grande', 3)");
    abre([](FrmCtrlCargosReales& v) {
        const int fila = v.ListView1->IndexOfKey(QStringLiteral("D40000"));
        ASSERT_GT(fila, 0);
        v.ListView1->setChecked(fila, true);
        QTest::mouseClick(v.CmdAceptar, Qt::LeftButton);
    });
    ASSERT_EQ(gCargosReales().size(), 2u);
    EXPECT_EQ(gCargosReales()[0].IdCargo, 40000);
}

}  // namespace
