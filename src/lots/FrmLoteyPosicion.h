#pragma once
// The position and lot dialog: the user spreads one voucher line's quantity over the storage
// positions of a deposit and, for an article also kept by lot, over the lots at each position. One
// row per positive layout balance, then the deposit's stock kept without a position; the quantity
// column (CANT.) is the only one edited. Acceptance writes the rows that carry a quantity as a
// position list and a parallel lot list.
#include "lots/DialogoGrilla.h"

#include <vector>

namespace lots {

class FrmLoteyPosicion : public DialogoGrilla {
    Q_OBJECT

public:
    explicit FrmLoteyPosicion(QWidget* parent = nullptr);

    // ---- Members ----------------------------------------------------------------------------
    QString Deposito;
    QString IUNIDAD;
    bool MostrarForm = false;
    bool EsConsultaDePosicionLote = false;
    bool EsPosicion = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsPosicionYLote = false;  // set by CargaDatos
    double Cantidad1 = 0;
    QString IdDeposito;
    QString Articulo;
    QString ArticuloDescripcion;
    QString PosicionesAnteriores;
    QString LotesAnteriores;
    QString Posiciones;
    QString Lotes;

    // ---- Methods ----------------------------------------------------------------------------
    void CmdAceptar_Click() override;
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void CompletaTodoIgual();
    void Text_Propiedades(QLineEdit& texto, long Col);
    void EditKeyCode(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyCode, short Shift) override;
    void MsflexGridEdt(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyAscii) override;
    void CampoValida(QLineEdit& texto) override;
    double SumaFilas(long MenosCual);
    bool ValidaCantidadCantidadPedida();

    void cmdCancelar_Click();
    void Toolbar1_ButtonClick(int indice);
    void DistribuyeCantidad();

    // The row of the deposit's stock kept without a position; 0 when the deposit has none.
    int FilaDeposito() const { return filaDeposito_; }

private:
    void Form_Load();
    void Cuenta_Series_Y_Lotes(const QString& Posiciones_, const QString& Lotes_, std::vector<QString>& ArrPosiciones,
                               std::vector<QString>& ArrCantidades, std::vector<QString>& ArrLotes);
    void restauraAnteriores(const std::vector<QString>& posiciones, const std::vector<QString>& cantidades,
                            const std::vector<QString>& lotes);
    QString listaDeColumna(int col) const;

    int filaDeposito_ = 0;
};

}  // namespace lots
