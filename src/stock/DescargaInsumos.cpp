// The production input discharge: the inputs of articles made of other articles leave stock with
// them (or come back with them), as rows of a "PE" stock voucher of their own.
#include "stock/Comun.h"
#include "stock/Posteo.h"

#include "lookup/ExisteArticulo.h"
#include "lots/Stock.h"
#include "platform/controls/Grilla.h"
#include "session/CamposSQL.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/SessionState.h"
#include "vouchers/Stock.h"

#include <vector>

namespace stock {

using namespace comun;

namespace {

// Reads cell text as an amount through the shared utility's currency conversion and returns it as
// a double.
double moneda(const QString& t) { return zz::gUtil().ConvierteAMoneda(t).toDouble(); }

// One grid line whose article has inputs. It holds the row index, the trimmed article code, the
// quantity each input is multiplied by, and whether the inputs are given as percentages.
struct Linea {
    int j = 0;
    QString articulo;
    // Normally the line's Cantidad. For percentage lines it becomes the base-unit quantity when
    // that is above zero.
    double cantidad = 0;
    bool porcentaje = false;
};

// The supplier account of a discharge row: the run's `Cuenta`; "PorDefault" takes the account of the
// article the row carries. "NULL" leaves the field out.
QString cuentaDe(const Posteo& p, const QString& articulo)
{
    // Any trimmed value other than "PorDefault" (compared without case) is returned as it stands,
    // "NULL" included.
    QString cuenta = rt::Trim(p.a.Cuenta);
    if (igual(cuenta, QStringLiteral("PorDefault"))) {
        // The article is padded to 25 by codigo before the lookup. An empty account read here
        // becomes "NULL", so resto leaves CuentaProveedor out of the row.
        cuenta = rt::Trim(db::gDB()
                              .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigo(rt::Trim(articulo), 25),
                                          QStringLiteral("CUENTAPROVEEDOR"), QStringLiteral("IDARTICULO"),
                                          rt::Variant(8), QString(), true, false)
                              .text());
        if (cuenta.isEmpty()) cuenta = QStringLiteral("NULL");
    }
    return cuenta;
}

// One discharge over a Posteo run. Each grid line that qualifies may write one row for the
// produced article and then one row per input, or one per lot of an input. Every row is numbered
// through the run's shared secuencia. All rows carry the single PE number kept in identidad_, and
// each line sets deposito_ before its rows are built.
class Descarga {
public:
    explicit Descarga(Posteo& p) : p_(p) {}

    void corre()
    {
        // Pass 3 continues the sequence the run already holds. Any other pass restarts at 0, so
        // the PE voucher's rows are numbered from 1.
        if (p_.pasada != 3) p_.secuencia = 0;
        identidad_.clear();
        // Rows are read from 1 up; row 0 is never read.
        for (int j = 1; j < p_.grilla.Rows(); ++j) linea(j);
        // The number is registered only when a number was taken and at least one row was counted
        // in secuencia.
        if (p_.secuencia > 0 && !rt::Trim(identidad_).isEmpty()) {
            QString tc = QStringLiteral("PE");
            // Mid and Left count from 1 here. Characters 1–4 are the branch, 5–12 the number and
            // 13 the letter. Example: "000100000123X" gives branch "0001", number 123, next 124
            // and letter "X".
            QString letra = rt::Mid(identidad_, 13, 1);
            QString texto;
            const long siguiente = static_cast<long>(rt::Val(rt::Mid(identidad_, 5, 8))) + 1;
            vouchers::RegistraNumeroComprobante(tc, QStringLiteral("STOCK"), rt::Left(identidad_, 4),
                                                u' ' + QString::number(siguiente), letra, true, texto, false, false);
            // The registration statement comes back in texto and is appended to the run's SqlTemp
            // after a CR. It is not executed here.
            p_.a.SqlTemp += u'\r' + texto;
        }
    }

private:
    void linea(int j)
    {
        // A line with no code or with a zero quantity discharges nothing.
        if (p_.celda(j, art::Codigo).isEmpty() || moneda(p_.celda(j, art::Cantidad)) == 0) return;
        Linea l;
        l.j = j;
        l.articulo = rt::Trim(p_.celda(j, art::Codigo));
        l.cantidad = moneda(p_.celda(j, art::Cantidad));
        l.porcentaje = p_.bandera(j, art::InsumosPorPorcentaje);
        // Percentage inputs are applied to the base-unit quantity when one is given.
        if (l.porcentaje && moneda(p_.celda(j, art::CantidadUnidadBase)) > 0)
            l.cantidad = moneda(p_.celda(j, art::CantidadUnidadBase));
        const QString procedencia =
            db::gDB()
                .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), l.articulo, QStringLiteral("PROCEDENCIA"),
                            QStringLiteral("IDARTICULO"), rt::Variant(8), QString(), false, false)
                .text();
        // Articles whose trimmed PROCEDENCIA is PRODUCCION (any case) write no discharge rows
        // here.
        if (igual(rt::Trim(procedencia), QStringLiteral("PRODUCCION"))) return;
        std::vector<lots::ItemCantidad> insumos;
        // The lookup fills insumos. An article without inputs leaves the line.
        if (!lots::IdArticuloTieneInsumos(l.articulo, insumos, false)) return;
        // The PE number is taken once per run, with branch "0001" and letter "X", on the first
        // line that has inputs. A run where no line has inputs takes no number.
        if (identidad_.isEmpty())
            identidad_ =
                vouchers::AsignarNumeroComprobante(QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X"))
                    .text();
        // Inputs and lots come from the deposit the rows are written to.
        deposito_ = p_.pasada == 3 ? p_.a.IdDepositoDestino : DepositoDeLinea(p_, j, true);
        // The produced article's row is written before its inputs' rows, so its Secuencia comes
        // first.
        if (l.porcentaje) filaProducido(l);
        for (const lots::ItemCantidad& insumo : insumos) entrada(l, insumo);
    }

