// The window as it starts: its lists and switches from the database, the reset, the toolbar and
// window keys, and the field rules that rewrite or refuse what the user typed.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/Toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace wbtest {
namespace {

using Inicio = Ventana;

TEST_F(Inicio, LaCargaLlenaUnidadesTiposBarraYPestanas)
{
    QComboBox& unidades = *testsupport::Control<QComboBox>(*ventana, "cmbUnegocio");
    const long filas = cuenta(QStringLiteral("SELECT COUNT(*) FROM V_TA_UnidadNegocio"));
    // The unit list must hold one entry per row of the unit view plus one more, the blank first
    // entry checked next.
    ASSERT_EQ(unidades.count(), filas + 1);
    EXPECT_EQ(unidades.itemText(0), QString());
    const QString primera = unidades.itemText(1);
    // The code is the text before the first " - ". The item must end with that same code after 100
    // spaces, so "X - Y" has to end in 100 spaces and then "X".
    const QString codigo = primera.section(QStringLiteral(" - "), 0, 0);
    EXPECT_TRUE(primera.endsWith(QString(100, u' ') + codigo));

    QComboBox& tipos = *testsupport::Control<QComboBox>(*ventana, "CmbCpte");
    ASSERT_EQ(tipos.count(), 8);
    // Each voucher-type entry holds its code after character 200, so the first entry's text from
    // position 200 on is exactly "FC".
    EXPECT_EQ(tipos.itemText(0).mid(200), QStringLiteral("FC"));
    // The eighth and last type starts with the collections text, which left(17) compares without
    // its padding.
    EXPECT_EQ(tipos.itemText(7).left(17), QStringLiteral("COBRANZAS CONTADO"));

    EXPECT_FALSE(testsupport::Control<QGroupBox>(*ventana, "FrmPedido")
                     ->isHidden());  // the demo company relates collections to orders
    EXPECT_EQ(ventana->PrefijoPersonal(), QStringLiteral("PER"));
    // The window has three tabs, the last being the movement history, and it opens on the first
    // (index 0).
    EXPECT_EQ(testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->count(), 3);
    EXPECT_EQ(testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->tabText(2),
              QStringLiteral("Historial de Movimientos"));
    EXPECT_EQ(testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->Tab(), 0);

    const ctl::StatusBar& barra = *testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar");
    ASSERT_EQ(barra.PanelCount(), 7);
    // These are the seven panel keys in order. The sixth has no key and is checked on its own as
    // the date panel.
    const QStringList claves = {"MENSAJE", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "", "VERSION"};
    // Panels is indexed from 1, so key i is read from panel i + 1.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(const_cast<ctl::StatusBar&>(barra).Panels(i + 1).Key(), claves[i]);
    EXPECT_EQ(const_cast<ctl::StatusBar&>(barra).Panels(6).PanelStyle(), ctl::StatusBarPanel::sbrDate);
    EXPECT_TRUE(
        const_cast<ctl::StatusBar&>(barra).Panels(QStringLiteral("SERVER")).Text().startsWith(QStringLiteral("Srv: ")));

    const QStringList botones = {"Consultar", "Guardar", "Refresh", "Salir", "AutoAplicacion", "CargaManual"};
    const QStringList tooltips = {"[F5] Consultar", "[F2] Guardar",          "Refresh",
                                  "[ESC] Salir",    "Aplicación Automática", "Carga Asiento Manual"};
    for (int i = 0; i < botones.size(); ++i) {
        // Buttons are looked up by their upper-cased name, so "Guardar" is found as "GUARDAR".
        QAction* boton = testsupport::Control<ctl::Toolbar>(*ventana, "Toolbar1")->Buttons(botones[i].toUpper());
        // Streaming the name shows which button was missing when the lookup fails.
        ASSERT_NE(boton, nullptr) << botones[i].toStdString();
        EXPECT_EQ(boton->toolTip(), tooltips[i]);
        EXPECT_FALSE(boton->icon().isNull());
    }
}

TEST_F(Inicio, SinRelacionDeCobranzasElMarcoDePedidoQuedaOcultoYDeshabilitado)
{
    // The setting is turned off before a second window is built, and only that new window is
    // checked.
    consulta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'no' WHERE CLAVE = 'RelacionaCBaNP'"));
    auto otra = nuevaVentana();
    EXPECT_TRUE(testsupport::Control<QGroupBox>(*otra, "FrmPedido")->isHidden());
    EXPECT_FALSE(testsupport::Control<QGroupBox>(*otra, "FrmPedido")->isEnabled());
}

TEST_F(Inicio, ElReinicioVaciaCamposYListasYCambiaLasEtiquetasDeBusqueda)
{
    // Each kind of control gets a non-default value first, so the reset has something to clear in
    // each one.
    campo("CUENTA")->setText(QStringLiteral("CLI0001"));
    testsupport::Control<QCheckBox>(*ventana, "chkOtRM")->setChecked(true);
    testsupport::Control<QLabel>(*ventana, "lblIZQImp")->setText(QStringLiteral("10,00"));
    testsupport::Control<QComboBox>(*ventana, "CmbCpte")->setCurrentIndex(6);  // COBRANZAS
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);

