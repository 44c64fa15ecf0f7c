// Loading a stored voucher: the article-line pass (rows, line limit, page warning) and the article-
// line phase that fills one grid row from one stored line, step by step in the order the rows are
// built: start and pending quantities, units and quantities, loan, deposit and article data, prices,
// currency and taxes, lots and origin, timber measures and merging, and the row's completion.
#include "voucher_detail/Carga.h"

#include "lots/Stock.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/controls/BusquedaGrilla.h"
#include "platform/controls/Grilla.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/SessionState.h"
#include "voucher_detail/ColumnasGrilla.h"
#include "voucher_detail/ProgramasFamilia.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/Stock.h"

#include <QColor>
#include <QStringBuilder>
#include <cmath>
#include <map>

namespace voucher_detail::carga {

namespace {

// Case-insensitive equality is used for every code comparison in the load, so "np" matches "NP".
bool igual(const QString& a, const char* b) { return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0; }
bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// True only when the configuration value under the "DATOS" section reads "SI", ignoring case. Any
// other value counts as no.
bool esSi(const QString& clave)
{
    return sesion::Cfg(clave, QStringLiteral("DATOS")).compare(QLatin1StringView("SI"), Qt::CaseInsensitive) == 0;
}

// Numbers and amounts are written into cells as the Variant's own text, so later cur() and dbl()
// reads parse the same form.
QString numeroTexto(double d) { return rt::Variant(d).toString(); }
QString monedaTexto(rt::Currency c) { return rt::Variant(c).toString(); }
// The grid's flag text is "-1" for true and "0" for false. lotesSeriesOrigen tests EsPerecedero
// against "-1".
QString bandera(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// Takes a pointer to one role member of ProgramasFamilia, reads that role's program name from
// programasFamilia() and asks whether it is the current program.
bool programa(const QString ProgramasFamilia::*rol) { return EsProgramaActual(programasFamilia().*rol); }

}  // namespace

// ---- Grid access -------------------------------------------------------------------------------------

ctl::Grilla& Carga::articulos() const
{
    // Every cell read and write goes through here, so a missing article grid raises error 91 at
    // the first cell touched, inside whichever step touched it.
    if (!a_.MSFlexGrid2)
        throw rt::RuntimeError(91, QStringLiteral("Variable de objeto no establecida"),
                               QStringLiteral("AsignarDatosComprobante"));
    return *a_.MSFlexGrid2;
}

// Both celda and pon act on fila_, the row of the line being loaded. fila_ must be set before use,
// which inicioLinea and completaFila do.
QString Carga::celda(int col) const { return articulos().TextMatrix(fila_, col); }
void Carga::pon(int col, const QString& t) { articulos().setTextMatrix(fila_, col, t); }
void Carga::pon(int col, const rt::Variant& v) { articulos().setTextMatrix(fila_, col, v.toString()); }

// ---- The article-line pass -----------------------------------------------------------------------------

void Carga::pasadaArticulos()
{
    // contador_ counts the lines actually loaded. It is checked against limite_ and lowered again
    // for dropped lines.
    paso([&] { contador_ = 0; });
    bool hayLineas = false;
    paso([&] { hayLineas = !LrcsInsumos.Eof(); });
    // With no article lines the pass stops here: no warning, no rows added, and not even the
    // trailing empty row.
    if (!hayLineas) return;
    // The first loaded line reuses the grid's existing last row instead of adding one.
    paso([&] { primeraFila_ = true; });
    paso([&] { avisoPaginas(); });
    bool fin = false;
    while (!fin) {
        bool omite = false;
        bool corta = false;
        // A line whose Recepcion is -999 is skipped only while an order awaiting invoicing is
        // flagged, that is, while avisoPaginas has set NPP_Cliente.
        paso([&] { omite = numero(LrcsInsumos, "Recepcion") == -999 && !clase_.NPP_Cliente.isEmpty(); });
        if (!omite) {
            paso([&] {
                // estadoLinea_ 2 is left by the previous line's inicioLinea when its article was
                // dropped. That line wrote nothing into its row, so the next line reuses the empty
                // row instead of adding another.
                if (estadoLinea_ == 2) primeraFila_ = true;
            });
            paso([&] {
                if (primeraFila_) {
                    primeraFila_ = false;
                    return;
                }
                // In the merging program, an article already in the grid skips the whole line: no
                // row, no count and no phase.
                if (programa(&ProgramasFamilia::EntradaFusion) &&
                    ctl::ExisteCodigoEnGrilla(articulos(), valor(LrcsInsumos, "IdArticulo").toString())) {
                    omite = true;
                    return;
                }
                articulos().setRows(articulos().Rows() + 1);
            });
        }
        if (!omite) {
            paso([&] { ++contador_; });
            // 0 means no limit. For example, with limite_ 20 the 21st line breaks out before its
            // phase runs, and MoveNext is not called for it.
            paso([&] { corta = contador_ > limite_ && limite_ > 0; });
            if (corta) break;
            faseArticulo();
        }
        paso([&] { LrcsInsumos.MoveNext(); });
        paso([&] { fin = LrcsInsumos.Eof(); });
    }
    // One more row is always added after the loop, including after a break on the line limit.
    paso([&] { articulos().setRows(articulos().Rows() + 1); });
}

// An order invoiced that needs more than one printed page: the operator is told how many.
void Carga::avisoPaginas()
{
    // Warns only for an order (NP) going to FC or FP that has more lines than a limit other than
    // 9999 or 0. It flags the order in the class so that later steps can tell.
    const long n = LrcsInsumos.RecordCount();
    if (igual(a_.TC, "NP") && (igual(a_.CpteDestino, "FC") || igual(a_.CpteDestino, "FP")) && n > limite_ &&
        limite_ != 9999 && limite_ != 0) {
        clase_.NPP_Cliente = valor(LrcsCabecera, "Cuenta").toString();
        clase_.NPP_IDCpte = valor(LrcsCabecera, "IdComprobante").toString();
        // Pages rounded up, for example 45 lines at 20 per page: 45 / 20 = 2, remainder 5, so 3
        // pages.
        const long hojas = n / limite_ + (n % limite_ != 0 ? 1 : 0);
        ui::MsgBox(QStringLiteral("Recuerde que para facturar este pedido completo necesita ") +
                       QString::number(hojas) + QStringLiteral(" Hojas (El sistema tiene configurado ") +
                       QString::number(limite_) + QStringLiteral(" por hoja)"),
                   ui::vbInformation, QStringLiteral("Aviso al operador"));
        return;
    }
    // Without the warning, the flag is cleared, so -999 reception lines are loaded as any other.
    clase_.NPP_Cliente.clear();
    clase_.NPP_IDCpte.clear();
}

// ---- The article-line phase ------------------------------------------------------------------------------

void Carga::faseArticulo()
{
    // The steps run in this order because later ones read cells that earlier ones wrote. Examples
    // are the quantity before the totals, and the article flags before the lots.
    bool terminado = false;
    inicioLinea(terminado);
    if (terminado) return;
    unidadesYCantidades();
    datosArticulo();
    preciosMonedaImpuestos();
    paso([&] {
        // The price-list flag and the final-price adjustments apply only to sales loaded without
        // currency conversion.
        if (!a_.ConvertirMoneda && !EsTipoCompras_) listaPreciosYFinales();
    });
    paso([&] {
        // Orders (NP) get no lot, serial or origin columns.
        if (!igual(rt::Trim(a_.TC), "NP")) lotesSeriesOrigen();
    });
    exentoYColumnasPorTipo();
    restoYOrigen();
    // Holds the earlier row that this line was merged into, when the timber merge finds one.
    // Otherwise the line keeps its own row.
    std::optional<int> fusionada;
    paso([&] {
        if (!EsTipoCompras_ && sesion::session().gMaderera) {
            medidasMadera();
            fusionada = fusionaFila();
        }
    });
    // completaFila gets the merged row when there is one, so the line's packages, kilograms and
    // cubic metres are added to that row.
    completaFila(fusionada.value_or(fila_), fusionada.has_value());
}

void Carga::inicioLinea(bool& terminado)
{
    // The deposit switch's row is read once per load, not once more for every line.
    paso([&] {
        // pideDepositoLeido_ is an optional that stays empty until the first line, so the
        // configuration is read once per load.
        if (!pideDepositoLeido_) pideDepositoLeido_ = esSi(QStringLiteral("PideDepositoEnCptes"));
        pideDeposito_ = *pideDepositoLeido_;
    });
    paso([&] {
        ctl::Grilla& g = articulos();
        // A row is added only when the last row already holds a code. fila_ is always the grid's
        // last row.
        if (!rt::Trim(g.TextMatrix(g.Rows() - 1, art::Codigo)).isEmpty()) g.setRows(g.Rows() + 1);
        fila_ = g.Rows() - 1;
    });
    paso([&] {
        // Per-line values are reset, so a previous line's applied quantity or article texts do not
        // carry over into this row.
        aplicado_ = 0;
        pendiente_ = 0;
        articuloEncontrado_ = false;
        descripAbrev_.clear();
        procedencia_.clear();
    });
    paso([&] { pendientesYAplicados(); });
    paso([&] {
        // For delivery notes going to an invoice in the deliveries-only program, the queried
        // applied quantity replaces the one just worked out.
        if (programa(&ProgramasFamilia::SoloEntregas) && esTC("RM") && igual(a_.CpteDestino, "FC"))
            aplicado_ = cantidadAplicadaConsulta();
    });
    // An article of another business unit is dropped, unless the destination is a proforma.
    paso([&] {
        estadoLinea_ = 1;
        // buscaArticulo receives estadoLinea_ as 1 and may change it. A result of 2 together with
        // a found article means the article belongs to another business unit.
        const bool existe = buscaArticulo(LrcsInsumos, LrcsArticulo, estadoLinea_);
        if (existe && !igual(a_.CpteDestino, "FP") && !igual(a_.CpteDestino, "NCFP") && estadoLinea_ == 2) {
            // A dropped line gives back its count, so it does not use up the line limit. The
            // counter never goes below 0.
            if (contador_ > 0) --contador_;
            terminado = true;
        }
    });
    if (terminado) return;
    paso([&] { pon(art::Codigo, texto(LrcsInsumos, "IdArticulo")); });
    paso([&] { pon(art::Descripcion, texto(LrcsInsumos, "Descripcion")); });
}

void Carga::pendientesYAplicados()
{
    // Sets pendiente_ and aplicado_ for the line's quantity. A purchase matches none of the
    // branches and keeps both at the 0 given by inicioLinea.
    const double cantidad = numero(LrcsInsumos, "Cantidad");
    const rt::Variant reparto = cabecera("IdReparto");
    // The header's IdReparto may come as text or as a number; text is read with Val so both
    // compare with -1 and 0.
    const double idReparto =
        reparto.kind() == rt::Variant::Kind::String ? rt::Val(reparto.toString()) : reparto.toDouble();
    const auto pendienteDelReparto = [&](double& entregado) {
        // The pending-quantity reader is created lazily on first need and reused for every later
        // line of the load.
        if (!pendientes_) pendientes_.emplace(a_.TC, a_.SucNroLetra);
        return pendientes_->pendiente(valor(LrcsInsumos, "IdArticulo").toString(), entregado);
    };
    const auto tope = [&] {
        // Caps pending at the line's quantity. For example, pending 12 on a line of 10 becomes 10,
        // so the applied quantity 10 − 10 = 0 is never negative.
        if (pendiente_ > cantidad) pendiente_ = cantidad;
    };
    double entregado = 0;
    if ((esTC("RM") || esTC("NP")) && EntregaParcialRemito_ && !a_.Compras && !DescargaStockRemitos_) {
        if (idReparto == -1) {
            pendiente_ = pendienteDelReparto(entregado);
            // A negative delivery-note line with nothing pending keeps its whole negative quantity
            // as pending and applies nothing.
            if (cantidad < 0 && esTC("RM") && pendiente_ == 0) {
                aplicado_ = 0;
                pendiente_ = cantidad;
            } else if (programa(&ProgramasFamilia::EntradaFusion)) {
                // In the merging program, the delivered amount reported by the reader is taken as
                // applied, with no cap.
                aplicado_ = entregado;
            } else {
                tope();
                aplicado_ = cantidad - pendiente_;
            }
        } else {
            // With any IdReparto other than -1, the applied quantity comes from the delivery and
            // order applications query.
            aplicado_ = cantidadAplicadaConsulta();
        }
    } else if ((esTC("FP") || esTC("FC")) && !a_.Compras) {
        // Invoices default to the whole quantity pending. Only with IdReparto -1 is the reader
        // consulted and the result capped.
        pendiente_ = cantidad;
        if (idReparto == -1) {
            pendiente_ = pendienteDelReparto(entregado);
            tope();
            aplicado_ = cantidad - pendiente_;
        }
    } else if (!a_.Compras) {
        const bool conPreparado = !nulo(LrcsInsumos, "Cantidadpreparada");
        const double preparado = conPreparado ? numero(LrcsInsumos, "Cantidadpreparada") : 0;
        if (idReparto == -1 && !DescargaStockRemitos_) {
            // Capped as the other cases are: what the voucher's other lines of the article still owe
            // is not this line's, and the applied quantity is never negative.
            pendiente_ = pendienteDelReparto(entregado);
            tope();
            aplicado_ = cantidad - pendiente_;
        } else if (idReparto == -1 && esTC("PR")) {
            if (conPreparado) {
                // A budget line (PR) with a prepared quantity: prepared counts as applied. For
                // example, 10 ordered and 4 prepared gives pending 6 and applied 4.
                pendiente_ = cantidad - preparado;
                tope();
                aplicado_ = preparado;
            } else {
                pendiente_ = cantidad;
            }
        } else if (idReparto == 0) {
            if (conPreparado) {
                const double aFacturar =
                    util_.ConvierteAMoneda(valor(LrcsInsumos, "CANTIDADAFACTURAR").toString()).toDouble();
                if (aFacturar > 0) {
                    // A positive quantity left to invoice sets the applied part. For example, 10
                    // with 3 to invoice gives applied 7, while pending still follows the prepared
                    // quantity.
                    aplicado_ = cantidad - aFacturar;
                    pendiente_ = cantidad - preparado;
                } else {
                    pendiente_ = cantidad - preparado;
                    tope();
                    aplicado_ = preparado;
                }
            } else {
                // Without a prepared quantity, the whole line is pending and nothing is applied.
                pendiente_ = cantidad;
                aplicado_ = 0;
            }
        }
    }
}

// What deliveries and orders applied of the line's article; 0 without a row.
double Carga::cantidadAplicadaConsulta()
{
    ado::Recordset rs;
    // The article code is padded with FormateaCodigo to 25 before comparison, and the voucher id
    // is trimmed.
    base_.AbrirRecordset(
        QStringLiteral("SELECT CantidadAplicada FROM VT_V_MV_INSUMOS_APLICACION WHERE (TCO_ORIGEN = 'RM' or "
                       "TCO_ORIGEN = 'NP') AND IDCOMPROBANTEORIGEN = ") +
            literal(rt::Trim(a_.SucNroLetra)) + QStringLiteral(" AND IDARTICULO = ") +
            literal(util_.FormateaCodigo(texto(LrcsInsumos, "IdArticulo"), 25)),
        rs);
    // Only the first row is read. With no row the result is 0.
    const double aplicada = rs.Eof() ? 0 : util_.ConvierteAMoneda(valor(rs, "CantidadAplicada").toString()).toDouble();
    base_.CierraRecordset(rs);
    return aplicada;
}

void Carga::unidadesYCantidades()
{
    bool conversionKG = false;
    paso([&] {
        // The kilogram conversion applies when an order line's base unit is the kilogram and its
        // own unit is not, outside modification and unless disabled. The row then shows the base
        // unit and the kilogram quantity.
        conversionKG = !NoConvertirBLaKG_ && !a_.esModificacion && igual(linea("TC"), "NP") &&
                       igual(linea("IdUnidadBase"), unidadKG_) && !igual(linea("IdUnidad"), unidadKG_);
    });
    paso([&] { pon(art::Unidad, conversionKG ? linea("IdUnidadBase") : linea("IdUnidad")); });
    paso([&] { pon(art::UnidadLinea, linea("IdUnidad")); });
    paso([&] { pon(art::SecuenciaOrigen, linea("Secuencia")); });
    paso([&] {
        if (clase_.EntregadoMostrador() && !EsTipoCompras_) pon(art::Entregado, linea("EntregadoMOstrador"));
    });
    paso([&] {
        // Delivery notes going to a credit note turn on negation. The flag is a member and is not
        // reset in this file.
        if (esTC("RM") && (igual(a_.CpteDestino, "NC") || igual(a_.CpteDestino, "NCFP"))) NegarCantidades_ = true;
    });
    paso([&] {
        const double cantidad = numero(LrcsInsumos, "Cantidad");
        // Negation flips the applied quantity and exits before the clamp below. For example,
        // quantity 5 and applied 2 give the cell −5 − (−2) = −3.
        if (NegarCantidades_) {
            aplicado_ = -aplicado_;
            pon(art::Cantidad, numeroTexto(cantidad * -1 - aplicado_));
            return;
        }
        // Outside negation, the quantity comes from the first case that applies: merging program,
        // kilogram conversion, invoice types, prepared orders to invoice, or quantity minus
        // applied. A negative result is then clamped to 0, except for a negative delivery-note
        // line with nothing applied.
        if (programa(&ProgramasFamilia::EntradaFusion)) {
            pon(art::Cantidad, numeroTexto(pendiente_));
        } else if (conversionKG) {
            pon(art::Cantidad, linea("CANT_KG"));
            pon(art::CantidadEquiv, linea("CANT_KG"));
        } else if (util_.EstaEnLista(a_.TC, {QStringLiteral("FC"), QStringLiteral("FP"), QStringLiteral("TK"),
                                             QStringLiteral("TKFC")})) {
            pon(art::Cantidad, linea("Cantidad"));
        } else if (igual(linea("TC"), "NP") && FacturaNPPreparadas_ && !a_.esModificacion) {
            pon(art::Cantidad, linea("CANTIDADAFACTURAR"));
        } else {
            pon(art::Cantidad, numeroTexto(cantidad - aplicado_));
        }
        // A negative line of a delivery note with nothing applied keeps its quantity.
        if (cur(celda(art::Cantidad)) < rt::Currency() && !(esTC("RM") && cantidad < 0 && aplicado_ == 0))
            pon(art::Cantidad, QStringLiteral("0"));
    });
    paso([&] { pon(art::UnidadEquiv, linea("IdUnidadBase")); });
    // Outside the two programs, an equivalent quantity already written by the kilogram conversion
    // is kept. Otherwise same units copy Cantidad and different units take CantidadUd.
    paso([&] {
        if (programa(&ProgramasFamilia::EntradaFusion)) {
            pon(art::CantidadEquiv, numeroTexto(pendiente_));
        } else if (programa(&ProgramasFamilia::SoloEntregas)) {
            pon(art::CantidadEquiv, celda(art::Cantidad));
        } else if (cur(celda(art::CantidadEquiv)) == rt::Currency()) {
            pon(art::CantidadEquiv, rt::Trim(celda(art::Unidad)) == rt::Trim(celda(art::UnidadEquiv))
                                        ? linea("Cantidad")
                                        : linea("CantidadUd"));
        }
    });
    paso([&] {
        // With conversion the amount is multiplied by the rate. A header VAT condition of "1"
        // shows the amount without VAT when it is lower, unless final prices are on.
        if (a_.ConvertirMoneda) {
            pon(art::Importe, monedaTexto(moneda(LrcsInsumos, "importe") * cotizacion()));
        } else if (rt::Trim(cabecera("CondicionIva").toString()) == QLatin1StringView("1") &&
                   moneda(LrcsInsumos, "importe") > moneda(LrcsInsumos, "Importe_S_IVA") && !PreciosFinales_) {
            pon(art::Importe, linea("Importe_S_IVA"));
        } else {
            pon(art::Importe, linea("importe"));
        }
    });
    paso([&] {
        const rt::Variant exento = crudo("Exento");
        // A null, empty or true Exento value leaves the price with VAT unset. Without final
        // prices, only a voucher letter of B sets it.
        if (exento.isNull() || exento.isEmpty() || exento.toBool()) return;
        if (!PreciosFinales_) {
            // The letter is worked out once per load from the company's VAT condition and the
            // header's, then kept in letraFactura_.
            if (!letraFactura_)
                letraFactura_ =
                    vouchers::ObtieneLetraComprobante(sesion::Cfg(QStringLiteral("CONDIVA"), QStringLiteral("DATOS")),
                                                      cabecera("CondicionIva").toString());
            if (*letraFactura_ != QLatin1StringView("B")) return;
        }
        if (a_.ConvertirMoneda)
            pon(art::PrecioConIVA, monedaTexto(moneda(LrcsInsumos, "importe") * cotizacion()));
        else if (PreciosFinales_)
            pon(art::PrecioConIVA, monedaTexto(moneda(LrcsInsumos, "importe") - moneda(LrcsInsumos, "Impuestos")));
        else
            pon(art::PrecioConIVA, linea("importe"));
    });
}

void Carga::datosArticulo()
{
    paso([&] {
        // Purchases skip discount, list, loan and deposit. Their discount is written later from
        // PorcDto when present.
        if (EsTipoCompras_) return;
        pon(art::DtoArticulo, linea("PorcDto"));
        pon(art::Lista, linea("idLista"));
    });
    paso([&] {
        if (!EsTipoCompras_)
            pon(art::EnComodato, rt::Trim(cabecera("EnComodato").toString()) == QLatin1StringView("1")
                                     ? QStringLiteral("1")
                                     : QStringLiteral("0"));
    });
    paso([&] {
        if (!EsTipoCompras_ && pideDeposito_) pon(art::Deposito, linea("IdDeposito"));
    });
    paso([&] {
        short estado = 1;
        // A second lookup refills LrcsArticulo. It uses a local state, so estadoLinea_ from
        // inicioLinea is not disturbed.
        articuloEncontrado_ = buscaArticulo(LrcsInsumos, LrcsArticulo, estado);
    });
    if (articuloEncontrado_) {
        const ado::Recordset& a = LrcsArticulo;
        paso([&] { pon(art::DescripcionTipo, descripcionTipo(valor(a, "idTipo").toString())); });
        paso([&] { pon(art::Presentacion, texto(a, "Presentacion")); });
        paso([&] { pon(art::EsExento, bandera(verdadero(campo(a, "Exento")))); });
        paso([&] { pon(art::PideSerie, bandera(verdadero(campo(a, "UsaSerie")))); });
        paso([&] { pon(art::PideLote, bandera(verdadero(campo(a, "UsaLote")))); });
        paso([&] { pon(art::EsPerecedero, bandera(verdadero(campo(a, "Perecedero")))); });
        paso([&] {
            // Either automatic-lot setting forces the lot flag on, whatever the article says.
            if (sesion::session().gLoteAutomaticoIng || sesion::session().gLoteAutomaticoIngOP)
                pon(art::PideLote, QStringLiteral("-1"));
        });
        paso([&] {
            // The default coefficient is 1 with operator "*". The step after the recordset closes
            // may replace the 1.
            pon(art::Coeficiente, QStringLiteral("1"));
            pon(art::TipoCoeficiente, QStringLiteral("*"));
        });
        paso([&] { pon(art::PideTalle, bandera(verdadero(campo(a, "UsaTalle")))); });
        paso([&] { pon(art::PideEquivalencia, bandera(verdadero(campo(a, "PIDEEQUIVALENCIA")))); });
        paso([&] { pon(art::EsPesable, bandera(verdadero(campo(a, "pesable")))); });
        paso([&] { pon(art::CodigoBarra, texto(a, "codigobarra")); });
        paso([&] { pon(art::CuentaContable, texto(a, "CuentaContable")); });
        paso([&] { pon(art::CodProveedor, texto(a, "CodigoArtProveedor")); });
        paso([&] {
            const QString alicuota = valor(LrcsInsumos, "AlicIVA").toString();
            pon(art::TasaIVA, alicuota);
            // A stored rate of 0 is replaced by the article's rate for orders in the
            // order-invoicing program, and by the class's PIVA otherwise. FP going to NCFP
            // restores the stored rate even when it is 0.
            if (util_.ConvierteADoble(alicuota) == 0) {
                if (esTC("NP") && programa(&ProgramasFamilia::FacturacionPedidos))
                    pon(art::TasaIVA, texto(a, "TasaIVA"));
                else
                    pon(art::TasaIVA, numeroTexto(clase_.PIVA()));
            }
            if (esTC("FP") && igual(a_.CpteDestino, "NCFP")) pon(art::TasaIVA, alicuota);
        });
        paso([&] { pon(art::ImporteSinIVA, linea("Importe_S_IVA")); });
        // Held for the row's completion: the article recordset is closed below.
        paso([&] {
            descripAbrev_ = texto(a, "Descripabrev");
            procedencia_ = texto(a, "procedencia");
        });
    }
    // The article recordset is closed whether or not the article was found. That is why the
    // completion uses the copied texts.
    paso([&] { base_.CierraRecordset(LrcsArticulo); });
    paso([&] {
        const rt::Variant base = crudo("IdUnidadBase");
        const rt::Variant unidad = crudo("IdUnidad");
        const bool distintas = !base.isNull() && !unidad.isNull() && base.toString() != unidad.toString();
        if (EsTipoCompras_) {
            if (!nulo(LrcsInsumos, "PorcDto")) pon(art::DtoArticulo, linea("PorcDto"));
            if (!nulo(LrcsInsumos, "Equiv_UDBase")) {
                // Purchases take Equiv_UDBase only when the two units differ and both are
                // non-null. A null Equiv_UDBase resets the coefficient to 1.
                if (distintas) pon(art::Coeficiente, linea("Equiv_UDBase"));
            } else {
                pon(art::Coeficiente, QStringLiteral("1"));
            }
            return;
        }
        if (!nulo(LrcsInsumos, "CantidadUd")) {
            if (distintas) {
                pon(art::Coeficiente, linea("CantidadUd"));
                // For example, CantidadUd 12 and Cantidad 3 give 36 in base units. With the same
                // units, the default coefficient set above stays.
                pon(art::CantidadUnidadBase,
                    numeroTexto(numero(LrcsInsumos, "CantidadUd") * numero(LrcsInsumos, "Cantidad")));
            }
        } else {
            pon(art::Coeficiente, QStringLiteral("1"));
        }
    });
}

// An article type's description, read once per load: the lines of a voucher share few types.
rt::Variant Carga::descripcionTipo(const QString& tipo)
{
    // A type is cached only after DatosTabla returns. A failing read raises and stores nothing, so
    // the next line tries again.
    auto it = tiposLeidos_.find(tipo);
    if (it == tiposLeidos_.end())
        it = tiposLeidos_
                 .emplace(tipo,
                          base_.DatosTabla(QStringLiteral("V_TA_TipoArticulo"), tipo, QStringLiteral("Descripcion"),
                                           QStringLiteral("IdTipo"), rt::Variant(8), QString(), true, false))
                 .first;
    return it->second;
}

void Carga::preciosMonedaImpuestos()
{
    // Without a stored base unit, the row's own unit serves as its base unit.
    paso([&] { pon(art::UnidadBase, nulo(LrcsInsumos, "IdUnidadBase") ? celda(art::Unidad) : linea("IdUnidadBase")); });
    paso([&] {
        if (!nulo(LrcsInsumos, "Presentacion")) pon(art::Presentacion, linea("Presentacion"));
    });
    // The line total from the price with VAT, when the row already holds one.
    const auto totalDesdePrecio = [&](const QString& sinPrecio) {
        // For example, a price with VAT of 121 and a quantity of 2 give a total of 242. An empty
        // price cell falls back to the stored total.
        if (!celda(art::PrecioConIVA).isEmpty())
            pon(art::Total, monedaTexto(cur(celda(art::PrecioConIVA)) * cur(celda(art::Cantidad))));
        else
            pon(art::Total, sinPrecio);
    };
    // With currency conversion every amount is multiplied by the rate, and the cost comes from the
    // line rather than the article table.
    if (a_.ConvertirMoneda) {
        paso([&] { pon(art::Costo, monedaTexto(moneda(LrcsInsumos, "Costo") * cotizacion())); });
        paso([&] { pon(art::PrecioSinIVA, monedaTexto(moneda(LrcsInsumos, "Importe_S_IVA") * cotizacion())); });
        paso([&] { pon(art::Impuestos, monedaTexto(moneda(LrcsInsumos, "Impuestos") * cotizacion())); });
        paso([&] { pon(art::ITC, monedaTexto(cur(linea("iTc")) * cotizacion())); });
        paso([&] { totalDesdePrecio(monedaTexto(moneda(LrcsInsumos, "Total") * cotizacion())); });
        return;
    }
    paso([&] {
        // Purchases take the article's current cost from the article table. Sales keep the cost
        // stored on the line.
        if (EsTipoCompras_)
            pon(art::Costo, base_.DatosTabla(QStringLiteral("V_MA_ARTICULOS"), crudo("IdArticulo").toString(),
                                             QStringLiteral("Costo"), QStringLiteral("IdArticulo"), rt::Variant(8),
                                             QString(), true, false));
        else
            pon(art::Costo, linea("Costo"));
    });
    paso([&] { pon(art::PrecioSinIVA, linea("Importe_S_IVA")); });
    paso([&] { pon(art::Impuestos, linea("Impuestos")); });
    paso([&] { pon(art::ITC, linea("iTc")); });
    paso([&] { totalDesdePrecio(linea("Total")); });
}

// The sales price list's VAT flag and the final-price adjustments. A line of quantity 0 keeps its
// unit price as it is: there is nothing to divide its total by.
void Carga::listaPreciosYFinales()
{
    const rt::Variant cantidad = crudo("Cantidad");
    // A null or 0 quantity leaves unit prices unchanged, so unitario never divides by zero when
    // guarded by this.
    const bool hayCantidad = !cantidad.isNull() && cantidad.toDouble() != 0;
    const auto unitario = [&](const char* campo) {
        return dineroTexto(rt::Variant(moneda(LrcsInsumos, campo) / rt::Currency::fromDouble(cantidad.toDouble())));
    };
    if (!nulo(LrcsInsumos, "idLista")) {
        paso([&] {
            ado::Recordset rs;
            const QString articulo = literal(crudo("IdArticulo").toString());
            const QString lista = literal(util_.FormateaCodigo(linea("idLista"), 4));
            base_.AbrirRecordset(u"SELECT CONIVA FROM  VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = " % articulo %
                                     u" AND IDLISTA = " % lista % u" AND TIPOLISTA = 'V'",
                                 rs);
            // Only a sales list (TIPOLISTA 'V') is read. With no matching price row the flag is
            // "0".
            pon(art::ListaConIVA, rs.Eof() ? QStringLiteral("0") : bandera(verdadero(rs[QStringLiteral("ConIva")])));
        });
        // An invoice going to a credit note stops after the VAT flag, with no final-price
        // adjustment.
        if (igual(rt::Trim(a_.CpteDestino), "NC") && esTC("FC")) return;
        paso([&] {
            if (!PreciosFinales_ || nulo(LrcsInsumos, "Importe_S_IVA") || nulo(LrcsInsumos, "importe") ||
                nulo(LrcsInsumos, "TotalFinal") || nulo(LrcsInsumos, "Total"))
                return;
            if (moneda(LrcsInsumos, "Importe_S_IVA") != moneda(LrcsInsumos, "importe")) return;
            const rt::Currency totalFinal = moneda(LrcsInsumos, "TotalFinal");
            const rt::Currency total = moneda(LrcsInsumos, "Total");
            // The total is raised only when the absolute final total exceeds the absolute total.
            // For example, TotalFinal 1210 over 10 units gives Total 1210 and Importe 121.
            if ((totalFinal < rt::Currency() ? -totalFinal : totalFinal) <= (total < rt::Currency() ? -total : total))
                return;
            pon(art::Total, linea("TotalFinal"));
            if (hayCantidad) pon(art::Importe, unitario("TotalFinal"));
        });
        return;
    }
    // Without a price list, the adjustments below apply only with final prices on.
    if (!PreciosFinales_) return;
    paso([&] {
        if (!linea("TotalFinal").isEmpty()) {
            pon(art::Total, linea("TotalFinal"));
            const bool totalPositivo = !nulo(LrcsInsumos, "Total") && moneda(LrcsInsumos, "Total") > rt::Currency();
            const bool conDescuento = numero(LrcsInsumos, "PorcDto") > 0;
            // A positive total without a discount derives the unit from Total. With a discount,
            // Importe is left as stored. Otherwise the unit comes from TotalFinal per unit, or is
            // the whole TotalFinal when the quantity is null or not positive.
            if (totalPositivo && !conDescuento) {
                if (hayCantidad) pon(art::Importe, unitario("Total"));
            } else if (totalPositivo) {
            } else if (!cantidad.isNull() && cantidad.toDouble() > 0) {
                pon(art::Importe, unitario("TotalFinal"));
            } else {
                pon(art::Importe, dineroTexto(rt::Variant(moneda(LrcsInsumos, "TotalFinal"))));
            }
        } else if (linea("Total").isEmpty() && esTC("NP")) {
            // An order line with no total gets one as amount × quantity, for example 15 × 4 = 60.
            pon(art::Total, dineroTexto(rt::Variant(moneda(LrcsInsumos, "importe") *
                                                    rt::Currency::fromDouble(numero(LrcsInsumos, "Cantidad")))));
        }
    });
}

void Carga::lotesSeriesOrigen()
{
    pon(art::NroLote, linea("Nro_Lote"));
    // A perishable purchase without a stored lot takes the lot its own stock movement was posted under.
    if (celda(art::EsPerecedero) == QLatin1StringView("-1") && EsTipoCompras_ && celda(art::NroLote).isEmpty())
        pon(art::NroLote, base_.DatosTabla(QStringLiteral("V_MV_STOCK"), util_.FormateaCodigo(celda(art::Codigo), 25),
                                           QStringLiteral("NROLOTE"), QStringLiteral("idarticulo"), rt::Variant(8),
                                           QStringLiteral(" TC = ") + literal(a_.TC) +
                                               QStringLiteral(" AND IDCOMPROBANTE = ") + literal(a_.SucNroLetra),
                                           false, false));
    pon(art::NroSerie, linea("Nro_Serie"));
    pon(art::LoteAduana, linea("ControladoPor"));
    pon(art::LoteOrigen, linea("IdOrigen"));
}

void Carga::exentoYColumnasPorTipo()
{
    // The line's own Exento flag overwrites the article's flag written in datosArticulo.
    paso([&] { pon(art::EsExento, bandera(verdadero(crudo("Exento")))); });
    const auto totalConImpuestos = [&] {
        const rt::Currency cantidad = cur(celda(art::Cantidad));
        // For example, Total 100, Impuestos 2 and ITC 1 per unit over 5 units give 100 + 10 + 5 =
        // 115.
        return monedaTexto(cur(celda(art::Total)) + cur(celda(art::Impuestos)) * cantidad +
                           cur(celda(art::ITC)) * cantidad);
    };
    if (!EsTipoCompras_) {
        paso([&] {
            if (clase_.EntregadoMostrador()) pon(art::Entregado, valor(LrcsInsumos, "EntregadoMOstrador").toString());
        });
        paso([&] {
            if (cur(linea("AlicIVA")) > rt::Currency()) pon(art::TasaIVA, linea("AlicIVA"));
        });
        paso(
            [&] { pon(art::TotalFinal, PreciosFinales_ ? monedaTexto(cur(celda(art::Total))) : totalConImpuestos()); });
        return;
    }
    paso([&] {
        if (!nulo(LrcsInsumos, "Precio_Lista"))
            pon(art::PrecioLista, a_.ConvertirMoneda ? monedaTexto(moneda(LrcsInsumos, "Precio_Lista") * cotizacion())
                                                     : valor(LrcsInsumos, "Precio_Lista").toString());
    });
    // FCC purchases keep the stored Total as the final total.
    paso([&] { pon(art::TotalFinal, esTC("FCC") ? valor(LrcsInsumos, "Total").toString() : totalConImpuestos()); });
    paso([&] { pon(art::CodigoArtProveedorCompra, valor(LrcsInsumos, "CodigoArtProveedor").toString()); });
    paso([&] { pon(art::TotImpInternos, monedaTexto(cur(celda(art::Cantidad)) * cur(celda(art::Impuestos)))); });
    paso([&] {
        // Reads the two cells just written, so it must come after TotalFinal and TotImpInternos.
        pon(art::TotSinImpInternos, monedaTexto(cur(celda(art::TotalFinal)) - cur(celda(art::TotImpInternos))));
    });
}

void Carga::restoYOrigen()
{
    paso([&] {
        // The merging program shows the pending quantity as the remainder. Others show quantity
        // minus applied.
        pon(art::RestoPorAplicar, programa(&ProgramasFamilia::EntradaFusion)
                                      ? numeroTexto(pendiente_)
                                      : numeroTexto(numero(LrcsInsumos, "Cantidad") - aplicado_));
    });
    paso([&] { pon(art::CpteCargado, rt::Trim(a_.SucNroLetra)); });
}

// ---- Timber measures and merging -------------------------------------------------------------------------

void Carga::medidasMadera()
{
    QString pide = rt::Trim(base_
                                .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), crudo("IdArticulo").toString(),
                                            QStringLiteral("PIDEMEDIDAS"), QStringLiteral("IDARTICULO"), rt::Variant(8),
                                            QString(), true, false)
                                .toString());
    // An empty PIDEMEDIDAS is replaced by "FALSO" before being read as a boolean.
    if (pide.isEmpty()) pide = QStringLiteral("FALSO");
    const bool pideMedidas = sesion::ValorBooleano(pide, true);
    pon(art::PideMedidas, pideMedidas ? QStringLiteral("1") : QStringLiteral("0"));
    ctl::Grilla& g = articulos();
    // Moves the grid's current cell to this row and column and paints its text white.
    const auto blanco = [&](int col) {
        g.setCol(col);
        g.setRow(fila_);
        g.setCellForeColor(QColor(0xFF, 0xFF, 0xFF));
    };
    if (pideMedidas) {
        pon(art::Espesor, linea("Espesor"));
        pon(art::Ancho, linea("Ancho"));
        pon(art::UnidadLinea, linea("IdUnidad"));
        // The coefficient takes Equiv_UDBase only when the row's unit equals the configured strip
        // unit. Otherwise its cell is painted white.
        if (igual(celda(art::Unidad), rt::Trim(sesion::session().gMadTiras)))
            pon(art::Coeficiente, linea("Equiv_UDBase"));
        else
            blanco(art::Coeficiente);
    } else {
        blanco(art::Espesor);
        blanco(art::Ancho);
        blanco(art::Coeficiente);
    }
    pon(art::UnidadPrecio, linea("Ud_Pr"));
    pon(art::ImporteUdPrecio,
        a_.ConvertirMoneda ? monedaTexto(moneda(LrcsInsumos, "Importe_Ud") * cotizacion()) : linea("Importe_Ud"));
}