    void entrada(const Linea& l, const lots::ItemCantidad& insumo)
    {
        // An input whose cleaned code is empty writes no row.
        QString codigoInsumo = sesion::LimpiaItemSerieLote(rt::Variant(insumo.Codigo));
        if (codigoInsumo.isEmpty()) return;
        bool libre = false;
        // A code "*text" is a free-text input: the text after the star goes to p_.freeText for the
        // description, and "*" is stored as the code. A bare "*" keeps whatever freeText already
        // holds.
        if (codigoInsumo.size() > 1 && codigoInsumo.startsWith(u'*')) {
            p_.freeText = codigoInsumo.mid(1);
            codigoInsumo = QStringLiteral("*");
            libre = true;
        } else if (codigoInsumo == u"*") {
            libre = true;
        }
        // Example: line quantity 20, input quantity 15 and percentage inputs give 20 × 15 / 100 =
        // 3.
        double cantidad = l.cantidad * insumo.Cantidad;
        if (l.porcentaje) cantidad /= 100;
        // A non-free input must be found by ExisteArticulo, or it is skipped without a message.
        // The values that lookup returns are not used.
        if (!libre) {
            ado::Recordset rs;
            bool primero = false;
            QString descripcion, udBase, lote;
            double cant = 0;
            rt::Currency importe;
            short aviso = 0;
            if (!lookup::ExisteArticulo(codigoInsumo, rs, true, primero, descripcion, QString(), udBase, QString(),
                                        cant, importe, lote, QString(), aviso))
                return;
        }
        std::vector<lots::ItemCantidad> lotes;
        // Lots are looked up in the line's deposit for the full quantity. Without lots, one row
        // carries the whole quantity and no NroLote. With lots, each element writes its own
        // quantity.
        const bool conLotes = lots::ArticuloTieneLotes(codigoInsumo, deposito_, lotes, cantidad);
        if (!conLotes) {
            filaInsumo(l, insumo, codigoInsumo, libre, cantidad, nullptr);
            return;
        }
        for (const lots::ItemCantidad& pieza : lotes) {
            // A lot element that carries nothing writes no row.
            if (pieza.Cantidad == 0) continue;
            filaInsumo(l, insumo, codigoInsumo, libre, pieza.Cantidad, &pieza);
        }
    }

    // These are the fields every discharge row starts with, in write order. secuencia must already
    // be incremented for the row, and IdComplemento goes only into non-purchase rows.
    void comun(sesion::ListaCampos& c, const QString& articulo)
    {
        const auto agrega = [&c](const char* n, const QString& v) {
            c->push_back(sesion::CampoSQL{QString::fromLatin1(n), v});
        };
        agrega("TC", clave(QStringLiteral("PE"), 4));
        agrega("IdComprobante", texto(identidad_));
        if (!p_.EsCompra) {
            const QString t = rt::Trim(p_.IdComplemento);
            // A blank complement is NULL; otherwise it is written as its integer value. toLongLong
            // yields 0 for text that is not an integer.
            agrega("IdComplemento", t.isEmpty() ? QStringLiteral("NULL") : QString::number(t.toLongLong()));
        }
        agrega("Secuencia", QString::number(p_.secuencia));
        agrega("Fecha", texto(p_.fecha));
        agrega("IdDeposito", deposito_);
        agrega("IdArticulo", clave(articulo, 25));
    }

