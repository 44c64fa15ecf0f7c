#include "platform/controls/PegadoVacio.h"

#include "platform/VigiaDeAplicacion.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace ctl {

namespace {

constexpr char kVigia[] = "ctl_vigia_pegados_vacios";

// What the line edit would paste from the clipboard (or the selection) holds text.
bool HayTextoQuePegar(QClipboard::Mode modo) { return !QGuiApplication::clipboard()->text(modo).isEmpty(); }

// The box whose text a key that reaches `control` edits, when the user may edit it: the box itself,
// or the box of the drop-down list or spin box that hands it its keys.
QLineEdit* CajaEditableDe(QObject& control)
{
    QLineEdit* caja = qobject_cast<QLineEdit*>(&control);
    if (auto* lista = qobject_cast<QComboBox*>(&control))
        caja = lista->lineEdit();
    else if (qobject_cast<QAbstractSpinBox*>(&control) != nullptr)
        caja = control.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return caja != nullptr && !caja->isReadOnly() ? caja : nullptr;
}

// Where the paste key takes its text from, as the line edit reads it: Ctrl+Shift+Insert takes the
// selection where the window system keeps one, the other keys the clipboard.
QClipboard::Mode OrigenDeLaTecla(const QKeyEvent& tecla)
{
    const bool seleccion = tecla.key() == Qt::Key_Insert &&
                           tecla.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                           QGuiApplication::clipboard()->supportsSelection();
    return seleccion ? QClipboard::Selection : QClipboard::Clipboard;
}

// The "Paste" of the box's own menu pastes only text: its entry is tied to the box's paste again
// through the same check. The toolkit ties the entry by the slot's name (later versions by the member
// function); what was never tied so is left alone.
void PegarDelMenuSoloConTexto(QMenu& menu)
{
    auto* caja = qobject_cast<QLineEdit*>(menu.parent());
    if (caja == nullptr) return;
    for (QAction* entrada : menu.actions()) {
        const bool atada = QObject::disconnect(entrada, SIGNAL(triggered()), caja, SLOT(paste())) ||
                           QObject::disconnect(entrada, &QAction::triggered, caja, &QLineEdit::paste);
        if (!atada) continue;
        QObject::connect(entrada, &QAction::triggered, caja, [caja] {
            if (HayTextoQuePegar(QClipboard::Clipboard)) caja->paste();
        });
    }
}

class VigiaPegados final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receptor, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::KeyPress: return AlPulsar(*receptor, *static_cast<QKeyEvent*>(evento));
        // The middle button moves the cursor as it goes down and pastes the selection as it comes up.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: return AlClicar(*receptor, *static_cast<QMouseEvent*>(evento));
        case QEvent::Show:
            // The box's menu is built anew each time it opens.
            if (auto* menu = qobject_cast<QMenu*>(receptor)) PegarDelMenuSoloConTexto(*menu);
            return false;
        default: return false;
        }
    }

private:
    static bool AlPulsar(QObject& receptor, QKeyEvent& tecla)
    {
        if (!tecla.matches(QKeySequence::Paste) || CajaEditableDe(receptor) == nullptr) return false;
        return !HayTextoQuePegar(OrigenDeLaTecla(tecla)) && Retiene(tecla);
    }

    static bool AlClicar(QObject& receptor, QMouseEvent& clic)
    {
        auto* caja = qobject_cast<QLineEdit*>(&receptor);
        if (clic.button() != Qt::MiddleButton || caja == nullptr || caja->isReadOnly() ||
            !QGuiApplication::clipboard()->supportsSelection())
            return false;
        return !HayTextoQuePegar(QClipboard::Selection) && Retiene(clic);
    }

    // Taken here: accepted, so that it goes on to no other control.
    static bool Retiene(QEvent& evento)
    {
        evento.accept();
        return true;
    }
};

}  // namespace

void VigilaPegadosVacios() { rt::InstalaVigiaUnaVez<VigiaPegados>(kVigia); }

}  // namespace ctl
