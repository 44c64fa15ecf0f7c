// The paged grid's page-size box on the real display, typed into as the clerk types: the keys go
// through the X server's keyboard (xdotool, by the XTEST extension) to whatever has the focus, which
// is the box and not its edit line. A typed size takes effect with Enter or the keypad's Enter, within
// its bounds; only digits reach the box; Tab leaves it choosing nothing.
#include "Recorrido.h"
#include "Xdotool.h"
#include "workbench/VentanaFixture.h"

#include "grid/VxDbGridUDB.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace ventanas {
namespace {

class RegistrosPorPagina : public wbtest::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is missing: run scripts/setup.sh";
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
        auditoria(QStringLiteral("CLI-PAGINA"), 12);
        ventana = nuevaVentana();
        Muestra(*ventana);
        esperaActiva();
        muestraPestania(2);
        campo("CUENTAhistorial")->setText(QStringLiteral("CLI-PAGINA"));
        testsupport::Control<QPushButton>(*ventana, "CmdCargarHistorial")->click();
        grilla = testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1");
        ASSERT_EQ(grilla->PageSize(), 5);
        ASSERT_EQ(grilla->UltimaPagina(), 3);
    }
    void TearDown() override
    {
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        Ventana::TearDown();
    }
    // The box given the focus as Tab gives it (its text selected, so what is typed replaces it).
    void enLaCaja()
    {
        esperaActiva();
        grilla->CboRegistros->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), grilla->CboRegistros);
    }
    // The text typed on the keyboard, each key once its events have reached the program.
    void tecleaEnPantalla(const QString& texto)
    {
        Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), texto});
        QTest::qWait(200);
    }

    grid::VxDbGridUDB* grilla = nullptr;
};

TEST_F(RegistrosPorPagina, UnTamanioTecleadoValeConEnterYConElEnterDelTecladoNumerico)
{
    struct Caso {
        const char* tecleado;
        const char* enter;    // the X key name of the Enter pressed
        const char* mensaje;  // "" for none
        qint64 tamanio;
        qint64 paginas;
    };
    const Caso casos[] = {
        {"3", "Return", "", 3, 4},
        {"4", "KP_Enter", "", 4, 3},
        {"10", "Return", "", 10, 2},
        {"2500", "KP_Enter", "El tamaño de la página en registros no puede superar los 2000 por página.", 2000, 1},
        {"0", "Return", "El tamaño de la página en registos no puede ser menor a 1 por página.", 1, 12},
        {"1a2", "KP_Enter", "", 12, 1},  // the letter never reaches the box
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        enLaCaja();
        tecleaEnPantalla(QString::fromLatin1(c.tecleado));
        EXPECT_EQ(grilla->CboRegistros->currentText(), QString::fromLatin1(c.tecleado).remove(u'a'));
        const bool conMensaje = *c.mensaje != '\0';
        if (conMensaje) dialogos->answer(ui::vbOK);
        const std::size_t antes = dialogos->shown().size();
        ASSERT_TRUE(Xdotool({QStringLiteral("key"), QString::fromLatin1(c.enter)}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return grilla->PageSize() == c.tamanio; }, 3000)) << grilla->PageSize();
        EXPECT_EQ(grilla->UltimaPagina(), c.paginas);
        ASSERT_EQ(dialogos->shown().size(), antes + (conMensaje ? 1 : 0));
        if (conMensaje) {
            EXPECT_EQ(dialogos->shown().back().prompt, QString::fromUtf8(c.mensaje));
        }
        EXPECT_EQ(QApplication::focusWidget(), grilla->MSFlexGrid1) << "the grid takes the focus";
    }
}

TEST_F(RegistrosPorPagina, TabDejaLaCajaSinElegirNada)
{
    for (const char* tecleado : {"3", "20"}) {  // a size off the list and one on it
        SCOPED_TRACE(tecleado);
        enLaCaja();
        tecleaEnPantalla(QString::fromLatin1(tecleado));
        ASSERT_TRUE(Xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != grilla->CboRegistros; }, 3000));
        QTest::qWait(200);
        EXPECT_EQ(grilla->PageSize(), 5);
        EXPECT_EQ(grilla->UltimaPagina(), 3);
    }
    // A size picked from the list still reloads at once.
    enLaCaja();
    ASSERT_TRUE(Xdotool({QStringLiteral("key"), QStringLiteral("alt+Down")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grilla->CboRegistros->view()->isVisible(); }, 3000));
    ASSERT_TRUE(
        Xdotool({QStringLiteral("key"), QStringLiteral("Home"), QStringLiteral("Down"), QStringLiteral("Return")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grilla->PageSize() == 10; }, 3000)) << grilla->PageSize();
    EXPECT_EQ(grilla->UltimaPagina(), 2);
}

}  // namespace
}  // namespace ventanas
