#pragma once
// The reconnect window: shown modeless by the reconnect loop, which reads and resets its two flags.
// Its buttons only set the flags.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace db {

class frmReconectar : public QDialog {
    Q_OBJECT

public:
    explicit frmReconectar(QWidget* parent = nullptr);

    // "Reintentar" on or off, as each attempt of a series sets it. Off it looks disabled and neither a
    // click nor a key presses it, but unlike a disabled control it keeps the focus when it has it:
    // where else the focus went, the window itself shows nothing and "Cerrar Sistema" would end the
    // program at the clerk's next Enter. Off, Tab passes it by once the focus has left it. Turned off
    // while a key or the mouse holds it down, it comes up unpressed.
    void HabilitaReintentar(bool habilitado);
    bool ReintentarHabilitado() const { return reintentarHabilitado_; }

    QLabel* lblMensaje = nullptr;
    QProgressBar* prgIntentos = nullptr;  // 0..100
    QPushButton* CmdReintentar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    bool Cancelar = false;
    bool Reintentar = false;

public slots:
    void CmdReintentar_Click();
    void cmdCancelar_Click();
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();

    bool reintentarHabilitado_ = true;
};

}  // namespace db
