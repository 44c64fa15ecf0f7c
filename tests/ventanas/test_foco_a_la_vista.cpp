// The focus stays on controls the clerk sees, on the real display at the smallest and the largest
// style font: the workbench opens with the focus on its first control, the tab strip, where F5 opens
// the voucher picker as no field had the focus yet; a cycle of Tabs on each tab, and through the
// special application frame, stops only on controls in sight, never on the area that scrolls the
// window; "Cerrar" of that frame leaves the focus on a control in sight; keys that reach that area
// never scroll the window. The windows F5 and the commands open walk the same way. Every stop shows it
// has the focus: an empty list too, and the history grid marks the column it will sort by.
#include "LetraDelEstilo.h"
#include "ParadasDeTab.h"
#include "Recorrido.h"
#include "workbench/VentanaFixture.h"

#include "accounting/FrmConciliacion.h"
#include "accounting/frmAnulPlanilla.h"
#include "articles/FrmArtAlta.h"
#include "db/frmAcceso.h"
#include "db/frmReconectar.h"
#include "grid/FrmCampos.h"
#include "grid/VxDbGridUDB.h"
#include "lookup/BusquedaCodigo.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/FrmLoteyPosicion.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "session/Lbf_CtrlDisplay.h"
#include "vouchers/FrmConsComprobantes.h"
#include "vouchers/FrmCtrlCargosReales.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace ventanas {
namespace {

class FocoEnLaMesa : public wbtest::Ventana, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
        ASSERT_TRUE(UsaLetraDelEstilo(programa.path(), GetParam()));
        ventana = nuevaVentana();
        Muestra(*ventana);
        esperaActiva();
    }
    void TearDown() override
    {
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        Ventana::TearDown();
    }

    template <class Control>
    Control* control(const char* nombre) const
    {
        return testsupport::Control<Control>(*ventana, nombre);
    }
    // A key pressed where the focus is, once the window has the keyboard.
    void pulsa(Qt::Key tecla)
    {
        esperaActiva();
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        QTest::keyClick(foco, tecla);
        QApplication::processEvents();
    }
    // The next modal window is walked with Tab on the screen, then closed; `donde` names it in the faults.
    void recorreLaModal(const std::string& donde)
    {
        dialogos->handleModal([this, donde](QDialog& d) {
            modales.push_back(d.metaObject()->className());
            Muestra(d);
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d, 5000)) << donde;
            const Vuelta vuelta = VueltaDeTab(true, 150, true);
            EXPECT_TRUE(vuelta.faltas.empty()) << donde << ":" << vuelta.faltas << "\nwalk:" << vuelta.camino();
            EXPECT_EQ(vuelta.sinMarca, "") << donde << ": stops that do not show the focus";
            EXPECT_EQ(vuelta.repetidas(), "") << donde << "\nwalk:" << vuelta.camino();
            d.hide();
            return 0;
        });
    }

    QTemporaryDir programa;
    std::vector<std::string> modales;
};

TEST_P(FocoEnLaMesa, AlAbrirElFocoEstaEnLaFranjaDePestanasYF5AbreElSelectorDeComprobantes)
{
    QWidget* foco = QApplication::focusWidget();
    EXPECT_EQ(FaltaDeParada(foco), "");
    EXPECT_EQ(foco, control<ctl::SSTab>("SSTab1")->tabBar()) << NombreDe(foco);
    recorreLaModal("the voucher picker");
    pulsa(Qt::Key_F5);
    EXPECT_EQ(modales, std::vector<std::string>{vouchers::FrmConsComprobantes::staticMetaObject.className()});
    // One Tab from the tab strip reaches the first field of the tab.
    control<ctl::SSTab>("SSTab1")->tabBar()->setFocus(Qt::TabFocusReason);
    pulsa(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), campo("TC")) << NombreDe(QApplication::focusWidget());
}

