// A paste with nothing to paste in a one-line box of every kind (a box of its own, the box of an
// editable drop-down list, the box of a spin box, which take their keys through the list or spin box)
// leaves the box as it was, its selection included, whether the clipboard is empty or offers no text;
// a paste of text replaces the selection as the toolkit's does. The box's own menu pastes only text,
// also when the clipboard lost its text while the menu was open.
#include "support/EstadoCaja.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::EstadoCaja;
using testsupport::EstadoDe;

// A one-line box: the control that takes its keys, and the box whose text they edit.
struct Caja {
    const char* nombre;
    QWidget* teclado;
    QLineEdit* caja;
};

class PegadoVacio : public ::testing::Test {
protected:
    void SetUp() override
    {
        lista->setEditable(true);
        giro->setRange(0, 99999);
        cajas = {{"line edit", linea, linea},
                 {"editable drop-down list", lista, lista->lineEdit()},
                 {"spin box", giro, giro->findChild<QLineEdit*>()}};
        auto* columna = new QVBoxLayout(&ventana);
        for (const Caja& c : cajas) columna->addWidget(c.teclado);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // The box holds "1234", selected from its end to its start as Shift+Home leaves it, with the focus.
    static void seleccionado(const Caja& c)
    {
        c.teclado->setFocus();
        c.caja->setText(QStringLiteral("1234"));
        c.caja->end(false);
        c.caja->home(true);
    }

    QWidget ventana;
    QLineEdit* linea = new QLineEdit(&ventana);
    QComboBox* lista = new QComboBox(&ventana);
    QSpinBox* giro = new QSpinBox(&ventana);
    std::vector<Caja> cajas;
};

TEST_F(PegadoVacio, LasTeclasDePegarSinTextoDejanLaCajaYSuSeleccion)
{
    const struct {
        const char* nombre;
        std::function<void()> vacia;
    } portapapeles[] = {
        {"empty clipboard", [] { QGuiApplication::clipboard()->clear(); }},
        {"clipboard offering a picture",
         [] {
             auto* datos = new QMimeData;
             datos->setImageData(QImage(2, 2, QImage::Format_RGB32));
             QGuiApplication::clipboard()->setMimeData(datos);
         }},
        {"clipboard offering a format of its own",
         [] {
             auto* datos = new QMimeData;
             datos->setData(QStringLiteral("application/x-otro-programa"), "datos");
             QGuiApplication::clipboard()->setMimeData(datos);
         }},
    };
    const struct {
        const char* nombre;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
    } teclas[] = {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier}, {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}};
    for (const Caja& c : cajas) {
        for (const auto& p : portapapeles) {
            for (const auto& t : teclas) {
                SCOPED_TRACE(std::string(c.nombre) + ", " + p.nombre + ", " + t.nombre);
                seleccionado(c);
                const EstadoCaja antes = EstadoDe(*c.caja);
                p.vacia();
                ASSERT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
                QTest::keyClick(c.teclado, t.tecla, t.modificadores);
                EXPECT_EQ(EstadoDe(*c.caja), antes);
            }
        }
    }
    EXPECT_EQ(giro->value(), 1234);
}

TEST_F(PegadoVacio, UnTextoPegadoReemplazaLaSeleccion)
{
    for (const Caja& c : cajas) {
        for (const Qt::Key tecla : {Qt::Key_V, Qt::Key_Insert}) {
            SCOPED_TRACE(std::string(c.nombre) + (tecla == Qt::Key_V ? ", Ctrl+V" : ", Shift+Insert"));
            seleccionado(c);
            QGuiApplication::clipboard()->setText(QStringLiteral("56"));
            QTest::keyClick(c.teclado, tecla, tecla == Qt::Key_V ? Qt::ControlModifier : Qt::ShiftModifier);
            EXPECT_EQ(c.caja->text(), QStringLiteral("56"));
        }
    }
    EXPECT_EQ(giro->value(), 56);
}

// The menu opens with text on the clipboard, so its "Paste" is offered; the clipboard is emptied
// (its owner gone) before the entry is chosen.
TEST_F(PegadoVacio, ElPegarDelMenuSoloPegaElTextoQueHayAlElegirlo)
{
    for (const bool vaciado : {true, false}) {
        SCOPED_TRACE(vaciado ? "clipboard emptied with the menu open" : "text on the clipboard");
        const Caja& c = cajas[0];
        seleccionado(c);
        const EstadoCaja antes = EstadoDe(*c.caja);
        QGuiApplication::clipboard()->setText(QStringLiteral("56"));
        QContextMenuEvent pedido(QContextMenuEvent::Keyboard, c.caja->rect().center(),
                                 c.caja->mapToGlobal(c.caja->rect().center()));
        QApplication::sendEvent(c.caja, &pedido);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* pegar = nullptr;
        for (QAction* entrada : menu->actions())
            if (entrada->text().startsWith(QLineEdit::tr("&Paste"))) pegar = entrada;
        ASSERT_NE(pegar, nullptr);
        ASSERT_TRUE(pegar->isEnabled());
        if (vaciado) QGuiApplication::clipboard()->clear();
        menu->setActiveAction(pegar);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (vaciado)
            EXPECT_EQ(EstadoDe(*c.caja), antes);
        else
            EXPECT_EQ(c.caja->text(), QStringLiteral("56"));
    }
}

}  // namespace