// Merges the row into the first earlier row of the same article, unit, measures and unit amount.
// Every new value is worked out before any cell changes, so a failure leaves both rows as they were.
// Quantities that add up to 0 add quantities and totals and keep the earlier row's unit values.
std::optional<int> Carga::fusionaFila()
{
    ctl::Grilla& g = articulos();
    const int n = g.Rows();
    const int r = n - 1;
    const auto t = [&](int fila, int col) { return rt::Trim(g.TextMatrix(fila, col)); };
    // A row whose code is "*" is never merged.
    if (t(r, art::Codigo) == QLatin1StringView("*")) return std::nullopt;
    int i = 1;
    // Searches rows 1 to n−2 for the first one matching on code, unit, thickness, width and unit
    // amount.
    for (; i <= n - 2; ++i)
        if (igual(t(i, art::Codigo), t(r, art::Codigo)) && igual(t(i, art::Unidad), t(r, art::Unidad)) &&
            igual(t(i, art::Espesor), t(r, art::Espesor)) && igual(t(i, art::Ancho), t(r, art::Ancho)) &&
            igual(t(i, art::ImporteUdPrecio), t(r, art::ImporteUdPrecio)))
            break;
    if (i > n - 2) return std::nullopt;

    const QString qi = g.TextMatrix(i, art::Cantidad);
    const QString qr = g.TextMatrix(r, art::Cantidad);
    const rt::Currency ci = cur(qi);
    const rt::Currency cr = cur(qr);
    // When the quantities cancel out, the weighted averages below would divide by zero, so only
    // the sums are written.
    const bool sumaCero = ci + cr == rt::Currency();
    const auto suma = [&](int col) { return monedaTexto(cur(g.TextMatrix(r, col)) + cur(g.TextMatrix(i, col))); };
    std::vector<std::pair<int, QString>> nuevos;
    nuevos.emplace_back(art::CantidadEquiv, suma(art::CantidadEquiv));
    nuevos.emplace_back(art::Cantidad, monedaTexto(cr + ci));
    nuevos.emplace_back(art::Total, suma(art::Total));
    nuevos.emplace_back(art::TotalFinal, suma(art::TotalFinal));
    if (!sumaCero) {
        // Quantity-weighted length. For example, 2 at 3 and 6 at 1 give (6 + 6) / 8 = 1.5.
        const double largo =
            (dbl(g.TextMatrix(i, art::Coeficiente)) * dbl(qi) + dbl(g.TextMatrix(r, art::Coeficiente)) * dbl(qr)) /
            (dbl(qi) + dbl(qr));
        nuevos.emplace_back(art::Coeficiente, numeroTexto(largo));
        nuevos.emplace_back(art::LargoAnterior, monedaTexto(cur(numeroTexto(largo))));
        const rt::Currency precio =
            (cur(g.TextMatrix(i, art::Importe)) * ci + cur(g.TextMatrix(r, art::Importe)) * cr) / (ci + cr);
        nuevos.emplace_back(art::Importe, monedaTexto(precio));
        nuevos.emplace_back(art::PrecioSinIVA, monedaTexto(precio));
        for (const int col : {art::Costo, art::Impuestos, art::ITC}) {
            const double ponderado = (cur(g.TextMatrix(i, col)).toDouble() * ci.toDouble() +
                                      cur(g.TextMatrix(r, col)).toDouble() * cr.toDouble()) /
                                     (ci.toDouble() + cr.toDouble());
            nuevos.emplace_back(col, numeroTexto(ponderado));
        }
    }
    // Writes go only to the earlier row, and then the line's own last row is dropped.
    for (const auto& [col, valorNuevo] : nuevos) g.setTextMatrix(i, col, valorNuevo);
    g.setRows(n - 1);
    return i;
}