TEST_P(FocoEnLaMesa, EnCadaPestanaLaVueltaDeTabSoloParaEnControlesALaVista)
{
    // The history loaded, so that its grid and the grid's buttons are stops too.
    auditoria(QStringLiteral("CLI-FOCO"), 1);
    muestraPestania(2);
    campo("CUENTAhistorial")->setText(QStringLiteral("CLI-FOCO"));
    control<QPushButton>("CmdCargarHistorial")->click();
    muestraPestania(1);
    cargaCuenta(cliente());
    ASSERT_GT(lista(true).Count(), 0);
    QTabBar& franja = *control<ctl::SSTab>("SSTab1")->tabBar();
    for (const int tab : {0, 1, 2}) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        muestraPestania(tab);
        esperaActiva();
        franja.setFocus(Qt::TabFocusReason);
        std::vector<Vuelta> vueltas;
        for (const bool adelante : {true, false}) {
            const Vuelta& vuelta = vueltas.emplace_back(VueltaDeTab(adelante, 150, adelante));
            EXPECT_TRUE(vuelta.faltas.empty()) << vuelta.faltas << "\nwalk:" << vuelta.camino();
            EXPECT_EQ(vuelta.sinMarca, "") << "stops that do not show the focus";
            EXPECT_TRUE(vuelta.cerrada) << "the walk never came back to the tab strip:" << vuelta.camino();
            EXPECT_GT(vuelta.paradas.size(), 2u) << vuelta.camino();
            EXPECT_EQ(vuelta.repetidas(), "") << "\nwalk:" << vuelta.camino();
        }
        EXPECT_TRUE(vueltas[0].esElRevesDe(vueltas[1]))
            << "Tab:" << vueltas[0].camino() << "\nShift+Tab:" << vueltas[1].camino();
    }
}

// Tabs that do not fit (a narrow strip, large letters) bring up the strip's scroll arrows: the strip
// stays the one stop, its tabs changed with the arrow keys, and no arrow is a stop of its own.
TEST_P(FocoEnLaMesa, LaFranjaQueNoCabeSigueSiendoUnaSolaParada)
{
    auto& pestanias = *control<ctl::SSTab>("SSTab1");
    QTabBar& franja = *pestanias.tabBar();
    pestanias.setFixedWidth(franja.sizeHint().width() / 2);
    QApplication::processEvents();
    const QList<QToolButton*> flechas = franja.findChildren<QToolButton*>();
    ASSERT_FALSE(flechas.isEmpty());
    for (const QToolButton* flecha : flechas) ASSERT_TRUE(flecha->isVisible()) << NombreDe(flecha);
    muestraPestania(0);
    esperaActiva();
    franja.setFocus(Qt::TabFocusReason);
    // The page squeezed with the strip leaves some fields out of sight: only the arrows matter here.
    for (const bool adelante : {true, false}) {
        const Vuelta vuelta = VueltaDeTab(adelante);
        EXPECT_TRUE(vuelta.cerrada) << "the walk never came back to the tab strip:" << vuelta.camino();
        for (const QToolButton* flecha : flechas) EXPECT_FALSE(vuelta.pasaPor(flecha)) << vuelta.camino();
    }
    pulsa(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), campo("TC")) << NombreDe(QApplication::focusWidget());
    franja.setFocus(Qt::TabFocusReason);
    pulsa(Qt::Key_Right);
    EXPECT_EQ(pestanias.Tab(), 1);
}

TEST_P(FocoEnLaMesa, LaAplicacionEspecialSeRecorreConTabYCerrarDejaElFocoALaVista)
{
    muestraPestania(1);
    cargaCuenta(cliente());
    QPushButton& abre = *control<QPushButton>("btnAplicacionEspecial");
    abre.setFocus(Qt::TabFocusReason);
    pulsa(Qt::Key_Space);
    ASSERT_TRUE(control<QGroupBox>("frameAplicacionEspecial")->isVisible());
    const Vuelta vuelta = VueltaDeTab();
    EXPECT_TRUE(vuelta.faltas.empty()) << vuelta.faltas << "\nwalk:" << vuelta.camino();
    QPushButton& cerrar = *control<QPushButton>("cmdSalir");
    for (QWidget* w : {static_cast<QWidget*>(campo("APETC")), static_cast<QWidget*>(&cerrar)})
        EXPECT_TRUE(vuelta.pasaPor(w)) << NombreDe(w) << vuelta.camino();

    cerrar.setFocus(Qt::TabFocusReason);
    pulsa(Qt::Key_Space);
    ASSERT_FALSE(control<QGroupBox>("frameAplicacionEspecial")->isVisible());
    EXPECT_EQ(FaltaDeParada(QApplication::focusWidget()), "");
    // And the walk from there is whole again.
    const Vuelta despues = VueltaDeTab();
    EXPECT_TRUE(despues.faltas.empty()) << despues.faltas << "\nwalk:" << despues.camino();
}

