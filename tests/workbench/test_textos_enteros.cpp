// Every window and list the program shows, walked offscreen in the fonts the program uses: no caption,
// header, label or drop-down entry is wider than its control, the drop-downs open on the screen, and
// the special application frame hides the lists it is laid over.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"
#include "support/TextosCortados.h"

#include "accounting/FrmConciliacion.h"
#include "db/frmAcceso.h"
#include "db/frmReconectar.h"
#include "grid/FrmCampos.h"
#include "grid/VxDbGridUDB.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/maker/AuxiliarInicio.h"
#include "session/Lbf_CtrlDisplay.h"
#include "vouchers/FrmConsComprobantes.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

namespace wbtest {
namespace {

using testsupport::TextosCortados;

class TextosEnteros : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        // The style engine's fonts, as the program's start applies them.
        workbench::servicios().AplicaEstilo = workbench::serviciosPredeterminados().AplicaEstilo;
        ventana = nuevaVentana();
        zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
    }
    void TearDown() override
    {
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        Ventana::TearDown();
    }
    // The main window's texts, its data left out. The business units read from the database show
    // whole in the closed box too.
    void revisaVentana(const char* donde)
    {
        for (const std::string& corte : TextosCortados(*ventana, etiquetasDeDatos()))
            cortes.push_back(donde + (": " + corte));
    }
    void revisa(const QWidget& w, const char* donde)
    {
        for (const std::string& corte : TextosCortados(w)) cortes.push_back(donde + (": " + corte));
    }
    // A modal window the next command opens is walked as it shows, then closed.
    template <class Dialogo>
    void revisaAlAbrir(const char* donde, std::function<void(Dialogo&)> antes = {})
    {
        dialogos->handleModal([this, donde, antes](QDialog& d) {
            auto* dialogo = dynamic_cast<Dialogo*>(&d);
            if (dialogo == nullptr) {
                cortes.push_back(donde + (": another window opened, " + d.objectName().toStdString()));
                return 0;
            }
            dialogo->show();
            // A window whose fields its load lays out grows once shown; on a real display the window
            // manager answers that in its own time.
            static_cast<void>(QTest::qWaitForWindowExposed(dialogo, 5000));
            static_cast<void>(QTest::qWaitFor(
                [dialogo] { return dialogo->size() == dialogo->size().expandedTo(dialogo->minimumSizeHint()); }, 5000));
            if (antes) antes(*dialogo);
            QApplication::processEvents();
            revisa(*dialogo, donde);
            dialogo->hide();
            return 0;
        });
    }
    void f5En(const char* dataField)
    {
        QLineEdit* c = campo(dataField);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_F5);
    }

    QTemporaryDir programa;
    std::vector<std::string> cortes;
};

