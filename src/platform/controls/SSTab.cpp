#include "platform/controls/SSTab.h"

namespace ctl {

SSTab::SSTab(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int tab) {
        const int previous = previous_;
        previous_ = tab;
        emit Click(previous);
    });
}

}  // namespace ctl