TEST_P(FocoEnLaMesa, LasTeclasQueLleganAlAreaDesplazableNoMuevenLaVentana)
{
    auto* area = qobject_cast<QScrollArea*>(ventana->centralWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);
    // The view where it opens, then every key a control could leave to it.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    for (const Qt::Key tecla : {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End})
        for (int i = 0; i < 40; ++i) QTest::keyClick(area, tecla);
    QApplication::processEvents();
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

TEST_P(FocoEnLaMesa, ElCampoQueTomaElFocoAlCambiarDePestanaQuedaALaVista)
{
    // The view scrolled to its far corner, as a walk through the filters at the right leaves it.
    auto* area = qobject_cast<QScrollArea*>(ventana->centralWidget());
    ASSERT_NE(area, nullptr);
    for (const int tab : {1, 0, 2, 1}) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        muestraPestania(tab);
        QApplication::processEvents();
        EXPECT_EQ(FaltaDeParada(QApplication::focusWidget()), "");
    }
}

TEST_P(FocoEnLaMesa, LasVentanasQueAbreLaMesaSeRecorrenSinParadasOcultas)
{
    // The lookup lists, the voucher picker of a filter, the manual entry and the history's columns.
    for (const char* dataField : {"CUENTA", "TCD", "SucursalD"}) {
        recorreLaModal(std::string("F5 on ") + dataField);
        muestraPestania(1);
        campo(dataField)->setFocus(Qt::TabFocusReason);
        pulsa(Qt::Key_F5);
    }
    cargaCuenta(cliente());
    lista(true).setChecked(1, true);
    ventana->Lvw1_ItemCheck(1);
    recorreLaModal("the manual entry");
    ventana->Toolbar1_ButtonClick(QStringLiteral("CargaManual"));
    EXPECT_EQ(modales.size(), 4u);
}

// The list as the screen shows it when Tab reaches it and once the next Tab has taken the focus on.
std::pair<QImage, QImage> ConYSinFoco(QAbstractItemView& lista)
{
    if (!LlegaConTab(lista)) {
        ADD_FAILURE() << "Tab never reaches " << NombreDe(&lista);
        return {};
    }
    const QImage conFoco = EnPantalla(lista);
    QTest::keyClick(&lista, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &lista);
    return {conFoco, EnPantalla(lista)};
}

TEST_P(FocoEnLaMesa, LasListasVaciasDeAplicacionMuestranQueTienenElFoco)
{
    muestraPestania(1);
    esperaActiva();
    campo("CUENTA")->setFocus(Qt::TabFocusReason);
    for (const bool izquierda : {true, false}) {
        ctl::ListView& vacia = lista(izquierda);
        ASSERT_EQ(vacia.Count(), 0);
        const auto [conFoco, sinFoco] = ConYSinFoco(vacia);
        EXPECT_NE(conFoco, sinFoco) << NombreDe(&vacia) << " looks the same with the focus and without";
    }
}

