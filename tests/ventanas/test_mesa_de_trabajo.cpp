// The workbench on the real display, in the program's own style: every tab with its lists loaded,
// the special application, each window its commands and F5 lookups open (the lookup lists, the
// voucher picker of every voucher type, the manual entry, the column chooser), the progress window,
// the sign-in and the reconnection, each at the size it opens with and at the smallest it allows.
// And the history's workbook export, in sight and one click away, with every row of the query.
#include "Recorrido.h"
#include "TextosTapados.h"
#include "workbench/VentanaFixture.h"

#include "db/frmAcceso.h"
#include "db/frmReconectar.h"
#include "grid/LectorXlsx.h"
#include "grid/ModExportarExcel.h"
#include "grid/VxDbGridUDB.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/maker/AuxiliarInicio.h"
#include "platform/maker/Equipo.h"
#include "session/Dll_Display.h"
#include "session/Lbf_CtrlDisplay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

namespace ventanas {
namespace {

class MesaDeTrabajo : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        // The style engine's fonts, as the program's start applies them.
        workbench::servicios().AplicaEstilo = workbench::serviciosPredeterminados().AplicaEstilo;
        zz::AuxiliarInicio().FijaCarpetaPrograma(programa.path());
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
        grid::FijaCarpetaExportacion(exportados.path());
        zz::Equipo::FijaLanzador({[this](const QUrl& url) {
                                      abiertos << url.toLocalFile();
                                      return true;
                                  },
                                  [](const QString&, const QStringList&, const QString&) { return true; }});
        ui::setDialogService(recorredor);
        ventana = nuevaVentana();
        Muestra(*ventana);
    }
    void TearDown() override
    {
        zz::Equipo::RestableceLanzador();
        grid::FijaCarpetaExportacion(QString());
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        Ventana::TearDown();
    }

    void pestana(int tab) const
    {
        testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(tab);
        QApplication::processEvents();
    }
    void f5En(const QString& dataField, const std::string& donde)
    {
        recorredor->donde = donde;
        QLineEdit* c = ventana->Campo(dataField);
        // The window acts on a key only where it has the focus: after the last walked dialog closed, a
        // busy window manager may not have given the window back its activation yet.
        ventana->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(ventana.get(), 5000)) << donde;
        c->setFocus();
        QTest::keyClick(c, Qt::Key_F5);
        QApplication::processEvents();
    }
    grid::VxDbGridUDB& historial() const { return *testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1"); }
    void cargaHistorial(const QString& cuenta)
    {
        pestana(2);
        campo("CUENTAhistorial")->setText(cuenta);
        testsupport::Control<QPushButton>(*ventana, "CmdCargarHistorial")->click();
        QApplication::processEvents();
    }
    void auditoria(const QString& cuenta, int filas) const
    {
        ado::Connection directa;
        directa.Open(base.connectionString());
        directa.BeginTrans();
        for (int i = 1; i <= filas; ++i)
            directa.Execute(
                QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, "
                               "IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, FECHAHORA, TIPO_ACCION) VALUES ('%1', 'FC', "
                               "'0001%2A', 'RC', '0001%2B', %3, 'ANA|ana|PC1', '2024-03-01T10:%4:00', 'A')")
                    .arg(cuenta)
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i, 2, 10, QLatin1Char('0')));
        directa.CommitTrans();
    }

    QTemporaryDir programa;
    QTemporaryDir exportados;
    QStringList abiertos;
    Cortes cortes;
    std::shared_ptr<Recorredor> recorredor = std::make_shared<Recorredor>(cortes);
};

