#pragma once
// The picture and toolbar buttons a window's Tab reaches (the paged grid's page, bar and sort
// buttons, the column chooser's pictures): pressed by Enter and the keypad's Enter as the command
// button is, once per stroke, as well as by Space. Everything else, their menus included, is Qt's
// tool button: Enter on a button whose menu opens at once opens it, as Space does. A window's event
// filter still sees the key first and keeps any meaning it gives Enter on the button.
#include <QToolButton>

namespace ctl {

class ToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit ToolButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ctl
