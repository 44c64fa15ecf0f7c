// The article window with its command bar, and every pop-up menu of the family, on the real display.
#include "Recorrido.h"
#include "articles/ArticulosFixture.h"

#include "articles/FrmArtAlta.h"
#include "ui/FrmMenus.h"
#include "ui/UtilKor.h"
#include "ui/UtilKorModelo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <memory>
#include <vector>

namespace ventanas {
namespace {

// Every caption of a command bar shows whole: none is shortened to fit its item, and every item lies
// on the bar.
Cortes TitulosDeBarraCortados(const ui::UtilKor& barra)
{
    Cortes cortes;
    for (int s = 0; s < barra.Modelo().mCount; ++s) {
        const ui::VistaItem& vista = barra.Vista(s);
        const QString titulo = barra.Modelo().items[static_cast<std::size_t>(s)].mCaption.trimmed();
        if (!barra.Modelo().items[static_cast<std::size_t>(s)].mItemVisible || titulo.isEmpty()) continue;
        QString mostrado = vista.tituloTexto;
        mostrado.replace(QChar(0x00A0), u' ');
        if (vista.tituloVisible && !vista.tituloAjusta && mostrado != titulo)
            cortes.push_back("command bar \"" + titulo.toStdString() + "\" shows as \"" + mostrado.toStdString() +
                             "\"");
    }
    return cortes;
}

class VentanaArticulo : public arttest::ConArticulos {};

TEST_F(VentanaArticulo, SusTextosYSuBarraDeComandosSeVenEnteros)
{
    QWidget anfitrion;
    articulos::FrmArtAlta ventana(&anfitrion);
    Muestra(ventana);
    Cortes cortes;
    RecorreEnSusTamanos(ventana, "article window", cortes);
    Agrega(cortes, "article window", TitulosDeBarraCortados(*ventana.UtilKor1));
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

// What a control is, for the failure messages: its name, else its class.
std::string NombreDeParada(const QWidget* w)
{
    if (w == nullptr) return "(nothing)";
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
        .toStdString();
}

// The controls Tab (or Shift+Tab) stops on, pressed in whatever has the focus, from `desde` until the
// focus comes back to it (at most `veces` strokes).
std::vector<QWidget*> CicloDeTab(QWidget& desde, bool adelante, int veces = 60)
{
    std::vector<QWidget*> paradas;
    for (int i = 0; i < veces; ++i) {
        QWidget* foco = QApplication::focusWidget();
        if (foco == nullptr) break;
        QTest::keyClick(foco, adelante ? Qt::Key_Tab : Qt::Key_Backtab, adelante ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::processEvents();
        if (QApplication::focusWidget() == &desde) break;
        paradas.push_back(QApplication::focusWidget());
    }
    return paradas;
}

std::vector<std::string> NombresDeParadas(std::vector<QWidget*>::const_iterator desde,
                                          std::vector<QWidget*>::const_iterator hasta)
{
    std::vector<std::string> nombres;
    for (auto w = desde; w != hasta; ++w) nombres.push_back(NombreDeParada(*w));
    return nombres;
}

std::string CaminoDeTab(const std::vector<QWidget*>& paradas)
{
    std::string texto;
    for (const QWidget* w : paradas) texto += " > " + NombreDeParada(w);
    return texto;
}

// From the barcode a cycle of Tabs reaches every field once, in entry order, each code's description
// box right after its code, then only switches, buttons and the offer list the clerk sees; Shift+Tab
// walks the same cycle back. It holds with the fields empty (an empty code's check would send the
// focus to its description box) and with codes typed: one not on file, and a supplier account whose
// check puts the focus on the account again.
TEST_F(VentanaArticulo, TabYShiftTabRecorrenCadaCampoEnSuOrden)
{
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('PRO1', 'PROVEEDOR SA', "
                           "'PR')"));
    QWidget anfitrion;
    articulos::FrmArtAlta ventana(&anfitrion);
    Muestra(ventana);
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    const auto campo = [&ventana](int i) -> QWidget* { return ventana.txtFields[static_cast<std::size_t>(i)]; };
    const auto desc = [&ventana](int i) -> QWidget* { return ventana.TxtDesc[static_cast<std::size_t>(i)]; };
    QWidget& barras = *campo(8);
    // Barcode, description, VAT rate, cost, margin, price, unit, category, brand, supplier account,
    // supplier's code, article code (the family and the picture path are hidden).
    const std::vector<QWidget*> campos = {campo(1), campo(9), campo(7), campo(10), campo(2),  campo(3),  desc(2),
                                          campo(4), desc(0),  campo(5), desc(1),   campo(12), campo(11), campo(0)};
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, const char*>> textos;
    };
    const Caso casos[] = {{"empty fields", {}},
                          {"codes typed", {{3, "ZZ"}, {4, "ZZ"}, {12, "PRO1"}, {11, "X1"}, {7, "10"}}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const auto& [i, texto] : c.textos) static_cast<QLineEdit*>(campo(i))->setText(QString::fromLatin1(texto));
        barras.setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &barras);
        const std::vector<QWidget*> ida = CicloDeTab(barras, true);
        ASSERT_EQ(QApplication::focusWidget(), &barras) << "the cycle did not come back:" << CaminoDeTab(ida);
        ASSERT_GE(ida.size(), campos.size()) << CaminoDeTab(ida);
        EXPECT_EQ(NombresDeParadas(ida.begin(), ida.begin() + static_cast<std::ptrdiff_t>(campos.size())),
                  NombresDeParadas(campos.begin(), campos.end()));
        for (std::size_t i = campos.size(); i < ida.size(); ++i) {
            QWidget* w = ida[i];
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w);
            EXPECT_TRUE(control && w->isVisible())
                << "a stop the clerk can't use: " << NombreDeParada(w) << CaminoDeTab(ida);
        }
        const std::vector<QWidget*> vuelta = CicloDeTab(barras, false);
        EXPECT_EQ(QApplication::focusWidget(), &barras) << CaminoDeTab(vuelta);
        const std::vector<QWidget*> alReves(vuelta.rbegin(), vuelta.rend());
        EXPECT_EQ(NombresDeParadas(alReves.begin(), alReves.end()), NombresDeParadas(ida.begin(), ida.end()));
    }
    EXPECT_EQ(static_cast<QLineEdit*>(campo(12))->text(), QStringLiteral("PRO1"));
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST(MenusEmergentes, CadaMenuSeAbreEnteroEnLaPantalla)
{
    ui::LiberaMenus();
    Cortes cortes;
    for (const QString& nombre : ui::FrmMenus::NombresMenus()) {
        QMenu* menu = ui::frmMenus().Menu(nombre);
        ASSERT_NE(menu, nullptr) << nombre.toStdString();
        Agrega(cortes, nombre.toStdString(), testsupport::MenuCortado(*menu, *QGuiApplication::primaryScreen()));
        menu->popup(QPoint(20, 20));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu, 2000)) << nombre.toStdString();
        const QRect pantalla = menu->screen()->availableGeometry();
        if (!pantalla.contains(menu->geometry())) cortes.push_back(nombre.toStdString() + ": opens past the screen");
        for (QAction* accion : menu->actions()) {
            if (accion->isSeparator() || !accion->isVisible()) continue;
            const QRect lugar = menu->actionGeometry(accion);
            const QString texto = accion->text().remove(u'&');
            if (menu->fontMetrics().horizontalAdvance(texto) > lugar.width())
                cortes.push_back(nombre.toStdString() + ": \"" + texto.toStdString() + "\" is cut");
        }
        menu->hide();
    }
    ui::LiberaMenus();
    EXPECT_TRUE(cortes.empty()) << Lista(cortes);
}

}  // namespace
}  // namespace ventanas
