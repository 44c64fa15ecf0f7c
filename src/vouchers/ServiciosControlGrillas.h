#pragma once
// What the voucher class asks of the voucher grids family while a voucher is
// edited: line limits and counts, the status bar line, the totals grid,
// painting, repeated codes and the fraction test. That family installs them at
// start-up; the class never includes it. Before that a call raises 91.
#include "platform/Variant.h"

#include <QString>
#include <memory>

namespace ctl {
class Grilla;
class SSTab;
class StatusBar;
}  // namespace ctl

namespace vouchers {

class ServiciosControlGrillas {
public:
    virtual ~ServiciosControlGrillas() = default;
    virtual bool ValidaCantidadLineasCpte(bool esElectronica, const QString& TC, const QString& Letra,
                                          ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3,
                                          long& CantLineas, long& CantLineasUsadas, long Agragarle,
                                          short LineasAnteriores) = 0;
    virtual long CuentaItems(ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3,
                             long& CantTareas, long& CantArticulos, long& CantOtrosConceptos, double& TotUnidades) = 0;
    virtual void MuestraDetalleTareas(const ctl::Grilla& MSFlexGrid1, ctl::StatusBar& StatB) = 0;
    virtual void MuestraDetalleArticulos(const ctl::Grilla& MSFlexGrid2, ctl::StatusBar& StatB, long Columna) = 0;
    virtual void MuestraDetalleOtrosConceptos(const ctl::Grilla& MSFlexGrid3, ctl::StatusBar& StatB) = 0;
    virtual void MuestraDetalle(const QString& Detalle, ctl::StatusBar& StatB, long Columna) = 0;
    virtual void TotalizadorControl(ctl::Grilla& MSFlexGrid1, ctl::Grilla& MSFlexGrid2, ctl::Grilla& MSFlexGrid3,
                                    ctl::Grilla& MSFlexGrid4, const ctl::SSTab& SSTab1, bool AbiertoPorRubro,
                                    bool AbiertoPorTipo) = 0;
    virtual void PintarFila(long Fila, ctl::Grilla& MsFlexGrid, long Color) = 0;
    virtual bool ExisteEnGrid(const ctl::Grilla& MsFlexGrid, const QString& idArt) = 0;
    virtual void PintarColuma(long Columna, ctl::Grilla& MsFlexGrid, long FilaDesde, long FilaHasta, long Color) = 0;
    virtual bool TareaRepetida(const ctl::Grilla& MSFlexGrid1, const QString& Tarea, long FilaIgnorar,
                               long& FilaEncontrada) = 0;
    virtual bool ArticuloRepetido(const ctl::Grilla& MSFlexGrid2, const QString& Articulo, long FilaIgnorar,
                                  long& FilaEncontrada) = 0;
    virtual bool OtrosConceptosRepetidos(const ctl::Grilla& MSFlexGrid3, const QString& OtroConcepto, long FilaIgnorar,
                                         long& FilaEncontrada) = 0;
    virtual bool NumeroEsFraccion(const rt::Variant& Numero) = 0;
};

void FijaServiciosControlGrillas(std::shared_ptr<ServiciosControlGrillas> servicios);
ServiciosControlGrillas& serviciosControlGrillas();

}  // namespace vouchers
