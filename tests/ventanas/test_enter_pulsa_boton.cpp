// Enter and the keypad's Enter press the workbench's command button that has the focus, on the real
// display and the demo's data, as the user's keys reach it: the history loads after Enter has carried
// the focus from the account to "Cargar Historial", "Cargar" shows a voucher's applications, "Borrar
// Aplicacion seleccionada" deletes one, "Marca/desmarca" marks and unmarks a list and "Grabar
// Ped->Cobranza" ties a collection to an order. Enter in a field still only confirms it and moves on.
// The history grid's buttons, reached with Tab from the grid, are pressed by Enter too: the next page
// shows, the workbook is written. And no window of the family keeps a button Tab reaches that Enter
// would not press.
#include "Recorrido.h"
#include "workbench/VentanaFixture.h"

#include "accounting/FrmConciliacion.h"
#include "accounting/frmAnulPlanilla.h"
#include "articles/FrmArtAlta.h"
#include "db/frmAcceso.h"
#include "db/frmReconectar.h"
#include "grid/FrmCampos.h"
#include "grid/LectorXlsx.h"
#include "grid/ModExportarExcel.h"
#include "grid/VxDbGridUDB.h"
#include "lookup/BusquedaCodigo.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/FrmLoteyPosicion.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ToolButton.h"
#include "platform/maker/Equipo.h"
#include "session/Lbf_CtrlDisplay.h"
#include "ui/FrmMenus.h"
#include "ui/UtilKor.h"
#include "vouchers/FrmConsComprobantes.h"
#include "vouchers/FrmCtrlCargosReales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <memory>
#include <ostream>
#include <vector>

namespace ventanas {
namespace {

struct TeclaEnter {
    const char* nombre;
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
};
void PrintTo(const TeclaEnter& tecla, std::ostream* salida) { *salida << tecla.nombre; }

class EnterPulsaBoton : public wbtest::Ventana, public ::testing::WithParamInterface<TeclaEnter> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
        grid::FijaCarpetaExportacion(exportados.path());
        zz::Equipo::FijaLanzador({[this](const QUrl& url) {
                                      abiertos << url.toLocalFile();
                                      return true;
                                  },
                                  [](const QString&, const QStringList&, const QString&) { return true; }});
        Muestra(*ventana);
    }
    void TearDown() override
    {
        zz::Equipo::RestableceLanzador();
        grid::FijaCarpetaExportacion(QString());
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        Ventana::TearDown();
    }

    QPushButton* boton(const char* nombre) const { return testsupport::Control<QPushButton>(*ventana, nombre); }
    ctl::FlexGrid& grilla(const char* nombre) const { return *testsupport::Control<ctl::FlexGrid>(*ventana, nombre); }
    // The focus given to a control as a click or Tab gives it, once the window has the keyboard.
    void enfoca(QWidget* control)
    {
        esperaActiva();
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
    }
    // The case's Enter, pressed where the focus is.
    void enter()
    {
        esperaActiva();
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, GetParam().tecla, GetParam().modificadores);
        QApplication::processEvents();
    }
    // Tab pressed where the focus is until it reaches the control; false when a whole round of the
    // window's stops passes without reaching it.
    bool tabHasta(const QWidget* control)
    {
        esperaActiva();
        for (int i = 0; i < 200 && QApplication::focusWidget() != control; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        return QApplication::focusWidget() == control;
    }
    // The rows the grid shows beyond its header and its empty last row.
    int filasConDatos(const char* nombre) const
    {
        const ctl::FlexGrid& g = grilla(nombre);
        int filas = 0;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.TextMatrix(r, 1).trimmed().isEmpty()) ++filas;
        return filas;
    }

    QTemporaryDir exportados;
    QStringList abiertos;  // the workbooks handed to the desktop to open
};

const TeclaEnter kTeclasEnter[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
};

INSTANTIATE_TEST_SUITE_P(Teclas, EnterPulsaBoton, ::testing::ValuesIn(kTeclasEnter),
                         [](const ::testing::TestParamInfo<TeclaEnter>& caso) {
                             return std::string(caso.param.nombre);
                         });

TEST_P(EnterPulsaBoton, LaCuentaAvanzaAlBotonYEseEnterCargaElHistorial)
{
    const QString codigo = QStringLiteral("CLI-ENTER");
    auditoria(codigo, 3);
    muestraPestania(2);
    const ctl::FlexGrid& historial = *testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->MsFlexGrid;
    const int antes = historial.Rows();

    QLineEdit* campoCuenta = campo("CUENTAhistorial");
    enfoca(campoCuenta);
    QTest::keyClicks(campoCuenta, codigo);
    enter();
    // Enter in the field confirmed it and moved on; it pressed nothing.
    EXPECT_EQ(QApplication::focusWidget(), boton("CmdCargarHistorial"));
    EXPECT_EQ(historial.Rows(), antes);

    enter();
    ASSERT_EQ(historial.Rows(), 4);  // the heading and the account's three rows
    for (int r = 1; r <= 3; ++r) {
        QStringList fila;
        for (int c = 0; c < historial.Cols(); ++c) fila << historial.TextMatrix(r, c);
        EXPECT_TRUE(fila.contains(codigo)) << fila.join(u'|').toStdString();
    }
}

