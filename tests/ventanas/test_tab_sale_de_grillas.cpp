// Tab and Shift+Tab leave every grid on the real display, as a clerk walks a window without the mouse:
// on the "Consulta" tab, loaded with a demo voucher's applications, Tab from either grid reaches
// "Borrar Aplicacion seleccionada" at the smallest and the largest style font, and the button comes
// into sight in the scrolled window; Shift+Tab walks back to the grid. On the history tab Tab leaves
// the paged grid for its page buttons, and in the lot dialogs for Aceptar and Cancelar, a value typed
// in the cell editor going with the acceptance.
#include "LetraDelEstilo.h"
#include "Recorrido.h"
#include "lots/DialogoFixture.h"
#include "workbench/VentanaFixture.h"

#include "grid/VxDbGridUDB.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/FrmLoteyPosicion.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/SSTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <string>

namespace ventanas {
namespace {

// What a control is, for the failure messages: its name, else its class.
std::string Nombre(const QWidget* w)
{
    if (w == nullptr) return "(nothing)";
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
        .toStdString();
}

// Tab (or Shift+Tab) pressed in whatever has the focus until `destino` has it, at most `veces` times;
// `camino` gathers the controls passed.
bool LlegaCon(bool adelante, const QWidget& destino, std::string& camino, int veces = 60)
{
    for (int i = 0; i < veces && QApplication::focusWidget() != &destino; ++i) {
        QWidget* foco = QApplication::focusWidget();
        if (foco == nullptr) break;
        camino += " > " + Nombre(foco);
        QTest::keyClick(foco, adelante ? Qt::Key_Tab : Qt::Key_Backtab, adelante ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::processEvents();
    }
    return QApplication::focusWidget() == &destino;
}

// The control lies whole inside the part of the window that shows: the viewport of every scroll
// area that holds it, and the window.
bool EnVista(const QWidget& control)
{
    const auto en = [&control](const QWidget& otro) {
        return QRect(control.mapTo(&otro, QPoint(0, 0)), control.size());
    };
    for (const QWidget* w = control.parentWidget(); w != nullptr; w = w->parentWidget())
        if (const auto* area = qobject_cast<const QScrollArea*>(w);
            area != nullptr && !area->viewport()->rect().contains(en(*area->viewport())))
            return false;
    return control.window()->rect().contains(en(*control.window()));
}

class TabEnLaMesa : public wbtest::Ventana, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ASSERT_TRUE(UsaLetraDelEstilo(programa.path(), GetParam()));
        ventana = nuevaVentana();
        Muestra(*ventana);
        static_cast<void>(QTest::qWaitFor([this] { return ventana->frameGeometry() != ventana->geometry(); }, 5000));
        esperaActiva();
    }
    template <class Control>
    Control* control(const char* nombre) const
    {
        return testsupport::Control<Control>(*ventana, nombre);
    }
    // The scroll area that shows the window's design scrolled back to its top left corner, as it opens.
    void alPrincipio() const
    {
        for (QScrollArea* area : ventana->findChildren<QScrollArea*>()) area->ensureVisible(0, 0);
        QApplication::processEvents();
    }

    QTemporaryDir programa;
};

TEST_P(TabEnLaMesa, DesdeCadaGrillaDeConsultaTabLlegaAlBotonDeBorrarYLoMuestra)
{
    // The demo's voucher with most applications, typed field by field and confirmed as the clerk does.
    const ado::Recordset rs = consulta(QStringLiteral(
        "SELECT a.TC, a.SUCURSAL, a.NUMERO, a.LETRA FROM MV_APLICACION a WHERE EXISTS (SELECT 1 FROM MV_ASIENTOS s "
        "WHERE trim(s.TC) = trim(a.TC) AND s.SUCURSAL = a.SUCURSAL AND s.NUMERO = a.NUMERO AND s.LETRA = a.LETRA) "
        "GROUP BY a.TC, a.SUCURSAL, a.NUMERO, a.LETRA ORDER BY COUNT(*) DESC LIMIT 1"));
    ASSERT_FALSE(rs.Eof());
    muestraPestania(0);
    for (int i = 0; i < 4; ++i)
        teclea(campo(std::array{"TC", "Sucursal", "Numero", "Letra"}[static_cast<std::size_t>(i)]),
               rs[i].text().trimmed());
    QApplication::processEvents();
    QWidget& borrar = *control<QAbstractButton>("cmdEliminar");
    for (const char* nombre : {"MSFlexGrid1", "MSFlexGrid2"}) {
        SCOPED_TRACE(std::to_string(GetParam()) + " points, from " + nombre);
        ctl::FlexGrid& grilla = *control<ctl::FlexGrid>(nombre);
        ASSERT_GT(grilla.Rows(), 2) << "the voucher's applications were not shown";
        alPrincipio();
        grilla.setFocus(Qt::MouseFocusReason);
        grilla.setRow(1);
        grilla.setCol(1);
        std::string camino;
        EXPECT_TRUE(LlegaCon(true, borrar, camino)) << camino;
        EXPECT_TRUE(EnVista(borrar)) << "the button stays out of sight";
        camino.clear();
        EXPECT_TRUE(LlegaCon(false, grilla, camino)) << camino;
        EXPECT_EQ(std::pair(grilla.Row(), grilla.Col()), std::pair(1, 1)) << "Tab walked the cells";
    }
}

TEST_P(TabEnLaMesa, EnElHistorialTabPasaDeLaGrillaALosBotonesDePagina)
{
    const QString cuenta = primerValor(
        QStringLiteral("SELECT CUENTA FROM MV_APLICACION_CTROL GROUP BY CUENTA ORDER BY COUNT(*) DESC LIMIT 1"));
    ASSERT_FALSE(cuenta.isEmpty());
    muestraPestania(2);
    campo("CUENTAhistorial")->setText(cuenta);
    control<QAbstractButton>("CmdCargarHistorial")->click();
    QApplication::processEvents();
    grid::VxDbGridUDB& historial = *control<grid::VxDbGridUDB>("VxDbGrid1");
    ctl::FlexGrid& grilla = *historial.MSFlexGrid1;
    ASSERT_GT(grilla.Rows(), 2);
    alPrincipio();
    grilla.setFocus(Qt::MouseFocusReason);
    std::string camino;
    EXPECT_TRUE(LlegaCon(true, *historial.cmdPrimero, camino, 1)) << camino;
    EXPECT_TRUE(EnVista(*historial.cmdPrimero)) << GetParam() << " points";
    camino.clear();
    EXPECT_TRUE(LlegaCon(false, grilla, camino, 1)) << camino;
}

INSTANTIATE_TEST_SUITE_P(LetraMenorYMayor, TabEnLaMesa, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& caso) { return std::to_string(caso.param) + "pt"; });

