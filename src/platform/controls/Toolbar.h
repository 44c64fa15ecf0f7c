#pragma once
// The toolbar control: buttons told apart by their key (letter case ignored), each with an icon and
// a tooltip, and separators. A click reports the button's key.
#include <QAction>
#include <QIcon>
#include <QString>
#include <QToolBar>
#include <vector>

namespace ctl {

class Toolbar : public QToolBar {
    Q_OBJECT

public:
    explicit Toolbar(QWidget* parent = nullptr);

    QAction* AddButton(const QString& key, const QString& toolTip, const QIcon& icon);
    void AddSeparator();
    // The button with that key (letter case ignored); nullptr when there is none.
    QAction* Buttons(const QString& key) const;
    // Presses the button as a click does: nothing for a disabled or hidden button.
    void Click(const QString& key);

signals:
    void ButtonClick(const QString& key);

private:
    std::vector<QAction*> buttons_;  // owned by the toolbar
};

}  // namespace ctl