// The history grid's picture and bar buttons: from the grid, Tab reaches the next-page button and
// Enter shows the second page; further on, Enter on "X" writes the workbook of every row.
TEST_P(EnterPulsaBoton, LosBotonesDeLaGrillaDelHistorialSePulsanConEnter)
{
    const QString codigo = QStringLiteral("CLI-PAGINAS");
    auditoria(codigo, 12);  // pages of five rows: three pages
    muestraPestania(2);
    auto& historial = *testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1");
    campo("CUENTAhistorial")->setText(codigo);
    boton("CmdCargarHistorial")->click();
    QApplication::processEvents();
    ASSERT_EQ(historial.UltimaPagina(), 3);
    ASSERT_EQ(historial.PaginaActual(), 1);

    enfoca(historial.MsFlexGrid);
    ASSERT_TRUE(tabHasta(historial.cmdSiguiente)) << "Tab from the grid never reached the next-page button";
    enter();
    EXPECT_EQ(historial.PaginaActual(), 2);
    EXPECT_EQ(historial.MsFlexGrid->TextMatrix(1, 0), QStringLiteral("6"));  // the second page's first row

    const QToolButton* excel = historial.BotonBarra(QStringLiteral("Excel"));
    ASSERT_TRUE(tabHasta(excel)) << "Tab never reached the workbook export";
    enter();
    ASSERT_EQ(abiertos.size(), 1);
    const gridtest::LectorXlsx libro(abiertos.front());
    for (int fila = 2; fila <= 13; ++fila)
        EXPECT_EQ(libro.celda(QStringLiteral("B%1").arg(fila)).valor, codigo) << fila;
    EXPECT_FALSE(libro.contiene(QStringLiteral("B14")));
}

TEST_P(EnterPulsaBoton, CargarMuestraLasAplicacionesYBorrarEliminaLaSeleccionada)
{
    // A sales voucher of the kinds the letter check finds in the sales table, origin of an application.
    ASSERT_TRUE(consultaUnComprobanteAplicado()) << "the demo has no delivery note, order or quote applied";
    ASSERT_EQ(filasConDatos("MSFlexGrid1"), 0);

    enfoca(boton("CmdCargarConsulta"));
    enter();
    ASSERT_GE(filasConDatos("MSFlexGrid1"), 1) << "Cargar showed no application of the voucher";

    // The first application selected with the mouse, then deleted from its focused button.
    ctl::FlexGrid& aplicaciones = grilla("MSFlexGrid1");
    QTest::mouseClick(aplicaciones.viewport(), Qt::LeftButton, {},
                      aplicaciones.visualRect(aplicaciones.model()->index(1, 1)).center());
    const long filas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION"));
    const long bajas = cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE TIPO_ACCION = 'B'"));
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbOK);
    enfoca(boton("cmdEliminar"));
    enter();
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_TRUE(dialogos->shown().front().prompt.startsWith(QStringLiteral("¿Está seguro de eliminar")));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION")), filas - 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL WHERE TIPO_ACCION = 'B'")), bajas + 1);
}

TEST_P(EnterPulsaBoton, MarcaDesmarcaMarcaYDesmarcaSuLista)
{
    // A customer with open items on both sides.
    cargaCuenta(clienteEnAmbasListas());
    const auto marcados = [](const ctl::ListView& l) {
        int n = 0;
        for (int i = 1; i <= l.Count(); ++i) n += l.Checked(i) ? 1 : 0;
        return n;
    };
    for (const bool izquierda : {true, false}) {
        const ctl::ListView& l = lista(izquierda);
        ASSERT_GT(l.Count(), 0) << izquierda;
        ASSERT_EQ(marcados(l), 0) << izquierda;
        enfoca(boton(izquierda ? "CmdMarcaIzq" : "CmdMarcaDer"));
        enter();
        EXPECT_EQ(marcados(l), l.Count()) << izquierda;
        EXPECT_NE(testsupport::Control<QLabel>(*ventana, izquierda ? "lblIZQImp" : "lblDerImp")->text(),
                  QStringLiteral("0.00"))
            << izquierda;
        enter();
        EXPECT_EQ(marcados(l), 0) << izquierda;
    }
}