// After a load the grid's current column is the first data column, where the dotted mark shows: a sort
// names that column, and the first arrow moves the mark.
TEST_P(FocoEnLaMesa, LaGrillaDelHistorialMarcaLaColumnaPorLaQueOrdena)
{
    auditoria(QStringLiteral("CLI-FOCO"), 7);
    muestraPestania(2);
    campo("CUENTAhistorial")->setText(QStringLiteral("CLI-FOCO"));
    control<QPushButton>("CmdCargarHistorial")->click();
    auto& grilla = *control<grid::VxDbGridUDB>("VxDbGrid1");
    ctl::FlexGrid& celdas = *grilla.MSFlexGrid1;
    ASSERT_GT(celdas.Rows(), 2);
    esperaActiva();
    const auto celda = [&celdas](int columna) {
        return EnPantalla(*celdas.viewport(), celdas.visualRect(celdas.model()->index(1, columna)));
    };
    const auto marcada = [&](int columna) {
        campo("CUENTAhistorial")->setFocus(Qt::TabFocusReason);
        const QImage sinFoco = celda(columna);
        celdas.setFocus(Qt::TabFocusReason);
        return celda(columna) != sinFoco;
    };
    EXPECT_EQ(celdas.Col(), 1);
    EXPECT_EQ(celdas.TextMatrix(0, celdas.Col()), QStringLiteral("CUENTA"));
    EXPECT_TRUE(marcada(1)) << "no mark on the current column's cell";
    EXPECT_FALSE(marcada(2));
    EXPECT_FALSE(marcada(0)) << "the row numbers carry no mark";
    // The sort buttons sort by the column the mark shows.
    grilla.ImgOrdenAsc->click();
    EXPECT_EQ(grilla.StatusBar1->Panels(1).Text(), QStringLiteral(" Orden:  Order by [CUENTA] Asc "));
    EXPECT_EQ(grilla.OrderBy(), QStringLiteral(" Order by [CUENTA] Asc "));
    EXPECT_EQ(celdas.Col(), 1);
    // The first Right arrow moves the mark on.
    celdas.setFocus(Qt::TabFocusReason);
    pulsa(Qt::Key_Right);
    EXPECT_EQ(celdas.Col(), 2);
    EXPECT_TRUE(marcada(2));
    EXPECT_FALSE(marcada(1));
    // Each page shown leaves the current cell on the header, marked on the first row: the first Down
    // moves the mark a row down.
    grilla.cmdSiguiente->click();
    celdas.setFocus(Qt::TabFocusReason);
    pulsa(Qt::Key_Down);
    EXPECT_EQ(std::pair(celdas.Row(), celdas.Col()), std::pair(2, 2));
}

// Every other window of the family, shown on its own at the smallest and the largest style font: the
// focus it opens with and its Tab walk, each stop met once and Shift+Tab walking it back.
class FocoEnLaFamilia : public wbtest::Ventana, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        // These windows open on their own: the main window is not left behind them to take the keyboard.
        ventana.reset();
        QApplication::processEvents();
        ASSERT_TRUE(UsaLetraDelEstilo(programa.path(), GetParam()));
    }
    QTemporaryDir programa;
};

TEST_P(FocoEnLaFamilia, AbrenConElFocoALaVistaYSuVueltaDeTabSoloParaEnControles)
{
    struct Caso {
        const char* nombre;
        std::function<std::unique_ptr<QWidget>()> crea;
    };
    const auto busqueda = [] {
        // Placed as a host window's designer places it: at its own size, between a field and a button.
        auto anfitrion = std::make_unique<QWidget>();
        auto* campo = new QLineEdit(anfitrion.get());
        auto* codigo = new lookup::BusquedaCodigo(anfitrion.get());
        codigo->move(0, campo->sizeHint().height() + 10);
        auto* boton = new ctl::CommandButton(QStringLiteral("Aceptar"), anfitrion.get());
        boton->move(0, codigo->geometry().bottom() + 10);
        anfitrion->resize(codigo->width() + 20, boton->geometry().bottom() + 10);
        return anfitrion;
    };
    const Caso casos[] = {
        {"article form", [] { return std::make_unique<articulos::FrmArtAlta>(); }},
        {"voucher picker", [] { return std::make_unique<vouchers::FrmConsComprobantes>(); }},
        {"real charges", [] { return std::make_unique<vouchers::FrmCtrlCargosReales>(); }},
        {"lookup list", [] { return std::make_unique<lookup::Lib_FrmCons3>(); }},
        {"lookup tree", [] { return std::make_unique<lookup::Lib_FrmCons3Tree>(); }},
        {"lots and serials", [] { return std::make_unique<lots::FrmCargaLotesySeries>(); }},
        {"lots and positions", [] { return std::make_unique<lots::FrmLoteyPosicion>(); }},
        {"column chooser", [] { return std::make_unique<grid::FrmCampos>(); }},
        {"reconciliation", [] { return std::make_unique<accounting::FrmConciliacion>(); }},
        {"sheet cancellation", [] { return std::make_unique<accounting::frmAnulPlanilla>(); }},
        {"sign-in", [] { return std::make_unique<db::frmAcceso>(); }},
        {"reconnection", [] { return std::make_unique<db::frmReconectar>(); }},
        {"progress", [] { return std::make_unique<sesion::Lbf_CtrlDisplay>(); }},
        {"code lookup in a host", busqueda},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::unique_ptr<QWidget> v = c.crea();
        Muestra(*v);
        v->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(v.get(), 5000));
        QApplication::processEvents();
        // A window that opens unasked over the clerk's typing (the reconnection) holds the focus itself.
        QWidget* alAbrir = QApplication::focusWidget();
        EXPECT_TRUE(alAbrir == v.get() || FaltaDeParada(alAbrir).empty()) << FaltaDeParada(alAbrir);
        if (alAbrir == v.get()) QTest::keyClick(alAbrir, Qt::Key_Tab);
        const Vuelta vuelta = VueltaDeTab(true, 150, true);
        EXPECT_TRUE(vuelta.faltas.empty()) << vuelta.faltas << "\nwalk:" << vuelta.camino();
        EXPECT_EQ(vuelta.sinMarca, "") << "stops that do not show the focus";
        EXPECT_FALSE(vuelta.paradas.empty());
        EXPECT_EQ(vuelta.repetidas(), "") << "\nwalk:" << vuelta.camino();
        const Vuelta atras = VueltaDeTab(false);
        EXPECT_TRUE(atras.faltas.empty()) << atras.faltas << "\nwalk:" << atras.camino();
        EXPECT_TRUE(vuelta.esElRevesDe(atras)) << "Tab:" << vuelta.camino() << "\nShift+Tab:" << atras.camino();
        v->hide();
    }
}

