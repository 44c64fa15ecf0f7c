#pragma once
// What the voucher class asks of the lots, serials and positions family: the list codec, the lot and
// position dialogs and the stock balances. That family sits beside this library and installs its
// services here at start-up; the class never includes it. A method called before the services are
// installed raises error 91 (object not set).
#include <QString>
#include <memory>
#include <vector>

namespace ctl {
class FlexGrid;
}

namespace vouchers {

class ServiciosLotes {
public:
    virtual ~ServiciosLotes() = default;

    // ---- Lists of lots, serials and positions ---------------------------------------------------
    virtual QString StrSerieLote(const QString& Serie_Lote) = 0;
    virtual void DescomponeSerieLote(const QString& Serie_Lote, std::vector<QString>& arreglo) = 0;
    virtual void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                                std::vector<QString>& ArrPosiciones,
                                                std::vector<QString>& ArrCantidades, std::vector<QString>& ArrLote) = 0;
    virtual long Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar) = 0;
    virtual QString ExtraeSerieLoteConValor(QString& Serie, QString& Lote) = 0;
    virtual QString ExtraeSerieLote(const QString& Serie_Lote, long QuePosicion) = 0;
    virtual long Cantidad_Series_Lotes(const QString& Pipes) = 0;
    virtual QString InsertaCHR255(const QString& iPipe) = 0;
    virtual long Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote) = 0;

    // ---- The lot and position dialogs -----------------------------------------------------------
    virtual void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt,
                               const QString& LoteAnt, QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote,
                               bool Talle) = 0;
    virtual void PideSerieLote_Salidas(ctl::FlexGrid& Grilla, const QString& Articulo, const QString& Descripcion,
                                       double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                                       QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie,
                                       bool Talle, QString& Deposito, bool MostrarForm) = 0;
    virtual void CuentaLotesEnGrilla(const ctl::FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                                     QString& CantidadesEnGrid) = 0;
    virtual void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad,
                                  const QString& Deposito, const QString& PosicionAnt, const QString& LoteAnt,
                                  QString& PosicionNVO, QString& LoteNvo, bool Posicion, bool Lote) = 0;

    // ---- Stock balances -------------------------------------------------------------------------
    virtual void ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, QString& UdBase,
                                    const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv) = 0;
    virtual double ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote) = 0;
    virtual double ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote,
                                const QString& NroSerie, const QString& IdPosicion, QString& IdUnidad) = 0;
};

// Installs the services (start-up); an empty pointer removes them.
void FijaServiciosLotes(std::shared_ptr<ServiciosLotes> servicios);
// The installed services; raises 91 when none are.
ServiciosLotes& serviciosLotes();

}  // namespace vouchers
