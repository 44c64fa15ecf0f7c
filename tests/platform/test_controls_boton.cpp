// The command button: Enter, the keypad's Enter and Space press the focused button, in a main window
// as in a dialog, and the dialog's default button is not pressed in its place; a disabled button, a
// held key's repeats and a key that the window's filter takes press nothing.
#include "platform/controls/CommandButton.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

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
class EnUnaVentana : public ::testing::Test {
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
    ctl::CommandButton* boton = new ctl::CommandButton(QStringLiteral("Cargar Historial"), &ventana);
    QSignalSpy clics{boton, &QPushButton::clicked};
};

TEST_F(EnUnaVentana, CadaTeclaDePulsarPulsaElBotonUnaVez)
{
    ASSERT_FALSE(boton->autoDefault());
    for (const Tecla& t : kTeclasQuePulsan) {
        clics.clear();
        QTest::keyClick(boton, t.tecla, t.modificadores);
        EXPECT_EQ(clics.count(), 1) << t.nombre;
    }
}

TEST_F(EnUnaVentana, NadaPulsaUnBotonDeshabilitado)
{
    boton->setEnabled(false);
    for (const Tecla& t : kTeclasQuePulsan) QTest::keyClick(boton, t.tecla, t.modificadores);
    EXPECT_EQ(clics.count(), 0);
}

TEST_F(EnUnaVentana, EnterSostenidoPulsaUnaSolaVez)
{
    for (const bool repetida : {false, true, true}) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repetida);
        QApplication::sendEvent(boton, &tecla);
        EXPECT_TRUE(tecla.isAccepted());
    }
    EXPECT_EQ(clics.count(), 1);
}

// A window whose filter gives Enter a meaning of its own on the button keeps it.
TEST_F(EnUnaVentana, ElFiltroDeLaVentanaQueTomaEnterGana)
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
TEST(BotonEnUnDialogo, EnterPulsaElBotonConFocoYNoElPredeterminado)
{
    for (const Tecla& t : {kTeclasQuePulsan[0], kTeclasQuePulsan[1]}) {
        QDialog dialogo;
        auto* aceptar = new ctl::CommandButton(QStringLiteral("&Aceptar"), &dialogo);
        auto* cancelar = new ctl::CommandButton(QStringLiteral("&Cancelar"), &dialogo);
        auto* columna = new QVBoxLayout(&dialogo);
        columna->addWidget(aceptar);
        columna->addWidget(cancelar);
        aceptar->setDefault(true);
        cancelar->setAutoDefault(false);
        const QSignalSpy aceptados(aceptar, &QPushButton::clicked);
        const QSignalSpy cancelados(cancelar, &QPushButton::clicked);
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
        cancelar->setFocus();

        QTest::keyClick(cancelar, t.tecla, t.modificadores);
        EXPECT_EQ(cancelados.count(), 1) << t.nombre;
        EXPECT_EQ(aceptados.count(), 0) << t.nombre;
        EXPECT_TRUE(aceptar->isDefault()) << t.nombre;
        EXPECT_FALSE(cancelar->isDefault()) << t.nombre;
    }
}

}  // namespace
