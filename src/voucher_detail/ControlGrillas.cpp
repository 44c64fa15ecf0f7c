/*
 * Checks and fills a voucher's detail grids while it is edited. The task grid, the article grid
 * and the other-concepts grid are counted against the printed form's line limit, summed, searched
 * for repeated codes and summarised into a fourth totals grid. The counting and totalling routines
 * run as lists of steps through conTrampa, so an error in one step goes to the database error
 * dialog and the user's answer decides whether that step is retried, skipped or the routine ends.
 * Data loops start at row 1, past the header row, and a row counts only when its column 0 holds
 * non-blank text.
 */
#include "voucher_detail/ControlGrillas.h"

#include "db/DB_Dll.h"
#include "platform/Pasos.h"
#include "platform/VbText.h"
#include "platform/controls/BusquedaGrilla.h"
#include "platform/controls/Grilla.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include "platform/maker/SharedObjects.h"
#include "session/Formatos.h"
#include "session/SessionState.h"
#include "voucher_detail/ColumnasGrilla.h"

#include <QColor>
#include <cmath>
#include <limits>

namespace voucher_detail {

namespace {

using rt::pasos::Paso;

// The family's trap: each step's error goes to the database object's dialog
// under the routine's name; retry runs the step again, ignore goes on, anything
// else ends the method (false).
bool conTrampa(const std::vector<Paso>& pasos, const QString& rutina)
{
    return rt::pasos::ejecuta(pasos, [&rutina](const rt::RuntimeError& e) {
        return rt::pasos::segunRespuesta(db::gDB().TratamientoErrores(e, std::nullopt, rutina));
    });
}

// A row is filled when its column 0, trimmed, is not empty; the other columns are not looked at.
bool lleno(const ctl::Grilla& g, int fila) { return !rt::Trim(g.TextMatrix(fila, 0)).isEmpty(); }

// Row 0 is never counted, and a null grid counts as 0, so callers can pass only the grids the
// voucher uses.
long llenas(const ctl::Grilla* g)
{
    if (!g) return 0;
    long n = 0;
    for (int r = 1; r < g->Rows(); ++r)
        if (lleno(*g, r)) ++n;
    return n;
}

// Splits a colour value low byte first: 0x0000FF gives red 255, green 0, blue 0, and bits above
// the third byte are dropped.
QColor colorDe(long ole)
{
    return QColor(static_cast<int>(ole & 0xFF), static_cast<int>((ole >> 8) & 0xFF),
                  static_cast<int>((ole >> 16) & 0xFF));
}

// Rows 1 on, the row being edited passed over; the first other row holding the
// code.
bool repetido(const ctl::Grilla& g, const QString& codigo, long FilaIgnorar, long& FilaEncontrada)
{
    // FilaEncontrada is written only on a match, so on false it keeps the caller's value; a
    // FilaIgnorar below 1 skips nothing, since the scan starts at row 1.
    for (int r = 1; r < g.Rows(); ++r) {
        if (r == FilaIgnorar) continue;
        if (ctl::MismoCodigo(g.TextMatrix(r, 0), codigo)) {
            FilaEncontrada = r;
            return true;
        }
    }
    return false;
}

QString numeroTexto(double n) { return rt::Variant(n).text(); }

}  // namespace

// ---- Line limits and item counts ----------------------------------------------------------------

bool ValidaCantidadLineasCpte(bool esElectronica, const QString& TC, const QString& Letra, ctl::Grilla* MSFlexGrid1,
                              ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, long& CantLineas,
                              long& CantLineasUsadas, long Agragarle, short LineasAnteriores)
{
    // Electronic vouchers have no printed form: the limit is reported as 0 and CantLineasUsadas is
    // left untouched.
    if (esElectronica) {
        CantLineas = 0;
        return true;
    }
    bool resultado = false;
    // fin records that the limit is 0, so the later steps return at once while the trap still runs
    // them in order.
    bool fin = false;
    ado::Recordset rs;
    db::DB_Dll& base = db::gDB();
    const bool completo =
        conTrampa({
                      [&] {
                          // With -1 no query is run, so CantLineas keeps the value the caller
                          // passed and the later steps test against it.
                          if (LineasAnteriores == -1) return;
                          // When the type and letter have several rows, they are ordered by ID and
                          // only the first one is used.
                          base.AbrirRecordset(QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC=") +
                                                  base.SQLValue(rt::Variant(TC), QStringLiteral("'")) +
                                                  QStringLiteral(" AND LETRA=") +
                                                  base.SQLValue(rt::Variant(Letra), QStringLiteral("'")) +
                                                  QStringLiteral(" ORDER BY ID"),
                                              rs);
                          if (!rs.isOpen())
                              throw rt::RuntimeError(3704, QStringLiteral("No se pudo leer el límite de líneas"), {});
                          // No configuration row means no limit, stored as 0.
                          if (rs.Eof()) {
                              CantLineas = 0;
                          } else {
                              // The stored value goes through the currency conversion and is
                              // rounded to the nearest whole number, halves to even under the
                              // default rounding mode, so 24.5 gives 24 and 25.5 gives 26;
                              // anything beyond the int range raises an overflow that goes to the
                              // trap.
                              const double v = std::nearbyint(
                                  zz::gUtil().ConvierteAMoneda(zz::gUtil().ObtieneValorCampo(rs[0]).text()).toDouble());
                              if (std::abs(v) > std::numeric_limits<int>::max())
                                  throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Desbordamiento"), {});
                              CantLineas = static_cast<long>(v);
                          }
                          base.CierraRecordset(rs);
                      },
                      [&] {
                          // A limit of 0, whether read or passed in, means no limit: the result is
                          // true and the count of used lines is skipped, so CantLineasUsadas keeps
                          // its old value.
                          if (CantLineas == 0) {
                              resultado = true;
                              fin = true;
                          }
                      },
                      [&] {
                          if (fin) return;
                          // All three grids count toward the same printed form; a null grid adds
                          // nothing.
                          CantLineasUsadas = llenas(MSFlexGrid1) + llenas(MSFlexGrid2) + llenas(MSFlexGrid3);
                      },
                      [&] {
                          if (fin) return;
                          // The sum is taken in 64 bits so a large Agragarle cannot overflow: 20
                          // used plus 3 more against a limit of 25 gives true, while 20 plus 6
                          // gives false.
                          resultado = static_cast<long long>(CantLineasUsadas) + Agragarle <= CantLineas;
                      },
                  },
                  QStringLiteral("ValidaCantidadLineasCpte"));
    // If the user ends the routine at an error, the answer is false whatever the steps computed;
    // an ignored step leaves resultado at what earlier steps set.
    return completo && resultado;
}

long CuentaItems(ctl::Grilla* MSFlexGrid1, ctl::Grilla* MSFlexGrid2, ctl::Grilla* MSFlexGrid3, long& CantTareas,
                 long& CantArticulos, long& CantOtrosConceptos, double& TotUnidades)
{
    const bool completo = conTrampa({
                                        [&] {
                                            // The outputs are zeroed first so that a step skipped
                                            // or ended by the trap leaves 0 rather than the
                                            // caller's old values.
                                            CantTareas = 0;
                                            CantArticulos = 0;
                                            CantOtrosConceptos = 0;
                                            TotUnidades = 0;
                                        },
                                        [&] { CantTareas = llenas(MSFlexGrid1); },
                                        [&] {
                                            // Without an article grid, the article count and the
                                            // units stay 0.
                                            if (!MSFlexGrid2) return;
                                            rt::Currency total;
                                            for (int r = 1; r < MSFlexGrid2->Rows(); ++r) {
                                                if (!lleno(*MSFlexGrid2, r)) continue;
                                                ++CantArticulos;
                                                // Quantities are summed as rt::Currency and
                                                // converted to double only once, after the loop.
                                                total += zz::gUtil().ConvierteAMoneda(
                                                    rt::Trim(MSFlexGrid2->TextMatrix(r, art::Cantidad)));
                                            }
                                            TotUnidades = total.toDouble();
                                        },
                                        [&] { CantOtrosConceptos = llenas(MSFlexGrid3); },
                                    },
                                    QStringLiteral("CuentaItems&"));
    // When the routine is ended the return is 0, though the outputs hold what the finished steps
    // set; otherwise it is the sum of the three counts, so 2 tasks, 5 articles and 1 other concept
    // give 8.
    return completo ? CantTareas + CantArticulos + CantOtrosConceptos : 0;
}

// ---- Line detail in the status bar --------------------------------------------------------------

void MuestraDetalle(const QString& Detalle, ctl::StatusBar& StatB, long Columna)
{
    // Panels are numbered from 1, as the stock search in MuestraDetalleArticulos walks them.
    StatB.Panels(static_cast<int>(Columna)).setText(Detalle);
}

namespace {
QString textoLinea(const ctl::Grilla& g)
{
    // Shows the code and description of the grid's current row, joined as "code - description"; no
    // other column is shown.
    return rt::Trim(g.TextMatrix(g.Row(), 0)) + QStringLiteral(" - ") + rt::Trim(g.TextMatrix(g.Row(), 1));
}
}  // namespace

void MuestraDetalleTareas(const ctl::Grilla& MSFlexGrid1, ctl::StatusBar& StatB)
{
    // Tasks and other concepts always write to panel 4, while articles take the panel from the
    // caller.
    MuestraDetalle(textoLinea(MSFlexGrid1), StatB, 4);
}

void MuestraDetalleOtrosConceptos(const ctl::Grilla& MSFlexGrid3, ctl::StatusBar& StatB)
{
    MuestraDetalle(rt::Trim(MSFlexGrid3.TextMatrix(MSFlexGrid3.Row(), 0)), StatB, 4);
}

void MuestraDetalleArticulos(const ctl::Grilla& MSFlexGrid2, ctl::StatusBar& StatB, long Columna)
{
    // Each step that fails is passed over without a message.
    rt::pasos::ejecutaIgnorando({
        [&] { MuestraDetalle(textoLinea(MSFlexGrid2), StatB, Columna); },
        [&] {
            // Only the first panel whose key is Stock, in any letter case, gets the available
            // stock of the current row; with no such panel nothing more is written.
            for (int i = 1; i <= StatB.PanelCount(); ++i) {
                if (StatB.Panels(i).Key().compare(QStringLiteral("Stock"), Qt::CaseInsensitive) != 0) continue;
                const double stock =
                    zz::gUtil().ConvierteADoble(MSFlexGrid2.TextMatrix(MSFlexGrid2.Row(), art::StockDisponible));
                StatB.Panels(i).setText(QStringLiteral("Stock: ") + numeroTexto(stock));
                return;
            }
        },
    });
}

// ---- Totals grid --------------------------------------------------------------------------------

namespace {

// Builds the totals grid: one summary row per visible tab, followed for articles by one breakdown
// row per group. Each block writes into the last row and then closes it by painting it and
// appending a fresh row, so the grid always ends with one empty row, which the last step paints.
class Totales {
public:
    Totales(ctl::Grilla& g1, ctl::Grilla& g2, ctl::Grilla& g3, ctl::Grilla& g4, const ctl::SSTab& tab, bool rubro,
            bool tipo)
            : g1_(g1), g2_(g2), g3_(g3), g4_(g4), tab_(tab), rubro_(rubro), tipo_(tipo)
    {}

