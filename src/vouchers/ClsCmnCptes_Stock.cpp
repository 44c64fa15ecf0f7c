// The stock posting methods of the voucher class: each hands its arguments, and what the object
// keeps for them, to the services that the stock family installs at start-up.
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ServiciosStock.h"

#include "platform/RuntimeError.h"

namespace vouchers {

namespace {
// A function-local static holds the single installed services object for the process; it starts
// empty and is shared by every voucher object.
std::shared_ptr<ServiciosStock>& instalados()
{
    static std::shared_ptr<ServiciosStock> servicios;
    return servicios;
}
}  // namespace

// Replaces whatever was installed; installing an empty pointer makes later calls fail again.
void FijaServiciosStock(std::shared_ptr<ServiciosStock> servicios) { instalados() = std::move(servicios); }

ServiciosStock& serviciosStock()
{
    // Every stock method below goes through here, so until start-up calls FijaServiciosStock each
    // of them throws runtime error 91.
    if (!instalados())
        throw rt::RuntimeError(91, QStringLiteral("Los servicios de stock no están instalados"),
                               QStringLiteral("ClsCmnCptes"));
    return *instalados();
}

QString ClsCmnCptes::GeneraAsientoStock(ctl::Grilla& Grid, QString& eMotivoStock, QString& TC, QString& Suc,
                                        QString& Nro, QString& Letra, const QString& fecha, bool& EsDebito,
                                        short TipoMov, long SoloRegistro, long& Secuencia)
{
    // Besides the caller's arguments, the services receive this object's memoriaAsiento_,
    // gAsientosXStock and DebitoProveedor.
    return serviciosStock().GeneraAsientoStock(Grid, eMotivoStock, TC, Suc, Nro, Letra, fecha, EsDebito, TipoMov,
                                               SoloRegistro, Secuencia, memoriaAsiento_, gAsientosXStock,
                                               DebitoProveedor);
}

QString ClsCmnCptes::ObtieneLoteAutomatico() { return serviciosStock().ObtieneLoteAutomatico(); }

void ClsCmnCptes::ActualizaStock(ctl::Grilla& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                                 const QString& IdComplemento, QString& fecha, ArgumentosStock& argumentos)
{
    // Adds gPIVA and gLenDesc to the object state that GeneraAsientoStock also passes.
    serviciosStock().ActualizaStock(MSFlexGrid2, TC, SucNroLetra, IdComplemento, fecha, argumentos, memoriaAsiento_,
                                    gPIVA, gLenDesc, gAsientosXStock, DebitoProveedor);
}

bool ClsCmnCptes::TieneSPNL(const QString& Tcp, const QString& IdCptep)
{
    return serviciosStock().TieneSPNL(Tcp, IdCptep);
}

short ClsCmnCptes::ObtieneSignoComprobante(const QString& TC, bool LibroIVA)
{
    // The sign also depends on DebitoProveedor.
    return serviciosStock().ObtieneSignoComprobante(TC, LibroIVA, DebitoProveedor);
}

}  // namespace vouchers