TEST_F(TextosEnteros, NingunaVentanaNiListaCortaSusTextos)
{
    // The main window, each tab, with its lists loaded and the special application open.
    revisaVentana("Consulta");
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    cargaCuenta(cliente());
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    revisaVentana("Aplicacion");
    testsupport::Control<QPushButton>(*ventana, "btnAplicacionEspecial")->click();
    revisaVentana("Aplicacion especial");
    testsupport::Control<QPushButton>(*ventana, "cmdSalir")->click();

    // The lookup lists of accounts and voucher types, the voucher picker, the manual entry.
    revisaAlAbrir<lookup::Lib_FrmCons3>("Cuentas");
    f5En("CUENTA");
    revisaAlAbrir<lookup::Lib_FrmCons3>("Tipos de comprobante", [this](lookup::Lib_FrmCons3& lista) {
        // A code shows whole: CBCT and CBFP are told apart.
        const ctl::ListView& codigos = *lista.ListView1;
        const QFontMetrics medidas(codigos.font());
        for (int i = 1; i <= codigos.Count(); ++i)
            if (medidas.horizontalAdvance(codigos.Text(i)) + 8 > codigos.ColumnWidthPixels(0))
                cortes.push_back("Tipos de comprobante: code " + codigos.Text(i).toStdString());
    });
    f5En("TCD");
    campo("TC")->setText(QStringLiteral("FC"));
    revisaAlAbrir<QDialog>("Comprobantes");
    f5En("Numero");
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);
    ventana->Lvw1_ItemCheck(1);
    revisaAlAbrir<accounting::FrmConciliacion>("Carga manual");
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));

    // The history with its grid loaded, and the grid's column chooser.
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(2);
    campo("CUENTAhistorial")->setText(cliente());
    testsupport::Control<QPushButton>(*ventana, "CmdCargarHistorial")->click();
    QApplication::processEvents();
    revisaVentana("Historial");
    revisaAlAbrir<grid::FrmCampos>("Columnas");
    testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->cmdColumnas_Click();

    // The progress window of a load, the sign-in and the reconnection.
    bool cancelado = false;
    sesion::gDisplay().CartelInicio(QStringLiteral("Cargando Datos"), true);
    sesion::gDisplay().CartelMostrar(cancelado, QStringLiteral("Cargando Datos"), QStringLiteral("33%"));
    revisa(*sesion::gDisplay().Ventana(), "Progreso");
    sesion::gDisplay().CartelCerrar();
    db::frmAcceso acceso;
    acceso.TxtServidor->setText(QStringLiteral("sqlite:") + base.folder());
    acceso.show();
    QApplication::processEvents();
    revisa(acceso, "Acceso");
    db::frmReconectar reconectar;
    reconectar.show();
    revisa(reconectar, "Reconectar");

    EXPECT_EQ(cortes, std::vector<std::string>{});
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

// The voucher-kind and business-unit drop-downs open inside the screen.
TEST_F(TextosEnteros, LasListasDesplegablesAbrenDentroDeLaPantalla)
{
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(0);
    const QRect pantalla = ventana->screen()->availableGeometry();
    for (QComboBox* caja : {testsupport::Control<QComboBox>(*ventana, "CmbCpte"),
                            testsupport::Control<QComboBox>(*ventana, "cmbUnegocio")}) {
        testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")
            ->setTab(caja == testsupport::Control<QComboBox>(*ventana, "CmbCpte") ? 0 : 1);
        caja->showPopup();
        QApplication::processEvents();
        const QWidget* lista = caja->view()->window();
        EXPECT_TRUE(pantalla.contains(lista->geometry()))
            << caja->objectName().toStdString() << " " << lista->geometry().width() << " wide";
        caja->hidePopup();
    }
}

// Open over the lists, the special application frame hides what lies under it: its caption does not
// show the lists' headers through it.
TEST_F(TextosEnteros, ElMarcoDeAplicacionEspecialTapaLasListas)
{
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(1);
    cargaCuenta(cliente());
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    testsupport::Control<QPushButton>(*ventana, "btnAplicacionEspecial")->click();
    QApplication::processEvents();
    QGroupBox* marco = testsupport::Control<QGroupBox>(*ventana, "frameAplicacionEspecial");
    ASSERT_TRUE(marco->isVisible());
    // The part of it the window shows: a screen smaller than the window's design scrolls the rest.
    const QWidget& vista = *qobject_cast<QAbstractScrollArea*>(ventana->centralWidget())->viewport();
    const QRect enSitio = QRect(marco->mapTo(ventana.get(), QPoint(0, 0)), marco->size()) &
                          QRect(vista.mapTo(ventana.get(), QPoint(0, 0)), vista.size());
    ASSERT_FALSE(enSitio.isEmpty());
    const QImage enLaVentana = ventana->grab(enSitio).toImage();
    const QImage solo = marco->grab(enSitio.translated(-marco->mapTo(ventana.get(), QPoint(0, 0)))).toImage();
    EXPECT_EQ(enLaVentana.convertToFormat(QImage::Format_RGB32), solo.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace wbtest