    // The steps capture this object by reference, so they must run while it is alive;
    // TotalizadorControl runs them before its Totales goes out of scope.
    std::vector<Paso> pasos()
    {
        return {
            [&] {
                // Two rows leave the header and one empty row for the first block, and drop any
                // totals from an earlier call.
                g4_.setRows(2);
                // Row 1 starts empty: a block writes only the cells it names.
                for (int c = 0; c < g4_.Cols(); ++c) g4_.setTextMatrix(1, c, QString());
            },
            [&] {
                // A hidden tab adds no block, so blocks have no fixed rows: with the task tab
                // hidden, the articles summary lands in row 1.
                if (tab_.TabVisible(0)) tareas();
            },
            [&] {
                if (tab_.TabVisible(1)) articulos();
            },
            [&] {
                if (tab_.TabVisible(2)) otros();
            },
            [&] { PintarFila(g4_.Rows() - 1, g4_, kColorCierre); },
        };
    }

private:
    // Paints the row just written and appends the next row to write into.
    void cierraFila(long color)
    {
        PintarFila(g4_.Rows() - 1, g4_, color);
        g4_.setRows(g4_.Rows() + 1);
    }
    int ultima() const { return g4_.Rows() - 1; }

    // Minutes carry into hours: 1:40 and 1:30 make 3:10.
    void tareas()
    {
        double minutos = 0;
        long cuenta = 0;
        for (int r = 1; r < g1_.Rows(); ++r) {
            if (!lleno(g1_, r)) continue;
            // Column 2 holds hours as HHHH:MM text, which is turned into minutes and rounded
            // before summing; the total is shown as hours and two-digit minutes, so 65 minutes
            // gives 1:05.
            minutos += std::nearbyint(
                sesion::HoraAMinutos(g1_.TextMatrix(r, 2), QStringLiteral("HHHH"), QStringLiteral("MM"), true));
            ++cuenta;
        }
        const auto total = static_cast<long long>(minutos);
        g4_.setTextMatrix(ultima(), 0, tab_.TabCaption(0));
        g4_.setTextMatrix(ultima(), 1, QString::number(cuenta));
        g4_.setTextMatrix(ultima(), 2,
                          QString::number(total / 60) + u':' +
                              QStringLiteral("%1").arg(total % 60, 2, 10, QLatin1Char('0')));
        cierraFila(kColorResumen);
    }

