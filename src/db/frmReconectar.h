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
    bool focusNextPrevChild(bool next) override;

private:
    void Form_Load();
};

}  // namespace db