    // These are the trailing fields shared by both kinds of row. The supplier account and cost
    // come from the caller.
    void resto(sesion::ListaCampos& c, const Linea& l, const QString& cuenta, double costo)
    {
        const auto agrega = [&c](const char* n, const QString& v) {
            c->push_back(sesion::CampoSQL{QString::fromLatin1(n), v});
        };
        QString& caja = sesion::session().gCaja;
        // The quotes are stripped in place, so the session's till and the run's motive keep the
        // cleaned text after this row.
        caja = sinComillas(caja);
        if (!rt::Trim(caja).isEmpty()) agrega("IdCaja", texto(codigo(caja, 4)));
        if (!esNull(cuenta)) agrega("CuentaProveedor", texto(cuenta));
        p_.a.IdMotivoStock = sinComillas(p_.a.IdMotivoStock);
        agrega("IdMotivoStock", esNull(p_.a.IdMotivoStock) ? QStringLiteral("NULL") : clave(p_.a.IdMotivoStock, 4));
        // Both price fields are written as zero on every discharge row.
        agrega("PrecioVenta", numero(0.0));
        agrega("Importe_S_iva", numero(0.0));
        agrega("Costo", numero(costo));
        if (p_.tcOrigenDelGrid) p_.a.tcOrigen = rt::Trim(rt::Left(p_.celda(l.j, art::CpteOrigen), 4));
        agrega("Tc_Origen", texto(p_.TC));
        agrega("IdComprobante_Origen", texto(p_.SucNroLetra));
        // Each input row names the grid line's article, tying the row to the article that
        // discharged it.
        agrega("ControladoPor", texto(l.articulo));
        const QString& uneg = sesion::session().gUnegocio;
        agrega("Unegocio", esNull(uneg) ? QStringLiteral("NULL") : texto(uneg));
        agrega("ARTMONEDA", texto(codigo(p_.a.ArtMoneda, 4)));
        agrega("ARTCOTIZACION", numero(rt::Variant(p_.a.ArtCotizacion)));
    }

    void envia(sesion::ListaCampos& c)
    {
        // ArmaValues turns the field list into the column list and VALUES of the INSERT, and the
        // run's envia takes the statement.
        QString sentencia = QStringLiteral("INSERT INTO V_MV_STOCK");
        sesion::ArmaValues(sentencia, c, true);
        p_.envia(sentencia);
    }

    // The produced article itself, when its inputs are percentages: it moves against the run's sign.
    void filaProducido(const Linea& l)
    {
        ++p_.secuencia;
        // Each row starts a fresh field list.
        sesion::ListaCampos c = std::vector<sesion::CampoSQL>{};
        comun(c, l.articulo);
        c->push_back({QStringLiteral("Descripcion"), texto(sinComillas(rt::Trim(p_.celda(l.j, art::Descripcion))))});
        c->push_back({QStringLiteral("IdUnidad"), texto(codigo(p_.celda(l.j, art::Unidad), 4))});
        // Example: an outgoing run (signo -1) writes the produced article with positive
        // quantities.
        const double contrario = -p_.signo;
        // The unit fields follow the line's own rule. A weighable line uses the base-unit
        // quantity. Otherwise, when ConfirmaUDEquiv is "SI", the equivalent quantity is used.
        // Otherwise the line quantity with its base unit is used.
        if (p_.bandera(l.j, art::EsPesable)) {
            c->push_back(
                {QStringLiteral("CantidadUD"), numero(moneda(p_.celda(l.j, art::CantidadUnidadBase)) * contrario)});
            c->push_back({QStringLiteral("IdUnidadBase"), clave(p_.celda(l.j, art::UnidadBase), 4)});
        } else if (igual(sesion::Cfg(QStringLiteral("ConfirmaUDEquiv")), QStringLiteral("SI"))) {
            c->push_back({QStringLiteral("CantidadUD"), numero(moneda(p_.celda(l.j, art::CantidadEquiv)) * contrario)});
            c->push_back({QStringLiteral("IdUnidadBase"), clave(p_.celda(l.j, art::UnidadEquiv), 4)});
        } else {
            c->push_back({QStringLiteral("CantidadUd"), numero(moneda(p_.celda(l.j, art::Cantidad)) * contrario)});
            c->push_back({QStringLiteral("IdUnidadBase"), clave(p_.celda(l.j, art::UnidadBase), 4)});
        }
        c->push_back({QStringLiteral("equiv_udbase"), numero(1.0)});
        c->push_back({QStringLiteral("Cantidad"), numero(l.cantidad * contrario)});
        // The produced row's cost is the grid line's Costo cell.
        resto(c, l, cuentaDe(p_, l.articulo), moneda(p_.celda(l.j, art::Costo)));
        envia(c);
    }

