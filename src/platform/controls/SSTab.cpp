#include "platform/controls/SSTab.h"

#include "platform/RuntimeError.h"

namespace ctl {

SSTab::SSTab(QWidget* parent) : QTabWidget(parent)
{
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
