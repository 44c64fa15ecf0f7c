#pragma once
// The connection dialog: user name and password, database, server and platform. It opens nothing
// itself: Conectar stores the user in the session and hides it with Aceptar true, Cancelar with
// Aceptar false; the caller reads the fields afterwards.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace db {

class frmAcceso : public QDialog {
    Q_OBJECT

public:
    explicit frmAcceso(QWidget* parent = nullptr);

    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QComboBox* CboPlataformaDB = nullptr;  // "SQL Server" (0), "ORACLE" (1)
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;

    bool Aceptar = false;

public slots:
    void bcAceptar_Click();
    void bcCancelar_Click();
};

}  // namespace db
