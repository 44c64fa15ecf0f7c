#pragma once
// The command button. As on the platform the program comes from, a focused button is pressed by Enter
// (the main keyboard's or the keypad's) as well as by Space, in a main window as in a dialog, whether
// or not it is the window's default button. Qt's button takes Enter only when it is the default or
// auto-default, and an auto-default button becomes the dialog's default once it has the focus, so
// Enter in a field would press it: the windows keep auto-default off and this button takes Enter
// itself. A window's event filter still sees the key before the button does, so a window that gives
// Enter another meaning on a control keeps it. Once the keyboard has moved the focus in its window, a
// focused button carries a dotted focus rectangle inside its edge, as there: the default button's
// outline alone looks the same with the focus and without. Everything else is Qt's push button.
#include <QPushButton>

class QAbstractButton;
class QKeyEvent;

namespace ctl {

class CommandButton : public QPushButton {
    Q_OBJECT

public:
    explicit CommandButton(QWidget* parent = nullptr);
    explicit CommandButton(const QString& text, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Enter and the keypad's Enter on a focused button, for the command button and the tool button:
// the key is taken (no default button is pressed in its place) and presses the enabled button once
// per stroke. False, with the key left alone, for any other key.
bool PulsaConEnter(QAbstractButton& boton, QKeyEvent& tecla);

}  // namespace ctl
