/*
 * Connects the lots library's free functions to the voucher side's services interface. An
 * unnamed-namespace class overrides each of its methods by passing the arguments unchanged to the
 * lots function of the same name and returning that function's result. EnlazaClsCmnCptes hands a
 * new shared instance of the class to vouchers::FijaServiciosLotes. After that, voucher code
 * calling through the interface reaches these functions.
 */
#include "lots/EnlaceComprobantes.h"

#include "lots/PideSerieLote.h"
#include "lots/SaldosStock.h"
#include "lots/SeriesLotes.h"
#include "vouchers/ServiciosLotes.h"

namespace lots {

namespace {

// Holds no state, so a single instance serves every call the voucher side makes.
class Servicios final : public vouchers::ServiciosLotes {
public:
    // The lots:: qualification in each forward is required: inside the class an unqualified name
    // finds the member override first, so the call would recurse into itself instead of reaching
    // the free function.
    QString StrSerieLote(const QString& Serie_Lote) override { return lots::StrSerieLote(Serie_Lote); }
    void DescomponeSerieLote(const QString& Serie_Lote, std::vector<QString>& arreglo) override
    {
        // The vector is passed by reference, so the pieces the lots function writes into it reach
        // the voucher's caller.
        lots::DescomponeSerieLote(Serie_Lote, arreglo);
    }
    void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                        std::vector<QString>& ArrPosiciones, std::vector<QString>& ArrCantidades,
                                        std::vector<QString>& ArrLote) override
    {
        lots::DescomponePosicionCantidadLote(Posicion_Lote, PIPELotes, ArrPosiciones, ArrCantidades, ArrLote);
    }
    long Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar) override
    {
        return lots::Cuenta_Series_Lotes(PipeSeries, PIPELotes, SinConsolidar);
    }
    QString ExtraeSerieLoteConValor(QString& Serie, QString& Lote) override
    {
        // Serie and Lote are non-const references passed straight through, so whatever the lots
        // function does to them is seen by the caller.
        return lots::ExtraeSerieLoteConValor(Serie, Lote);
    }
    QString ExtraeSerieLote(const QString& Serie_Lote, long QuePosicion) override
    {
        return lots::ExtraeSerieLote(Serie_Lote, QuePosicion);
    }
    long Cantidad_Series_Lotes(const QString& Pipes) override { return lots::Cantidad_Series_Lotes(Pipes); }
    QString InsertaCHR255(const QString& iPipe) override { return lots::InsertaCHR255(iPipe); }
    long Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote) override
    {
        return lots::Busca_Lotes_Series(PipeSeriesLotes, QueSerieLote);
    }

    // SerieNvo and LoteNvo are the outputs: the references pass through, so the values the lots
    // function writes become the caller's.
    void PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt, const QString& LoteAnt,
                       QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote, bool Talle) override
    {
        lots::PideSerieLote(Articulo, Cantidad, SerieAnt, LoteAnt, SerieNvo, LoteNvo, Serie, Lote, Talle);
    }
    void PideSerieLote_Salidas(ctl::FlexGrid& Grilla, const QString& Articulo, const QString& Descripcion,
                               double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                               QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie, bool Talle,
                               QString& Deposito, bool MostrarForm) override
    {
        // Cantidad, SeriesLoteNvo, CantidadesNvo and Deposito are references, so changes made
        // while choosing lots and quantities reach the voucher's caller.
        lots::PideSerieLote_Salidas(Grilla, Articulo, Descripcion, Cantidad, SeriesLoteAnt, CantidadANT, SeriesLoteNvo,
                                    CantidadesNvo, Lote, Serie, Talle, Deposito, MostrarForm);
    }
    void CuentaLotesEnGrilla(const ctl::FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                             QString& CantidadesEnGrid) override
    {
        lots::CuentaLotesEnGrilla(Grilla, Articulo, LotesEnGrid, CantidadesEnGrid);
    }
    void PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad, const QString& Deposito,
                          const QString& PosicionAnt, const QString& LoteAnt, QString& PosicionNVO, QString& LoteNvo,
                          bool Posicion, bool Lote) override
    {
        lots::PidePosicionLote(Articulo, IdUnidad, Cantidad, Deposito, PosicionAnt, LoteAnt, PosicionNVO, LoteNvo,
                               Posicion, Lote);
    }

    void ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, QString& UdBase,
                            const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv) override
    {
        lots::ObtieneStockxEquiv(IdDeposito, IdArticulo, UdBase, udEquivBuscada, StockUdBase, StockEquiv);
    }
    double ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote) override
    {
        return lots::ObtieneStockLOTE(IdArticulo, IdDeposito, NroLote);
    }
    double ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote, const QString& NroSerie,
                        const QString& IdPosicion, QString& IdUnidad) override
    {
        // IdDeposito and IdUnidad are non-const here, unlike in the other stock queries, so the
        // lots function's changes to them are passed back.
        return lots::ObtieneStock(IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, IdUnidad);
    }
};

}  // namespace

// A new instance is created on each call and shared ownership is handed over, so the installed
// services live as long as the voucher side keeps them.
void EnlazaClsCmnCptes() { vouchers::FijaServiciosLotes(std::make_shared<Servicios>()); }

}  // namespace lots
