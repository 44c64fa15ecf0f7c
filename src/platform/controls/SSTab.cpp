#include "platform/controls/SSTab.h"

#include "platform/RuntimeError.h"

#include <QTabBar>
#include <QToolButton>

namespace ctl {

SSTab::SSTab(QWidget* parent) : QTabWidget(parent)
{
    // The strip is one stop whose tabs the arrow keys change; the scroll arrows it shows when its tabs
    // do not fit are for the mouse, never a stop of their own.
    for (QToolButton* flecha : tabBar()->findChildren<QToolButton*>()) flecha->setFocusPolicy(Qt::NoFocus);
    connect(this, &QTabWidget::currentChanged, this, [this](int tab) {
        const int previous = previous_;
        previous_ = tab;
        emit Click(previous);
    });
}

void SSTab::checkTab(int tab) const
{
    if (tab < 0 || tab >= count())
        throw rt::RuntimeError(381, QStringLiteral("Subscript out of range"), QStringLiteral("SSTab"));
}

bool SSTab::TabVisible(int tab) const
{
    checkTab(tab);
    return isTabVisible(tab);
}

void SSTab::setTabVisibleFlag(int tab, bool visible)
{
    checkTab(tab);
    setTabVisible(tab, visible);
}

QString SSTab::TabCaption(int tab) const
{
    checkTab(tab);
    return tabText(tab);
}

void SSTab::setTabCaption(int tab, const QString& caption)
{
    checkTab(tab);
    setTabText(tab, caption);
}

}  // namespace ctl
