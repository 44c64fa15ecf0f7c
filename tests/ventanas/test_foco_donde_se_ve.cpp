// The focus where the clerk sees it and can act, on the real display at the smallest and the largest
// style font, in a window as large as a 1280x800 screen lets it be: a control that takes the focus,
// by a tab change, after a load or by Tab, comes into sight whole (a field from its first character,
// not only around its cursor); after a deletion on the "Consulta" tab, which empties the voucher's
// fields and grids, the focus is on the voucher's type field, where the next voucher is typed.
#include "LetraDelEstilo.h"
#include "PantallaPortatil.h"
#include "ParadasDeTab.h"
#include "Recorrido.h"
#include "Xdotool.h"
#include "workbench/VentanaFixture.h"

#include "grid/VxDbGridUDB.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/SSTab.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>

namespace ventanas {
namespace {

std::string Medidas(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

class FocoDondeSeVe : public wbtest::Ventana, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
        ASSERT_TRUE(UsaLetraDelEstilo(programa.path(), GetParam()));
        ventana = nuevaVentana();
        Muestra(*ventana);
        // The window manager frames the window in its own time.
        static_cast<void>(QTest::qWaitFor([this] { return ventana->frameGeometry() != ventana->geometry(); }, 5000));
        ASSERT_NO_FATAL_FAILURE(EnPantallaPortatil(*ventana));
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
    QScrollArea& area() const { return *qobject_cast<QScrollArea*>(ventana->centralWidget()); }
    // The area scrolled to its far corner, away from the controls at its start.
    void alejaLaVista() const
    {
        area().horizontalScrollBar()->setValue(area().horizontalScrollBar()->maximum());
        area().verticalScrollBar()->setValue(area().verticalScrollBar()->maximum());
    }
    // What keeps the focused control from lying whole in the part of the area on the screen (from its
    // left and top edges on, when it is larger than that part); empty when nothing does.
    std::string FocoFueraDeLaVista() const
    {
        QApplication::processEvents();
        const QWidget* foco = QApplication::focusWidget();
        if (foco == nullptr || !area().widget()->isAncestorOf(foco)) return "the focus is not in the window's area";
        const QWidget& vista = *area().viewport();
        const QRect visible = vista.rect();
        QRect lugar(foco->mapTo(&vista, QPoint(0, 0)), foco->size());
        lugar.setSize(lugar.size().boundedTo(visible.size()));
        if (visible.contains(lugar)) return {};
        return NombreDe(foco) + " lies at " + Medidas(lugar) + ", the area shows " + Medidas(visible);
    }

    QTemporaryDir programa;
};

TEST_P(FocoDondeSeVe, ElCampoQueTomaElFocoPorUnCambioDePestanaOTrasUnaCargaSeVeEntero)
{
    const QString cuenta = cliente();
    cargaCuenta(cuenta);
    ASSERT_GT(lista(true).Count(), 0);
    esperaActiva();
    // The account typed stands in its field with the cursor after it, as the clerk left it; the tabs
    // are changed with Ctrl+Tab and Ctrl+Shift+Tab, the view scrolled away before each change.
    campo("CUENTA")->setText(cuenta);
    campo("CUENTA")->setFocus(Qt::TabFocusReason);
    struct Caso {
        bool siguiente;
        const char* campo;
    };
    for (const Caso& c :
         {Caso{false, "TC"}, Caso{true, "CUENTA"}, Caso{true, "CUENTAhistorial"}, Caso{false, "CUENTA"}}) {
        SCOPED_TRACE(c.campo);
        alejaLaVista();
        ASSERT_TRUE(Xdotool(
            {QStringLiteral("key"), c.siguiente ? QStringLiteral("ctrl+Tab") : QStringLiteral("ctrl+shift+Tab")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == campo(c.campo); }, 3000))
            << NombreDe(QApplication::focusWidget());
        EXPECT_EQ(FocoFueraDeLaVista(), "");
    }
    // F9 with the view where a tab change may leave it: the field's first half out of sight, its cursor
    // in sight. The load's progress window takes the keyboard and hands it back to the field, which
    // comes into sight whole.
    QLineEdit& enCuenta = *campo("CUENTA");
    ASSERT_EQ(QApplication::focusWidget(), &enCuenta);
    area().horizontalScrollBar()->setValue(enCuenta.mapTo(area().widget(), QPoint(0, 0)).x() + enCuenta.width() / 2);
    pulsaEn(enCuenta, Qt::Key_F9);
    esperaActiva();
    ASSERT_GT(lista(true).Count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), &enCuenta) << NombreDe(QApplication::focusWidget());
    EXPECT_EQ(FocoFueraDeLaVista(), "") << "after the load";
}

TEST_P(FocoDondeSeVe, CadaParadaDeLaVueltaDeTabSeVeEntera)
{
    cargaCuenta(cliente());
    ASSERT_GT(lista(true).Count(), 0);
    esperaActiva();
    for (const int tab : {1, 0, 2}) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        muestraPestania(tab);
        esperaActiva();
        QTabBar& franja = *control<ctl::SSTab>("SSTab1")->tabBar();
        franja.setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), &franja);
        int paradas = 0;
        for (; paradas < 80; ++paradas) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == &franja) break;
            EXPECT_EQ(FocoFueraDeLaVista(), "") << "stop " << paradas + 1;
        }
        EXPECT_EQ(QApplication::focusWidget(), &franja) << "the walk never came back to the tab strip";
        EXPECT_GT(paradas, 2);
    }
}

