// The voucher class's checks of its grids while a voucher is edited: each hands
// its arguments to the services that the voucher grids family installs at
// start-up.
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/ServiciosControlGrillas.h"

#include "platform/RuntimeError.h"

namespace vouchers {

namespace {
// A single function-local static holds the services for every instance of the class; it is empty
// until FijaServiciosControlGrillas is called.
std::shared_ptr<ServiciosControlGrillas>& instalados()
{
    static std::shared_ptr<ServiciosControlGrillas> servicios;
    return servicios;
}
}  // namespace

// Replaces any services already installed. Passing an empty pointer uninstalls them, and every
// forwarding method below then throws.
void FijaServiciosControlGrillas(std::shared_ptr<ServiciosControlGrillas> servicios)
{
    instalados() = std::move(servicios);
}

ServiciosControlGrillas& serviciosControlGrillas()
{
    // Raises error 91 when nothing is installed, so each forwarding method fails with this message
    // rather than dereferencing null.
    if (!instalados())
        throw rt::RuntimeError(91, QStringLiteral("Los controles de las grillas no están instalados"),
                               QStringLiteral("ClsCmnCptes"));
    // The reference stays valid only until the services are replaced or uninstalled.
    return *instalados();
}

bool ClsCmnCptes::ValidaCantidadLineasCpte(const QString& TC, const QString& Letra, ctl::Grilla* MSFlexGrid1,
                                           ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, long& CantLineas,
                                           long& CantLineasUsadas, long Agragarle, short LineasAnteriores)
{
    // The only forward in this family that adds state of the instance: its esElectronica flag goes
    // to the service ahead of the caller's arguments.
    return serviciosControlGrillas().ValidaCantidadLineasCpte(esElectronica, TC, Letra, MSFlexGrid1, MSFlexGrid2,
                                                              MSFlexGrid3, CantLineas, CantLineasUsadas, Agragarle,
                                                              LineasAnteriores);
}

long ClsCmnCptes::CuentaItems(ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3,
                              long& CantTareas, long& CantArticulos, long& CantOtrosConceptos, double& TotUnidades)
{
    // The count comes back as the return value, and the per-grid counts and unit total come back
    // through the reference arguments.
    return serviciosControlGrillas().CuentaItems(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, CantTareas, CantArticulos,
                                                 CantOtrosConceptos, TotUnidades);
}

void ClsCmnCptes::MuestraDetalleTareas(const ctl::Grilla& MSFlexGrid1, ctl::StatusBar& StatB)
{
    // The status bar is passed on so the service can write the task line there.
    serviciosControlGrillas().MuestraDetalleTareas(MSFlexGrid1, StatB);
}

void ClsCmnCptes::MuestraDetalleArticulos(const ctl::Grilla& MSFlexGrid2, ctl::StatusBar& StatB, long Columna)
{
    serviciosControlGrillas().MuestraDetalleArticulos(MSFlexGrid2, StatB, Columna);
}

void ClsCmnCptes::MuestraDetalleOtrosConceptos(const ctl::Grilla& MSFlexGrid3, ctl::StatusBar& StatB)
{
    serviciosControlGrillas().MuestraDetalleOtrosConceptos(MSFlexGrid3, StatB);
}

void ClsCmnCptes::MuestraDetalle(const QString& Detalle, ctl::StatusBar& StatB, long Columna)
{
    serviciosControlGrillas().MuestraDetalle(Detalle, StatB, Columna);
}

void ClsCmnCptes::TotalizadorControl(ctl::Grilla& MSFlexGrid1, ctl::Grilla& MSFlexGrid2, ctl::Grilla& MSFlexGrid3,
                                     ctl::Grilla& MSFlexGrid4, const ctl::SSTab& SSTab1, bool AbiertoPorRubro,
                                     bool AbiertoPorTipo)
{
    // All four grids and the tab control are passed by reference, so none of them may be null
    // here.
    serviciosControlGrillas().TotalizadorControl(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, MSFlexGrid4, SSTab1,
                                                 AbiertoPorRubro, AbiertoPorTipo);
}

void ClsCmnCptes::PintarFila(long Fila, ctl::Grilla& MsFlexGrid, long Color)
{
    // Row, grid and colour pass through unchanged in the caller's order.
    serviciosControlGrillas().PintarFila(Fila, MsFlexGrid, Color);
}

bool ClsCmnCptes::ExisteEnGrid(const ctl::Grilla& MsFlexGrid, const QString& idArt)
{
    return serviciosControlGrillas().ExisteEnGrid(MsFlexGrid, idArt);
}

void ClsCmnCptes::PintarColuma(long Columna, ctl::Grilla& MsFlexGrid, long FilaDesde, long FilaHasta, long Color)
{
    // Column, grid, row range and colour pass through unchanged in the caller's order.
    serviciosControlGrillas().PintarColuma(Columna, MsFlexGrid, FilaDesde, FilaHasta, Color);
}

bool ClsCmnCptes::TareaRepetida(const ctl::Grilla& MSFlexGrid1, const QString& Tarea, long FilaIgnorar,
                                long& FilaEncontrada)
{
    // FilaEncontrada is the service's output and is passed by reference.
    return serviciosControlGrillas().TareaRepetida(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::ArticuloRepetido(const ctl::Grilla& MSFlexGrid2, const QString& Articulo, long FilaIgnorar,
                                   long& FilaEncontrada)
{
    return serviciosControlGrillas().ArticuloRepetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::OtrosConceptosRepetidos(const ctl::Grilla& MSFlexGrid3, const QString& OtroConcepto, long FilaIgnorar,
                                          long& FilaEncontrada)
{
    return serviciosControlGrillas().OtrosConceptosRepetidos(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::NumeroEsFraccion(const rt::Variant& Numero)
{
    // The value passes through unchanged as a variant.
    return serviciosControlGrillas().NumeroEsFraccion(Numero);
}

}  // namespace vouchers