    ventana->Toolbar1_ButtonClick(QStringLiteral("REFRESH"));

    EXPECT_TRUE(campo("CUENTA")->text().isEmpty());
    EXPECT_FALSE(testsupport::Control<QCheckBox>(*ventana, "chkOtRM")->isChecked());
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblIZQImp")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->Tab(), 0);
    EXPECT_EQ(testsupport::Control<QComboBox>(*ventana, "CmbCpte")->currentIndex(), -1);
    // After the reset, the three voucher fields still carry the collections tag taken from the
    // type that was selected before it, even though the list now shows no selection.
    for (const char* dataField : {"Sucursal", "Numero", "Letra"})
        EXPECT_EQ(campo(dataField)->property("Tag").toString(), QStringLiteral("COBRANZAS"));

    ventana->Inicializa(false);  // the choice was cleared: back to the voucher table
    EXPECT_EQ(campo("Letra")->property("Tag").toString(), QStringLiteral("V_TA_COMPROBANTES"));
}

TEST_F(Inicio, F5SinConsultaNoActuaYF2Graba)
{
    const QString aplicaciones = QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION");
    const long antes = cuenta(aplicaciones);
    // The message panel is emptied first, so any text F5 wrote would show up in MensajeBarra.
    testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar")->Panels(QStringLiteral("MENSAJE")).setText(QString());
    ventana->CampoActual = static_cast<short>(FrmRastreoImputes::CantidadCampos - 1);  // a field with no lookup
    ventana->Form_KeyDown(116, 0);                                                     // F5
    // An empty bar and no dialog show that F5 on a field with no lookup does nothing.
    EXPECT_EQ(ventana->MensajeBarra(), QString());
    EXPECT_TRUE(dialogos->shown().empty());
    // F2 saves, as its tooltip says; with nothing loaded it says so and saves nothing.
    dialogos->answer(ui::vbNo);
    ventana->Form_KeyDown(113, 0);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("No hay comprobantes cargados")));
    // The application row count is unchanged, which shows the save wrote nothing.
    EXPECT_EQ(cuenta(aplicaciones), antes);
}

// The keys pressed in a field, as the user presses them: Enter on a field that passes moves on, and
// Esc leaves the program.
TEST_F(Inicio, EnterAvanzaDeCampoYEscapeSaleDelPrograma)
{
    QLineEdit* sucursal = campo("SucursalD");
    // The field passes and is left zero-padded to four digits, and focus moves on from it.
    teclea(sucursal, QStringLiteral("12"));
    EXPECT_FALSE(ventana->ErrorValidacion);
    EXPECT_EQ(sucursal->text(), QStringLiteral("0012"));
    EXPECT_NE(QApplication::focusWidget(), sucursal);

    QLineEdit* cuentaCampo = campo("CUENTA");
    cuentaCampo->setFocus();
    // Esc ends the program by throwing, which the test catches. finalizaciones counts that single
    // end, and no confirmation dialog is shown.
    EXPECT_THROW(QTest::keyClick(cuentaCampo, Qt::Key_Escape), rt::ProgramEnded);
    EXPECT_EQ(finalizaciones, 1);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(Inicio, ElCambioDePestanaMueveElFocoYOcultaLaBarraEnElHistorial)
{
    // On the history tab (index 2) the toolbar is hidden. Going back to tab 1 shows it again and
    // focuses CUENTA, and tab 0 focuses TC.
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(2);
    EXPECT_FALSE(testsupport::Control<ctl::Toolbar>(*ventana, "Toolbar1")->isVisibleTo(ventana.get()));
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    EXPECT_TRUE(testsupport::Control<ctl::Toolbar>(*ventana, "Toolbar1")->isVisibleTo(ventana.get()));
    EXPECT_EQ(QApplication::focusWidget(), campo("CUENTA"));
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(0);
    EXPECT_EQ(QApplication::focusWidget(), campo("TC"));
}

// Each case names a field by its data field, the text typed into it and the text it must hold
// after it passes.
struct Regla {
    const char* dataField;
    const char* tecleado;
    const char* queda;
};

class ReglaDeCampo : public Ventana, public ::testing::WithParamInterface<Regla> {};

// Fields that pass, with the text they keep afterwards.
TEST_P(ReglaDeCampo, PasaYDejaElTexto)
{
    QLineEdit* c = campo(GetParam().dataField);
    c->setText(QString::fromUtf8(GetParam().tecleado));
    // CampoValida is called directly, without key events, so this suite checks only the text and
    // the absence of dialogs.
    ventana->CampoValida(c);
    EXPECT_FALSE(ventana->ErrorValidacion);
    EXPECT_EQ(c->text(), QString::fromUtf8(GetParam().queda));
    EXPECT_TRUE(dialogos->shown().empty());
}

// The worked cases are as follows. "123" is padded to eight digits as "00000123". "7x" loses its
// letter and becomes "0007". "abc" keeps no digits and becomes "0000". Empty optional fields stay
// empty. Dates and the letter and type filters are kept exactly as typed.
INSTANTIATE_TEST_SUITE_P(
    Campos, ReglaDeCampo,
    ::testing::Values(Regla{"SucursalD", "12", "0012"}, Regla{"NumeroH", "123", "00000123"}, Regla{"SucursalH", "", ""},
                      Regla{"NPNUMERO", "", ""}, Regla{"APESUCURSAL", "abc", "0000"}, Regla{"Sucursal", "7x", "0007"},
                      Regla{"CBNUMERO", "00045", "00000045"}, Regla{"FECHAD", "29/02/2024", "29/02/2024"},
                      Regla{"FECHAH", "1/3/24", "1/3/24"}, Regla{"LetraD", "Q", "Q"}, Regla{"TCD", "fc", "fc"}));

// Each case gives the field, the typed text and the exact warning it must raise.
struct Rechazo {
    const char* dataField;
    const char* tecleado;
    const char* mensaje;
};

class RechazoDeCampo : public Ventana, public ::testing::WithParamInterface<Rechazo> {};

TEST_P(RechazoDeCampo, FallaConSuMensajeYElFocoNoAvanza)
{
    QLineEdit* c = campo(GetParam().dataField);
    // The queued OK closes the single warning so that typing returns.
    dialogos->answer(ui::vbOK);
    teclea(c, QString::fromUtf8(GetParam().tecleado));
    EXPECT_TRUE(ventana->ErrorValidacion);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QString::fromUtf8(GetParam().mensaje));
    EXPECT_EQ(dialogos->shown()[0].title, FrmRastreoImputes::TituloAviso);
    // After a rejection, focus stays on the field that failed.
    EXPECT_EQ(QApplication::focusWidget(), c);
}

