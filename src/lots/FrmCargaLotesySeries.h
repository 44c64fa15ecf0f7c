#pragma once
// The lot and serial dialog: the user spreads one voucher line's quantity over lots, serials or
// size codes of an article. Entry mode (goods coming in): one row per unit, in which the new lots or
// serials are typed. Exit mode (`EsConsultaDeSerieLote`): what the deposit holds by lot and serial,
// less what the voucher's other lines already hold, and how many to take from each row.
//
// A launcher sets the members, calls CargaDatos once, shows the dialog modally (or, in exit mode,
// runs CmdAceptar_Click without showing it), reads Lotes, Series and Cantidad, and destroys it.
#include "lots/DialogoGrilla.h"

namespace lots {

class FrmCargaLotesySeries : public DialogoGrilla {
    Q_OBJECT

public:
    explicit FrmCargaLotesySeries(QWidget* parent = nullptr);

    // ---- Members ----------------------------------------------------------------------------
    QString Deposito;
    bool MostrarForm = false;
    bool EsConsultaDeSerieLote = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsSerieYLote = false;  // computed by CargaDatos
    bool EsTalle = false;
    double Cantidad = 0;
    QString IdDeposito;  // written by the quantity check
    QString Articulo;
    QString ArticuloDescripcion;
    QString SeriesAnteriores;
    QString LotesAnteriores;
    QString Series;
    QString Lotes;
    QString SeriesExistentes;
    QString LotesExistentes;

    // ---- Methods ----------------------------------------------------------------------------
    void CmdAceptar_Click() override;
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void VerificaExistenciasEnGrilla();
    void CompletaTodoIgual();
    void Text_Propiedades(QLineEdit& texto, long Col);
    void EditKeyCode(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyCode, short Shift) override;
    void MsflexGridEdt(ctl::FlexGrid& MsFlexGrid, QLineEdit& Edt, short& KeyAscii) override;
    void CompletaCantidades();
    void CampoValida(QLineEdit& texto) override;
    double SumaFilas(long MenosCual);
    bool ValidaCantidadCantidadPedida();

    void cmdCancelar_Click();
    void Toolbar1_ButtonClick(int indice);

private:
    void Form_Load();
    void DistribuyeCantidad();
    void verificaAnterioresEntrada();
    void verificaAnterioresSalida();
    void aceptaSalida(bool& terminado);
    void aceptaEntrada(bool& terminado);
    QString listaDeColumna(int col) const;
    int ultimaColumnaEditable(const ctl::FlexGrid& grilla) const;
    bool modoSalida() const { return EsConsultaDeSerieLote; }

    bool FormatoSerieAsterisco = false;
};

}  // namespace lots
