#pragma once
// Walking windows on the real display: each window is shown (the window manager maps and decorates
// it), its texts and commands are checked at the size it opens with and again at the smallest size
// it allows, and every modal window that a command opens meanwhile is walked the same way before it
// is closed.
#include "RecorridoCeldas.h"
#include "RecorridoListas.h"
#include "platform/Dialogs.h"
#include "support/TextosCortados.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace ventanas {

using Cortes = std::vector<std::string>;

// Shown and mapped by the window manager, with its events settled.
inline void Muestra(QWidget& ventana)
{
    ventana.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana, 5000)) << ventana.objectName().toStdString();
    QApplication::processEvents();
}

// The smallest size the window allows: the minimum it sets and, when laid out, its layout's.
inline QSize TamanoMinimo(const QWidget& ventana)
{
    QSize minimo = ventana.minimumSize();
    if (ventana.layout() != nullptr) minimo = minimo.expandedTo(ventana.minimumSizeHint());
    return minimo;
}

// Resized as a user drags its border, and the window manager's answer waited for.
inline void Redimensiona(QWidget& ventana, const QSize& tamano)
{
    ventana.resize(tamano);
    // A window manager may refuse a size; what it gives is what the walk checks.
    static_cast<void>(
        QTest::qWaitFor([&] { return ventana.size() == tamano.expandedTo(ventana.minimumSize()); }, 2000));
    QApplication::processEvents();
}

// One cut a line, for the failure message.
inline std::string Lista(const Cortes& cortes)
{
    std::string texto;
    for (const std::string& corte : cortes) texto += "\n  " + corte;
    return texto;
}

inline void Agrega(Cortes& cortes, const std::string& donde, const Cortes& nuevos)
{
    for (const std::string& corte : nuevos) cortes.push_back(donde + ": " + corte);
}

// The window at the size it opened with, then at the smallest it allows, then back.
inline void RecorreEnSusTamanos(QWidget& ventana, const std::string& donde, Cortes& cortes,
                                const std::set<const QWidget*>& datos = {})
{
    Agrega(cortes, donde + " (design size)", testsupport::TextosCortados(ventana, datos));
    Agrega(cortes, donde + " (design size)", CeldasCortadas(ventana, datos));
    Agrega(cortes, donde + " (design size, open lists)", ListasCortadas(ventana));
    if (ventana.minimumSize() == ventana.maximumSize()) return;  // a window of fixed size
    const QSize diseno = ventana.size();
    Redimensiona(ventana, TamanoMinimo(ventana));
    Agrega(cortes,
           donde + " (smallest size, " + std::to_string(ventana.width()) + "x" + std::to_string(ventana.height()) + ")",
           testsupport::TextosCortados(ventana, datos));
    Agrega(cortes, donde + " (smallest size)", CeldasCortadas(ventana, datos));
    Agrega(cortes, donde + " (smallest size, open lists)", ListasCortadas(ventana));
    Redimensiona(ventana, diseno);
}

// The dialog service of a walk: every modal window is shown, walked in its sizes and closed with
// the answer 0; a message box is noted and answered No (or as set), an input box is cancelled.
class Recorredor final : public ui::DialogService {
public:
    explicit Recorredor(Cortes& cortes) : cortes_(cortes) {}

    int messageBox(const QString& prompt, int /*buttons*/, const QString& /*title*/) override
    {
        mensajes.push_back(prompt);
        return respuesta;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int showModal(QDialog& dialogo) override
    {
        abiertas.push_back(dialogo.objectName());
        Muestra(dialogo);
        if (antes) antes(dialogo);
        RecorreEnSusTamanos(dialogo, donde + " > " + dialogo.windowTitle().toStdString(), cortes_);
        dialogo.hide();
        return 0;
    }

    std::string donde;                    // the command that opens the windows walked next
    std::function<void(QDialog&)> antes;  // run on each modal window before its walk
    int respuesta = ui::vbNo;
    std::vector<QString> mensajes;
    std::vector<QString> abiertas;

private:
    Cortes& cortes_;
};

}  // namespace ventanas
