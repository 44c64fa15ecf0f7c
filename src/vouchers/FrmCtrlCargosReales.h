#pragma once
// The real charges of one account: the charges with a pending balance are listed, the user ticks the
// ones to settle and may lower a ticked one's amount; acceptance leaves them in gCargosReales.
#include "platform/Currency.h"
#include "platform/controls/ListView.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;

namespace vouchers {

struct CargoReal {
    std::int32_t IdCargo = 0;  // the charge row's ID
    rt::Currency Importe;      // the amount to settle
};

// Program-wide: one record per ticked charge of the last acceptance, in list order, then one empty
// record. Emptied by the session reset.
std::vector<CargoReal>& gCargosReales();

class FrmCtrlCargosReales : public QDialog {
    Q_OBJECT

public:
    explicit FrmCtrlCargosReales(QWidget* parent = nullptr);
    ~FrmCtrlCargosReales() override;

    QString Cliente;
    QString Matricula;  // kept, not used to narrow the list

    void CargarDatos();
    void InicializaGrid();
    // Paints every cell of row `Fila` of a grid that is passed in; the current row stays `Fila`.
    template <class Grilla>
    static void PintarFila(Grilla& MSFlexGrid1, int Fila, long Color)
    {
        const int columna = MSFlexGrid1.Col();
        MSFlexGrid1.setRow(Fila);
        for (int c = 0; c < MSFlexGrid1.Cols(); ++c) {
            MSFlexGrid1.setCol(c);
            MSFlexGrid1.setCellBackColor(Color);
        }
        MSFlexGrid1.setCol(columna);
    }
    void CambiaImporte();

    // Window load: prepares the window, lays out the list and fills it.
    void Form_Load();
    bool Descargada() const { return descargada_; }

    QLabel* Label1 = nullptr;
    ctl::ListView* ListView1 = nullptr;
    QLabel* lblMensaje = nullptr;
    QPushButton* CmdAceptar = nullptr;

public slots:
    void CmdAceptar_Click();
    // The amount change through the pop-up menu; `boton` 2 is the right button.
    void ListView1_MouseDown(int boton, const QPoint& posicion);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Unload();
    QString textoImporte(const rt::Currency& importe) const;

    bool descargada_ = false;
};

}  // namespace vouchers
