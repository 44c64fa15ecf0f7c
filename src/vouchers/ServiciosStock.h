#pragma once
// What the voucher class asks of the stock posting family: the posting run, its cost entry, the
// automatic lot and the voucher signs. That family sits beside this library and installs its services
// at start-up; the class never includes it. A method called before they are installed raises 91.
#include "platform/Currency.h"

#include <QString>
#include <memory>

namespace ctl {
class Grilla;
}

namespace vouchers {

// The optional arguments of the posting run, in their order; the run writes some back (the prepared
// deposit, motive and origin literals, `SqlTemp`, `HayError`, `LoteFijo`).
struct ArgumentosStock {
    QString IdDeposito;
    QString IdDepositoDestino;
    QString IdMotivoStock;
    QString tcOrigen;
    QString ComprobanteOrigen;
    bool EsTransferencia = false;
    QString Cuenta;
    bool GeneraSentenciaSQL = false;
    QString SqlTemp;
    bool HayError = false;
    QString IdTecnico;
    QString LoteFijo;
    QString Aduana;
    QString LoteOrigen;
    short SignoRemota = 0;
    bool MuestraCartel = false;
    QString IdVendedor;
    double SecuenciaFija = 0;
    QString ArtMoneda = QStringLiteral("   1");
    rt::Currency ArtCotizacion = rt::Currency::fromDouble(1);
};

// What one voucher object keeps between cost entries: the entry number carried from call to call.
struct MemoriaAsientoStock {
    double NumeroAsiento = 0;
};

class ServiciosStock {
public:
    virtual ~ServiciosStock() = default;
    virtual void ActualizaStock(ctl::Grilla& MSFlexGrid2, const QString& TC, const QString& SucNroLetra,
                                const QString& IdComplemento, QString& fecha, ArgumentosStock& argumentos,
                                MemoriaAsientoStock& memoria, double PIVA, short gLenDesc, bool AsientosXStock,
                                bool DebitoProveedor) = 0;
    virtual QString GeneraAsientoStock(ctl::Grilla& Grid, QString& eMotivoStock, QString& TC, QString& Suc,
                                       QString& Nro, QString& Letra, const QString& fecha, bool& EsDebito,
                                       short TipoMov, long SoloRegistro, long& Secuencia, MemoriaAsientoStock& memoria,
                                       bool AsientosXStock, bool DebitoProveedor) = 0;
    virtual QString ObtieneLoteAutomatico() = 0;
    virtual bool TieneSPNL(const QString& Tcp, const QString& IdCptep) = 0;
    virtual short ObtieneSignoComprobante(const QString& TC, bool LibroIVA, bool DebitoProveedor) = 0;
};

// Installs the services (start-up); an empty pointer removes them.
void FijaServiciosStock(std::shared_ptr<ServiciosStock> servicios);
// The installed services; raises 91 when none are.
ServiciosStock& serviciosStock();

}  // namespace vouchers
