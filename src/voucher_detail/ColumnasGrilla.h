#pragma once
// The column numbers of the four voucher grids: the one table that the layout, the loading, the line
// checks, the painting and the stock posting use for every cell they read or write. Numbers are
// 0-based and fixed; row 0 is the header row and data rows begin at row 1. A column laid out with
// width 0 is a hidden data column: it carries a per-line value like any other.
namespace voucher_detail {

// ---- Article grid (MSFlexGrid2): 120 columns --------------------------------------------------
namespace art {
inline constexpr int Columnas = 120;

inline constexpr int Codigo = 0;            // article code (IdArticulo), header from NombreArticulos
inline constexpr int Descripcion = 1;       // article description
inline constexpr int Lista = 2;             // price list of the line (idLista)
inline constexpr int Espesor = 3;           // thickness (timber trade)
inline constexpr int Ancho = 4;             // width (timber trade); the stock posting's storage position
inline constexpr int Unidad = 5;            // "UD": unit of the line
inline constexpr int Deposito = 6;          // "Dep.": deposit of the line
inline constexpr int ImporteLista = 7;      // "Imp. Lista": list price
inline constexpr int Cantidad = 8;          // "Cant.": quantity in the line's unit
inline constexpr int Entregado = 9;         // "Entregado": delivered at the counter
inline constexpr int Coeficiente = 10;      // coefficient to the base unit; "Largo" (length) in timber trade
inline constexpr int UnidadEquiv = 11;      // "UDEquiv": equivalent unit
inline constexpr int CantidadEquiv = 12;    // "Cant. Equiv": quantity in the equivalent unit
inline constexpr int DtoRenglon = 13;       // line discount percentage
inline constexpr int DtoArticulo = 14;      // "% Dto.": article discount percentage (PorcDto)
inline constexpr int UnidadPrecio = 15;     // "UDP": price unit (Ud_Pr)
inline constexpr int ImporteUdPrecio = 16;  // amount per price unit (Importe_Ud)
inline constexpr int Importe = 17;          // "Importe": unit price shown
inline constexpr int Total = 18;            // line total
inline constexpr int EsExento = 19;         // "AuxEsExento": VAT-exempt mark
inline constexpr int PrecioSinIVA = 20;     // "AuxPrecioSinIVA": price without VAT
inline constexpr int TotalFinal = 21;       // "TOTAL": line total shown, with taxes
inline constexpr int PideSerie = 22;        // article asks for serial numbers
inline constexpr int PideLote = 23;         // article asks for lots
inline constexpr int NroLote = 24;          // lot list of the line (pipe list)
inline constexpr int NroSerie = 25;         // serial-number list of the line (pipe list)
inline constexpr int RestoPorAplicar = 26;  // remainder still to apply
inline constexpr int TipoArticulo = 27;     // article type code
inline constexpr int RubroArticulo = 28;    // article category code
inline constexpr int ListaConIVA = 29;      // the price list includes VAT ("-1"/"0")
inline constexpr int PrecioConIVA = 30;     // price with VAT
inline constexpr int CantidadInsumo = 31;   // input quantity; production-order mark
inline constexpr int ImporteDescuentoArticulo = 32;
inline constexpr int TipoCoeficiente = 33;  // "*": the coefficient multiplies
inline constexpr int StockDisponible = 34;
inline constexpr int StockMinimo = 35;
inline constexpr int TasaIVA = 36;          // "IVA": VAT rate in percent
inline constexpr int CpteOrigen = 37;       // origin voucher: type (1-4) and IdComprobante (5-17)
inline constexpr int IdCpteOrigen = 38;     // numeric id of the origin
inline constexpr int LoteOrigen = 39;       // "Lote_Origen" (IdOrigen)
inline constexpr int LoteAduana = 40;       // "Lote_Aduana": customs lot or controlling code
inline constexpr int Costo = 41;            // unit cost
inline constexpr int CuentaContable = 42;   // ledger account of the article
inline constexpr int Impuestos = 43;        // "Impuestos": internal taxes
inline constexpr int UnidadBase = 44;       // base unit of the article
inline constexpr int IvaNoInscripto = 48;   // VAT rate for non-registered buyers
inline constexpr int EsPerecedero = 49;     // perishable mark
inline constexpr int DescripcionTipo = 62;  // description of the article type
inline constexpr int Presentacion = 63;
inline constexpr int PideTalle = 64;    // asks for sizes and colours
inline constexpr int CantidadM3 = 65;   // quantity in cubic metres
inline constexpr int CantidadBL = 66;   // "Bl/Pq": packages
inline constexpr int CantidadKG = 67;   // quantity in kilograms
inline constexpr int UnidadLinea = 70;  // unit of the stored line (IdUnidad)
inline constexpr int InsumosPorPorcentaje = 71;
inline constexpr int CpteCargado = 72;  // IdComprobante of the voucher the line was loaded from
inline constexpr int CantidadUnidadBase = 77;
inline constexpr int CodigoArtProveedorCompra = 78;  // supplier's article code (purchase types)
inline constexpr int EsPesable = 79;                 // weighed article
inline constexpr int CodigoBarra = 80;
inline constexpr int ImporteSinIVA = 81;  // the stored line's Importe_S_IVA
inline constexpr int PrecioLista = 82;    // purchase list price
inline constexpr int IdInsercion = 83;
inline constexpr int IdComparacion = 84;
inline constexpr int PideMedidas = 86;  // article asks for measures ("1"/"0")
inline constexpr int LargoAnterior = 87;
inline constexpr int EsOferta = 88;
inline constexpr int MotivoStock = 89;
inline constexpr int ControladoPor = 90;  // controlling code; "ML/M2" in timber trade
inline constexpr int EnComodato = 91;     // on loan (1/0)
inline constexpr int MKBaseFamilia = 92;
inline constexpr int CodError = 93;
inline constexpr int Moneda = 94;
inline constexpr int Cotizacion = 95;
inline constexpr int ITC = 96;  // fuel tax
inline constexpr int PideEquivalencia = 97;
inline constexpr int SecuenciaOrigen = 98;
inline constexpr int RedondeoLinea = 99;
inline constexpr int CodProveedor = 100;  // "Cod.Proveedor": supplier's article code shown
inline constexpr int ColorDefault = 101;
inline constexpr int SexoDefault = 102;
inline constexpr int Descuentos = 107;
inline constexpr int Recargos = 108;
inline constexpr int PrecioProveedor = 109;
inline constexpr int TotImpInternos = 117;     // "Tot.Imp.Int"
inline constexpr int TotSinImpInternos = 118;  // "Tot.Sin Imp.Int"
inline constexpr int CodigoPercepcion = 119;
// Edited by hosts whose grid has more columns than the layout's 120.
inline constexpr int PorcentajeCantidad = 122;
}  // namespace art

// ---- Task grid (MSFlexGrid1): 24 columns ------------------------------------------------------
namespace tarea {
inline constexpr int Columnas = 24;

inline constexpr int Codigo = 0;
inline constexpr int Descripcion = 1;
inline constexpr int Cantidad = 2;  // hours, as hours and minutes
inline constexpr int Importe = 3;   // value of one hour
inline constexpr int Total = 4;
inline constexpr int EsExento = 5;
inline constexpr int ImporteSinIVA = 6;
inline constexpr int ObservAdic = 7;
inline constexpr int FechaInicio = 8;
inline constexpr int FechaFin = 9;
inline constexpr int IdTecnico = 10;
inline constexpr int CodigoOriginal = 11;
inline constexpr int FechaRealInicio = 12;
inline constexpr int FechaRealFin = 13;
inline constexpr int CuentaContable = 14;
inline constexpr int Prioridad = 15;
inline constexpr int Usuario = 16;
inline constexpr int FhPresentacion = 17;
inline constexpr int FhEmision = 18;
inline constexpr int NroExp = 19;
inline constexpr int FhEntrega = 20;
inline constexpr int TasaIVA = 23;
}  // namespace tarea

// ---- Other-concept grid (MSFlexGrid3): 7 columns ----------------------------------------------
namespace otro {
inline constexpr int Columnas = 7;

inline constexpr int Detalle = 0;
inline constexpr int ImporteSinIVA = 1;
inline constexpr int Importe = 2;
inline constexpr int Cuenta = 3;
}  // namespace otro

// ---- Totals grid (MSFlexGrid4): 3 columns, 5 rows ---------------------------------------------
namespace total {
inline constexpr int Columnas = 3;
inline constexpr int Filas = 5;

inline constexpr int Descripcion = 0;
inline constexpr int CantidadItems = 1;
inline constexpr int Cantidad = 2;
}  // namespace total

}  // namespace voucher_detail
