// The figures the clerk reads, on the real display at the smallest and the largest style font: the
// history's page-size box shows a size of four digits whole, picked from its list or typed on the
// keyboard; the check lists show every voucher type ("NCC", "NDC", "FCC") and account whole; in a
// window as large as a 1280x800 screen lets it be, the focus on either list brings its amounts, its
// total and the difference into sight, and the keys that walk the history's cells bring each cell
// there; the history's sort pictures, and the mark Tab's focus draws on them, grow with the font, the
// two arrows one over the other and clear of their neighbours.
#include "LetraDelEstilo.h"
#include "PantallaPortatil.h"
#include "Recorrido.h"
#include "Xdotool.h"
#include "workbench/VentanaFixture.h"

#include "grid/VxDbGridUDB.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

namespace ventanas {
namespace {

// What is wrong with how an editable box shows its text, the cursor after it included; empty when it
// shows it whole. The box is painted as it is and once more widened: up to the end of the text both
// paintings must be the same (nothing scrolled out of sight on the left), and the text must end
// before the box's arrow.
std::string CajaEditableCortada(QComboBox& caja)
{
    const auto sitio = [&caja](QStyle::SubControl parte) {
        QStyleOptionComboBox opcion;
        opcion.initFrom(&caja);
        opcion.editable = true;
        opcion.frame = caja.hasFrame();
        opcion.subControls = QStyle::SC_All;
        return caja.style()->subControlRect(QStyle::CC_ComboBox, &opcion, parte, &caja);
    };
    const QSize tamano = caja.size();
    const QFontMetrics medidas(caja.font());
    const QRect flecha = sitio(QStyle::SC_ComboBoxArrow);
    const QImage enSuLugar = caja.grab().toImage();
    caja.resize(tamano.width() + medidas.horizontalAdvance(caja.currentText()) + 400, tamano.height());
    const QImage libre = caja.grab().toImage().copy(0, 0, sitio(QStyle::SC_ComboBoxEditField).right(), tamano.height());
    caja.resize(tamano);
    const std::optional<int> fin =
        listas::FinDelTexto(libre, 4 * medidas.horizontalAdvance(u' '), medidas.horizontalAdvance(caja.currentText()));
    if (!fin) return "shows nothing";
    if (*fin >= flecha.left())
        return "reaches the arrow (" + std::to_string(*fin + 1) + " > " + std::to_string(flecha.left()) + ")";
    if (!listas::MismasColumnas(enSuLugar, libre, *fin)) return "shows it cut";
    return {};
}

// The pixels that change when the control takes the focus by a Tab from the stop before it: the
// focus mark's bounds.
QRect MarcaDelFoco(QWidget& control)
{
    QWidget* antes = control.previousInFocusChain();
    while (antes != &control && !(antes->isVisible() && antes->isEnabled() && (antes->focusPolicy() & Qt::TabFocus)))
        antes = antes->previousInFocusChain();
    antes->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage sinFoco = control.grab().toImage();
    QTest::keyClick(antes, Qt::Key_Tab);
    QApplication::processEvents();
    if (QApplication::focusWidget() != &control) return {};
    const QImage conFoco = control.grab().toImage();
    QRect marca;
    for (int y = 0; y < conFoco.height(); ++y)
        for (int x = 0; x < conFoco.width(); ++x)
            if (conFoco.pixel(x, y) != sinFoco.pixel(x, y)) marca |= QRect(x, y, 1, 1);
    return marca;
}

std::string MedidasDe(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

class CifrasEnteras : public wbtest::Ventana, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is missing: run scripts/setup.sh";
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
        ASSERT_TRUE(UsaLetraDelEstilo(programa.path(), GetParam()));
        creaCuentasDeAsientos();
        // A supplier's open items: a credit note on the left list, an invoice and a debit note on the
        // right one, with amounts of nine digits.
        const std::pair<const char*, const char*> comprobantes[] = {
            {"NCC", "98765432.10"}, {"FCC", "123456789.12"}, {"NDC", "1234567.89"}};
        int numero = 0;
        for (const auto& [tc, importe] : comprobantes) {
            ++numero;
            consulta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) "
                                    "VALUES ('%1', '0901', '%2', 'A', 'PRO9001', '2024-05-0%3', %4)")
                         .arg(QLatin1String(tc))
                         .arg(numero, 8, 10, QLatin1Char('0'))
                         .arg(numero)
                         .arg(QLatin1String(importe)));
        }
        auditoria(QStringLiteral("PRO9001"), 12);
        ventana = nuevaVentana();
        Muestra(*ventana);
        // The window manager frames the window in its own time.
        static_cast<void>(QTest::qWaitFor([this] { return ventana->frameGeometry() != ventana->geometry(); }, 5000));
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
    grid::VxDbGridUDB& historial()
    {
        muestraPestania(2);
        campo("CUENTAhistorial")->setText(QStringLiteral("PRO9001"));
        control<QPushButton>("CmdCargarHistorial")->click();
        QApplication::processEvents();
        grid::VxDbGridUDB& grilla = *control<grid::VxDbGridUDB>("VxDbGrid1");
        EXPECT_EQ(grilla.UltimaPagina(), 3) << "the history was not loaded";
        return grilla;
    }
    void enPantallaPortatil() { EnPantallaPortatil(*ventana); }

    QTemporaryDir programa;
};

