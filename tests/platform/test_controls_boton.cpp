// The command button and the tool button: Enter, the keypad's Enter and Space press the focused
// button, in a main window as in a dialog, and the dialog's default button is not pressed in its
// place; a disabled button, a held key's repeats and a key that the window's filter takes press
// nothing. A tool button whose menu opens at once opens it on Enter as on Space.
#include "platform/controls/CommandButton.h"
#include "platform/controls/ToolButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Clase {
    const char* nombre;
    std::function<QAbstractButton*(const QString&, QWidget*)> crea;
};
void PrintTo(const Clase& clase, std::ostream* salida) { *salida << clase.nombre; }

const Clase kClases[] = {
    {"CommandButton", [](const QString& texto, QWidget* padre) { return new ctl::CommandButton(texto, padre); }},
    {"ToolButton",
     [](const QString& texto, QWidget* padre) {
         auto* boton = new ctl::ToolButton(padre);
         boton->setText(texto);
         return boton;
     }},
};
const auto kNombreDeClase = [](const ::testing::TestParamInfo<Clase>& caso) { return std::string(caso.param.nombre); };

struct Tecla {
    const char* nombre;
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
};

const Tecla kTeclasQuePulsan[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},
};

// A window that is no dialog, as the main window: no button of it is auto-default.
class EnUnaVentana : public ::testing::TestWithParam<Clase> {
protected:
    void SetUp() override
    {
        auto* columna = new QVBoxLayout(&ventana);
        columna->addWidget(boton);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        boton->setFocus();
    }
    QWidget ventana;
    QAbstractButton* boton = GetParam().crea(QStringLiteral("Cargar Historial"), &ventana);
    QSignalSpy clics{boton, &QAbstractButton::clicked};
};

INSTANTIATE_TEST_SUITE_P(Botones, EnUnaVentana, ::testing::ValuesIn(kClases), kNombreDeClase);

TEST_P(EnUnaVentana, CadaTeclaDePulsarPulsaElBotonUnaVez)
{
    if (auto* comando = qobject_cast<QPushButton*>(boton)) {
        ASSERT_FALSE(comando->autoDefault());
    }
    for (const Tecla& t : kTeclasQuePulsan) {
        clics.clear();
        QTest::keyClick(boton, t.tecla, t.modificadores);
        EXPECT_EQ(clics.count(), 1) << t.nombre;
    }
}

TEST_P(EnUnaVentana, NadaPulsaUnBotonDeshabilitado)
{
    boton->setEnabled(false);
    for (const Tecla& t : kTeclasQuePulsan) QTest::keyClick(boton, t.tecla, t.modificadores);
    EXPECT_EQ(clics.count(), 0);
}

TEST_P(EnUnaVentana, EnterSostenidoPulsaUnaSolaVez)
{
    for (const bool repetida : {false, true, true}) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repetida);
        QApplication::sendEvent(boton, &tecla);
        EXPECT_TRUE(tecla.isAccepted());
    }
    EXPECT_EQ(clics.count(), 1);
}

// A window whose filter gives Enter a meaning of its own on the button keeps it.
TEST_P(EnUnaVentana, ElFiltroDeLaVentanaQueTomaEnterGana)
{
    struct TomaEnter : QObject {
        int vistas = 0;
        bool eventFilter(QObject*, QEvent* evento) override
        {
            if (evento->type() != QEvent::KeyPress) return false;
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
            ++vistas;
            return true;
        }
    } filtro;
    boton->installEventFilter(&filtro);
    QTest::keyClick(boton, Qt::Key_Return);
    QTest::keyClick(boton, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(filtro.vistas, 2);
    EXPECT_EQ(clics.count(), 0);
    QTest::keyClick(boton, Qt::Key_Space);
    EXPECT_EQ(clics.count(), 1);
}

// In a dialog whose default is another button, as the windows here set their buttons (auto-default
// off), Enter on the focused button presses that one only, and it does not become the default.
class BotonEnUnDialogo : public ::testing::TestWithParam<Clase> {};

INSTANTIATE_TEST_SUITE_P(Botones, BotonEnUnDialogo, ::testing::ValuesIn(kClases), kNombreDeClase);

TEST_P(BotonEnUnDialogo, EnterPulsaElBotonConFocoYNoElPredeterminado)
{
    for (const Tecla& t : {kTeclasQuePulsan[0], kTeclasQuePulsan[1]}) {
        QDialog dialogo;
        auto* aceptar = new ctl::CommandButton(QStringLiteral("&Aceptar"), &dialogo);
        QAbstractButton* otro = GetParam().crea(QStringLiteral("&Cancelar"), &dialogo);
        auto* columna = new QVBoxLayout(&dialogo);
        columna->addWidget(aceptar);
        columna->addWidget(otro);
        aceptar->setDefault(true);
        if (auto* comando = qobject_cast<QPushButton*>(otro)) comando->setAutoDefault(false);
        const QSignalSpy aceptados(aceptar, &QPushButton::clicked);
        const QSignalSpy otros(otro, &QAbstractButton::clicked);
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
        otro->setFocus();

        QTest::keyClick(otro, t.tecla, t.modificadores);
        EXPECT_EQ(otros.count(), 1) << t.nombre;
        EXPECT_EQ(aceptados.count(), 0) << t.nombre;
        EXPECT_TRUE(aceptar->isDefault()) << t.nombre;
        if (auto* comando = qobject_cast<QPushButton*>(otro)) {
            EXPECT_FALSE(comando->isDefault()) << t.nombre;
        }
        EXPECT_TRUE(dialogo.isVisible()) << t.nombre;
    }
}

// A tool button whose menu opens at once (the paged grid's sort options): Enter opens the menu, as
// Space does, and picks nothing of it.
TEST(BotonConMenu, EnterAbreElMenuComoEspacio)
{
    for (const Tecla& t : kTeclasQuePulsan) {
        QWidget ventana;
        auto* boton = new ctl::ToolButton(&ventana);
        QMenu menu;
        menu.addAction(QStringLiteral("  Ordemaniento Individual"));
        const QSignalSpy elegidas(&menu, &QMenu::triggered);
        boton->setMenu(&menu);
        boton->setPopupMode(QToolButton::InstantPopup);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        boton->setFocus();
        const QWidget* abierto = nullptr;
        QTimer::singleShot(0, &menu, [&] {
            abierto = QApplication::activePopupWidget();
            menu.close();
        });
        QTest::keyPress(boton, t.tecla, t.modificadores);
        QTest::qWait(50);
        QTest::keyRelease(boton, t.tecla, t.modificadores);
        EXPECT_EQ(abierto, &menu) << t.nombre;
        EXPECT_EQ(elegidas.count(), 0) << t.nombre;
    }
}

}  // namespace
