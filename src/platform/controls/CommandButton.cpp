#include "CommandButton.h"

#include <QKeyEvent>

namespace ctl {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {}

CommandButton::CommandButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    if (!PulsaConEnter(*this, *event)) QPushButton::keyPressEvent(event);
}

bool PulsaConEnter(QAbstractButton& boton, QKeyEvent& tecla)
{
    if (tecla.key() != Qt::Key_Return && tecla.key() != Qt::Key_Enter) return false;
    // Taken here, so the dialog's default button is not pressed in its place. A key held down presses
    // once: its repeats would run the command again behind the user's back.
    tecla.accept();
    if (!tecla.isAutoRepeat() && boton.isEnabled()) boton.click();
    return true;
}

}  // namespace ctl
