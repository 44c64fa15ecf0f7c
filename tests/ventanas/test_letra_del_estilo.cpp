// The workbench on the real display in every font size the style settings may give it (kv512rz.ini
// beside the program), with amounts of seven and nine digits: every amount shows whole in both lists,
// in the "Consulta" grids and in the totals; the applied amount's column stays hidden; the lists end
// above the totals, their scroll bars in sight; the window opens inside the screen's available area
// and reaches the rest of its design with scroll bars; no caption, header, cell or chosen business
// unit is cut, and the status bar shows the server whole where it has room for it. On the history tab
// the paged grid's own bars (search, pages, order) show each caption, box and button whole and in
// sight above and below the grid, which keeps its page's rows in view.
#include "LetraDelEstilo.h"
#include "Recorrido.h"
#include "workbench/VentanaFixture.h"

#include "grid/VxDbGridUDB.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/maker/SharedObjects.h"
#include "workbench/Twips.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <limits>

namespace ventanas {
namespace {

// The amounts the company's customer holds: a million and a hundred million, each on both sides.
const char* const kImportes[] = {"1234567.89", "123456789.12"};

class LetraDelEstilo : public wbtest::Ventana, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ASSERT_TRUE(UsaLetraDelEstilo(programa.path(), GetParam()));
        creaCuentasDeAsientos();
        int numero = 0;
        for (const char* tc : {"FC", "NC"})
            for (const char* importe : kImportes) {
                ++numero;
                consulta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, Sucursal, Numero, Letra, Cuenta, Fecha, Importe) "
                                        "VALUES ('%1', '0901', '%2', 'A', 'CLI9001', '2024-05-0%3', %4)")
                             .arg(QLatin1String(tc))
                             .arg(numero, 8, 10, QLatin1Char('0'))
                             .arg(numero)
                             .arg(QLatin1String(importe)));
            }
        // An invoice of another branch applied to two credit notes: the "Consulta" grids hold both amounts.
        for (const auto& [numeroNota, importe] : {std::pair{"00000003", kImportes[0]}, {"00000004", kImportes[1]}})
            consulta(QStringLiteral("INSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
                                    "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES ('CLI9001','NC','0902',"
                                    "'%1','A','FC','0902','00000001','A',%2)")
                         .arg(QLatin1String(numeroNota), QLatin1String(importe)));
        // Three pages of the account's history.
        for (int i = 1; i <= 12; ++i)
            consulta(
                QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, "
                               "IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, FECHAHORA, TIPO_ACCION) VALUES ('CLI9001', "
                               "'FC', '0901%1A', 'NC', '0901%1A', %2, 'ANA|ana|PC1', '2024-05-01T10:%3:00', 'A')")
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(QLatin1String(kImportes[i % 2]))
                    .arg(i, 2, 10, QLatin1Char('0')));
        ventana = nuevaVentana();
        Muestra(*ventana);
        // The window manager frames the window in its own time.
        static_cast<void>(QTest::qWaitFor([this] { return ventana->frameGeometry() != ventana->geometry(); }, 5000));
    }

    void pestana(int tab) const
    {
        testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setTab(tab);
        QApplication::processEvents();
    }
    template <class Control>
    Control* control(const char* nombre) const
    {
        return testsupport::Control<Control>(*ventana, nombre);
    }
    void agrega(const std::string& donde, const Cortes& nuevos) { Agrega(cortes, donde, nuevos); }

    // Each amount box of the totals shows its text whole, and none lies over another or its caption.
    void revisaTotales()
    {
        const std::vector<const QLabel*> totales = {control<QLabel>("lblIZQ"), control<QLabel>("lblIZQImp"),
                                                    control<QLabel>("lblDif"), control<QLabel>("lblDifImp"),
                                                    control<QLabel>("lblDer"), control<QLabel>("lblDerImp")};
        for (size_t i = 0; i < totales.size(); ++i) {
            const QLabel& total = *totales[i];
            const int necesita =
                static_cast<int>(std::ceil(QFontMetricsF(total.font()).horizontalAdvance(total.text()))) +
                2 * total.frameWidth() + 2 * total.margin();
            if (necesita > total.width())
                cortes.push_back("total \"" + total.text().toStdString() + "\" (" + std::to_string(necesita) + " > " +
                                 std::to_string(total.width()) + ")");
            if (i + 1 < totales.size() && total.geometry().right() >= totales[i + 1]->geometry().left())
                cortes.push_back("total \"" + total.text().toStdString() + "\" runs into \"" +
                                 totales[i + 1]->text().toStdString() + "\"");
        }
    }

    // The lists end above the totals, so their horizontal scroll bars stay in sight.
    void revisaFinDeListas()
    {
        const QWidget& totales = *control<QFrame>("FrmContador");
        const int arriba = totales.mapTo(ventana.get(), QPoint(0, 0)).y();
        for (const char* nombre : {"Lvw1", "Lvw2"}) {
            const ctl::ListView& lista = *control<ctl::ListView>(nombre);
            const int abajo = lista.mapTo(ventana.get(), QPoint(0, lista.height())).y();
            if (abajo > arriba)
                cortes.push_back(std::string(nombre) + " ends " + std::to_string(abajo - arriba) +
                                 " px under the totals");
        }
    }

    // The tabs lie inside the window, or a scroll area that holds them reaches all of them.
    void revisaAlcance()
    {
        const QWidget& pestanas = *control<ctl::SSTab>("SSTab1");
        const QScrollArea* area = nullptr;
        for (const QWidget* w = pestanas.parentWidget(); w != nullptr && area == nullptr; w = w->parentWidget())
            area = qobject_cast<const QScrollArea*>(w);
        const QWidget& marco = area != nullptr ? *area->widget() : static_cast<const QWidget&>(*ventana);
        if (!marco.rect().contains(QRect(pestanas.mapTo(&marco, QPoint(0, 0)), pestanas.size())))
            cortes.push_back("the tabs reach past the area that shows them");
        if (area == nullptr) return;
        const QSize falta = area->widget()->size() - area->viewport()->size();
        const auto alcanza = [](const QScrollBar& barra, int resto) {
            return (barra.isVisible() ? barra.maximum() : 0) == std::max(0, resto);
        };
        if (!alcanza(*area->horizontalScrollBar(), falta.width()) ||
            !alcanza(*area->verticalScrollBar(), falta.height()))
            cortes.push_back("the scroll bars do not reach the whole design");
    }

    // The paged grid's bars on the history tab: each box, field and button of the search bar, the page
    // bar and the status line shows its text whole top to bottom, and lies in sight in its bar, neither
    // under the grid nor past the control's edges; the grid shows its page's rows whole; the control
    // lies inside its tab.
    Cortes barrasDelHistorial() const
    {
        Cortes fuera;
        const grid::VxDbGridUDB& historial = *control<grid::VxDbGridUDB>("VxDbGrid1");
        const QWidget& pagina = *historial.parentWidget();
        if (!pagina.rect().contains(historial.geometry())) fuera.push_back("the history's grid reaches past its tab");
        const QRect grilla = historial.MSFlexGrid1->geometry();
        const auto lugar = [&](const QWidget& w) { return QRect(w.mapTo(&historial, QPoint(0, 0)), w.size()); };
        for (const QWidget* barra :
             {static_cast<const QWidget*>(historial.FrmFiltros), static_cast<const QWidget*>(historial.FrmComandos),
              static_cast<const QWidget*>(historial.StatusBar1)}) {
            for (const QWidget* w : barra->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(&historial) || w->objectName().startsWith(QStringLiteral("qt_"))) continue;
                const std::string nombre = Nombre(*w);
                if (nombre.empty()) continue;
                const QRect ocupa = lugar(*w);
                if (!lugar(*barra).contains(ocupa) || !historial.rect().contains(ocupa))
                    fuera.push_back(nombre + " reaches past its bar");
                if (ocupa.intersects(grilla)) fuera.push_back(nombre + " lies under the grid");
                const int necesita = w->fontMetrics().height();
                if (const int tiene = AltoDelTexto(*w); tiene < necesita)
                    fuera.push_back(nombre + " (height " + std::to_string(necesita) + " > " + std::to_string(tiene) +
                                    ")");
            }
        }
        const ctl::FlexGrid& filas = *historial.MSFlexGrid1;
        EXPECT_EQ(filas.Rows(), 6) << "a page of five rows under its header";
        const int ultima = filas.Rows() - 1;
        if (filas.rowViewportPosition(ultima) + filas.rowHeight(ultima) > filas.viewport()->height())
            fuera.push_back("the grid shows its page's rows in part");
        return fuera;
    }

    // What a control of the bars is: its text, or its tooltip when it shows a picture.
    static std::string Nombre(const QWidget& w)
    {
        QString texto;
        if (const auto* etiqueta = qobject_cast<const QLabel*>(&w))
            texto = etiqueta->text();
        else if (const auto* boton = qobject_cast<const QAbstractButton*>(&w))
            texto = boton->text().isEmpty() ? boton->toolTip() : boton->text();
        else if (const auto* caja = qobject_cast<const QComboBox*>(&w))
            texto = caja->currentText();
        else if (qobject_cast<const QLineEdit*>(&w) && w.parentWidget() != nullptr &&
                 !qobject_cast<const QComboBox*>(w.parentWidget()))
            texto = QStringLiteral("search box");
        const std::string clase = w.metaObject()->className();
        return texto.trimmed().isEmpty() ? std::string() : clase + " \"" + texto.trimmed().toStdString() + "\"";
    }

    // The height the control's style gives a line of its text: a box's and a field's text area, a
    // button's face, a caption's box; INT_MAX for a control that draws a picture or an arrow.
    static int AltoDelTexto(const QWidget& w)
    {
        if (const auto* caja = qobject_cast<const QComboBox*>(&w)) {
            QStyleOptionComboBox opcion;
            opcion.initFrom(caja);
            opcion.editable = caja->isEditable();
            opcion.frame = caja->hasFrame();
            return caja->style()
                ->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, caja)
                .height();
        }
        if (const auto* campo = qobject_cast<const QLineEdit*>(&w)) {
            QStyleOptionFrame opcion;
            opcion.initFrom(campo);
            opcion.lineWidth =
                campo->hasFrame() ? campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, campo) : 0;
            const QMargins margenes = campo->textMargins();
            return campo->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, campo).height() -
                   margenes.top() - margenes.bottom();
        }
        if (const auto* herramienta = qobject_cast<const QToolButton*>(&w))
            return herramienta->arrowType() != Qt::NoArrow || herramienta->text().isEmpty()
                       ? std::numeric_limits<int>::max()
                       : herramienta->height();
        if (qobject_cast<const QAbstractButton*>(&w)) return w.height();
        if (const auto* etiqueta = qobject_cast<const QLabel*>(&w))
            return etiqueta->text().isEmpty() ? std::numeric_limits<int>::max()
                                              : etiqueta->contentsRect().height() - 2 * etiqueta->margin();
        return std::numeric_limits<int>::max();
    }

    QTemporaryDir programa;
    Cortes cortes;
};

