// Nothing drawn cut at a window's edge, on the real display at the smallest and the largest style
// font and at one so large that the workbench fills the screen's height: each window stands with its
// whole frame (its title bar included) in the screen's available area, and every control it shows,
// the workbench's status bar and each of its panels among them, lies whole inside the window.
#include "LetraDelEstilo.h"
#include "ParadasDeTab.h"
#include "Recorrido.h"
#include "workbench/VentanaFixture.h"

#include "db/frmAcceso.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/FrmLoteyPosicion.h"
#include "platform/controls/StatusBar.h"

#include <QScreen>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace ventanas {
namespace {

std::string Medidas(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

// What of the window lies outside the screen's available area, or what of its shown controls lies
// outside the window (controls a scroll area shows in part are its to cut); empty when nothing does.
std::string CortadoEnElBorde(QWidget& ventana)
{
    // The window manager frames the window in its own time.
    static_cast<void>(QTest::qWaitFor([&] { return ventana.frameGeometry() != ventana.geometry(); }, 5000));
    QApplication::processEvents();
    std::string cortes;
    const QRect disponible = ventana.screen()->availableGeometry();
    if (!disponible.contains(ventana.frameGeometry()))
        cortes += "\n  the frame lies at " + Medidas(ventana.frameGeometry()) + ", the screen's area is " +
                  Medidas(disponible);
    for (const QWidget* control : ventana.findChildren<QWidget*>()) {
        if (!control->isVisible() || control->isWindow()) continue;
        const auto* area = qobject_cast<const QAbstractScrollArea*>(control->parentWidget());
        bool enUnArea = false;
        for (const QWidget* p = control->parentWidget(); p != &ventana && !enUnArea; p = p->parentWidget())
            if (const auto* a = qobject_cast<const QAbstractScrollArea*>(p); a && a->viewport()->isAncestorOf(control))
                enUnArea = true;
        if (enUnArea || (area && area->viewport() == control)) continue;
        const QRect lugar(control->mapTo(&ventana, QPoint(0, 0)), control->size());
        if (!ventana.rect().contains(lugar))
            cortes += "\n  " + NombreDe(control) + " lies at " + Medidas(lugar) + ", the window is " +
                      Medidas(ventana.rect());
    }
    return cortes;
}

class VentanasEnteras : public wbtest::Ventana, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ventana.reset();
        QApplication::processEvents();
        ASSERT_TRUE(UsaLetraDelEstilo(programa.path(), GetParam()));
    }
    QTemporaryDir programa;
};

TEST_P(VentanasEnteras, LaMesaDeTrabajoYSuBarraDeEstadoSeVenEnteras)
{
    ventana = nuevaVentana();
    Muestra(*ventana);
    EXPECT_EQ(CortadoEnElBorde(*ventana), "");
    // The status bar along the window's bottom edge, each panel whole inside it.
    const auto& barra = *testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar");
    EXPECT_EQ(barra.mapTo(ventana.get(), QPoint(0, barra.height())).y(), ventana->height());
    for (int i = 1; i <= barra.PanelCount(); ++i) {
        const QLabel& panel = *const_cast<ctl::StatusBar&>(barra).Panels(i).label();
        EXPECT_TRUE(barra.rect().contains(panel.geometry()))
            << "panel " << i << " lies at " << Medidas(panel.geometry()) << ", the bar is " << Medidas(barra.rect());
    }
}

TEST_P(VentanasEnteras, ElIngresoYLosDialogosDeLotesSeVenEnteros)
{
    struct Caso {
        const char* nombre;
        std::function<std::unique_ptr<QWidget>()> crea;
    };
    const Caso casos[] = {
        {"sign-in", [] { return std::make_unique<db::frmAcceso>(); }},
        {"lots and serials", [] { return std::make_unique<lots::FrmCargaLotesySeries>(); }},
        {"lots and positions", [] { return std::make_unique<lots::FrmLoteyPosicion>(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::unique_ptr<QWidget> v = c.crea();
        Muestra(*v);
        EXPECT_EQ(CortadoEnElBorde(*v), "");
        v->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(LetraMenorMayorYQueLlenaLaPantalla, VentanasEnteras, ::testing::Values(8, 16, 24),
                         [](const ::testing::TestParamInfo<int>& caso) { return std::to_string(caso.param) + "pt"; });

}  // namespace
}  // namespace ventanas
