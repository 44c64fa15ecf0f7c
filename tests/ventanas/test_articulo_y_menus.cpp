// The article window with its command bar, and every pop-up menu of the family, on the real display.
#include "Recorrido.h"
#include "articles/ArticulosFixture.h"

#include "articles/FrmArtAlta.h"
#include "ui/FrmMenus.h"
#include "ui/UtilKor.h"
#include "ui/UtilKorModelo.h"

#include <QMenu>
#include <QScreen>
#include <memory>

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