TEST_P(LetraDelEstilo, CadaImporteYCadaTextoSeVenEnterosYLaVentanaCabeEnLaPantalla)
{
    const int puntos = GetParam();
    ctl::ListView& izquierda = *control<ctl::ListView>("Lvw1");
    ctl::ListView& derecha = *control<ctl::ListView>("Lvw2");
    ASSERT_EQ(std::lround(izquierda.font().pointSizeF()), puntos) << "the style settings were not read";

    // Inside the screen, and the rest of the design within reach of scroll bars.
    const QRect pantalla = ventana->screen()->availableGeometry();
    EXPECT_TRUE(pantalla.contains(ventana->frameGeometry()))
        << ventana->frameGeometry().x() << "," << ventana->frameGeometry().y() << " "
        << ventana->frameGeometry().width() << "x" << ventana->frameGeometry().height();
    revisaAlcance();

    // The lists with both accounts' amounts, every item marked: the totals add them up.
    cargaCuenta(QStringLiteral("CLI9001"));
    ASSERT_EQ(izquierda.Count(), 2);
    ASSERT_EQ(derecha.Count(), 2);
    ventana->CmdMarcaIzq_Click();
    ventana->CmdMarcaDer_Click();
    QApplication::processEvents();
    for (ctl::ListView* lista : {&izquierda, &derecha}) {
        EXPECT_GE(lista->ColumnWidthPixels(4), workbench::Px(1100));
        EXPECT_TRUE(lista->header()->isSectionHidden(7)) << "the applied amount shows at " << puntos << " points";
    }
    revisaTotales();
    revisaFinDeListas();
    agrega("tab 1", testsupport::TextosCortados(*ventana, {control<QLabel>("LblNombre")}));
    agrega("tab 1", CeldasCortadas(*ventana));
    // The business units chosen one by one show whole in the closed box.
    agrega("tab 1", CajasCerradasCortadas(*ventana));

    // The applications of the other branch's invoice.
    pestana(0);
    ventana->MostrarDetalleDelComprobante(QStringLiteral("FC"), QStringLiteral("090200000001A"), QStringLiteral("0"));
    QApplication::processEvents();
    for (const char* nombre : {"MSFlexGrid1", "MSFlexGrid2"}) {
        const ctl::FlexGrid& grilla = *control<ctl::FlexGrid>(nombre);
        ASSERT_EQ(grilla.Rows(), 4) << nombre;
        EXPECT_GE(grilla.columnWidth(4), QFontMetrics(grilla.font()).horizontalAdvance(QString(10, u'X')));
        EXPECT_TRUE(grilla.isColumnHidden(6)) << nombre << ": the ID shows at " << puntos << " points";
    }
    agrega("tab 0", testsupport::TextosCortados(*ventana));
    agrega("tab 0", CeldasCortadas(*ventana));
    // The history's three pages in the paged grid: its bars, the page caption and the order it shows.
    pestana(2);
    campo("CUENTAhistorial")->setText(QStringLiteral("CLI9001"));
    control<QPushButton>("CmdCargarHistorial")->click();
    QApplication::processEvents();
    agrega("tab 2", testsupport::TextosCortados(*ventana));
    agrega("tab 2", CeldasCortadas(*ventana));
    agrega("history's bars", barrasDelHistorial());

    // The server's panel carries its text in its tooltip and shows it whole while the bar has room
    // for it beside the message's share. A folder too long for that (a test's temporary one may be)
    // is the one text the bar cuts: the message keeps only its share and every other panel is whole.
    ctl::StatusBar& barra = *control<ctl::StatusBar>("sbStatusBar");
    const QLabel& servidor = *barra.Panels(QStringLiteral("SERVER")).label();
    EXPECT_EQ(servidor.toolTip(), servidor.text());
    // A framed label keeps half an "x" of indent on its aligned side.
    const int necesita = servidor.fontMetrics().horizontalAdvance(servidor.text()) + 2 * servidor.margin() +
                         servidor.fontMetrics().horizontalAdvance(u'x') / 2;
    if (necesita > servidor.contentsRect().width()) {
        const QLabel& mensaje = *barra.Panels(QStringLiteral("MENSAJE")).label();
        EXPECT_LE(mensaje.width(), std::lround(barra.contentsRect().width() * 0.34)) << servidor.text().toStdString();
        std::erase_if(cortes, [](const std::string& corte) { return corte.find("/SERVER \"") != std::string::npos; });
    }

    EXPECT_TRUE(cortes.empty()) << puntos << " points:" << Lista(cortes);
}

INSTANTIATE_TEST_SUITE_P(TamanosDeLetra, LetraDelEstilo, ::testing::Range(8, 17),
                         [](const ::testing::TestParamInfo<int>& caso) { return std::to_string(caso.param) + "pt"; });

}  // namespace
}  // namespace ventanas