TEST_F(MesaDeTrabajo, CadaPestanaYCadaVentanaQueAbreMuestraSusTextosEnteros)
{
    // Each tab as it opens, then with an account's lists loaded and the special application open;
    // the business units are there to be measured.
    ASSERT_GT(testsupport::Control<QComboBox>(*ventana, "cmbUnegocio")->count(), 1);
    for (const int tab : {0, 1, 2}) {
        pestana(tab);
        RecorreEnSusTamanos(*ventana, "tab " + std::to_string(tab), cortes, etiquetasDeDatos());
    }
    pestana(1);
    cargaCuenta(cliente());
    ASSERT_GT(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 0);
    RecorreEnSusTamanos(*ventana, "tab 1 with an account", cortes, etiquetasDeDatos());
    testsupport::Control<QPushButton>(*ventana, "btnAplicacionEspecial")->click();
    RecorreEnSusTamanos(*ventana, "special application", cortes, etiquetasDeDatos());
    // Laid over the lists, the frame hides them: its caption does not show their headers through it.
    QGroupBox* marco = testsupport::Control<QGroupBox>(*ventana, "frameAplicacionEspecial");
    const QImage enLaVentana = ventana->grab(QRect(marco->mapTo(ventana.get(), QPoint(0, 0)), marco->size())).toImage();
    EXPECT_EQ(enLaVentana.convertToFormat(QImage::Format_RGB32),
              marco->grab().toImage().convertToFormat(QImage::Format_RGB32));
    testsupport::Control<QPushButton>(*ventana, "cmdSalir")->click();

    // The lookup list of every field that has one.
    for (const char* dataField : {"CUENTA", "CUENTAhistorial", "TC", "TCD", "TCH"})
        f5En(QString::fromLatin1(dataField), std::string("F5 on ") + dataField);
    // The voucher picker of every voucher type the company has vouchers of.
    for (ado::Recordset rs = consulta(QStringLiteral("SELECT DISTINCT TC FROM V_MV_CPTE ORDER BY TC")); !rs.Eof();
         rs.MoveNext()) {
        campo("TC")->setText(rs[0].text());
        f5En(QStringLiteral("Numero"), "picker of " + rs[0].text().toStdString());
    }
    // The manual entry of a checked voucher.
    pestana(1);
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);
    ventana->Lvw1_ItemCheck(1);
    recorredor->donde = "manual entry";
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));

    // The history loaded, and its column chooser.
    auditoria(cliente(), 12);
    cargaHistorial(cliente());
    RecorreEnSusTamanos(*ventana, "history", cortes, etiquetasDeDatos());
    recorredor->donde = "history columns";
    historial().cmdColumnas_Click();

    // The progress window of a load, the sign-in and the reconnection.
    bool cancelado = false;
    sesion::gDisplay().CartelInicio(QStringLiteral("Cargando Datos"), true);
    sesion::gDisplay().CartelMostrar(cancelado, QStringLiteral("Cargando Datos"), QStringLiteral("33%"));
    RecorreEnSusTamanos(*sesion::gDisplay().Ventana(), "progress", cortes);
    sesion::gDisplay().CartelCerrar();
    db::frmAcceso acceso;
    acceso.TxtServidor->setText(QStringLiteral("sqlite:") + base.folder());
    Muestra(acceso);
    RecorreEnSusTamanos(acceso, "sign-in", cortes);
    db::frmReconectar reconectar;
    Muestra(reconectar);
    RecorreEnSusTamanos(reconectar, "reconnection", cortes);

    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
    // Every lookup, every picker, the manual entry and the column chooser opened.
    EXPECT_GE(recorredor->abiertas.size(), 5 + 1 + 2u) << recorredor->abiertas.size();
}

