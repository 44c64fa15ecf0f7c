#pragma once
// The stops of a window's Tab walk as a clerk meets them on the real display: each one must be a
// control that takes keys and that the clerk sees. A scroll area that is no list, a frame, a group
// box, a tab page or the window itself stops nothing; a control hidden, scrolled out of sight,
// outside the window or lying under another control is no place for the focus: what the screen shows
// at its place is read back. A button the walk stops on is one Enter presses.
#include "platform/controls/CommandButton.h"
#include "platform/controls/ToolButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

namespace ventanas {

// What a control is, for the failure messages: its name and its class.
inline std::string NombreDe(const QWidget* w)
{
    if (w == nullptr) return "(nothing)";
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    return (w->objectName().isEmpty() ? clase : w->objectName() + u' ' + clase).toStdString();
}

// A control that takes what the clerk types: an edit, a box, a button, a list or grid, a tab strip,
// a scroll bar.
inline bool TomaTeclas(const QWidget& w)
{
    return qobject_cast<const QAbstractButton*>(&w) != nullptr || qobject_cast<const QLineEdit*>(&w) != nullptr ||
           qobject_cast<const QComboBox*>(&w) != nullptr || qobject_cast<const QAbstractItemView*>(&w) != nullptr ||
           qobject_cast<const QTabBar*>(&w) != nullptr || qobject_cast<const QAbstractSlider*>(&w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&w) != nullptr || qobject_cast<const QTextEdit*>(&w) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(&w) != nullptr;
}

// Shown, and some of it inside the window and inside the viewport of every scroll area that holds it.
inline bool ALaVista(const QWidget& w)
{
    if (!w.isVisible() || w.visibleRegion().isEmpty()) return false;
    const auto en = [&w](const QWidget& otro) { return QRect(w.mapTo(&otro, QPoint(0, 0)), w.size()); };
    for (const QWidget* p = w.parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
            area != nullptr && area->viewport()->isAncestorOf(&w) &&
            !area->viewport()->rect().intersects(en(*area->viewport())))
            return false;
    return w.window()->rect().intersects(en(*w.window()));
}

// A button that Enter and the keypad's Enter would leave unpressed: one neither the command button nor
// the tool button (a Qt-internal one, such as a tab strip's scroll arrows). Check boxes and option
// buttons, whose Enter means something else, are no such buttons.
inline bool BotonSordoAEnter(const QWidget& w)
{
    const auto* boton = qobject_cast<const QAbstractButton*>(&w);
    if (boton == nullptr || qobject_cast<const QCheckBox*>(boton) != nullptr ||
        qobject_cast<const QRadioButton*>(boton) != nullptr || boton->isCheckable())
        return false;
    return qobject_cast<const ctl::CommandButton*>(boton) == nullptr &&
           qobject_cast<const ctl::ToolButton*>(boton) == nullptr;
}

// What the screen shows of a part of the control (the whole control when no part is given), read back
// from the X server once the control's painting has reached it. Read from the control's own window,
// in the window's coordinates: where the window manager placed a window reaches the program a moment
// after it is shown, and until then a place on the whole screen would name some other spot.
inline QImage EnPantalla(const QWidget& w, QRect parte = {}, int esperaMs = 50)
{
    if (parte.isNull()) parte = w.rect();
    QApplication::processEvents();
    if (esperaMs > 0) QTest::qWait(esperaMs);
    QApplication::processEvents();
    const QWidget& ventana = *w.window();
    const QPoint origen = w.mapTo(&ventana, parte.topLeft());
    return w.screen()->grabWindow(ventana.winId(), origen.x(), origen.y(), parte.width(), parte.height()).toImage();
}

// How much of the control the screen shows, from 0 to 1. A colour no control paints is laid over the
// whole control as a part of it, so that whatever lies above the control in its window, or clips it,
// covers the colour too, and the screen is read back at the control's place: the control's own image
// would show it whole even where another control lies over it.
inline double ParteEnPantalla(QWidget& w)
{
    static const QColor kTintaDeParada(255, 0, 255);
    class Tinta final : public QWidget {
    public:
        explicit Tinta(QWidget& sobre) : QWidget(&sobre)
        {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setFocusPolicy(Qt::NoFocus);
            setGeometry(sobre.rect());
            show();
            raise();
        }
        bool pintada = false;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter(this).fillRect(rect(), kTintaDeParada);
            pintada = true;
        }
    };
    if (w.width() <= 0 || w.height() <= 0) return 0;
    QImage pantalla;
    {
        Tinta tinta(w);
        // The window draws on the toolkit's next update, which a busy machine may hold back past the
        // events at hand: the screen is read once the colour is drawn. One the window never draws (a
        // control wholly clipped) is read after a short wait, and shows nothing.
        static_cast<void>(QTest::qWaitFor([&tinta] { return tinta.pintada; }, 300));
        pantalla = EnPantalla(w, {}, 0);
    }
    QApplication::processEvents();  // the control painted again without the colour
    long vistos = 0;
    for (int y = 0; y < pantalla.height(); ++y)
        for (int x = 0; x < pantalla.width(); ++x) vistos += pantalla.pixelColor(x, y) == kTintaDeParada ? 1 : 0;
    return static_cast<double>(vistos) / (static_cast<double>(w.width()) * w.height());
}

