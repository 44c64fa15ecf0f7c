#pragma once
// The shared voucher class: the services a voucher-entry window needs. Each window holds one
// instance of its own. This library gives it its voucher services (the picker, the audit row, the
// real charges and the vouchers made from a voucher); the methods that other families give it are
// forwarded to the services those families install at start-up.
#include "platform/Currency.h"
#include "platform/Variant.h"
#include "vouchers/ServiciosStock.h"

#include <QString>
#include <optional>
#include <vector>

class QLineEdit;
class QWidget;

namespace ado {
class Recordset;
}
namespace ctl {
class FlexGrid;
class Grilla;
class MedidaTexto;
class SSTab;
class StatusBar;
}  // namespace ctl

namespace vouchers {

class FrmCtrlCargosReales;

class ClsCmnCptes {
public:
    // Reads the configuration; a "LenDescripcion" outside the 16-bit range raises overflow (6).
    ClsCmnCptes();

    // ---- Public variables ---------------------------------------------------------------------
    bool DebitoProveedor = false;
    short gLenDesc = 0;
    QString NPP_Cliente;
    QString NPP_IDCpte;
    bool esElectronica = false;
    bool esCreditoElectronica = false;

    // ---- Public methods, in the class's order ---------------------------------------------------
    // The stock cost entry's statements (each after CR LF); see the stock posting family.
    QString GeneraAsientoStock(ctl::Grilla& Grid, QString& eMotivoStock, QString& TC, QString& Suc, QString& Nro,
                               QString& Letra, const QString& fecha, bool& EsDebito, short TipoMov, long SoloRegistro,
                               long& Secuencia);
    // Grid layout and cell editing: forwarded to the services the voucher detail grids family
    // installs (ServiciosDetalle.h). A grid or edit box may be null where the layout allows it.
    void TextPropiedades(QLineEdit& texto, long& Columna);
    // `anchoChars` and `obj` are accepted and have no effect.
    void SetColVisible(ctl::Grilla* grd, short ColIndex, bool Visible, const rt::Variant& anchoChars = {},
                       const QWidget* obj = nullptr);
    void InicializaGrids(ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3,
                         QLineEdit* TxtEdit, QLineEdit* txtEdit2, QLineEdit* txtEdit3, const ctl::MedidaTexto* obj,
                         const QString& TC, ctl::Grilla* MSFlexGrid4);
    // The audit row of a voucher action, returned as statement text or run.
    void ActualizaBuchon(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento, bool lEsAlta,
                         bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL, const QString& NroAsiento,
                         const QString& Cuenta, const QString& ProcesoLote);
    // The modal voucher picker; `respuesta` is empty when nothing was chosen.
    void ConsultaComprobante(const QString& TC, QString& respuesta, const std::optional<QString>& Filtro,
                             QString& IdComplemento, QString& Proveedor);
    rt::Currency ImporteCargosReales(const QString& Cuenta);
    void ControlDeCargosReales(FrmCtrlCargosReales& ventana, const QString& Cliente, const QString& Matricula);
    bool EstaRelacionadoAOtroComprobante(const QString& TC, const QString& SucNroLetra, const QString& Complemento,
                                         bool TenerEnCuentaAnulados);
    rt::Currency ObtieneImporteCptesAsociados(const QString& TC, const QString& SucNroLetra);
    QString ObtieneLoteAutomatico();
    // Posts the article grid to stock; the optional arguments and what comes back are in `argumentos`.
    void ActualizaStock(ctl::Grilla& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                        const QString& IdComplemento, QString& fecha, ArgumentosStock& argumentos);
    bool TieneSPNL(const QString& Tcp, const QString& IdCptep);
    short ObtieneSignoComprobante(const QString& TC, bool LibroIVA = false);
    // The quantity of an article of a voucher still to deliver; `Aplicado` receives what was delivered.
    double CantRepartoPend(const QString& TC, const QString& SucNroLetra, const QString& IdArticulo, double& Aplicado);
    // Loads a stored voucher into the task, article and other-concept grids. `Inicializar` is
    // accepted and not read; `LrcsCpte`, when given, receives the header recordset.
    void AsignarDatosComprobante(const QString& TC, const QString& SucNroLetra, const QString& IdComplemento,
                                 ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3,
                                 bool Inicializar, ado::Recordset* LrcsCpte, bool Compras, const QString& Proveedor,
                                 short& IdRepartoRM, bool ConvertirMoneda, const QString& WhrTareas,
                                 const QString& CpteDestino, QString& LetraDestino, bool esModificacion,
                                 const QString& WhrInsumos);
    // Lots, serials and positions: forwarded to the services that family installs (ServiciosLotes.h).
    QString StrSerieLote(const QString& Serie_Lote);
    void DescomponeSerieLote(const QString& Serie_Lote, std::vector<QString>& arreglo);
    void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                        std::vector<QString>& ArrPosiciones, std::vector<QString>& ArrCantidades,
                                        std::vector<QString>& ArrLote);
    long Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar);
    QString ExtraeSerieLoteConValor(QString& Serie, QString& Lote);
    QString ExtraeSerieLote(const QString& Serie_Lote, long QuePosicion);
    long Cantidad_Series_Lotes(const QString& Pipes);
    QString InsertaCHR255(const QString& iPipe);
    void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                       QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle);
    void PideSerieLote_Salidas(ctl::FlexGrid& Grilla, const QString& Articulo, const QString& Descripcion,
                               double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                               QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie, bool Talle,
                               QString& Deposito, bool MostrarForm);
    void CuentaLotesEnGrilla(const ctl::FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                             QString& CantidadesEnGrid);
    void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad, const QString& Deposito,
                          const QString& PosicionAnt, const QString& LoteAnt, QString& PosicionNVO, QString& LoteNvo,
                          bool Posicion, bool Lote);
    void ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, QString& UdBase,
                            const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv);
    double ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote);
    double ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote, const QString& NroSerie,
                        const QString& IdPosicion, QString& IdUnidad);
    long Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote);
    // Line limits and counts, the status bar line, the totals grid, painting, repeated codes and the
    // fraction test: forwarded to the services the voucher detail grids family installs
    // (ServiciosControlGrillas.h). A grid passed by pointer may be null and is then skipped.
    bool ValidaCantidadLineasCpte(const QString& TC, const QString& Letra, ctl::Grilla* MSFlexGrid1,
                                  ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, long& CantLineas,
                                  long& CantLineasUsadas, long Agragarle, short LineasAnteriores);
    long CuentaItems(ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, long& CantTareas,
                     long& CantArticulos, long& CantOtrosConceptos, double& TotUnidades);
    void MuestraDetalleTareas(const ctl::Grilla& MSFlexGrid1, ctl::StatusBar& StatB);
    void MuestraDetalleArticulos(const ctl::Grilla& MSFlexGrid2, ctl::StatusBar& StatB, long Columna);
    void MuestraDetalleOtrosConceptos(const ctl::Grilla& MSFlexGrid3, ctl::StatusBar& StatB);
    void MuestraDetalle(const QString& Detalle, ctl::StatusBar& StatB, long Columna);
    void TotalizadorControl(ctl::Grilla& MSFlexGrid1, ctl::Grilla& MSFlexGrid2, ctl::Grilla& MSFlexGrid3,
                            ctl::Grilla& MSFlexGrid4, const ctl::SSTab& SSTab1, bool AbiertoPorRubro,
                            bool AbiertoPorTipo);
    void PintarFila(long Fila, ctl::Grilla& MsFlexGrid, long Color);
    bool ExisteEnGrid(const ctl::Grilla& MsFlexGrid, const QString& idArt);
    void PintarColuma(long Columna, ctl::Grilla& MsFlexGrid, long FilaDesde, long FilaHasta, long Color);
    bool TareaRepetida(const ctl::Grilla& MSFlexGrid1, const QString& Tarea, long FilaIgnorar, long& FilaEncontrada);
    bool ArticuloRepetido(const ctl::Grilla& MSFlexGrid2, const QString& Articulo, long FilaIgnorar,
                          long& FilaEncontrada);
    bool OtrosConceptosRepetidos(const ctl::Grilla& MSFlexGrid3, const QString& OtroConcepto, long FilaIgnorar,
                                 long& FilaEncontrada);
    bool NumeroEsFraccion(const rt::Variant& Numero);

    // Read at construction (stock posting and voucher loading use them).
    double PIVA() const { return gPIVA; }
    bool AsientosXStock() const { return gAsientosXStock; }
    bool EntregadoMostrador() const { return gEntregadoMostrador; }

private:
    MemoriaAsientoStock memoriaAsiento_;  // the cost entry's number, carried from call to call
    double gPIVA = 0;
    bool gAsientosXStock = false;
    bool gEntregadoMostrador = false;
};

// Error number of a method that this program does not have yet.
inline constexpr long kFuncionNoDisponible = 445;

}  // namespace vouchers
