/*
 * Adapts this library's stock functions to the voucher class's ServiciosStock interface. Each
 * override of Servicios forwards to the stock:: function of the same name. On the way, the loose
 * flags of ActualizaStock are packed into an EntornoPosteo, and those of GeneraAsientoStock into
 * an OpcionesAsiento. EnlazaClsCmnCptes installs a new Servicios through FijaServiciosStock.
 */
#include "stock/EnlaceComprobantes.h"

#include "stock/ActualizaStock.h"
#include "stock/AsientoStock.h"
#include "stock/Signos.h"

namespace stock {

namespace {

class Servicios final : public vouchers::ServiciosStock {
public:
    void ActualizaStock(ctl::Grilla& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                        const QString& IdComplemento, QString& fecha, vouchers::ArgumentosStock& argumentos,
                        vouchers::MemoriaAsientoStock& memoria, double PIVA, short gLenDesc, bool AsientosXStock,
                        bool DebitoProveedor) override
    {
        // PIVA, gLenDesc and both flags travel in the environment; the other arguments pass
        // through unchanged.
        EntornoPosteo entorno;
        entorno.PIVA = PIVA;
        entorno.gLenDesc = gLenDesc;
        entorno.AsientosXStock = AsientosXStock;
        entorno.DebitoProveedor = DebitoProveedor;
        stock::ActualizaStock(MSFlexGrid2, TC, SucNroLetra, IdComplemento, fecha, argumentos, memoria, entorno);
    }
    QString GeneraAsientoStock(ctl::Grilla& Grid, QString& eMotivoStock, QString& TC, QString& Suc, QString& Nro,
                               QString& Letra, const QString& fecha, bool& EsDebito, short TipoMov, long SoloRegistro,
                               long& Secuencia, vouchers::MemoriaAsientoStock& memoria, bool AsientosXStock,
                               bool DebitoProveedor) override
    {
        OpcionesAsiento opciones;
        opciones.AsientosXStock = AsientosXStock;
        opciones.DebitoProveedor = DebitoProveedor;
        // A new entry number is asked for only when SoloRegistro is exactly 1. Example: 0 or 2
        // leave NumeroNuevo false.
        opciones.NumeroNuevo = SoloRegistro == 1;
        return stock::GeneraAsientoStock(Grid, eMotivoStock, TC, Suc, Nro, Letra, fecha, EsDebito, TipoMov,
                                         SoloRegistro, Secuencia, memoria, opciones);
    }
    QString ObtieneLoteAutomatico() override { return stock::ObtieneLoteAutomatico(); }
    bool TieneSPNL(const QString& Tcp, const QString& IdCptep) override { return stock::TieneSPNL(Tcp, IdCptep); }
    short ObtieneSignoComprobante(const QString& TC, bool LibroIVA, bool DebitoProveedor) override
    {
        return stock::ObtieneSignoComprobante(TC, LibroIVA, DebitoProveedor);
    }
};

}  // namespace

// Each call installs a newly made instance, shared through a shared_ptr.
void EnlazaClsCmnCptes() { vouchers::FijaServiciosStock(std::make_shared<Servicios>()); }

}  // namespace stock