TEST_P(FocoEnLaFamilia, LaListaDeOfertasVaciaMuestraQueTieneElFoco)
{
    articulos::FrmArtAlta articulo;
    Muestra(articulo);
    articulo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&articulo, 5000));
    auto& ofertas = *articulo.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    ASSERT_EQ(ofertas.topLevelItemCount(), 0);
    const auto [conFoco, sinFoco] = ConYSinFoco(ofertas);
    EXPECT_NE(conFoco, sinFoco) << "the offer list looks the same with the focus and without";
}

// "Reintentar" is off but at the last attempt of each series. Off when the window shows, Tab stops on
// "Cerrar Sistema" alone, never on the window itself, which shows nothing. Turned off under the
// clerk's focus, it keeps the focus and shows it, greyed, pressed by no key; the next Tab leaves it
// for good until it is on again.
TEST_P(FocoEnLaFamilia, LaReconexionConReintentarApagadoSoloParaEnControlesQueSeVen)
{
    for (const bool bajoElFoco : {false, true}) {
        SCOPED_TRACE(bajoElFoco ? "turned off under the focus" : "off when shown");
        db::frmReconectar reconexion;
        reconexion.HabilitaReintentar(bajoElFoco);
        Muestra(reconexion);
        reconexion.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&reconexion, 5000));
        QPushButton& reintentar = *reconexion.CmdReintentar;
        if (bajoElFoco) {
            ASSERT_TRUE(LlegaConTab(reintentar));
            const QImage encendido = EnPantalla(reintentar);
            reconexion.HabilitaReintentar(false);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), &reintentar);
            const QImage conFoco = EnPantalla(reintentar);
            EXPECT_NE(conFoco, encendido) << "it does not look off";
            for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
                QTest::keyClick(&reintentar, tecla);
            EXPECT_FALSE(reconexion.Reintentar) << "a key pressed it while off";
            QTest::keyClick(&reintentar, Qt::Key_Tab);
            EXPECT_NE(EnPantalla(reintentar), conFoco) << "the focus it had does not show";
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QApplication::processEvents();
        for (const bool adelante : {true, false}) {
            const Vuelta vuelta = VueltaDeTab(adelante, 10);
            EXPECT_TRUE(vuelta.faltas.empty()) << vuelta.faltas << "\nwalk:" << vuelta.camino();
            EXPECT_EQ(vuelta.paradas, std::vector<QWidget*>{reconexion.cmdCancelar}) << vuelta.camino();
        }
        // The series' last attempt turns it on again: Tab reaches it.
        reconexion.HabilitaReintentar(true);
        EXPECT_TRUE(LlegaConTab(reintentar, 4));
        reconexion.hide();
    }
}

INSTANTIATE_TEST_SUITE_P(LetraMenorYMayor, FocoEnLaMesa, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& caso) { return std::to_string(caso.param) + "pt"; });
INSTANTIATE_TEST_SUITE_P(LetraMenorYMayor, FocoEnLaFamilia, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& caso) { return std::to_string(caso.param) + "pt"; });

}  // namespace
}  // namespace ventanas
