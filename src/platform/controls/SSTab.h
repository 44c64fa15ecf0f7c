#pragma once
// The tab control: tabs numbered from 0, the current one in `Tab`; each tab can be made available
// or not, shown or hidden, and has a caption. Changing the current tab (by the user or in code) raises Click with the tab left.
// The strip is one Tab stop whose tabs the arrow keys change; its scroll arrows are no stops.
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
    // Raise error 381 (invalid subscript) for a tab the strip does not have.
    bool TabVisible(int tab) const;
    void setTabVisibleFlag(int tab, bool visible);
    QString TabCaption(int tab) const;
    void setTabCaption(int tab, const QString& caption);

signals:
    void Click(int previousTab);

private:
    void checkTab(int tab) const;
    int previous_ = 0;
};

}  // namespace ctl