    void filaInsumo(const Linea& l, const lots::ItemCantidad& insumo, const QString& codigoInsumo, bool libre,
                    double cantidadFila, const lots::ItemCantidad* pieza)
    {
        ++p_.secuencia;
        sesion::ListaCampos c = std::vector<sesion::CampoSQL>{};
        comun(c, codigoInsumo);
        // Free inputs take the run's freeText. Others take the master description, trimmed and
        // without quotes.
        QString descripcion = p_.freeText;
        if (!libre)
            descripcion = sinComillas(
                rt::Trim(db::gDB()
                             .DatosTabla(QStringLiteral("V_MA_ARTICULOS"), codigoInsumo, QStringLiteral("DESCRIPCION"),
                                         QStringLiteral("IDARTICULO"), rt::Variant(8), QString(), true, false)
                             .text()));
        c->push_back({QStringLiteral("Descripcion"), texto(descripcion)});
        // Only lot rows carry NroLote. The lot code is cleaned and padded to 25, and a blank
        // result is written as NULL.
        if (pieza) {
            const QString lote = codigo(zz::gUtil().LimpiaTextoFijo(rt::Variant(pieza->Codigo)), 25);
            c->push_back({QStringLiteral("NroLote"), rt::Trim(lote).isEmpty() ? QStringLiteral("NULL") : texto(lote)});
        }
        const QString unidadInsumo = rt::Trim(sesion::LimpiaItemSerieLote(rt::Variant(insumo.Unidad)));
        c->push_back(
            {QStringLiteral("IdUnidad"), unidadInsumo.isEmpty() ? QStringLiteral("NULL") : clave(unidadInsumo, 4)});
        const QString unidadLinea = rt::Trim(p_.celda(l.j, art::Unidad));
        // Example: 6 units leaving (signo -1) with operator "*" and coefficient 3 give CantidadUd
        // -2. Any other operator would give -18.
        double cantidadUd = cantidadFila * p_.signo;
        double coeficiente = 1;
        // The conversion applies only when the input's unit differs, ignoring case, from the grid
        // line's unit.
        if (!igual(unidadInsumo, unidadLinea)) {
            QString operador;
            QString unidad = unidadInsumo;
            bool sinUnidad = false;
            coeficiente = 0;
            if (lots::IdArticuloTieneEquivalencias(codigo(codigoInsumo, 25), unidadLinea, operador, unidad, coeficiente,
                                                   sinUnidad)) {
                if (operador == u"*")
                    cantidadUd /= coeficiente;
                else
                    cantidadUd *= coeficiente;
            }
        }
        c->push_back({QStringLiteral("CantidadUd"), numero(cantidadUd)});
        // IdUnidadBase is always the grid line's unit, which is the unit CantidadUd was converted
        // toward.
        c->push_back({QStringLiteral("IdUnidadBase"), clave(unidadLinea, 4)});
        c->push_back({QStringLiteral("equiv_udbase"), numero(coeficiente)});
        c->push_back({QStringLiteral("Cantidad"), numero(cantidadFila * p_.signo)});
        // The cost is read by the cleaned input code as the input carries it, not by the "*"
        // stored for free inputs.
        const double costo = moneda(db::gDB()
                                        .DatosTabla(QStringLiteral("V_MA_ARTICULOS"),
                                                    rt::Trim(sesion::LimpiaItemSerieLote(rt::Variant(insumo.Codigo))),
                                                    QStringLiteral("Costo"), QStringLiteral("idarticulo"),
                                                    rt::Variant(8), QString(), true, false)
                                        .text());
        resto(c, l, cuentaDe(p_, codigoInsumo), costo);
        envia(c);
    }

    // The run is held by reference and must outlive the discharge object.
    Posteo& p_;
    // The PE number taken for this run; it stays empty until a line with inputs is found.
    QString identidad_;
    // The deposit literal of the current line, written into every row that line produces.
    QString deposito_;
};

}  // namespace

// Each call builds a fresh discharge, so identidad_ and deposito_ never carry over between runs.
void DescargaInsumos(Posteo& p) { Descarga(p).corre(); }

}  // namespace stock
