#pragma once
// The tab control: tabs numbered from 0, the current one in `Tab`; each tab can be made available
// or not. Changing the current tab (by the user or in code) raises Click with the tab left.
#include <QTabWidget>

namespace ctl {

class SSTab : public QTabWidget {
    Q_OBJECT

public:
    explicit SSTab(QWidget* parent = nullptr);
    int Tab() const { return currentIndex(); }
    void setTab(int tab) { setCurrentIndex(tab); }
    bool TabEnabled(int tab) const { return isTabEnabled(tab); }
    void setTabEnabledFlag(int tab, bool enabled) { setTabEnabled(tab, enabled); }

signals:
    void Click(int previousTab);

private:
    int previous_ = 0;
};

}  // namespace ctl
