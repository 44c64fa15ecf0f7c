/*
 * Connects the voucher class to this library's grid checks. Servicios implements the class's
 * grid-control services interface. Each override passes its arguments unchanged to the free
 * function of the same name and returns that function's result. The reference outputs (line
 * counts, item counts, found rows) are written straight into the caller's variables.
 * EnlazaControlesClsCmnCptes creates one Servicios and hands it to the class through
 * FijaServiciosControlGrillas. Servicios has no fields and keeps no state.
 */
#include "voucher_detail/EnlaceControles.h"

#include "voucher_detail/ControlGrillas.h"
#include "vouchers/ServiciosControlGrillas.h"

namespace voucher_detail {

namespace {

// A pure adapter: every member only forwards, so any change in a check's behaviour belongs in the
// function it calls, not here.
class Servicios final : public vouchers::ServiciosControlGrillas {
public:
    // CantLineas and CantLineasUsadas are outputs by reference. The boolean result and those
    // counts come from ValidaCantidadLineasCpte unchanged.
    bool ValidaCantidadLineasCpte(bool esElectronica, const QString& TC, const QString& Letra, ctl::Grilla* MSFlexGrid1,
                                  ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, long& CantLineas,
                                  long& CantLineasUsadas, long Agragarle, short LineasAnteriores) override
    {
        return voucher_detail::ValidaCantidadLineasCpte(esElectronica, TC, Letra, MSFlexGrid1, MSFlexGrid2, MSFlexGrid3,
                                                        CantLineas, CantLineasUsadas, Agragarle, LineasAnteriores);
    }
    // The three per-grid counts and the unit total are written through the references. The
    // returned long is the function's own total.
    long CuentaItems(ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, long& CantTareas,
                     long& CantArticulos, long& CantOtrosConceptos, double& TotUnidades) override
    {
        return voucher_detail::CuentaItems(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, CantTareas, CantArticulos,
                                           CantOtrosConceptos, TotUnidades);
    }
    // The status-bar members take the grid by const reference, so here the caller must supply an
    // existing grid, while the counting members accept pointers.
    void MuestraDetalleTareas(const ctl::Grilla& MSFlexGrid1, ctl::StatusBar& StatB) override
    {
        voucher_detail::MuestraDetalleTareas(MSFlexGrid1, StatB);
    }
    void MuestraDetalleArticulos(const ctl::Grilla& MSFlexGrid2, ctl::StatusBar& StatB, long Columna) override
    {
        voucher_detail::MuestraDetalleArticulos(MSFlexGrid2, StatB, Columna);
    }
    void MuestraDetalleOtrosConceptos(const ctl::Grilla& MSFlexGrid3, ctl::StatusBar& StatB) override
    {
        voucher_detail::MuestraDetalleOtrosConceptos(MSFlexGrid3, StatB);
    }
    void MuestraDetalle(const QString& Detalle, ctl::StatusBar& StatB, long Columna) override
    {
        voucher_detail::MuestraDetalle(Detalle, StatB, Columna);
    }
    void TotalizadorControl(ctl::Grilla& MSFlexGrid1, ctl::Grilla& MSFlexGrid2, ctl::Grilla& MSFlexGrid3,
                            ctl::Grilla& MSFlexGrid4, const ctl::SSTab& SSTab1, bool AbiertoPorRubro,
                            bool AbiertoPorTipo) override
    {
        voucher_detail::TotalizadorControl(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, MSFlexGrid4, SSTab1, AbiertoPorRubro,
                                           AbiertoPorTipo);
    }
    // Painting members take the grid by non-const reference, because they change cell colours.
    void PintarFila(long Fila, ctl::Grilla& MsFlexGrid, long Color) override
    {
        voucher_detail::PintarFila(Fila, MsFlexGrid, Color);
    }
    bool ExisteEnGrid(const ctl::Grilla& MsFlexGrid, const QString& idArt) override
    {
        return voucher_detail::ExisteEnGrid(MsFlexGrid, idArt);
    }
    void PintarColuma(long Columna, ctl::Grilla& MsFlexGrid, long FilaDesde, long FilaHasta, long Color) override
    {
        voucher_detail::PintarColuma(Columna, MsFlexGrid, FilaDesde, FilaHasta, Color);
    }
    // For the repeat checks, FilaIgnorar is the row being edited and FilaEncontrada receives the
    // matching row, both exactly as the called function defines them.
    bool TareaRepetida(const ctl::Grilla& MSFlexGrid1, const QString& Tarea, long FilaIgnorar,
                       long& FilaEncontrada) override
    {
        return voucher_detail::TareaRepetida(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
    }
    bool ArticuloRepetido(const ctl::Grilla& MSFlexGrid2, const QString& Articulo, long FilaIgnorar,
                          long& FilaEncontrada) override
    {
        return voucher_detail::ArticuloRepetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
    }
    bool OtrosConceptosRepetidos(const ctl::Grilla& MSFlexGrid3, const QString& OtroConcepto, long FilaIgnorar,
                                 long& FilaEncontrada) override
    {
        return voucher_detail::OtrosConceptosRepetidos(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
    }
    // The Variant is forwarded untouched, so whatever kind it holds is judged by NumeroEsFraccion
    // itself.
    bool NumeroEsFraccion(const rt::Variant& Numero) override { return voucher_detail::NumeroEsFraccion(Numero); }
};

}  // namespace

// Builds a new Servicios on every call and passes it to FijaServiciosControlGrillas as a shared
// pointer.
void EnlazaControlesClsCmnCptes() { vouchers::FijaServiciosControlGrillas(std::make_shared<Servicios>()); }

}  // namespace voucher_detail
