#pragma once
// A common laptop's screen, 1280x800, on the test display's larger one: the window is given the size
// the program would give it there.
#include "Recorrido.h"

#include <QSize>
#include <QWidget>
#include <gtest/gtest.h>

namespace ventanas {

constexpr QSize kPantallaPortatil(1280, 800);

// The window as large as a 1280x800 screen lets it be, its frame included.
inline void EnPantallaPortatil(QWidget& ventana)
{
    const QSize marco = ventana.frameGeometry().size() - ventana.size();
    const QSize tamano = ventana.minimumSize().boundedTo(kPantallaPortatil - marco);
    ventana.setMinimumSize(tamano);
    Redimensiona(ventana, tamano);
    ASSERT_EQ(ventana.size(), tamano);
    ASSERT_LE(ventana.frameGeometry().width(), kPantallaPortatil.width());
    ASSERT_LE(ventana.frameGeometry().height(), kPantallaPortatil.height());
}

}  // namespace ventanas
