// The shared holder of pop-up menus: what it declares, the keyword each chosen entry leaves, the
// indexed entries a host fills, scripted choices and a real pop-up dismissed with Esc.
#include "platform/App.h"
#include "ui/FrmMenus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

class Menus : public ::testing::Test {
protected:
    void SetUp() override { ui::LiberaMenus(); }
    void TearDown() override
    {
        ui::FrmMenus::fijaEleccion({});
        ui::LiberaMenus();
    }
    // Pops the menu with `accion` chosen and returns the answer.
    static QString elige(const QString& menu, QAction* accion)
    {
        ui::FrmMenus::fijaEleccionAccion([accion](QMenu&) { return accion; });
        ui::frmMenus().PopupMenu(menu, QPoint());
        return ui::frmMenus().PRespuesta;
    }
};

struct Cuenta {
    int submenus = 0, separadores = 0, acciones = 0;
};

void recorre(const QMenu& menu, Cuenta& c, std::vector<QAction*>& acciones)
{
    for (QAction* a : menu.actions()) {
        if (a->menu()) {
            ++c.submenus;
            recorre(*a->menu(), c, acciones);
        } else if (a->isSeparator()) {
            ++c.separadores;
        } else {
            ++c.acciones;
            acciones.push_back(a);
        }
    }
}

TEST_F(Menus, DeclaraLosMenusDeLaFamilia)
{
    const ui::FrmMenus::Cantidades d = ui::FrmMenus::Declaradas();
    EXPECT_EQ(d.Menus, 37);
    EXPECT_EQ(d.Submenus, 6);
    EXPECT_EQ(d.Separadores, 58);
    EXPECT_EQ(d.Acciones, 152);
    // The menus built hold exactly what is declared.
    Cuenta c;
    std::vector<QAction*> acciones;
    for (const QString& nombre : ui::FrmMenus::NombresMenus()) {
        QMenu* m = ui::frmMenus().Menu(nombre);
        ASSERT_NE(m, nullptr) << nombre.toStdString();
        recorre(*m, c, acciones);
    }
    EXPECT_EQ(c.submenus, 6);
    EXPECT_EQ(c.separadores, 58);
    EXPECT_EQ(c.acciones, 152);
    EXPECT_EQ(ui::frmMenus().PRespuesta, QString());
    EXPECT_FALSE(ui::frmMenus().isVisible());
}

// Every entry chosen once: how many entries leave each keyword. Hosts tell the shared ones apart
// only by the menu they popped.
TEST_F(Menus, CadaEntradaDejaSuPalabra)
{
    std::map<QString, int> veces;
    for (const QString& nombre : ui::FrmMenus::NombresMenus()) {
        Cuenta c;
        std::vector<QAction*> acciones;
        recorre(*ui::frmMenus().Menu(nombre), c, acciones);
        for (QAction* a : acciones) ++veces[elige(nombre, a)];
    }
    const std::pair<const char*, int> esperadas[] = {
        {"Eliminar", 3},
        {"VerAsiento", 3},
        {"Cancelar", 3},
        {"AnularActual", 2},
        {"AnularTodas", 2},
        {"Editar", 2},
        {"Insertar", 2},
        {"Reimprimir", 2},
        {"CambiarEstado", 2},
        {"CargarTareasDiarias", 2},
        {"HistorialEstados", 2},
        {"CambiarImporte", 1},
        {"NP_Cancelar", 1},
        {"EditarSolicitud", 1},
        {"Iconos", 1},
        {"IconosPequeños", 1},
        {"ACCESO_A_COMPROBANTES", 1},
        {"CobGlobales_AplicaAnterioresCBFP", 1},
        {"AsignarMesa", 1},
        {"seleccionar_todas", 1},
        {"MarCarSel", 1},
    };
    for (const auto& [palabra, n] : esperadas) EXPECT_EQ(veces[QString::fromUtf8(palabra)], n) << palabra;
    // 101 keywords of the table, and the placeholder caption of the technicians' element 0;
    // "" comes from the cancelling entries, the unfilled indexed entries and the entries without
    // an answer.
    int distintas = 0;
    for (const auto& [palabra, n] : veces)
        if (!palabra.isEmpty()) ++distintas;
    EXPECT_EQ(distintas, 102);
    EXPECT_EQ(veces[QStringLiteral("(Tecnico)")], 1);
}