TEST_P(EnterPulsaBoton, GrabarPedCobranzaVinculaLaCobranzaAlPedido)
{
    const ado::Recordset cobro = consulta(QStringLiteral(
        "SELECT c.Sucursal, c.Numero, c.Letra, p.Sucursal, p.Numero, p.Letra, c.Cuenta FROM V_MV_CPTE c JOIN "
        "V_MV_CPTE p ON p.Cuenta = c.Cuenta AND p.TC = 'NP' WHERE c.TC = 'CB' AND IFNULL(c.PRVENTA, '') = '' "
        "ORDER BY c.Cuenta, c.Numero, p.Numero LIMIT 1"));
    ASSERT_FALSE(cobro.Eof()) << "the demo has no collection to tie to an order of its customer";
    muestraPestania(1);
    ASSERT_TRUE(testsupport::Control<QGroupBox>(*ventana, "FrmPedido")->isVisible());
    testsupport::Control<QComboBox>(*ventana, "CmbTc")->setCurrentIndex(0);
    const std::pair<const char*, int> vinculo[] = {{"CBSUCURSAL", 0}, {"CBNUMERO", 1}, {"CBLETRA", 2},
                                                   {"NPSUCURSAL", 3}, {"NPNUMERO", 4}, {"NPLETRA", 5}};
    for (const auto& [dataField, columna] : vinculo) campo(dataField)->setText(cobro[columna].text());
    dialogos->answer(ui::vbOK);
    enfoca(boton("CmdCBNP"));
    enter();
    ASSERT_FALSE(dialogos->shown().empty()) << "the command did not run";
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Finalizado"));
    EXPECT_EQ(primerValor(QStringLiteral("SELECT PRVENTA FROM V_MV_CPTE WHERE TC = 'CB' AND Sucursal = '%1' AND "
                                         "Numero = '%2' AND Letra = '%3' AND Cuenta = '%4'")
                              .arg(cobro[0].text(), cobro[1].text(), cobro[2].text(), cobro[6].text())),
              cobro[3].text() + cobro[4].text() + cobro[5].text());
}

// Every window the family offers, as built: each button in sight that its Tab reaches is one that
// Enter presses, the command button or the tool button. Check boxes, option buttons and the
// calendar's day buttons (option buttons too, with a meaning of their own for Enter) are no such
// buttons.
class VentanasDeLaFamilia : public wbtest::Ventana {};

TEST_F(VentanasDeLaFamilia, EnterPulsaCadaBotonQueAlcanzaTab)
{
    std::vector<std::unique_ptr<QWidget>> otras;
    otras.push_back(std::make_unique<articulos::FrmArtAlta>());
    otras.push_back(std::make_unique<vouchers::FrmConsComprobantes>());
    otras.push_back(std::make_unique<vouchers::FrmCtrlCargosReales>());
    otras.push_back(std::make_unique<lookup::Lib_FrmCons3>());
    otras.push_back(std::make_unique<lookup::Lib_FrmCons3Tree>());
    otras.push_back(std::make_unique<lookup::BusquedaCodigo>());
    otras.push_back(std::make_unique<lots::FrmCargaLotesySeries>());
    otras.push_back(std::make_unique<lots::FrmLoteyPosicion>());
    otras.push_back(std::make_unique<grid::FrmCampos>());
    otras.push_back(std::make_unique<accounting::FrmConciliacion>());
    otras.push_back(std::make_unique<accounting::frmAnulPlanilla>());
    otras.push_back(std::make_unique<db::frmAcceso>());
    otras.push_back(std::make_unique<db::frmReconectar>());
    otras.push_back(std::make_unique<sesion::Lbf_CtrlDisplay>());
    otras.push_back(std::make_unique<ui::FrmMenus>());
    otras.push_back(std::make_unique<ui::UtilKor>());
    std::vector<const QWidget*> ventanas = {ventana.get()};
    for (const auto& v : otras) ventanas.push_back(v.get());

    QStringList sordos;
    int botones = 0;
    for (const QWidget* v : ventanas) {
        for (QAbstractButton* b : v->findChildren<QAbstractButton*>()) {
            const bool opcion = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || b->isCheckable();
            if (opcion || (b->focusPolicy() & Qt::TabFocus) == 0 || !b->isVisibleTo(v)) continue;
            ++botones;
            if (qobject_cast<ctl::CommandButton*>(b) == nullptr && qobject_cast<ctl::ToolButton*>(b) == nullptr)
                sordos << QString::fromLatin1(v->metaObject()->className()) + u'.' + b->objectName() + u' ' +
                              b->text() + u' ' + b->toolTip();
        }
    }
    EXPECT_GT(botones, 0);
    EXPECT_TRUE(sordos.isEmpty()) << sordos.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
}  // namespace ventanas
