#pragma once
// The checks of a voucher's detail grids while it is edited: printed-line
// limits and item counts, the current line in the status bar, the totals grid,
// row and column painting, repeated codes and the fraction test. They work on
// the grids the host passes and keep nothing.
#include "platform/Variant.h"

#include <QString>

namespace ctl {
class Grilla;
class SSTab;
class StatusBar;
}  // namespace ctl

namespace voucher_detail {

// Grid colours as the grid takes them: red in the low byte, then green, then
// blue.
inline constexpr long kColorResumen = 0xC0FFFF;
inline constexpr long kColorDesglose = 0xC0E0FF;
inline constexpr long kColorCierre = 0xFF0000;

// ---- Line limits and item counts ----------------------------------------------------------------
// True when `Agragarle` more lines fit the printed form of the type and letter (or there is no
// limit). `LineasAnteriores` -1 takes the limit from `CantLineas` instead of reading it.
bool ValidaCantidadLineasCpte(bool esElectronica, const QString& TC, const QString& Letra, ctl::Grilla* MSFlexGrid1,
                              ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, long& CantLineas,
                              long& CantLineasUsadas, long Agragarle, short LineasAnteriores);
// Filled lines of each grid and the units of the article lines; the total of
// lines.
long CuentaItems(ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, long& CantTareas,
                 long& CantArticulos, long& CantOtrosConceptos, double& TotUnidades);

// ---- Line detail in the status bar --------------------------------------------------------------
void MuestraDetalle(const QString& Detalle, ctl::StatusBar& StatB, long Columna);
void MuestraDetalleTareas(const ctl::Grilla& MSFlexGrid1, ctl::StatusBar& StatB);
void MuestraDetalleArticulos(const ctl::Grilla& MSFlexGrid2, ctl::StatusBar& StatB, long Columna);
void MuestraDetalleOtrosConceptos(const ctl::Grilla& MSFlexGrid3, ctl::StatusBar& StatB);

// ---- Totals grid --------------------------------------------------------------------------------
void TotalizadorControl(ctl::Grilla& MSFlexGrid1, ctl::Grilla& MSFlexGrid2, ctl::Grilla& MSFlexGrid3,
                        ctl::Grilla& MSFlexGrid4, const ctl::SSTab& SSTab1, bool AbiertoPorRubro, bool AbiertoPorTipo);

// ---- Painting, repeated codes, fractions --------------------------------------------------------
void PintarFila(long Fila, ctl::Grilla& MsFlexGrid, long Color);
bool ExisteEnGrid(const ctl::Grilla& MsFlexGrid, const QString& idArt);
void PintarColuma(long Columna, ctl::Grilla& MsFlexGrid, long FilaDesde, long FilaHasta, long Color);
bool TareaRepetida(const ctl::Grilla& MSFlexGrid1, const QString& Tarea, long FilaIgnorar, long& FilaEncontrada);
bool ArticuloRepetido(const ctl::Grilla& MSFlexGrid2, const QString& Articulo, long FilaIgnorar, long& FilaEncontrada);
bool OtrosConceptosRepetidos(const ctl::Grilla& MSFlexGrid3, const QString& OtroConcepto, long FilaIgnorar,
                             long& FilaEncontrada);
bool NumeroEsFraccion(const rt::Variant& Numero);

}  // namespace voucher_detail
