#pragma once
// What a one-line box shows of itself, to compare before and after a stroke: its text, where its
// cursor stands and what is selected.
#include <QLineEdit>
#include <QString>
#include <ostream>

namespace testsupport {

struct EstadoCaja {
    QString texto;
    int cursor = 0;
    QString seleccionado;

    bool operator==(const EstadoCaja&) const = default;
};

inline void PrintTo(const EstadoCaja& e, std::ostream* salida)
{
    *salida << '"' << e.texto.toStdString() << "\" cursor " << e.cursor << " selected \""
            << e.seleccionado.toStdString() << '"';
}

inline EstadoCaja EstadoDe(const QLineEdit& caja) { return {caja.text(), caja.cursorPosition(), caja.selectedText()}; }

}  // namespace testsupport
