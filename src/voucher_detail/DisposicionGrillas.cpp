/*
 * Lays out the four detail grids of a voucher for editing: tasks, articles, other concepts and
 * totals. InicializaGrids first reads the voucher type's system (sales, purchases or stock) and
 * configuration flags into a Contexto. Then each grid passed in is cleared, sized and given column
 * widths and headers by its own routine, and a null grid is skipped. Widths are mostly counts of X
 * characters measured by the host's text width, and a column is hidden by setting its width to 0,
 * with or without a header. Last, each laid-out grid widens any column whose header its own font
 * draws wider than the column.
 */
#include "voucher_detail/DisposicionGrillas.h"

#include "db/DB_Dll.h"
#include "platform/RuntimeError.h"
#include "platform/controls/Grilla.h"
#include "platform/controls/MedidaTexto.h"
#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"
#include "session/SessionState.h"
#include "voucher_detail/ColumnasGrilla.h"
#include "voucher_detail/ProgramasFamilia.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

namespace voucher_detail {

namespace {

constexpr int kIzquierda = 1;  // left, vertically centred

// A configuration key in section DATOS is on only when it reads SI, in any letter case; any other
// value is off.
bool esSi(const QString& clave)
{
    return sesion::Cfg(clave, QStringLiteral("DATOS")).compare(QLatin1StringView("SI"), Qt::CaseInsensitive) == 0;
}

// Case-insensitive but not trimmed.
bool igual(const QString& a, const char* b) { return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0; }

template <class T>
T& objeto(T* p, const char* que)
{
    // A missing object needed by a present grid raises error 91 naming it. Arguments are evaluated
    // first, so that grid is left untouched, but grids laid out before it stay laid out.
    if (!p)
        throw rt::RuntimeError(91, QStringLiteral("Variable de objeto no establecida: ") + QString::fromLatin1(que),
                               QStringLiteral("InicializaGrids"));
    return *p;
}

// First letter of each word upper case, the rest lower case.
QString tipoTitulo(const QString& texto)
{
    // Every letter is lowered first, so "NOMBRE DEL ARTICULO" becomes "Nombre Del Articulo".
    QString resultado = texto.toLower();
    bool inicio = true;
    for (QChar& c : resultado) {
        if (c.isSpace()) {
            inicio = true;
        } else if (inicio) {
            c = c.toUpper();
            inicio = false;
        }
    }
    return resultado;
}

// What the layout decides once per call, before any grid is touched.
struct Contexto {
    QString TC;
    QString Sistema;
    bool PideDeposito = false;
    // When set, each grid moves its amount columns' room into its description column.
    bool OcultaImportes = false;
    QString NombreArticulos;
    // Together with type FC, FP or RM, this shows the delivered column in the article grid.
    bool EntregadoMostrador = false;

    // Each test compares the single system read for the type, so at most one of ventas, compras
    // and stock holds.
    bool ventas() const { return igual(Sistema, "Ventas"); }
    bool compras() const { return igual(Sistema, "Compras"); }
    bool stock() const { return igual(Sistema, "STOCK"); }
};

QString leeSistema(const QString& TC)
{
    const zz::Utilidades& util = zz::gUtil();
    db::DB_Dll& base = db::gDB();
    ado::Recordset rs;
    // The type code is trimmed and formatted to 4 characters before the lookup; with(nolock) lets
    // the read skip waiting on locks.
    base.AbrirRecordset(QStringLiteral("SELECT Sistema FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") +
                            base.SQLValue(util.FormateaCodigo(TC.trimmed(), 4), QStringLiteral("'")),
                        rs);
    // A type unknown to the view falls back to STOCK when the current program is the
    // stock-movements one, and to Ventas otherwise.
    if (rs.Eof())
        return EsProgramaActual(programasFamilia().MovimientosStock) ? QStringLiteral("STOCK")
                                                                     : QStringLiteral("Ventas");
    return util.ObtieneValorCampo(rs[QStringLiteral("Sistema")]).toString().trimmed();
}

Contexto leeContexto(const QString& TC, bool EntregadoMostrador)
{
    Contexto c;
    c.TC = TC;
    c.EntregadoMostrador = EntregadoMostrador;
    c.Sistema = leeSistema(TC);
    // The deposit request comes from configuration, and then OT and PR turn it off whatever the
    // setting says.
    c.PideDeposito = esSi(QStringLiteral("PideDepositoEnCptes"));
    // OP always hides amounts and OT hides them when NoMostrarImportesEnOT is on; every other type
    // shows them.
    if (igual(TC, "OP")) {
        c.OcultaImportes = true;
    } else if (igual(TC, "OT")) {
        c.OcultaImportes = esSi(QStringLiteral("NoMostrarImportesEnOT"));
        c.PideDeposito = false;
    } else if (igual(TC, "PR")) {
        c.PideDeposito = false;
        c.OcultaImportes = false;
    } else {
        c.OcultaImportes = false;
    }
    return c;
}

// One grid's layout: widths by the host's text width, headers through TextArray of row 0.
class Disposicion {
public:
    Disposicion(ctl::Grilla& g, const ctl::MedidaTexto& medida) : g_(g), medida_(medida) {}