TEST_P(CifrasEnteras, LaCajaDeRegistrosMuestraEnteroElTamanioElegidoYElTecleado)
{
    QComboBox& caja = *historial().CboRegistros;
    caja.setCurrentIndex(caja.findText(QStringLiteral("2000")));
    ASSERT_EQ(caja.currentText(), QStringLiteral("2000"));
    EXPECT_EQ(CajaEditableCortada(caja), "") << "\"2000\" picked from the list";

    // Tab selects the box's text, which the typed size replaces.
    esperaActiva();
    caja.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &caja);
    ASSERT_TRUE(
        Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("1000")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return caja.currentText() == QStringLiteral("1000"); }, 3000))
        << caja.currentText().toStdString();
    EXPECT_EQ(CajaEditableCortada(caja), "") << "\"1000\" typed";
}

TEST_P(CifrasEnteras, LasListasMuestranEnterosSusCodigosYConElFocoSusImportesYSuTotalSeVenEnUnaPantallaPortatil)
{
    cargaCuenta(QStringLiteral("PRO9001"));
    ctl::ListView& izquierda = lista(true);
    ctl::ListView& derecha = lista(false);
    ASSERT_EQ(izquierda.Count(), 1);
    ASSERT_EQ(derecha.Count(), 2);
    EXPECT_EQ((QStringList{izquierda.SubItem(1, 2), derecha.SubItem(1, 2), derecha.SubItem(2, 2)}),
              (QStringList{"NCC", "FCC", "NDC"}));

    // Every code, number and amount of both lists whole, as measured and as drawn.
    Cortes cortes;
    std::vector<celdas::Desborde> desbordes;
    for (const ctl::ListView* vista : {&izquierda, &derecha}) {
        celdas::RevisaColumnas(*ventana, *vista, cortes, desbordes);
        celdas::RevisaDibujo(*ventana, *vista, cortes);
    }
    EXPECT_TRUE(cortes.empty()) << GetParam() << " points:" << Lista(cortes);

    // Tab on a list brings into sight its amounts and, under them, its total.
    enPantallaPortatil();
    const QScrollArea& area = *qobject_cast<QScrollArea*>(ventana->centralWidget());
    const QRect vista(area.viewport()->mapTo(ventana.get(), QPoint(0, 0)), area.viewport()->size());
    const auto enLaVentana = [&](const QWidget& w, const QRect& parte) {
        return QRect(w.mapTo(ventana.get(), parte.topLeft()), parte.size());
    };
    struct Lado {
        ctl::ListView* lista;
        const char* caption;
        const char* total;
    };
    for (const Lado& lado : {Lado{&izquierda, "lblIZQ", "lblIZQImp"}, Lado{&derecha, "lblDer", "lblDerImp"}}) {
        SCOPED_TRACE(lado.total);
        lado.lista->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), lado.lista);
        const QHeaderView& encabezado = *lado.lista->header();
        constexpr int kImporte = 4;
        const QRect columna =
            enLaVentana(*encabezado.viewport(),
                        QRect(encabezado.sectionViewportPosition(kImporte), 0, encabezado.sectionSize(kImporte),
                              encabezado.height() + lado.lista->viewport()->height()));
        EXPECT_TRUE(vista.contains(columna))
            << "the Importe column lies at " << MedidasDe(columna) << ", the window shows " << MedidasDe(vista);
        for (const char* nombre : {lado.caption, lado.total, "lblDif", "lblDifImp"}) {
            const QLabel& etiqueta = *control<QLabel>(nombre);
            const QRect lugar = enLaVentana(etiqueta, etiqueta.rect());
            EXPECT_TRUE(vista.contains(lugar))
                << nombre << " lies at " << MedidasDe(lugar) << ", the window shows " << MedidasDe(vista);
        }
    }
}

