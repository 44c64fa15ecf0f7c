#pragma once
// The status bar control: panels addressed by key or by 1-based index, each showing a text, or the
// current date for a date panel.
#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <deque>
#include <vector>

namespace ctl {

class StatusBarPanel {
public:
    enum Style { sbrText = 0, sbrDate = 6 };
    StatusBarPanel(QString key, Style style, QLabel* label) : key_(std::move(key)), style_(style), label_(label) {}
    const QString& Key() const { return key_; }
    Style PanelStyle() const { return style_; }
    QString Text() const;
    void setText(const QString& text);
    QLabel* label() const { return label_; }

private:
    QString key_;
    Style style_;
    QLabel* label_;  // owned by the status bar
};

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    // Adds a panel at the end; `widthPixels` 0 lets it stretch.
    StatusBarPanel& addPanel(const QString& key, StatusBarPanel::Style style = StatusBarPanel::sbrText,
                             int widthPixels = 0);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    StatusBarPanel& Panels(int index);           // 1-based; raises error 9 (subscript) out of range
    StatusBarPanel& Panels(const QString& key);  // case-insensitive; raises error 9 when absent
    // Each panel takes this share of the bar's usable width (by position), now and whenever the
    // bar is resized, so the bar never forces its window wider. Given a panel that yields its room
    // (1-based), every other panel takes instead the width its text needs, and the yielding panel
    // the rest, as long as that rest is not below its own share; when it would be, the yielding
    // panel keeps its share and the others share the rest, the shortest texts whole first.
    void setPanelShares(std::vector<double> shares, int yieldingPanel = 0);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyShares();

    std::deque<StatusBarPanel> panels_;
    std::vector<double> shares_;  // references to panels stay valid as panels are added
    int yielding_ = 0;
};

}  // namespace ctl