    void articulos()
    {
        // The session's item list is rebuilt on every call, starting from one default item, and it
        // stays in the session afterwards.
        auto& items = sesion::session().gItemsSerieLote;
        items = std::vector<sesion::ItemSerieLote>{sesion::ItemSerieLote{}};
        bool hay = false;
        long cuenta = 0;
        double unidades = 0;
        // Rows are grouped by category when opened by category, else by type, else by code;
        // category wins if both flags are set.
        const int columnaClave = rubro_ ? art::RubroArticulo : tipo_ ? art::TipoArticulo : art::Codigo;
        const zz::Utilidades& util = zz::gUtil();
        for (int r = 1; r < g2_.Rows(); ++r) {
            if (!lleno(g2_, r)) continue;
            const QString clave = rt::Trim(g2_.TextMatrix(r, columnaClave));
            hay = true;
            const double cantidad = util.ConvierteADoble(g2_.TextMatrix(r, art::Cantidad));
            // For an existing group, the quantity is added to the text already stored, so two rows
            // of one group with 2 and 3 end as "5".
            const long i = sesion::BuscaItemSerieLote(clave);
            if (i < 0)
                items->push_back({clave, numeroTexto(cantidad)});
            else
                (*items)[static_cast<std::size_t>(i)].Importe =
                    numeroTexto(cantidad + util.ConvierteADoble((*items)[static_cast<std::size_t>(i)].Importe));
            unidades += cantidad;
            ++cuenta;
        }
        g4_.setTextMatrix(ultima(), 0, tab_.TabCaption(1));
        g4_.setTextMatrix(ultima(), 1, QString::number(cuenta));
        g4_.setTextMatrix(ultima(), 2, numeroTexto(unidades));
        cierraFila(kColorResumen);
        // With no filled article row, only the summary row is written and no breakdown follows.
        if (!hay) return;
        for (const sesion::ItemSerieLote& item : *items) {
            // The key is passed through QuitaCaracteres with Chr(255) and a null character, then
            // trimmed, and the result is used only for the description lookup; the label keeps the
            // key as stored.
            const QString limpia = rt::Trim(util.QuitaCaracteres(item.Item, QString(rt::Chr(255)), QString(QChar(0))));
            // Grouped by category or type, the label is key-description; grouped by code, it is
            // just the code. Column 1 is not written on breakdown rows.
            g4_.setTextMatrix(ultima(), 0, rubro_ || tipo_ ? item.Item + u'-' + descripcion(limpia) : item.Item);
            g4_.setTextMatrix(ultima(), 2, item.Importe);
            cierraFila(kColorDesglose);
        }
    }

