#pragma once
// The connection dialog "Control de Acceso": user name and password, database, server and platform,
// beside the connections registered in BASES.TXT. It opens nothing itself: Conectar stores the user
// and password in the session and hides it with Aceptar true; Cancelar, Escape and the close box
// hide it with Aceptar false. The caller fills the boxes after constructing it, shows it modally
// and reads the boxes afterwards.
#include "LBM_Common.h"

#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace db {

class frmAcceso : public QDialog {
    Q_OBJECT

public:
    // Builds the window and runs its load steps: centred, the registered connections listed (the
    // first one chosen), the input hints, the configured style.
    explicit frmAcceso(QWidget* parent = nullptr);

    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QComboBox* CboPlataformaDB = nullptr;  // "SQL Server" (0), "ORACLE" (1)
    QListWidget* lstBases = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;
    std::array<QLabel*, 3> Label1{};
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QGroupBox* framAcceso = nullptr;

    bool Aceptar = false;

    // Fills lstBases with the keys of BASES.TXT, in file order; selects and chooses the first.
    void llenarlist();
    // Looks a key up in BASES.TXT; the first match becomes the found entry (password in clear).
    // Without a match the found entry stays as it was.
    void DatosBase(const QString& Nombre);
    // Copies the list's current entry into the boxes: server (port split off), database, port;
    // user and password emptied.
    void AsignarDatosBase();
    // The platform and port shown for the server typed: the embedded provider for "sqlite:FOLDER".
    void MuestraPlataforma();
    // The box's hint in place of an empty text (or of the hint itself), selected so typing replaces it.
    void MensajeInicial(QLineEdit& ObjTxt);
    // Registers the typed connection when BASES.TXT exists.
    void RegistrarBases();
    // Whether a connection with these values opens (through the shared object's connection, left
    // closed; gOpenFlag is not changed). The values are quoted into the connection string.
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor);
    // Runs a program of the program folder named by the command line and waits for it, letting the
    // window process its events; false with `ErrDevuelto` set when it could not be started.
    bool EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto);

    const RegistroBase& Encontrado() const { return encontrado_; }
    const QString& Puerto() const { return puerto_; }

public slots:
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void lstBases_Click();
    void lstBases_DblClick();
    void lstBases_KeyDown();
    void Label8_Click();

public:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ArmaControles();
    void ConectaEventos();
    void Form_Load();
    // Enter moves the focus along the boxes and ends on Conectar without pressing it.
    QWidget* SiguienteConEnter(const QObject* caja) const;

    QString rutaArchivo_;
    RegistroBase encontrado_;
    QString puerto_;
    bool poniendoAyuda_ = false;
};

}  // namespace db
