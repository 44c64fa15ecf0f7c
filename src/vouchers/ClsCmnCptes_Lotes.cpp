// The lot, serial, position and stock methods of the voucher class: each hands its arguments to the
// services that the lots family installs at start-up.
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ServiciosLotes.h"

#include "platform/RuntimeError.h"

namespace vouchers {

namespace {
// A single function-local static holds the lot services for every instance; it is empty until
// FijaServiciosLotes is called.
std::shared_ptr<ServiciosLotes>& instalados()
{
    static std::shared_ptr<ServiciosLotes> servicios;
    return servicios;
}
}  // namespace

// Replaces any services already installed; an empty pointer uninstalls them, and each lot method
// below then throws.
void FijaServiciosLotes(std::shared_ptr<ServiciosLotes> servicios) { instalados() = std::move(servicios); }

ServiciosLotes& serviciosLotes()
{
    // Raises error 91 when nothing is installed, the same number the other families use.
    if (!instalados())
        throw rt::RuntimeError(91, QStringLiteral("Los servicios de lotes y series no están instalados"),
                               QStringLiteral("ClsCmnCptes"));
    // The reference stays valid only until the services are replaced or uninstalled.
    return *instalados();
}

QString ClsCmnCptes::StrSerieLote(const QString& Serie_Lote) { return serviciosLotes().StrSerieLote(Serie_Lote); }

void ClsCmnCptes::DescomponeSerieLote(const QString& Serie_Lote, std::vector<QString>& arreglo)
{
    // The caller's vector is handed over by reference for the service to fill.
    serviciosLotes().DescomponeSerieLote(Serie_Lote, arreglo);
}

void ClsCmnCptes::DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                                 std::vector<QString>& ArrPosiciones,
                                                 std::vector<QString>& ArrCantidades, std::vector<QString>& ArrLote)
{
    // The three output vectors are passed by reference for the service to fill.
    serviciosLotes().DescomponePosicionCantidadLote(Posicion_Lote, PIPELotes, ArrPosiciones, ArrCantidades, ArrLote);
}

long ClsCmnCptes::Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar)
{
    return serviciosLotes().Cuenta_Series_Lotes(PipeSeries, PIPELotes, SinConsolidar);
}

QString ClsCmnCptes::ExtraeSerieLoteConValor(QString& Serie, QString& Lote)
{
    // Both arguments are passed by reference, so the service may change the caller's serial and
    // lot.
    return serviciosLotes().ExtraeSerieLoteConValor(Serie, Lote);
}

QString ClsCmnCptes::ExtraeSerieLote(const QString& Serie_Lote, long QuePosicion)
{
    return serviciosLotes().ExtraeSerieLote(Serie_Lote, QuePosicion);
}

long ClsCmnCptes::Cantidad_Series_Lotes(const QString& Pipes) { return serviciosLotes().Cantidad_Series_Lotes(Pipes); }

QString ClsCmnCptes::InsertaCHR255(const QString& iPipe) { return serviciosLotes().InsertaCHR255(iPipe); }

void ClsCmnCptes::PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt,
                                const QString& LoteAnt, QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote,
                                bool Talle)
{
    // The new serial and lot come back through SerieNvo and LoteNvo.
    serviciosLotes().PideSerieLote(Articulo, Cantidad, SerieAnt, LoteAnt, SerieNvo, LoteNvo, Serie, Lote, Talle);
}

void ClsCmnCptes::PideSerieLote_Salidas(ctl::FlexGrid& Grilla, const QString& Articulo, const QString& Descripcion,
                                        double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                                        QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie,
                                        bool Talle, QString& Deposito, bool MostrarForm)
{
    // Quantity, depot and the two new-value strings are passed by reference, so the service may
    // change them.
    serviciosLotes().PideSerieLote_Salidas(Grilla, Articulo, Descripcion, Cantidad, SeriesLoteAnt, CantidadANT,
                                           SeriesLoteNvo, CantidadesNvo, Lote, Serie, Talle, Deposito, MostrarForm);
}

void ClsCmnCptes::CuentaLotesEnGrilla(const ctl::FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                                      QString& CantidadesEnGrid)
{
    // The lots and quantities found come back through the two string references.
    serviciosLotes().CuentaLotesEnGrilla(Grilla, Articulo, LotesEnGrid, CantidadesEnGrid);
}

void ClsCmnCptes::PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad,
                                   const QString& Deposito, const QString& PosicionAnt, const QString& LoteAnt,
                                   QString& PosicionNVO, QString& LoteNvo, bool Posicion, bool Lote)
{
    // The new position and lot come back through PosicionNVO and LoteNvo.
    serviciosLotes().PidePosicionLote(Articulo, IdUnidad, Cantidad, Deposito, PosicionAnt, LoteAnt, PosicionNVO,
                                      LoteNvo, Posicion, Lote);
}

void ClsCmnCptes::ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, QString& UdBase,
                                     const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv)
{
    // The base unit and both stock figures come back through the references.
    serviciosLotes().ObtieneStockxEquiv(IdDeposito, IdArticulo, UdBase, udEquivBuscada, StockUdBase, StockEquiv);
}

double ClsCmnCptes::ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote)
{
    return serviciosLotes().ObtieneStockLOTE(IdArticulo, IdDeposito, NroLote);
}

double ClsCmnCptes::ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote,
                                 const QString& NroSerie, const QString& IdPosicion, QString& IdUnidad)
{
    // The depot and unit are passed by reference, so the service may change the caller's values.
    return serviciosLotes().ObtieneStock(IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, IdUnidad);
}

long ClsCmnCptes::Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote)
{
    // The lookup string and the value sought pass through unchanged, and the service's count is
    // returned as is.
    return serviciosLotes().Busca_Lotes_Series(PipeSeriesLotes, QueSerieLote);
}

}  // namespace vouchers