// The voucher FC 0777 00001234 A is the origin of two applications and the destination of one, shown
// on the "Consulta" tab with its fields as the clerk typed them.
class FocoTrasBorrar : public FocoDondeSeVe {
protected:
    void SetUp() override
    {
        FocoDondeSeVe::SetUp();
        if (HasFatalFailure()) return;
        db::gDB().gCnn.Execute(QStringLiteral(
            "INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,SUCURSAL_ORIGEN,NUMERO_ORIGEN,"
            "LETRA_ORIGEN,IMPORTE) VALUES "
            "('CLI9001','CB','0777','00000077','X','FC','0777','00001234','A',10.5),"
            "('CLI9001','NC','0778','00000005','A','FC','0777','00001234','A',3),"
            "('CLI9001','FC','0777','00001234','A','RM','0777','00000010','R',13.5)"));
        muestraPestania(0);
        const std::pair<const char*, const char*> campos[] = {
            {"TC", "FC"}, {"Sucursal", "0777"}, {"Numero", "00001234"}, {"Letra", "A"}};
        for (const auto& [dataField, texto] : campos) campo(dataField)->setText(QString::fromLatin1(texto));
        ventana->MostrarDetalleDelComprobante(QStringLiteral("FC"), QStringLiteral("077700001234A"),
                                              QStringLiteral("0"));
    }
    ctl::FlexGrid& grilla(const char* nombre) const { return *control<ctl::FlexGrid>(nombre); }
    // "Borrar Aplicacion seleccionada" reached with Tab and pressed with Enter; Yes to its question and
    // OK to what follows. The question's text, or what was said instead.
    QString borraConElTeclado()
    {
        QPushButton& borrar = *control<QPushButton>("cmdEliminar");
        if (!LlegaConTab(borrar)) {
            ADD_FAILURE() << "Tab never reaches the delete button";
            return {};
        }
        const size_t antes = dialogos->shown().size();
        dialogos->answer(ui::vbYes);
        dialogos->answer(ui::vbOK);
        pulsaEn(borrar, Qt::Key_Return);
        return dialogos->shown().size() > antes ? dialogos->shown()[antes].prompt : QString();
    }
};

TEST_P(FocoTrasBorrar, ElFocoVaAlTipoDelComprobanteParaElSiguiente)
{
    // The second row of the right grid picked with the keys, the view scrolled away from the fields.
    ctl::FlexGrid& derecha = grilla("MSFlexGrid2");
    derecha.setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3 && derecha.Row() != 2; ++i) pulsaEn(derecha, Qt::Key_Down);
    ASSERT_EQ(derecha.Row(), 2);
    alejaLaVista();
    EXPECT_TRUE(borraConElTeclado().startsWith(QStringLiteral("¿Está seguro de eliminar la aplicación seleccionada?")));
    EXPECT_EQ(grilla("MSFlexGrid1").Rows(), 2);
    QLineEdit& tipo = *campo("TC");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &tipo; }, 3000))
        << NombreDe(QApplication::focusWidget());
    EXPECT_EQ(FocoFueraDeLaVista(), "");
    // The field lies near the area's start: the view goes back there, with the field's caption left of
    // it, not only as far as the field's own edge.
    EXPECT_EQ(area().horizontalScrollBar()->value(), 0);
    // What the clerk types next lands in the type field, struck on the X server's keyboard.
    ASSERT_TRUE(Xdotool({QStringLiteral("type"), QStringLiteral("FC")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tipo.text() == QStringLiteral("FC"); }, 3000))
        << tipo.text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(LetraMenorYMayor, FocoDondeSeVe, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& caso) { return std::to_string(caso.param) + "pt"; });
INSTANTIATE_TEST_SUITE_P(LetraMenorYMayor, FocoTrasBorrar, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& caso) { return std::to_string(caso.param) + "pt"; });

}  // namespace
}  // namespace ventanas
