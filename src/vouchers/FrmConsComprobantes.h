#pragma once
// The voucher picker: a modal list of the vouchers of one type or list key, narrowed by name or
// number and sorted by a column; the chosen voucher (or, for purchase orders, the ticked ones) is
// left in three public members when the window unloads itself.
#include "platform/controls/ListView.h"
#include "platform/data/Recordset.h"
#include "vouchers/ConsultaCptes.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <map>

class QLineEdit;
class QPushButton;

namespace vouchers {

class FrmConsComprobantes : public QDialog {
    Q_OBJECT

public:
    explicit FrmConsComprobantes(QWidget* parent = nullptr);
    ~FrmConsComprobantes() override;

    // ---- Public members (set by the opener; results read after the window unloads) ------------
    QString Filtro;
    QString TC;
    QString NroComprobante;
    QString IdComplemento;
    QString Proveedor;

    // ---- Public operations ---------------------------------------------------------------------
    // Fills the list for the key and the search boxes; a run that starts while another is adding
    // rows is refused.
    void ConsultaCptes();
    short ObtieneIndiceImagen(const QString& tc, const QString& texto) const;
    void Encolumnar();

    // Window load: lists the vouchers, then decides the touch layout. Shows the window first.
    void Form_Load();
    bool ModoTactil() const { return modoTactil_; }
    bool Cargando() const { return cargando_; }
    bool Descargada() const { return descargada_; }

    // ---- Controls --------------------------------------------------------------------------------
    ctl::ListView* ListView1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QLineEdit* TxtNombre = nullptr;
    QLineEdit* TxtNumero = nullptr;
    QPushButton* CmdBuscar = nullptr;

public slots:
    void CmdBuscar_Click();
    void CmdAceptar_Click();
    void cmdCancelar_Click();
    void ListView1_DblClick();
    void ListView1_ColumnClick(int columna);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    enum class Accion { Ninguna, Aceptar, Cancelar };

    void AplicaModoTactil();
    // The list, and the buttons under it, placed for the window's size.
    void colocaControles();
    void Acepta();
    void Form_Unload();
    // Acceptance and cancel while rows are being added wait for the run to stop.
    void pideAccion(Accion accion);

    // One run of ConsultaCptes; false when the run was left.
    bool corre();
    void leeFilas();
    void cargaBusquedasDeLaCorrida(int familia);
    // The row step: one list row for the recordset's current row.
    void AgregaFila();
    int indiceCampo(const QString& nombre);

    QString claveApertura_;  // the opener's key, resolved again on every run
    bool claveTomada_ = false;
    ClaveResuelta clave_;
    bool Pendientes = false;
    bool Transporte = false;
    ado::Recordset RsComprobantes;
    int ItemComprobante = 0;
    QHash<QString, int> indices_;             // column positions of the run's recordset
    std::map<QString, QString> proveedores_;  // supplier names of the run, by trimmed code
    std::map<QString, QString> recepciones_;  // first stock receipt of each purchase order

    bool modoTactil_ = false;
    int margenLista_ = 0;  // twips between the list's right edge and the window's
    bool cargando_ = false;
    bool descargada_ = false;
    Accion pendiente_ = Accion::Ninguna;
};

}  // namespace vouchers