// What keeps the control from being a stop the clerk sees and uses; empty when nothing does.
inline std::string FaltaDeParada(QWidget* w)
{
    if (w == nullptr) return "no control has the focus";
    if (!TomaTeclas(*w)) return NombreDe(w) + " is no control that takes keys";
    if (!ALaVista(*w)) return NombreDe(w) + " is out of sight";
    // A stop partly scrolled out of its area shows the rest; one another control covers shows nothing.
    if (ParteEnPantalla(*w) < 0.1) return NombreDe(w) + " lies under another control: the screen does not show it";
    if (BotonSordoAEnter(*w)) return NombreDe(w) + " is a button Enter does not press";
    return {};
}

// Tab pressed where the focus is until the control has it, as the clerk reaches it; false when a
// whole walk never meets it.
inline bool LlegaConTab(const QWidget& destino, int veces = 150)
{
    for (int i = 0; i < veces && QApplication::focusWidget() != &destino; ++i) {
        if (QApplication::focusWidget() == nullptr) return false;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    return QApplication::focusWidget() == &destino;
}

// A Tab walk: its stops in order, and the fault of each stop seen when the focus was there.
struct Vuelta {
    std::vector<QWidget*> paradas;
    std::string faltas;
    std::string sinMarca;  // the stops that looked the same with the focus and without, one a line
    bool cerrada = false;  // it came back to where it started

    // The stops, one a line, for the failure messages.
    std::string camino() const
    {
        std::string texto;
        for (const QWidget* w : paradas) texto += "\n  " + NombreDe(w);
        return texto;
    }
    bool pasaPor(const QWidget* w) const { return std::find(paradas.begin(), paradas.end(), w) != paradas.end(); }
    // The stops the walk met more than once, one a line: a clerk meets each stop once a cycle.
    std::string repetidas() const
    {
        std::string texto;
        for (auto w = paradas.begin(); w != paradas.end(); ++w)
            if (std::find(paradas.begin(), w, *w) == w && std::count(w, paradas.end(), *w) > 1)
                texto += "\n  " + NombreDe(*w);
        return texto;
    }
    // True when `atras`, the Shift+Tab walk from the same stop, meets the stops of this walk in the
    // reverse order.
    bool esElRevesDe(const Vuelta& atras) const
    {
        if (atras.paradas.size() != paradas.size() || paradas.empty() || atras.paradas.front() != paradas.front())
            return false;
        return std::equal(paradas.begin() + 1, paradas.end(), atras.paradas.rbegin());
    }
};

// The Tab (or Shift+Tab) walk from the control that has the focus until it comes back to it, at
// most `veces` presses: a cycle that never comes back (a loop among some of the controls) ends there.
// With `miraMarcas`, each stop is also read from the screen while it has the focus, reached by a key,
// and once the next Tab has taken the focus on: a stop that looks the same both times is noted in
// `sinMarca`. The stop the walk starts from is read with the focus when the walk comes back to it.
inline Vuelta VueltaDeTab(bool adelante = true, int veces = 150, bool miraMarcas = false)
{
    Vuelta vuelta;
    const auto anota = [&vuelta](QWidget* w) {
        vuelta.paradas.push_back(w);
        if (const std::string falta = FaltaDeParada(w); !falta.empty()) vuelta.faltas += "\n  " + falta;
    };
    const auto miraLaMarca = [&vuelta](const QWidget& parada, const QImage& conFoco, const QImage& sinFoco) {
        if (conFoco == sinFoco) vuelta.sinMarca += "\n  " + NombreDe(&parada);
    };
    QWidget* inicio = QApplication::focusWidget();
    QImage inicioSinFoco;
    anota(inicio);
    for (int i = 0; i < veces && inicio != nullptr; ++i) {
        QWidget* actual = QApplication::focusWidget();
        const QImage conFoco = miraMarcas && actual != inicio ? EnPantalla(*actual, {}, 0) : QImage();
        QTest::keyClick(actual, adelante ? Qt::Key_Tab : Qt::Key_Backtab,
                        adelante ? Qt::NoModifier : Qt::ShiftModifier);
        QApplication::processEvents();
        QWidget* siguiente = QApplication::focusWidget();
        if (miraMarcas && siguiente != actual) {
            if (actual == inicio)
                inicioSinFoco = EnPantalla(*actual, {}, 0);
            else
                miraLaMarca(*actual, conFoco, EnPantalla(*actual, {}, 0));
        }
        if (siguiente == inicio) {
            if (miraMarcas && !inicioSinFoco.isNull()) miraLaMarca(*inicio, EnPantalla(*inicio, {}, 0), inicioSinFoco);
            vuelta.cerrada = true;
            return vuelta;
        }
        anota(siguiente);
        if (siguiente == nullptr) return vuelta;
    }
    return vuelta;
}

}  // namespace ventanas
