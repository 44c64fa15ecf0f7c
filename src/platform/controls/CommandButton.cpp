#include "CommandButton.h"

#include <QKeyEvent>

namespace ctl {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {}

CommandButton::CommandButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // Taken here, so the dialog's default button is not pressed in its place. A key held down presses
    // once: its repeats would run the command again behind the user's back.
    event->accept();
    if (!event->isAutoRepeat() && isEnabled()) click();
}

}  // namespace ctl