// Letters outside A, B, C, E, X and R are refused, punctuation included. An impossible date such
// as 31 February is refused even though it has the right shape.
INSTANTIATE_TEST_SUITE_P(Campos, RechazoDeCampo,
                         ::testing::Values(Rechazo{"TC", "", "Debe Informar un tipo de comprobante!!!"},
                                           Rechazo{"TC", "XX", "El comprobante ingresado es inexistente"},
                                           Rechazo{"Sucursal", "", "Debe Informar la Sucursal!!!"},
                                           Rechazo{"Numero", "", "Debe Informar el Numero de Comprobante!!!"},
                                           Rechazo{"Letra", "", "Debe Informar la letra del Comprobante!!!"},
                                           Rechazo{"Letra", "D", "La letra del comprobante debe ser A, B, C, E, X o R"},
                                           Rechazo{"Letra", ",", "La letra del comprobante debe ser A, B, C, E, X o R"},
                                           Rechazo{"FECHAD", "31/02/2024",
                                                   "La fecha informada es inválida (dd/mm/aaaa)"}));

TEST_F(Inicio, UnaLetraValidaBuscaElComprobanteConSuIdentidadCompleta)
{
    // A sales delivery note that exists, typed without its zeros and in lower case.
    const ado::Recordset rm = consulta(QStringLiteral("SELECT Sucursal, Numero, Letra FROM V_MV_CPTE WHERE TC = 'RM' "
                                                      "AND IDCOMPLEMENTO = 0 LIMIT 1"));
    // The test needs at least one delivery note in the database to look up.
    ASSERT_FALSE(rm.Eof());
    campo("TC")->setText(QStringLiteral("rm"));
    // toInt drops the stored zeros, so the field must accept a number like "12" for "0012".
    campo("Sucursal")->setText(QString::number(rm[QStringLiteral("Sucursal")].text().toInt()));
    campo("Numero")->setText(QString::number(rm[QStringLiteral("Numero")].text().toInt()));
    campo("Letra")->setText(rm[QStringLiteral("Letra")].text().toLower());
    // Validating the letter looks up the voucher by type, branch, number and letter together,
    // despite the lower-case type and letter.
    ventana->CampoValida(campo("Letra"));
    EXPECT_FALSE(ventana->ErrorValidacion);

    // With the number changed to one the test takes to be absent, the same lookup must fail with
    // its own warning.
    campo("Numero")->setText(QStringLiteral("99999999"));
    dialogos->answer(ui::vbOK);
    ventana->CampoValida(campo("Letra"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("El Comprobante Informado, es Inexistente!!!"));
}

}  // namespace
}  // namespace wbtest
