#include "CommandButton.h"

#include "platform/controls/MarcaDeFoco.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace ctl {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {}

CommandButton::CommandButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void CommandButton::keyPressEvent(QKeyEvent* event)
{
    if (!PulsaConEnter(*this, *event)) QPushButton::keyPressEvent(event);
}

void CommandButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    const QRect marco = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opcion, this);
    QPainter pintor(this);
    DibujaMarcaDeFoco(pintor, marco.adjusted(0, 0, -1, -1), palette().color(QPalette::ButtonText));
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
