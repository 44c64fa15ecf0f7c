/*
 * Sets up a fixed, icon-only toolbar whose buttons are actions named by their key; triggering one,
 * by a click or by Click, emits ButtonClick with that key.
 */
#include "platform/controls/Toolbar.h"

namespace ctl {

Toolbar::Toolbar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction* Toolbar::AddButton(const QString& key, const QString& toolTip, const QIcon& icon)
{
    QAction* action = addAction(icon, toolTip);
    action->setObjectName(key);
    action->setToolTip(toolTip);
    // The key is captured by value, exactly as passed to AddButton, case included.
    connect(action, &QAction::triggered, this, [this, key] { emit ButtonClick(key); });
    buttons_.push_back(action);
    return action;
}

void Toolbar::AddSeparator() { addSeparator(); }

QAction* Toolbar::Buttons(const QString& key) const
{
    // When keys differ only in case, the button added first is the one found.
    for (QAction* action : buttons_)
        if (action->objectName().compare(key, Qt::CaseInsensitive) == 0) return action;
    return nullptr;
}

void Toolbar::Click(const QString& key)
{
    QAction* action = Buttons(key);
    if (action && action->isEnabled() && action->isVisible()) action->trigger();
}

}  // namespace ctl