TEST_P(CifrasEnteras, LaCeldaDelHistorialALaQueLleganLasTeclasSeVeEnUnaPantallaPortatil)
{
    ctl::FlexGrid& grilla = *historial().MSFlexGrid1;
    enPantallaPortatil();
    const QScrollArea& area = *qobject_cast<QScrollArea*>(ventana->centralWidget());
    const QRect vista(area.viewport()->mapTo(ventana.get(), QPoint(0, 0)), area.viewport()->size());
    esperaActiva();
    grilla.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &grilla);
    // The row's last column (the kind of action, after the moment), then back to its first one.
    for (const Qt::Key tecla : {Qt::Key_End, Qt::Key_Home}) {
        SCOPED_TRACE(tecla == Qt::Key_End ? "End" : "Home");
        QTest::keyClick(QApplication::focusWidget(), tecla);
        QApplication::processEvents();
        const QRect celda = grilla.visualRect(grilla.currentIndex());
        ASSERT_TRUE(celda.isValid());
        const QRect lugar(grilla.viewport()->mapTo(ventana.get(), celda.topLeft()), celda.size());
        EXPECT_TRUE(vista.contains(lugar)) << "column " << grilla.currentIndex().column() << " lies at "
                                           << MedidasDe(lugar) << ", the window shows " << MedidasDe(vista);
    }
}

TEST_P(CifrasEnteras, LosBotonesDeOrdenYSuMarcaDeFocoCrecenConLaLetra)
{
    grid::VxDbGridUDB& grilla = historial();
    esperaActiva();
    for (QToolButton* boton : {grilla.ImgOrdenAsc, grilla.ImgOrdenDesc, grilla.ImgOrdenN}) {
        SCOPED_TRACE(boton->toolTip().toStdString());
        ASSERT_TRUE(boton->isVisibleTo(&grilla));
        // A line of the font's text is what a picture beside the captions is measured by.
        const int linea = boton->fontMetrics().height();
        EXPECT_GE(boton->height(), linea) << MedidasDe(boton->geometry());
        EXPECT_GE(boton->width(), linea) << MedidasDe(boton->geometry());
        const QRect marca = MarcaDelFoco(*boton);
        ASSERT_EQ(QApplication::focusWidget(), boton);
        const int mitad = (linea + 1) / 2;
        EXPECT_GE(marca.height(), mitad) << "the focus mark is " << MedidasDe(marca);
        EXPECT_GE(marca.width(), mitad) << "the focus mark is " << MedidasDe(marca);
    }
    // The arrows one over the other, and none of the sort bar's controls over another.
    const std::vector<const QWidget*> barra = {grilla.Toolbar2, grilla.ImgOrdenAsc, grilla.ImgOrdenDesc,
                                               grilla.ImgOrdenN, grilla.cmdColumnas};
    EXPECT_LE(grilla.ImgOrdenAsc->geometry().bottom(), grilla.ImgOrdenDesc->geometry().top());
    for (size_t i = 0; i < barra.size(); ++i)
        for (size_t j = i + 1; j < barra.size(); ++j) {
            if (!barra[i]->isVisibleTo(&grilla) || !barra[j]->isVisibleTo(&grilla)) continue;
            EXPECT_FALSE(barra[i]->geometry().intersects(barra[j]->geometry()))
                << MedidasDe(barra[i]->geometry()) << " and " << MedidasDe(barra[j]->geometry());
        }
}

INSTANTIATE_TEST_SUITE_P(LetraMenorYMayor, CifrasEnteras, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& caso) { return std::to_string(caso.param) + "pt"; });

}  // namespace
}  // namespace ventanas
