#pragma once
// Drives a window from outside, as its user does: finds a control by its design name (its
// objectName), types into a field, presses a key, marks a list item and reads a list. Tests reach a
// window's controls only through here.
#include "grid/VxDbGridUDB.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/ListView.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/Toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace testsupport {

// The control of `ventana` with that name and type. Of several (an inner widget may reuse a name),
// the one nearest the window. Raises when there is none.
template <class T>
T* Control(const QWidget& ventana, const char* nombre)
{
    T* hallado = nullptr;
    int menor = 0;
    for (QWidget* w : ventana.findChildren<QWidget*>(QString::fromLatin1(nombre))) {
        auto* control = dynamic_cast<T*>(w);
        if (control == nullptr) continue;
        int profundidad = 0;
        for (const QWidget* p = w; p != nullptr && p != &ventana; p = p->parentWidget()) ++profundidad;
        if (hallado == nullptr || profundidad < menor) {
            hallado = control;
            menor = profundidad;
        }
    }
    if (hallado == nullptr) throw std::logic_error("the window has no control " + std::string(nombre));
    return hallado;
}

// Types a text into a field and confirms it with Enter.
inline void Teclea(QLineEdit& campo, const QString& texto)
{
    campo.setFocus();
    campo.clear();
    QTest::keyClicks(&campo, texto);
    QTest::keyClick(&campo, Qt::Key_Return);
}

// A key pressed and released on a control.
inline void Pulsa(QWidget& control, Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QTest::keyClick(&control, tecla, modificadores);
}

// An item's check mark set as a click on its box does: the list tells its window.
inline void Marca(ctl::ListView& lista, int indice, bool marcado = true)
{
    lista.setChecked(indice, marcado);
    emit lista.ItemCheck(indice);
}

// The texts of one column of a list, in list order (column 0: the items' own text).
inline QStringList Columna(const ctl::ListView& lista, int columna)
{
    QStringList textos;
    for (int i = 1; i <= lista.Count(); ++i) textos << (columna == 0 ? lista.Text(i) : lista.SubItem(i, columna));
    return textos;
}

}  // namespace testsupport
