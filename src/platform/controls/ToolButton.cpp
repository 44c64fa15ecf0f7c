/*
 * Qt's tool button handles a key press only when PulsaConEnter returns false for it.
 */
#include "ToolButton.h"

#include "CommandButton.h"

#include <QKeyEvent>

namespace ctl {

ToolButton::ToolButton(QWidget* parent) : QToolButton(parent) {}

void ToolButton::keyPressEvent(QKeyEvent* event)
{
    if (!PulsaConEnter(*this, *event)) QToolButton::keyPressEvent(event);
}

}  // namespace ctl