    QString descripcion(const QString& clave) const
    {
        // Reads Descripcion from the category view by IdRubro, or from the article-type view by
        // Tipo, matching the grouping in use.
        return db::gDB()
            .DatosTabla(rubro_ ? QStringLiteral("V_ta_Rubros") : QStringLiteral("V_ta_TipoArticulo"), clave,
                        QStringLiteral("Descripcion"), rubro_ ? QStringLiteral("IdRubro") : QStringLiteral("Tipo"),
                        rt::Variant(8), QString(), true, false)
            .text();
    }

    void otros()
    {
        g4_.setTextMatrix(ultima(), 0, tab_.TabCaption(2));
        // The other-concepts block holds only a caption and a count; column 2 is not written.
        g4_.setTextMatrix(ultima(), 1, QString::number(llenas(&g3_)));
        cierraFila(kColorResumen);
    }

    ctl::Grilla& g1_;
    ctl::Grilla& g2_;
    ctl::Grilla& g3_;
    ctl::Grilla& g4_;
    const ctl::SSTab& tab_;
    bool rubro_;
    bool tipo_;
};

}  // namespace

void TotalizadorControl(ctl::Grilla& MSFlexGrid1, ctl::Grilla& MSFlexGrid2, ctl::Grilla& MSFlexGrid3,
                        ctl::Grilla& MSFlexGrid4, const ctl::SSTab& SSTab1, bool AbiertoPorRubro, bool AbiertoPorTipo)
{
    Totales t(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, MSFlexGrid4, SSTab1, AbiertoPorRubro, AbiertoPorTipo);
    // Errors reach the database dialog through the trap; the trap's outcome is not returned to the
    // caller.
    conTrampa(t.pasos(), QStringLiteral("TotalizadorControl"));
}

// ---- Painting, repeated codes, fractions --------------------------------------------------------

void PintarFila(long Fila, ctl::Grilla& MsFlexGrid, long Color)
{
    // Cell colour applies to the current cell, so each column is selected in turn; the column is
    // restored afterwards, while the current row is left at Fila.
    const int columnaActual = MsFlexGrid.Col();
    const int columnas = MsFlexGrid.Cols();
    for (int c = 0; c < columnas; ++c) {
        MsFlexGrid.setCol(c);
        MsFlexGrid.setRow(static_cast<int>(Fila));
        MsFlexGrid.setCellBackColor(colorDe(Color));
    }
    MsFlexGrid.setCol(columnaActual);
}

bool ExisteEnGrid(const ctl::Grilla& MsFlexGrid, const QString& idArt)
{
    return ctl::ExisteCodigoEnGrilla(MsFlexGrid, idArt);
}

void PintarColuma(long Columna, ctl::Grilla& MsFlexGrid, long FilaDesde, long FilaHasta, long Color)
{
    const int filaActual = MsFlexGrid.Row();
    // A bound of -1 means the grid's first row (0, the header) or its last row.
    const long desde = FilaDesde == -1 ? 0 : FilaDesde;
    const long hasta = FilaHasta == -1 ? MsFlexGrid.Rows() - 1 : FilaHasta;
    // Each statement's error is passed over, as the grid's own painter did.
    const auto intenta = [](const auto& paso) {
        try {
            paso();
        } catch (const rt::RuntimeError&) {}
    };
    for (long r = desde; r <= hasta; ++r) {
        // Each setter is tried on its own, so a failed setCol still lets setRow and the colour
        // run.
        intenta([&] { MsFlexGrid.setCol(static_cast<int>(Columna)); });
        intenta([&] { MsFlexGrid.setRow(static_cast<int>(r)); });
        intenta([&] { MsFlexGrid.setCellBackColor(colorDe(Color)); });
    }
    // Only the row is restored; the current column stays at Columna.
    intenta([&] { MsFlexGrid.setRow(filaActual); });
}

bool TareaRepetida(const ctl::Grilla& MSFlexGrid1, const QString& Tarea, long FilaIgnorar, long& FilaEncontrada)
{
    return repetido(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ArticuloRepetido(const ctl::Grilla& MSFlexGrid2, const QString& Articulo, long FilaIgnorar, long& FilaEncontrada)
{
    return repetido(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool OtrosConceptosRepetidos(const ctl::Grilla& MSFlexGrid3, const QString& OtroConcepto, long FilaIgnorar,
                             long& FilaEncontrada)
{
    return repetido(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}

// Rounded in double precision (half to even): a number of any size is told
// apart, not only those of 16 bits.
bool NumeroEsFraccion(const rt::Variant& Numero)
{
    // Null is refused with error 94 under this routine's name rather than being converted to 0.
    if (Numero.isNull())
        throw rt::RuntimeError(94, QStringLiteral("Uso no válido de Null"), QStringLiteral("NumeroEsFraccion"));
    const QString texto = Numero.text();
    const double valor = zz::gUtil().ConvierteADoble(texto);
    // Any nonzero difference from the rounded value counts: "2.5" leaves 0.5 and gives true, while
    // "3" leaves 0 and gives false.
    return valor - std::nearbyint(zz::gUtil().ConvierteADoble(texto)) != 0;
}

}  // namespace voucher_detail