// ---- Completing the row ----------------------------------------------------------------------------------

// `fila` is the line's own row, or the earlier row it was merged into: the completion never touches
// another line's row, and a merged line adds its packages, kilograms and cubic metres to that row's.
void Carga::completaFila(int fila, bool fusionada)
{
    // The merged row's packages, kilograms and cubic metres are saved before any write, so each
    // column adds the line's value once.
    std::map<int, rt::Currency> previas;
    paso([&] {
        fila_ = fila;
        if (fusionada)
            for (const int col : {art::CantidadBL, art::CantidadKG, art::CantidadM3}) previas[col] = cur(celda(col));
    });
    const auto cantidadDe = [&](int col, const QString& valorLinea) {
        if (!fusionada) return valorLinea;
        // For example, a merged row with 40 kg and a line with 25 kg gives 65.
        return monedaTexto(previas[col] + cur(valorLinea));
    };
    paso([&] {
        // The same kilogram-conversion test as in unidadesYCantidades. The packages then come from
        // Equiv_UDBase.
        const bool paquetesPorEquivalencia = igual(linea("TC"), "NP") && igual(linea("IdUnidadBase"), unidadKG_) &&
                                             !igual(linea("IdUnidad"), unidadKG_) && !a_.esModificacion &&
                                             !NoConvertirBLaKG_;
        pon(art::CantidadBL,
            cantidadDe(art::CantidadBL, paquetesPorEquivalencia ? linea("Equiv_UDBase") : linea("Cant_BL")));
    });
    paso([&] { pon(art::CantidadKG, cantidadDe(art::CantidadKG, linea("CANT_KG"))); });
    paso([&] { pon(art::CantidadM3, cantidadDe(art::CantidadM3, linea("CANT_M3"))); });
    paso([&] {
        if (!igual(a_.CpteDestino, "FP") && !igual(a_.CpteDestino, "NCFP")) return;
        const QString& d = descripAbrev_;
        // Only toward FP or NCFP: an abbreviation of exactly "PROFORMA" makes the row exempt. A
        // longer one such as "PROFORMA10.5" sets the rate to "10.5".
        if (igual(d, "PROFORMA"))
            pon(art::EsExento, QStringLiteral("1"));
        else if (d.size() > 8 && igual(d.left(8), "PROFORMA"))
            pon(art::TasaIVA, d.mid(8));
    });
    paso([&] {
        // A header VAT condition of "3" with the article's procedencia "EXENTO LEY" makes the row
        // exempt.
        if (rt::Trim(cabecera("CondicionIva").toString()) == QLatin1StringView("3") &&
            igual(procedencia_, "EXENTO LEY"))
            pon(art::EsExento, QStringLiteral("1"));
    });
    paso([&] {
        // An order line with no cost takes the article's current cost.
        if (igual(valor(LrcsInsumos, "TC").toString(), "NP") && cur(celda(art::Costo)) == rt::Currency())
            pon(art::Costo, base_.DatosTabla(QStringLiteral("V_MA_ARTICULOS"), crudo("IdArticulo").toString(),
                                             QStringLiteral("Costo"), QStringLiteral("IdArticulo"), rt::Variant(8),
                                             QString(), true, false));
    });
    paso([&] {
        // The row is made current before the grid's equivalences are recalculated.
        articulos().setRow(fila_);
        lots::RecalculaEquivalenciasGrilla(articulos());
    });
    paso([&] {
        // This overwrites the packages written above, for a merged row again adding to the saved
        // value, so nothing is counted twice.
        if (PideBultosAPP_) pon(art::CantidadBL, cantidadDe(art::CantidadBL, linea("Cant_BL")));
    });
}

}  // namespace voucher_detail::carga