class TabEnLosDialogos : public lotstest::ConDialogo {
protected:
    void SetUp() override
    {
        ConDialogo::SetUp();
        articulo(QStringLiteral("LOTE"), QStringLiteral("UN"), false, true);
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L1"), QString(), QStringLiteral("5"));
        articulo(QStringLiteral("POS"), QStringLiteral("UN"));
        ejecuta(QStringLiteral("INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, ORDENINGRESO) VALUES "
                               "('   1', 'A1', 1)"));
        ejecuta(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDARTICULO, IDPOSICION, NROLOTE, "
                               "IDUNIDADBASE, SALDO) VALUES ('   1', 'POS', 'A1', 'L1', 'UN', 5)"));
    }

    // From the grid Tab reaches Aceptar and then Cancelar, and Shift+Tab walks back; a quantity typed
    // in the cell's editor and left with Tab goes with the acceptance (Yes to raising the requested 3).
    void recorre(lots::DialogoGrilla& d, int columnaCantidad)
    {
        Muestra(d);
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 5000));
        // The activation gave the grid the focus, and the grid then moves its current cell off the
        // headers by a call of its own that is still queued: it runs before the test picks a cell.
        QApplication::processEvents();
        vaA(d, 1, columnaCantidad);
        d.MSFlexGrid1->setFocus(Qt::MouseFocusReason);
        std::string camino;
        EXPECT_TRUE(LlegaCon(true, *d.CmdAceptar, camino, 1)) << camino;
        EXPECT_TRUE(LlegaCon(true, *d.cmdCancelar, camino, 1)) << camino;
        EXPECT_TRUE(LlegaCon(false, *d.CmdAceptar, camino, 1)) << camino;
        EXPECT_TRUE(LlegaCon(false, *d.MSFlexGrid1, camino, 1)) << camino;
        EXPECT_EQ(std::pair(d.MSFlexGrid1->Row(), d.MSFlexGrid1->Col()), std::pair(1, columnaCantidad));

        QTest::keyClick(d.MSFlexGrid1, '4');
        ASSERT_TRUE(d.TxtEdit->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), d.TxtEdit);
        EXPECT_TRUE(LlegaCon(true, *d.CmdAceptar, camino, 1)) << camino;
        dialogos->answer(ui::vbYes);
        QTest::keyClick(d.CmdAceptar, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_FALSE(d.isVisible()) << "the acceptance did not end";
    }
};

TEST_F(TabEnLosDialogos, TabPasaDeLaGrillaAAceptarYCancelarSinPerderLoTecleado)
{
    {
        SCOPED_TRACE("lots out");
        lots::FrmCargaLotesySeries d;
        d.Cantidad = 3;
        d.Articulo = QStringLiteral("LOTE");
        d.EsLote = true;
        d.EsConsultaDeSerieLote = true;
        d.Deposito = QStringLiteral("   1");
        d.MostrarForm = true;
        d.CargaDatos();
        recorre(d, 3);
        EXPECT_EQ(d.Series.section(u'|', 1, 1), QStringLiteral("4"));
    }
    {
        SCOPED_TRACE("positions");
        lots::FrmLoteyPosicion d;
        d.Cantidad1 = 3;
        d.EsPosicion = true;
        d.IUNIDAD = QStringLiteral("UN");
        d.Articulo = QStringLiteral("POS");
        d.Deposito = QStringLiteral("1");
        d.CargaDatos();
        recorre(d, 4);
        EXPECT_EQ(d.Posiciones, QStringLiteral("|A1*4|"));
    }
}

}  // namespace
}  // namespace ventanas
