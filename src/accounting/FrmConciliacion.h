#pragma once
// "Conciliacion de Cuentas - Carga manual": the modal window in which a user posts a two-line
// accounting entry for a remaining difference of an account. The caller sets the public defaults,
// shows it modally, and reads `Aceptar` and the voucher fields afterwards (the window hides itself).
#include <QDialog>
#include <QString>
#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ctl {
class Toolbar;
}

namespace accounting {

class FrmConciliacion : public QDialog {
    Q_OBJECT

public:
    explicit FrmConciliacion(QWidget* parent = nullptr);
    ~FrmConciliacion() override;

    // ---- Public members -------------------------------------------------------------------------
    QString TC_DEFAULT;
    QString CUENTA_DEFAULT;
    QString importe;  // as the caller shows it; a minus sign marks a debit
    bool Aceptar = false;

    // The window's load: prepares it and fills the fields from the defaults. Runs once, on the first
    // use of the fields (Campo) or when shown.
    void Carga();

    // The entry fields by data field (letter case ignored). Index 8 (Observaciones) holds several lines.
    static constexpr int CantidadCampos = 9;
    int IndiceCampo(const QString& dataField) const;
    QString Campo(const QString& dataField);
    void FijaCampo(const QString& dataField, const QString& texto);
    QWidget* txtFields(int Index) const { return txtFields_[static_cast<std::size_t>(Index)]; }

    void Inicializa(bool MantenerPrimerosCampos);
    // Checks and normalises one field; the outcome is in HayError.
    void CampoValida(int Index);
    bool ValidaCampos();
    void ProximoNumero();
    void CargarUnidadesNegocio(const QString& Unidad);
    void ConsultarCuenta();
    void EjecutarAccion(const QString& Accion);

    bool HayError = false;

    QComboBox* CmbDebe = nullptr;
    QComboBox* cboUNegocio = nullptr;
    QLabel* lblTC = nullptr;
    QLabel* lblcuenta = nullptr;
    QLabel* lblCuentaContra = nullptr;
    ctl::Toolbar* Toolbar1 = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void construye();
    QString TextoCampo(int Index) const;
    void PonTexto(int Index, const QString& texto);
    void Rechaza(int Index, const QString& mensaje);
    bool ConsultaLista(int Index, const QString& Tabla, const QString& Condicion);
    void ValidaCuenta(int Index, bool contra, const QString& texto);
    // The account field's code as its check resolves it (code, then optional code); its trimmed text
    // when it names no account yet.
    QString CuentaDelAsiento() const;
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyDown(int Index, int KeyCode);
    // The date field gets its "/" while typed; false when the key is dropped.
    bool txtFields_KeyPress(int Index, int& KeyAscii);
    void Form_KeyDown(int KeyCode);
    void cboUNegocio_Click();

    // Posting (the "GRABAR" action).
    void Grabar();
    void GrabarAsiento();

    std::array<QWidget*, CantidadCampos> txtFields_{};
    int CampoActivo = -1;
    bool ValidandoCampos = false;
    bool NumeroDuplicado = false;
    QString NumeroAsignado;
    bool cargada_ = false;
    bool cargandoUnidades_ = false;
};

}  // namespace accounting