TEST_F(Menus, EleccionGuionadaYMenuDescartado)
{
    ui::FrmMenus& m = ui::frmMenus();
    const auto pop = [&](int item) {
        ui::FrmMenus::fijaEleccion([item](const QString& menu) {
            EXPECT_EQ(menu, QStringLiteral("MNU_EmergenteXXVIII"));
            return item;
        });
        m.PopupMenu(QStringLiteral("MNU_EmergenteXXVIII"), QPoint());
        return m.PRespuesta;
    };
    EXPECT_EQ(pop(0), QStringLiteral("CambiarImporte"));
    // Dismissed: the answer of the earlier pop-up is not left for the host to act on again.
    EXPECT_EQ(pop(-1), QString());
    EXPECT_EQ(pop(0), QStringLiteral("CambiarImporte"));
    EXPECT_EQ(pop(1), QString());  // "Cancelar"
    // A menu name that does not exist shows nothing and answers "".
    m.PRespuesta = QStringLiteral("x");
    m.PopupMenu(QStringLiteral("NO_EXISTE"), QPoint());
    EXPECT_EQ(m.PRespuesta, QString());
}

TEST_F(Menus, EntradasIndexadasQueLlenaElAnfitrion)
{
    ui::FrmMenus& m = ui::frmMenus();
    EXPECT_EQ(m.AgregaElemento(QStringLiteral("MNU_Emergente_Eliminar"), 1, QStringLiteral("x")), nullptr);
    QAction* juan = m.AgregaElemento(QStringLiteral("MNU_EmergenteIII_Tecnicos"), 1, QStringLiteral("  Juan Perez  "));
    ASSERT_NE(juan, nullptr);
    EXPECT_EQ(elige(QStringLiteral("MNU_EmergenteIII"), juan), QStringLiteral("Juan Perez"));
    // Placed after element 0, before "Cancelar".
    const QList<QAction*> acciones = m.Menu(QStringLiteral("MNU_EmergenteIII"))->actions();
    EXPECT_EQ(acciones.indexOf(juan), acciones.indexOf(m.Entrada(QStringLiteral("MNU_EmergenteIII_Tecnicos"))) + 1);

    QAction* menu5 =
        m.AgregaElemento(QStringLiteral("mnu_emergenteximenu"), 5, QStringLiteral("Ventas"), QStringLiteral("M5"));
    ASSERT_NE(menu5, nullptr);
    EXPECT_EQ(m.Entrada(QStringLiteral("MNU_EmergenteXIMenu"), 5), menu5);
    EXPECT_EQ(elige(QStringLiteral("MNU_EmergenteXI"), menu5), QStringLiteral("M5"));
    EXPECT_EQ(elige(QStringLiteral("MNU_EmergenteXI"), m.Entrada(QStringLiteral("MNU_EmergenteXIMenu"))), QString());
    // Adding the same index again renames that element.
    EXPECT_EQ(
        m.AgregaElemento(QStringLiteral("MNU_EmergenteXIMenu"), 5, QStringLiteral("Compras"), QStringLiteral("M6")),
        menu5);
    EXPECT_EQ(menu5->text(), QStringLiteral("Compras"));
}

TEST_F(Menus, MarcasYEntradasOcultas)
{
    ui::FrmMenus& m = ui::frmMenus();
    QAction* aprobar = m.Entrada(QStringLiteral("MNU_EmergenteVIAprobar"));
    ASSERT_TRUE(aprobar->isChecked());
    EXPECT_EQ(elige(QStringLiteral("MNU_EmergenteVI"), aprobar), QStringLiteral("Aprobar"));
    EXPECT_EQ(elige(QStringLiteral("MNU_EmergenteVI"), aprobar), QStringLiteral("Aprobar"));
    EXPECT_TRUE(aprobar->isChecked());
    EXPECT_TRUE(m.Entrada(QStringLiteral("MNU_EmergenteVII_Contratar"))->isChecked());
    EXPECT_FALSE(m.Entrada(QStringLiteral("MNU_Emergente_XV_VerAsiento"))->isVisible());
    EXPECT_TRUE(m.Entrada(QStringLiteral("MNU_Emergente_XV_VerDetalle"))->isVisible());
    // The first three menus hide the holder after storing.
    m.show();
    EXPECT_EQ(elige(QStringLiteral("mnu_Emergente"), m.Entrada(QStringLiteral("MNU_Emergente_Ejecutar"))),
              QStringLiteral("Ejecutar"));
    EXPECT_FALSE(m.isVisible());
}

// A real pop-up on the screen: Esc dismisses it, the keyboard chooses an entry.
TEST_F(Menus, MenuEnPantalla)
{
    ui::FrmMenus& m = ui::frmMenus();
    const auto conTeclas = [&](std::vector<Qt::Key> teclas) {
        QTimer::singleShot(0, [teclas] {
            QWidget* emergente = QApplication::activePopupWidget();
            ASSERT_NE(emergente, nullptr);
            for (Qt::Key t : teclas) QTest::keyClick(emergente, t);
        });
        m.PopupMenu(QStringLiteral("MNU_EmergenteXXVIII"), QPoint(200, 200), nullptr, true);
        return m.PRespuesta;
    };
    EXPECT_EQ(conTeclas({Qt::Key_Down, Qt::Key_Return}), QStringLiteral("CambiarImporte"));
    EXPECT_EQ(conTeclas({Qt::Key_Escape}), QString());
}

}  // namespace