// Open over the lists in each mode of its tab (a customer's or a supplier's items, the work orders and
// delivery notes, the order link's frame shown or not), the special application frame lays itself
// over no text: neither the lists' header rows nor any caption, field or command, at the window's
// design size and at the smallest it allows.
TEST_F(MesaDeTrabajo, ElMarcoDeAplicacionEspecialNoTapaNingunTexto)
{
    struct Modo {
        const char* donde;
        const char* vouchers;  // the side's vouchers: the account with most of them is loaded
        const char* cuentas;
        bool ordenesYRemitos;
        bool pedido;
    };
    const Modo modos[] = {
        {"customer", "V_MV_CPTE", "CLI%", false, true},
        {"supplier", "C_MV_CPTE", "PRO%", false, true},
        {"staff", "C_MV_CPTE", "PER%", false, true},
        {"work orders and delivery notes", "V_MV_CPTE", "CLI%", true, true},
        {"no order link", "V_MV_CPTE", "CLI%", false, false},
    };
    for (const Modo& m : modos) {
        if (!m.pedido) {
            consulta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'no' WHERE CLAVE = 'RelacionaCBaNP'"));
            ventana->Inicializa(false);  // the account's lock goes with the window
            ventana = nuevaVentana();
            Muestra(*ventana);
        }
        pestana(1);
        testsupport::Control<QCheckBox>(*ventana, "chkOtRM")->setChecked(m.ordenesYRemitos);
        const QString cuenta = primerValor(
            QStringLiteral(
                "SELECT CUENTA FROM %1 WHERE CUENTA LIKE '%2' GROUP BY CUENTA ORDER BY COUNT(*) DESC LIMIT 1")
                .arg(QString::fromLatin1(m.vouchers), QString::fromLatin1(m.cuentas)));
        ASSERT_FALSE(cuenta.isEmpty()) << m.donde;
        cargaCuenta(cuenta);
        testsupport::Control<QPushButton>(*ventana, "btnAplicacionEspecial")->click();
        QApplication::processEvents();
        ASSERT_TRUE(testsupport::Control<QGroupBox>(*ventana, "frameAplicacionEspecial")->isVisible()) << m.donde;
        Agrega(cortes, m.donde, TextosTapados(*ventana));
        const QSize diseno = ventana->size();
        Redimensiona(*ventana, TamanoMinimo(*ventana));
        Agrega(cortes, std::string(m.donde) + " (smallest size)", TextosTapados(*ventana));
        Redimensiona(*ventana, diseno);
        testsupport::Control<QPushButton>(*ventana, "cmdSalir")->click();
    }
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

// The workbook export of the history is a button in sight on the grid's bar at the window's design
// size, and one click writes a workbook with every row of the account's history, not one page.
TEST_F(MesaDeTrabajo, ElHistorialExportaTodasSusFilasAUnLibroConUnClic)
{
    const QString cuenta = QStringLiteral("CLI-HIST");
    auditoria(cuenta, 12);  // pages of five rows: three pages
    cargaHistorial(cuenta);
    const QToolButton* excel = historial().BotonBarra(QStringLiteral("Excel"));
    ASSERT_NE(excel, nullptr);
    ASSERT_TRUE(excel->isVisible()) << "the export hides behind the bar's overflow arrow";
    const QRect enLaVentana(excel->mapTo(ventana.get(), QPoint(0, 0)), excel->size());
    EXPECT_TRUE(ventana->rect().contains(enLaVentana));
    EXPECT_EQ(QApplication::widgetAt(excel->mapToGlobal(excel->rect().center())), excel);
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);

    QTest::mouseClick(const_cast<QToolButton*>(excel), Qt::LeftButton);
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_TRUE(abiertos.front().endsWith(QStringLiteral(".xlsx")));
    const gridtest::LectorXlsx libro(abiertos.front());
    EXPECT_EQ(libro.celda(QStringLiteral("B1")).valor, QStringLiteral("CUENTA"));
    for (int fila = 2; fila <= 13; ++fila)
        EXPECT_EQ(libro.celda(QStringLiteral("B%1").arg(fila)).valor, cuenta) << fila;
    EXPECT_FALSE(libro.contiene(QStringLiteral("B14")));
    // The grid still shows its first page.
    EXPECT_EQ(historial().MsFlexGrid->Rows(), 6);
}

}  // namespace
}  // namespace ventanas