    // Most widths are the width of n X characters in the host's font, for example X(7) for a
    // seven-character code.
    int X(int n) const { return medida_.TextWidth(QString(n, u'X')); }
    int ancho(const QString& texto) const { return medida_.TextWidth(texto); }
    int w(int col) const { return g_.ColWidth(col); }
    void fija(int col, int twips) { g_.setColWidth(col, twips); }
    void suma(int col, int twips) { g_.setColWidth(col, g_.ColWidth(col) + twips); }
    // Headers go into row 0 through the grid's TextArray, at the column's index.
    void titulo(int col, const QString& texto) { g_.setTextArray(col, texto); }
    void columna(int col, const QString& texto, int twips)
    {
        fija(col, twips);
        titulo(col, texto);
    }
    // A hidden column keeps its header, while ocultaVacia clears it; either way the width is 0,
    // which EnsanchaAEncabezados never widens.
    void oculta(int col, const QString& texto) { columna(col, texto, 0); }
    void ocultaVacia(int col) { columna(col, QString(), 0); }
    void izquierda(int col) { g_.setColAlignment(col, kIzquierda); }
    ctl::Grilla& grilla() { return g_; }

private:
    ctl::Grilla& g_;
    const ctl::MedidaTexto& medida_;
};

void disponeTareas(ctl::Grilla& grilla, QLineEdit& TxtEdit, const ctl::MedidaTexto& medida, const Contexto& c)
{
    namespace t = tarea;
    Disposicion d(grilla, medida);
    // Clearing and setting two rows leaves the header row and one empty line to edit.
    grilla.Clear();
    grilla.setRows(2);
    grilla.setCols(t::Columnas);
    d.columna(t::Codigo, QStringLiteral("Codigo"), d.X(7));
    d.columna(t::Descripcion, QStringLiteral("Descripcion"), d.X(37));
    d.izquierda(t::Descripcion);
    d.columna(t::Cantidad, QStringLiteral("Cantidad"), d.X(7));
    d.columna(t::Importe, QStringLiteral("Importe"), d.X(11));
    d.columna(t::Total, QStringLiteral("Total"), d.X(11));
    if (c.OcultaImportes) {
        // Widths are read before they are zeroed so the description can gain them: X(37) plus
        // X(11) twice. On OT the quantity's room goes to the description as well.
        const int importes = d.w(t::Importe) + d.w(t::Total);
        d.fija(t::Importe, 0);
        d.fija(t::Total, 0);
        d.suma(t::Descripcion, importes);
        if (igual(c.TC.trimmed(), "OT")) {
            d.suma(t::Descripcion, d.w(t::Cantidad));
            d.fija(t::Cantidad, 0);
        }
    }
    d.oculta(t::EsExento, QStringLiteral("AuxEsExento"));
    d.oculta(t::ImporteSinIVA, QStringLiteral("ImporteSinIVA"));
    d.oculta(t::ObservAdic, QStringLiteral("AuxObservAdic"));
    d.oculta(t::FechaInicio, QStringLiteral("AuxFechaInicio"));
    d.oculta(t::FechaFin, QStringLiteral("AuxFechaFin"));
    d.oculta(t::IdTecnico, QStringLiteral("AuxIdTecnico"));
    d.oculta(t::CodigoOriginal, QStringLiteral("CodigoOriginal"));
    d.oculta(t::FechaRealInicio, QStringLiteral("AuxFechaREALInicio"));
    d.oculta(t::FechaRealFin, QStringLiteral("AuxFechaREALFin"));
    d.oculta(t::CuentaContable, QStringLiteral("AuxCuentaContable"));
    d.oculta(t::Prioridad, QStringLiteral("Prioridad"));
    d.oculta(t::Usuario, QStringLiteral("Usuario"));
    d.oculta(t::FhPresentacion, QStringLiteral("AuxFhPresentacion"));
    d.oculta(t::FhEmision, QStringLiteral("AuxFhEmision"));
    d.oculta(t::NroExp, QStringLiteral("AuxNroExp"));
    d.oculta(t::FhEntrega, QStringLiteral("AuxFhEntrega"));
    d.oculta(t::TasaIVA, QStringLiteral("AuxTasaIVA"));
    grilla.Refresh();
    // The task edit box starts hidden.
    TxtEdit.setVisible(false);
}

void disponeArticulos(ctl::Grilla& grilla, const ctl::MedidaTexto& medida, const Contexto& c)
{
    namespace a = art;
    Disposicion d(grilla, medida);
    const bool stock = c.stock();
    const bool compras = c.compras();
    const bool ventas = c.ventas();
    // The per-item price list applies only to sales vouchers.
    const bool listaPorItem = esSi(QStringLiteral("V_ListaPreciosPorItemArticulos")) && ventas;
    // The sales test comes first; only one of the two can hold.
    const bool dtoPorArticulo =
        !stock && ((esSi(QStringLiteral("V_DescuentoPorArticulos")) && ventas) ||
                   (sesion::Cfg(QStringLiteral("ComprasDescuentoPorArticulo"), QStringLiteral("DATOS"))
                            .trimmed()
                            .compare(QLatin1StringView("SI"), Qt::CaseInsensitive) == 0 &&
                    compras));
    // Timber columns appear only on sales vouchers when the session's timber flag is on.
    const bool madera = sesion::session().gMaderera && ventas;

    // 1. Clean grid, the selection's alignment reset, font size, 2 rows by 120 columns.
    grilla.Clear();
    grilla.setFillStyle(1);
    grilla.setCellAlignment(0);
    grilla.setFillStyle(0);
    grilla.setFontSize(10);
    grilla.setRows(2);
    grilla.setCols(a::Columnas);

    // 2-4. Code, description and price list.
    d.columna(a::Codigo, c.NombreArticulos, d.X(15));
    d.izquierda(a::Codigo);
    d.columna(a::Descripcion, QStringLiteral("Descripcion"), d.X(stock ? 39 : 29));
    d.izquierda(a::Descripcion);
    d.oculta(a::Lista, QStringLiteral("Lista"));
    // The list column takes exactly the room the code and description give up, X(1) plus X(3) for
    // X(4), so the total width is unchanged.
    if (listaPorItem) {
        d.suma(a::Codigo, -d.X(1));
        d.suma(a::Descripcion, -d.X(3));
        d.fija(a::Lista, d.X(4));
    }

    // 5-8. Unit, list price, discount, quantity, equivalent unit, deposit, delivered, amount.
    d.columna(a::Unidad, QStringLiteral("UD"), d.X(4));
    d.oculta(a::ImporteLista, QStringLiteral("Imp. Lista"));
    d.oculta(a::DtoRenglon, QStringLiteral("% Dto."));
    d.columna(a::Cantidad, QStringLiteral("Cant."), d.X(6));
    // Both equivalence columns start hidden and open only when ConfirmaUDEquiv is on.
    d.fija(a::UnidadEquiv, 0);
    d.fija(a::CantidadEquiv, 0);
    if (esSi(QStringLiteral("ConfirmaUDEquiv"))) {
        d.columna(a::UnidadEquiv, QStringLiteral("UDEquiv"), d.X(7));
        d.columna(a::CantidadEquiv, QStringLiteral("Cant. Equiv"), d.X(9));
    }
    d.columna(a::Deposito, QStringLiteral("Dep."), c.PideDeposito ? d.X(4) : 0);
    // The delivered column shows only on FC, FP and RM vouchers opened as delivered at the
    // counter.
    const bool entregado = (igual(c.TC, "FC") || igual(c.TC, "FP") || igual(c.TC, "RM")) && c.EntregadoMostrador;
    d.columna(a::Entregado, QStringLiteral("Entregado"), entregado ? d.X(8) : 0);
    d.columna(a::Importe, QStringLiteral("Importe"), d.X(11));

    // 9-11. Article discount, totals, hidden amounts.
    if (!stock) {
        d.oculta(a::DtoArticulo, QStringLiteral("% Dto."));
        // This makes the same trade as the list: X(1) from the amount, X(1) from the code and X(3)
        // from the description open the discount at X(5).
        if (dtoPorArticulo) {
            d.suma(a::Importe, -d.X(1));
            d.suma(a::Codigo, -d.X(1));
            d.suma(a::Descripcion, -d.X(3));
            d.fija(a::DtoArticulo, d.X(5));
        }
    } else {
        d.ocultaVacia(a::DtoArticulo);
    }
    d.oculta(a::Total, QStringLiteral("Total"));
    if (!stock)
        d.columna(a::TotalFinal, QStringLiteral("TOTAL"), d.X(10));
    else
        d.ocultaVacia(a::TotalFinal);
    if (c.OcultaImportes) {
        // The amounts' widths move into the description before they are zeroed.
        d.suma(a::Descripcion, d.w(a::Importe) + d.w(a::Total) + d.w(a::TotalFinal));
        d.fija(a::Importe, 0);
        d.fija(a::Total, 0);
        d.fija(a::TotalFinal, 0);
    }

    // 12-13. Exempt mark, price without VAT, taxes and fuel tax.
    d.oculta(a::EsExento, QStringLiteral("AuxEsExento"));
    d.oculta(a::PrecioSinIVA, QStringLiteral("AuxPrecioSinIVA"));
    if (!stock) {
        d.columna(a::Impuestos, QStringLiteral("Impuestos"), d.X(10));
        d.columna(a::ITC, QStringLiteral("ITC"), esSi(QStringLiteral("TransporteCombustibles")) ? d.X(10) : 0);
    } else {
        d.ocultaVacia(a::ITC);
        d.ocultaVacia(a::Impuestos);
    }

    // 14. Article flags (their headers are cleared again in step 18).
    d.oculta(a::PideSerie, QStringLiteral("AuxPideSerie"));
    d.oculta(a::PideLote, QStringLiteral("AuxPidelote"));
    d.oculta(a::EsPerecedero, QStringLiteral("Auxesperecedero"));
    d.oculta(a::PideTalle, QStringLiteral("AuxPideTalle"));
    d.oculta(a::PideEquivalencia, QStringLiteral("AuxPideEquivalencia"));
    d.oculta(a::InsumosPorPorcentaje, QStringLiteral("Aux_InsumosPorPorcentaje"));
    d.oculta(a::MotivoStock, QStringLiteral("MotivoStock"));
    d.oculta(a::ControladoPor, QStringLiteral("ControladoPor"));

    // 15. Lots and serial numbers: shown only on "DVPE" vouchers.
    if (igual(c.TC, "DVPE")) {
        d.columna(a::NroSerie, QStringLiteral("Nro. Serie"), d.ancho(QStringLiteral("Nro. de Serie")));
        d.columna(a::NroLote, QStringLiteral("Nro. Lote"), d.ancho(QStringLiteral("Nro. de Lote")));
    } else {
        d.oculta(a::NroSerie, QStringLiteral("AuxNroSerie"));
        d.oculta(a::NroLote, QStringLiteral("AuxNroLote"));
    }
    d.oculta(a::RestoPorAplicar, QStringLiteral("AuxRestoPorAplicar"));

    // 16. A stock voucher shows no prices: their room goes to the description, unit and quantity.
    if (stock) {
        // The description gets the amount's width less 480 twips, and the unit and quantity grow
        // by X(4) and X(7).
        d.suma(a::Descripcion, d.w(a::Importe) - 480);
        d.fija(a::Importe, 0);
        d.fija(a::TasaIVA, 0);
        d.suma(a::Descripcion, d.w(a::Total));
        d.fija(a::Total, 0);
        d.suma(a::Unidad, d.X(4));
        d.suma(a::Cantidad, d.X(7));
    }

    // 17. Hidden article data and the VAT rate.
    d.oculta(a::RubroArticulo, QStringLiteral("AuxRubroArticulo"));
    d.oculta(a::TipoArticulo, QStringLiteral("AuxTipoArticulo"));
    d.oculta(a::ListaConIVA, QStringLiteral("AuxListaConIVA"));
    d.oculta(a::PrecioConIVA, QStringLiteral("AuxPrecioConIVA"));
    d.oculta(a::CantidadInsumo, QStringLiteral("AuxCantidadInsumo"));
    d.oculta(a::ImporteDescuentoArticulo, QStringLiteral("AuxImporteDescuentoArticulo"));
    d.oculta(a::TipoCoeficiente, QStringLiteral("AuxTipoCoeficiente"));
    d.oculta(a::Coeficiente, QStringLiteral("AuxCoeficiente"));
    d.oculta(a::StockDisponible, QStringLiteral("AuxStockDisponible"));
    d.oculta(a::StockMinimo, QStringLiteral("AuxStockMinimo"));
    // The VAT column gets its width after step 16 zeroed it, so a stock voucher hides it again
    // right after, with its header cleared.
    d.columna(a::TasaIVA, QStringLiteral("IVA"), d.X(10));
    if (stock) {
        d.ocultaVacia(a::TasaIVA);
        d.ocultaVacia(a::Impuestos);
    }

    // 18. Origin, packages, supplier code; every other data column hidden with an empty header.
    d.oculta(a::CpteOrigen, QStringLiteral("AuxCpteOrigen"));
    d.oculta(a::IdCpteOrigen, QStringLiteral("AuxIdCpteOrigen"));
    d.oculta(a::CodigoPercepcion, QStringLiteral("AuxCodigoPercepcion"));
    d.oculta(a::LoteOrigen, QStringLiteral("Lote_Origen"));
    d.oculta(a::LoteAduana, QStringLiteral("Lote_Aduana"));
    for (const int col : {41, 42, 44, 45, 46, 47, 48, 49, 64, 97, 71}) d.ocultaVacia(col);
    for (int col = 50; col <= 63; ++col) d.ocultaVacia(col);
    for (const int col : {64, 97, 71, a::MotivoStock, a::ControladoPor}) d.ocultaVacia(col);
    // The package and supplier-code columns get a width on every voucher type, subject only to the
    // cap in step 21.
    d.columna(a::CantidadBL, QStringLiteral("Bl/Pq"), d.ancho(QStringLiteral("XXXXX")));
    d.columna(a::CodProveedor, QStringLiteral("Cod.Proveedor"), d.X(11));
    for (const int col : {65, 67, 68, 69, 72, 73, 70, 75, 74}) d.ocultaVacia(col);
    for (int col = 76; col <= 85; ++col) d.ocultaVacia(col);

    // 19. Timber trade: measures, price unit and metres; otherwise those columns stay hidden.
    if (madera) {
        // Coeficiente is reused as length and ControladoPor as ML/M2, both hidden above; the
        // priced amount moves to ImporteUdPrecio and Importe is hidden.
        d.columna(a::Espesor, QStringLiteral("Espesor"), d.X(7));
        d.columna(a::Ancho, QStringLiteral("Ancho"), d.X(7));
        d.columna(a::Coeficiente, QStringLiteral("Largo"), d.X(7));
        d.columna(a::UnidadPrecio, QStringLiteral("UDP"), d.X(4));
        d.columna(a::ImporteUdPrecio, QStringLiteral("Importe"), d.X(9));
        d.fija(a::Importe, 0);
        d.columna(a::ControladoPor, QStringLiteral("ML/M2"), d.X(10));
    } else {
        // Only widths are zeroed here; no header is written.
        for (const int col : {a::Espesor, a::Ancho, a::UnidadPrecio, a::ImporteUdPrecio}) d.fija(col, 0);
    }
    d.oculta(a::PideMedidas, QStringLiteral("PideMedidas"));
    d.oculta(a::LargoAnterior, QStringLiteral("LargoAnt"));
    d.ocultaVacia(a::EsOferta);
    d.oculta(a::EnComodato, QStringLiteral("EnComodato"));
    d.oculta(a::MKBaseFamilia, QStringLiteral("MKBaseFamilia"));
    d.oculta(a::CodError, QStringLiteral("CodError"));
    d.oculta(a::Moneda, QStringLiteral("Moneda"));
    d.oculta(a::Cotizacion, QStringLiteral("Cotizacion"));
    d.oculta(a::SecuenciaOrigen, QStringLiteral("AuxSecuenciaOrigen"));
    d.oculta(a::RedondeoLinea, QStringLiteral("AuxRedondeoLinea"));
    d.oculta(a::ColorDefault, QStringLiteral("ColorDefault"));
    d.oculta(a::SexoDefault, QStringLiteral("SexoDefault"));
    for (int col = 103; col <= 106; ++col) d.ocultaVacia(col);

    // 20. The purchase columns.
    const int compra = compras ? d.X(10) : 0;
    d.columna(a::PrecioProveedor, QStringLiteral("Precio Proveedor"), compra);
    d.columna(a::Descuentos, QStringLiteral("Descuentos"), compra);
    d.columna(a::Recargos, QStringLiteral("Recargos"), compra);
    d.columna(a::TotImpInternos, QStringLiteral("Tot.Imp.Int"), compra);
    d.columna(a::TotSinImpInternos, QStringLiteral("Tot.Sin Imp.Int"), compra);
    d.ocultaVacia(116);
    for (int col = 110; col <= 115; ++col) d.ocultaVacia(col);

    // 21. No column but the code is wider than the grid less 400.
    const int limite = grilla.Width() - 400;
    for (int col = 1; col < grilla.Cols(); ++col)
        if (d.w(col) > limite) d.fija(col, limite);
    grilla.Refresh();
}

void disponeOtrosConceptos(ctl::Grilla& grilla, QLineEdit& txtEdit3, const ctl::MedidaTexto& medida, const Contexto& c)
{
    namespace o = otro;
    Disposicion d(grilla, medida);
    // The edit box is emptied before the grid is rebuilt.
    txtEdit3.setText(QString());
    grilla.Clear();
    grilla.setRows(2);
    grilla.setCols(o::Columnas);
    d.columna(o::Detalle, QStringLiteral("Detalle"), d.X(52));
    d.columna(o::ImporteSinIVA, QStringLiteral("Importe S/Iva"), d.X(8));
    d.columna(o::Importe, QStringLiteral("Importe"), d.X(8));
    // The account column gets a header but no width.
    d.columna(o::Cuenta, QStringLiteral("Cuenta"), 0);
    d.izquierda(o::Detalle);
    if (c.OcultaImportes) {
        d.suma(o::Detalle, d.w(o::ImporteSinIVA) + d.w(o::Importe));
        d.fija(o::ImporteSinIVA, 0);
        d.fija(o::Importe, 0);
    }
    d.ocultaVacia(5);
    d.ocultaVacia(4);
}

void disponeTotales(ctl::Grilla& grilla, const ctl::MedidaTexto& medida)
{
    namespace t = total;
    Disposicion d(grilla, medida);
    grilla.Clear();
    // The row count comes from total::Filas; TotalizadorControl resets the rows to 2 when it fills
    // the grid.
    grilla.setRows(t::Filas);
    grilla.setCols(t::Columnas);
    d.columna(t::Descripcion, QStringLiteral("Descripcion"), d.X(50));
    d.izquierda(t::Descripcion);
    d.columna(t::CantidadItems, QStringLiteral("Cantidad ITEM'S"), d.X(15));
    d.columna(t::Cantidad, QStringLiteral("Cantidad"), d.X(10));
}

// The widths follow the host window's font, while a grid draws in its own (the article grid in a
// larger one): a header that its own font shows wider than its column widens the column to fit.
void EnsanchaAEncabezados(ctl::Grilla* grilla)
{
    // Widths are in twips, 15 per pixel.
    constexpr int kTwipsPorPixel = 15;
    constexpr int kMargen = 8;  // the cell's padding on both sides, in pixels
    const auto* vista = dynamic_cast<const QWidget*>(grilla);
    // A grid that is not a widget, or has no rows to hold headers, is left as it is.
    if (vista == nullptr || grilla->Rows() == 0) return;
    const QFontMetrics medidas(vista->font());
    for (int c = 0; c < grilla->Cols(); ++c) {
        // Measured whole, as the grid draws it: blanks around a header take room too.
        const QString titulo = grilla->TextMatrix(0, c);
        // Hidden columns and blank headers are skipped, so a column of width 0 stays hidden.
        if (grilla->ColWidth(c) <= 0 || titulo.trimmed().isEmpty()) continue;
        // A header 60 pixels wide needs (60 + 8) times 15 = 1020 twips, so a 900-twip column grows
        // to 1020 while a wider one is left alone; columns only grow.
        const int necesita = (medidas.horizontalAdvance(titulo) + kMargen) * kTwipsPorPixel;
        if (necesita > grilla->ColWidth(c)) grilla->setColWidth(c, necesita);
    }
}

}  // namespace

void InicializaGrids(bool EntregadoMostrador, ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2,
                     ctl::Grilla* MSFlexGrid3, QLineEdit* TxtEdit, QLineEdit* txtEdit2, QLineEdit* txtEdit3,
                     const ctl::MedidaTexto* obj, const QString& TC, ctl::Grilla* MSFlexGrid4)
{
    // The context is read, including its database query, even when no grid is passed.
    Contexto c = leeContexto(TC, EntregadoMostrador);
    // The task grid needs both the task edit box and the text measure.
    if (MSFlexGrid1) disponeTareas(*MSFlexGrid1, objeto(TxtEdit, "TxtEdit"), objeto(obj, "obj"), c);
    // The article label is set after the task grid because only the article grid uses it; an empty
    // setting gives Codigo.
    QString nombre = sesion::Cfg(QStringLiteral("NombreArticulos"), QStringLiteral("DATOS")).trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("Codigo");
    c.NombreArticulos = tipoTitulo(nombre);
    if (MSFlexGrid2) {
        disponeArticulos(*MSFlexGrid2, objeto(obj, "obj"), c);
        // The article edit box is optional and is only hidden.
        if (txtEdit2) txtEdit2->setVisible(false);
    }
    if (MSFlexGrid3) disponeOtrosConceptos(*MSFlexGrid3, objeto(txtEdit3, "txtEdit3"), objeto(obj, "obj"), c);
    if (MSFlexGrid4) disponeTotales(*MSFlexGrid4, objeto(obj, "obj"));
    // Header widening runs after every layout so it measures the final headers and widths.
    for (ctl::Grilla* grilla : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, MSFlexGrid4})
        if (grilla) EnsanchaAEncabezados(grilla);
}

}  // namespace voucher_detail
