// Loading a stored voucher: the entry (switches, line limit, the voucher's queries in their order),
// the corrections of stored branch-9999 order lines, the task lines and the other-concept lines.
// The article lines are in LineaArticulo.cpp.
#include "voucher_detail/Carga.h"

#include "lookup/BusquedaRegistros.h"
#include "lookup/ExisteArticulo.h"
#include "platform/Dialogs.h"
#include "platform/VbText.h"
#include "platform/controls/Grilla.h"
#include "platform/maker/SharedObjects.h"
#include "session/Configuracion.h"
#include "session/Formatos.h"
#include "session/ModErrores.h"
#include "session/SessionState.h"
#include "voucher_detail/ColumnasGrilla.h"
#include "voucher_detail/ProgramasFamilia.h"
#include "vouchers/ClsCmnCptes.h"
#include "vouchers/Stock.h"

#include <initializer_list>
#include <limits>
#include <set>
#include <vector>

namespace voucher_detail {

namespace carga {

namespace {

// The routine name passed to every RuntimeError and MuestraError raised here, so each reported
// error names this load.
const QString kRutina = QStringLiteral("AsignarDatosComprobante");

// A switch from the DATOS section is on only when its value is "SI" in any case: "si" or "Si" turn
// it on, while "S", "1" or an empty value leave it off.
bool esSi(const QString& clave)
{
    return sesion::Cfg(clave, QStringLiteral("DATOS")).compare(QLatin1StringView("SI"), Qt::CaseInsensitive) == 0;
}

// Compares without regard to case, so a type stored as "np" matches "NP".
bool igual(const QString& a, const char* b) { return a.compare(QLatin1StringView(b), Qt::CaseInsensitive) == 0; }

// A missing grid pointer becomes run-time error 91, which is reported like any other error in the
// load.
ctl::Grilla& grilla(ctl::Grilla* g)
{
    if (!g) throw rt::RuntimeError(91, QStringLiteral("Variable de objeto no establecida"), kRutina);
    return *g;
}

// Rows of a phase: the first record goes into the grid's last row, each further one into a row
// added before it, and one empty row follows the last. A recordset without rows leaves the grid.
template <class EscribeFila>
void colocaFilas(ado::Recordset& rs, ctl::Grilla* g, EscribeFila&& escribe)
{
    bool hayFilas = false;
    paso([&] { hayFilas = !rs.Eof(); });
    if (!hayFilas) return;
    bool primera = true;
    bool fin = false;
    while (!fin) {
        if (!primera) paso([&] { grilla(g).setRows(grilla(g).Rows() + 1); });
        primera = false;
        escribe();
        paso([&] { rs.MoveNext(); });
        // End of data is read again after each MoveNext, so the last record is written before the
        // loop stops.
        paso([&] { fin = rs.Eof(); });
    }
    paso([&] { grilla(g).setRows(grilla(g).Rows() + 1); });
}

// A field that reads as no value: Null or Empty.
bool vacio(const rt::Variant& v) { return v.isNull() || v.isEmpty(); }

}  // namespace

// Null, Empty, and a string that is blank or only spaces read as false without being converted.
// Any other value uses the variant's own boolean conversion.
bool verdadero(const rt::Variant& v)
{
    if (v.isNull() || v.isEmpty()) return false;
    if (v.kind() == rt::Variant::Kind::String) return rt::Trim(v.toString()).isEmpty() ? false : v.toBool();
    return v.toBool();
}

// Returns the user's answer from MuestraError with no extra argument, reported under this
// routine's name.
int informaError(const rt::RuntimeError& error) { return sesion::MuestraError(error, std::nullopt, kRutina); }

Carga::Carga(vouchers::ClsCmnCptes& clase, const ArgumentosCarga& argumentos)
        : clase_(clase), a_(argumentos), base_(db::gDB()), util_(zz::gUtil())
{
    // The kilogram unit's code is trimmed once here and kept for the whole load.
    unidadKG_ = rt::Trim(sesion::session().gUnidadKG);
}

// ---- Reading -----------------------------------------------------------------------------------

bool Carga::buscaArticulo(const ado::Recordset& linea, ado::Recordset& articulo, short& estado) const
{
    // The code is formatted to 25 characters before it is used, both as the cache key and as the
    // look-up argument.
    QString codigo = util_.FormateaCodigo(texto(linea, "IdArticulo"), 25);
    // An article found once in this load is not read again: the row and the look-up's answer stand
    // for the rest of the load (it writes nothing to the article table).
    const std::pair<QString, short> clave{codigo, estado};
    // The cache key includes the incoming estado, so the same code asked with a different estado
    // is looked up again. On a hit, estado is overwritten with the stored answer.
    if (const auto it = articulosLeidos_.find(clave); it != articulosLeidos_.end()) {
        articulo = it->second.fila;
        estado = it->second.estado;
        return true;
    }
    bool buscaPrimero = false;
    QString descripcion, udBase, lote;
    double cantidad = 0;
    rt::Currency importe;
    const bool existe = lookup::ExisteArticulo(codigo, articulo, true, buscaPrimero, descripcion, QString(), udBase,
                                               QString(), cantidad, importe, lote, QString(), estado);
    // Only articles that were found are kept, so a missing code goes back to ExisteArticulo each
    // time it appears.
    if (existe) {
        articulosLeidos_.insert_or_assign(clave, ArticuloLeido{articulo, estado});
        // Notes the article's own id with its base unit, both read from the article row just
        // found.
        unidadesLeidas_.anota(util_.ObtieneTextoCampo(campo(articulo, "IdArticulo")),
                              util_.ObtieneTextoCampo(campo(articulo, "UdBase")));
    }
    return existe;
}

const rt::Variant& Carga::campo(const ado::Recordset& rs, const char* nombre) const
{
    // The load's own recordsets are recognised by address and read through their cached field
    // positions. Any other recordset, such as a local look-up row, falls through to a read by
    // name.
    if (&rs == &LrcsInsumos) return posicionesLineas_.value(rs, nombre);
    if (&rs == &LrcsArticulo) return posicionesArticulo_.value(rs, nombre);
    if (&rs == &LrcsCabecera) return posicionesCabecera_.value(rs, nombre);
    if (&rs == &LrcsTareas) return posicionesTareas_.value(rs, nombre);
    if (&rs == &LrcsOtrosConceptos) return posicionesOtros_.value(rs, nombre);
    return rs[QString::fromLatin1(nombre)];
}

rt::Variant Carga::valor(const ado::Recordset& rs, const char* campo) const
{
    // Every converted read passes the raw field through ObtieneValorCampo.
    return util_.ObtieneValorCampo(this->campo(rs, campo));
}

QString Carga::texto(const ado::Recordset& rs, const char* campo) const
{
    const rt::Variant& v = this->campo(rs, campo);
    if (vacio(v)) return {};
    // A stored text is most often trimmed already (and a number's or a date's text always is): it is
    // handed out as it is, without the trim's two halves.
    const QString* guardado = v.stringIf();
    const QString t = guardado ? *guardado : v.toString();
    // Example: "ABC" comes back as it is, while " ABC " or "ABC " goes through Trim. An empty
    // string also reaches Trim and stays empty.
    if (!t.isEmpty() && t.front() != u' ' && t.back() != u' ') return t;
    return rt::Trim(t);
}

double Carga::numero(const ado::Recordset& rs, const char* campo) const
{
    const rt::Variant v = valor(rs, campo);
    // Text values go through the session's numeric conversion; any other kind uses the variant's
    // own conversion.
    if (v.kind() == rt::Variant::Kind::String) return util_.ConvierteADoble(v.toString());
    return v.toDouble();
}

rt::Currency Carga::moneda(const ado::Recordset& rs, const char* campo) const
{
    const rt::Variant v = valor(rs, campo);
    // Same split as numero, but for currency values.
    if (v.kind() == rt::Variant::Kind::String) return util_.ConvierteAMoneda(v.toString());
    return v.toCurrency();
}

bool Carga::nulo(const ado::Recordset& rs, const char* campo) const { return vacio(this->campo(rs, campo)); }

rt::Variant Carga::cabecera(const char* campo) const
{
    // A voucher without a header row reads its header values as empty.
    if (!LrcsCabecera.isOpen() || LrcsCabecera.Eof() || LrcsCabecera.Bof()) return {};
    return valor(LrcsCabecera, campo);
}

// The field of the current line as stored, without the ObtieneValorCampo conversion that valor
// applies.
rt::Variant Carga::crudo(const char* campo) const { return this->campo(LrcsInsumos, campo); }

QString Carga::dineroTexto(const rt::Variant& v) const { return sesion::FmtMoneda(v, -1, false, 0); }

rt::Currency Carga::cotizacion() const
{
    // The exchange rate comes from the header, so it is empty when the header has no row.
    const rt::Variant v = cabecera("Cotizacion");
    if (v.kind() == rt::Variant::Kind::String) return util_.ConvierteAMoneda(v.toString());
    return v.toCurrency();
}

// The caller's type is trimmed before the case-free comparison.
bool Carga::esTC(const char* tipo) const { return igual(rt::Trim(a_.TC), tipo); }

// ---- Entry -------------------------------------------------------------------------------------

void Carga::ejecuta()
{
    // The switches must be read first, because the corrections of branch-9999 lines below rely on
    // PreciosFinales_ and FacturaNPPreparadas_.
    paso([&] { leeInterruptores(); });
    // The -98 is read here, before the same pointer is overwritten with the header's IdReparto
    // further down.
    paso([&] { NegarCantidades_ = a_.IdRepartoRM && *a_.IdRepartoRM == -98; });
    leeLimiteLineas();
    paso([&] {
        EntregaParcialRemito_ =
            sesion::ValorBooleano(sesion::Cfg(QStringLiteral("EntregaParcialRemito"), QStringLiteral("DATOS")), true);
    });
    paso([&] {
        PideNroReparto_ =
            sesion::ValorBooleano(sesion::Cfg(QStringLiteral("PideNroReparto"), QStringLiteral("DATOS")), true);
    });
    paso([&] {
        // prefijo_ and clave_ must be set before abreConsultas builds its queries from them.
        prefijo_ = a_.Compras ? QStringLiteral("C_") : QStringLiteral("V_");
        clave_ = condicionClave();
    });
    // Corrections run only for an NP voucher whose SucNroLetra begins with "9999". They run before
    // the queries open, so the grids read the corrected rows.
    if (a_.SucNroLetra.left(4) == QLatin1StringView("9999") && igual(a_.TC, "NP")) corrigePedido9999();
    paso([&] {
        const rt::Variant sistema = base_.DatosTabla(QStringLiteral("V_TA_CPTE"), a_.TC, QStringLiteral("SISTEMA"),
                                                     QStringLiteral("Codigo"), rt::Variant(8), QString(), true, false);
        // A type without a SISTEMA value counts as not a purchase type. This must be known before
        // lineasOrdenInicial runs inside abreConsultas.
        EsTipoCompras_ = igual(rt::Trim(sistema.isNull() ? QString() : sistema.toString()), "COMPRAS");
    });
    abreConsultas();
    paso([&] {
        if (!EsTipoCompras_ && a_.IdRepartoRM) {
            // A string IdReparto is parsed with Val; any other kind is read as a long, and both
            // are narrowed to short.
            const rt::Variant reparto = cabecera("IdReparto");
            *a_.IdRepartoRM = static_cast<short>(reparto.kind() == rt::Variant::Kind::String
                                                     ? static_cast<std::int64_t>(rt::Val(reparto.toString()))
                                                     : reparto.toLong());
        }
    });
    // The grids are filled in this order: tasks, then articles, then other concepts.
    cargaTareas();
    pasadaArticulos();
    cargaOtrosConceptos();
    paso([&] {
        // The header recordset is handed to the caller and stays open. Only the three line
        // recordsets are closed below.
        if (a_.LrcsCpte) *a_.LrcsCpte = LrcsCabecera;
    });
    paso([&] {
        base_.CierraRecordset(LrcsTareas);
        base_.CierraRecordset(LrcsInsumos);
        base_.CierraRecordset(LrcsOtrosConceptos);
    });
}

void Carga::leeInterruptores()
{
    PidePrecioAPP_ = esSi(QStringLiteral("PidePrecioAPP"));
    PideBultosAPP_ = esSi(QStringLiteral("PideBultosAPP"));
    NoConvertirBLaKG_ = esSi(QStringLiteral("NoConvertirBLaKG"));
    FacturaNPPreparadas_ = esSi(QStringLiteral("FacturaNPPreparadas"));
    PreciosFinales_ = esSi(QStringLiteral("PreciosFinales"));
    DescargaStockRemitos_ = esSi(QStringLiteral("DescargaStockRemitos"));
}

// The lines that fit on one printed page of the destination voucher; 9999 (no limit) without a row.
void Carga::leeLimiteLineas()
{
    ado::Recordset rs;
    paso([&] {
        base_.AbrirRecordset(QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC=") +
                                 literal(a_.CpteDestino) + QStringLiteral(" AND LETRA=") +
                                 literal(a_.LetraDestino ? *a_.LetraDestino : QString()) +
                                 QStringLiteral(" ORDER BY ID"),
                             rs);
    });
    paso([&] {
        if (rs.Eof()) {
            // Without a configuration row for the destination type and letter, 9999 means no line
            // limit.
            limite_ = 9999;
            return;
        }
        // The value passes through the currency conversion and then to a long. A value outside the
        // short range, such as 40000, raises the overflow error instead of being stored.
        const long lineas = rt::Variant(util_.ConvierteAMoneda(valor(rs, "CantLineas").toString())).toLong();
        if (lineas > std::numeric_limits<short>::max() || lineas < std::numeric_limits<short>::min())
            throw rt::RuntimeError(rt::err::Overflow, QStringLiteral("Desbordamiento"), kRutina);
        limite_ = lineas;
    });
    paso([&] { base_.CierraRecordset(rs); });
}

// The voucher's own rows: sales by type, id and complement (a number); purchases by type, id and
// supplier account.
QString Carga::condicionClave() const
{
    // The type is formatted to 4 characters and the voucher id is trimmed before both are quoted
    // as literals.
    QString condicion = QStringLiteral(" WHERE TC = ") + literal(util_.FormateaCodigo(rt::Trim(a_.TC), 4)) +
                        QStringLiteral(" AND IDCOMPROBANTE = ") + literal(rt::Trim(a_.SucNroLetra));
    if (a_.Compras) return condicion + QStringLiteral(" AND CUENTA = ") + literal(a_.Proveedor);
    // The complement is passed through Val and written as a bare integer, not quoted.
    return condicion + QStringLiteral(" AND IdComplemento = ") +
           QString::number(static_cast<long long>(rt::Val(a_.IdComplemento)));
}

QString Carga::lineasOrdenInicial() const
{
    // For an NP that is not a purchase type, with prepared-order invoicing on, the caller's
    // WhrInsumos condition is dropped and lines come only in ID order. The switch is read from
    // configuration here, not from FacturaNPPreparadas_.
    if (esSi(QStringLiteral("FacturaNPPreparadas")) && igual(a_.TC, "NP") && !EsTipoCompras_)
        return QStringLiteral(" ORDER BY  ID");
    if (esSi(QStringLiteral("OrdenaPorCodigo"))) return a_.WhrInsumos + QStringLiteral(" ORDER BY IDARTICULO ");
    return a_.WhrInsumos + QStringLiteral(" ORDER BY ID ");
}

QString Carga::lineasPedidoAFactura() const
{
    // With prepared invoicing, only lines with a non-negative quantity and a positive amount to
    // invoice are read.
    if (esSi(QStringLiteral("FacturaNPPreparadas")))
        return QStringLiteral(" AND ((Cantidad >= 0 AND CANTIDADAFACTURAR  > 0 )) ORDER BY ID ");
    if (esSi(QStringLiteral("OrdenaPorCodigo"))) return QStringLiteral(" ORDER BY IDARTICULO");
    return QStringLiteral(" ORDER BY ID");
}

void Carga::abreConsultas()
{
    const QString desde = QStringLiteral("SELECT * FROM ") + prefijo_;
    paso([&] {
        base_.AbrirRecordset(desde + QStringLiteral("MV_CPTE  ") + clave_ + QStringLiteral(" ORDER BY ID "),
                             LrcsCabecera);
    });
    paso([&] {
        // WhrTareas is appended right after the key condition, so it has to be empty or begin with
        // " AND".
        base_.AbrirRecordset(desde + QStringLiteral("MV_CPTETAREAS  ") + clave_ + a_.WhrTareas +
                                 QStringLiteral(" ORDER BY ID "),
                             LrcsTareas);
    });
    paso([&] {
        base_.AbrirRecordset(desde + QStringLiteral("MV_CPTEINSUMOS  ") + clave_ + lineasOrdenInicial(), LrcsInsumos);
    });
    // An order taken as an invoice reads its lines again, without the caller's condition.
    paso([&] {
        // This applies only when the source is NP and the destination is FC or FP. LrcsInsumos is
        // then reopened into the same recordset, replacing the rows opened above.
        if (!((igual(a_.CpteDestino, "FC") || igual(a_.CpteDestino, "FP")) && igual(a_.TC, "NP"))) return;
        // An empty destination letter becomes "A"; when no letter pointer was given, nothing is
        // set.
        if (a_.LetraDestino && a_.LetraDestino->isEmpty()) *a_.LetraDestino = QStringLiteral("A");
        base_.AbrirRecordset(desde + QStringLiteral("MV_CPTEINSUMOS  ") + clave_ + lineasPedidoAFactura(), LrcsInsumos);
    });
    paso([&] {
        // Only observations of type 'OC' load as other-concept lines.
        base_.AbrirRecordset(desde + QStringLiteral("MV_CPTE_Observ  ") + clave_ +
                                 QStringLiteral(" AND TIPO_OBS ='OC' ") + QStringLiteral(" ORDER BY ID "),
                             LrcsOtrosConceptos);
    });
}

// ---- Corrections of stored branch-9999 order lines ------------------------------------------------

void Carga::corrigePedido9999()
{
    // The key condition is built here already: the corrections run before the entry's own queries.
    ado::Recordset cabecera;
    ado::Recordset lineas;
    const QString desde = QStringLiteral("SELECT * FROM ") + (a_.Compras ? QStringLiteral("C_") : QStringLiteral("V_"));
    paso([&] {
        base_.AbrirRecordset(desde + QStringLiteral("MV_CPTE  ") + condicionClave() + QStringLiteral(" ORDER BY ID "),
                             cabecera);
    });
    paso([&] {
        // The header is placed on its first row so that each line's correction reads that row's
        // CondicionIva.
        if (!cabecera.Eof()) cabecera.MoveFirst();
    });
    paso([&] { base_.AbrirRecordset(desde + QStringLiteral("MV_CPTEINSUMOS  ") + condicionClave(), lineas); });
    // fin starts true, so the loop is not entered unless the first end-of-data check completes.
    bool fin = true;
    paso([&] { fin = lineas.Eof(); });
    while (!fin) {
        corrigeLinea(lineas, cabecera);
        paso([&] { lineas.MoveNext(); });
        paso([&] { fin = lineas.Eof(); });
    }
}

void Carga::corrigeLinea(const ado::Recordset& lineas, const ado::Recordset& cabecera)
{
    // The lines are corrected in the table they were read from, row by row by their id.
    const QString tabla = (a_.Compras ? QStringLiteral("c_") : QStringLiteral("v_")) + QStringLiteral("mv_cpteinsumos");
    QString id;
    // The id is rendered as an integer text and used in each update's WHERE clause.
    paso([&] { id = QString::number(static_cast<long long>(valor(lineas, "ID").toLong())); });
    // Tax: a line without one takes the article's.
    paso([&] {
        short estado = 0;
        ado::Recordset articulo;
        // When the article is not found, the tax correction is skipped for this line.
        if (!buscaArticulo(lineas, articulo, estado)) return;
        const rt::Currency impuestoArticulo = moneda(articulo, "Impuestos");
        // Only a positive article tax replaces a line tax of exactly zero; a line that already has
        // a tax keeps it.
        if (impuestoArticulo > rt::Currency() && moneda(lineas, "Impuestos") == rt::Currency())
            ejecutaCorreccion(QStringLiteral("update ") + tabla + QStringLiteral(" set impuestos = ") +
                              base_.SQLValue(rt::Variant(impuestoArticulo), QStringLiteral("@")) +
                              QStringLiteral(" where id = ") + id);
    });
    // Final prices: a letter-A customer's net line becomes its final amount.
    paso([&] {
        // Exempt lines are never turned into final prices.
        if (!PreciosFinales_ || verdadero(lineas[QStringLiteral("Exento")])) return;
        // When the header has no row, the condition is empty and the letter is computed from that.
        const QString condicion = cabecera.Eof() ? QString() : texto(cabecera, "CondicionIva");
        if (vouchers::ObtieneLetraComprobante(sesion::Cfg(QStringLiteral("CONDIVA"), QStringLiteral("DATOS")),
                                              condicion) != QLatin1StringView("A"))
            return;
        const rt::Currency sinIva = moneda(lineas, "Importe_S_IVA");
        // Only a line whose importe still equals its net amount is changed, so a line already
        // converted is left as it is on a later load.
        if (moneda(lineas, "importe") != sinIva) return;
        const rt::Currency factor =
            rt::Currency::fromDouble(1) + moneda(lineas, "AlicIVA") / rt::Currency::fromDouble(100);
        // Example: net 100 at AlicIVA 21 gives a factor of 1.21 and a final price of 121. With
        // Cantidad 3, the total is 363.
        const rt::Currency final = sinIva * factor;
        const rt::Currency total = final * rt::Currency::fromDouble(numero(lineas, "Cantidad"));
        ejecutaCorreccion(QStringLiteral("update ") + tabla + QStringLiteral(" set IMPORTE = ") +
                          base_.SQLValue(rt::Variant(final), QStringLiteral("@")) + QStringLiteral(", TOTAL = ") +
                          base_.SQLValue(rt::Variant(total), QStringLiteral("@")) + QStringLiteral(" where id = ") +
                          id);
    });
    // Prepared quantity: no more to invoice than was prepared.
    paso([&] {
        // This applies to NP lines only, with the switch on, and never when the voucher is being
        // modified.
        if (!igual(texto(lineas, "TC"), "NP") || !FacturaNPPreparadas_ || a_.esModificacion) return;
        ado::Recordset preparado;
        base_.AbrirRecordset(QStringLiteral("select * from MV_PREPARACION_DETALLES ") + QStringLiteral(" where tc = ") +
                                 literal(valor(lineas, "TC").toString()) + QStringLiteral(" and idcomprobante = ") +
                                 literal(valor(lineas, "IdComprobante").toString()) +
                                 QStringLiteral(" and idarticulo = ") + literal(valor(lineas, "IdArticulo").toString()),
                             preparado);
        // A line with no preparation row keeps its amount to invoice.
        if (preparado.Eof()) return;
        const double cantidadPreparada = numero(preparado, "Cantidadpreparada");
        // Example: 4 prepared and 6 to invoice sets the amount to invoice to 4. With 7 prepared,
        // the line is left unchanged.
        if (cantidadPreparada < numero(lineas, "CANTIDADAFACTURAR"))
            ejecutaCorreccion(QStringLiteral("update ") + tabla + QStringLiteral(" set cantidadafacturar = ") +
                              base_.SQLValue(rt::Variant(cantidadPreparada), QStringLiteral("@")) +
                              QStringLiteral(" where id = ") + id);
    });
}

// Runs on its own; a failure is shown with the database's text and the load goes on.
void Carga::ejecutaCorreccion(const QString& sentencia)
{
    // The connection's error list is cleared first, so only this statement's errors are checked
    // afterwards.
    base_.gCnn.Errors().Clear();
    long filas = 0;
    base_.EjecutaConsultaSQL(sentencia, filas);
    // Only the first error's description is shown; the load then continues with the next step.
    if (!base_.gCnn.Errors().empty()) ui::MsgBox(base_.gCnn.Errors().Item(0).Description, ui::vbOKOnly);
}

// ---- Task lines ------------------------------------------------------------------------------------

void Carga::cargaTareas()
{
    ctl::Grilla* g = a_.MSFlexGrid1;
    // Without currency conversion, the rate is 1 and is not used by the money lambda.
    const rt::Currency tasa = a_.ConvertirMoneda ? cotizacion() : rt::Currency::fromDouble(1);
    const auto dinero = [&](const char* campo) {
        // When converting, the stored amount is multiplied by the header rate (for example, 10 at
        // 350 gives 3500). Otherwise the stored text is formatted as it stands.
        return a_.ConvertirMoneda ? dineroTexto(rt::Variant(moneda(LrcsTareas, campo) * tasa))
                                  : dineroTexto(rt::Variant(texto(LrcsTareas, campo)));
    };
    colocaFilas(LrcsTareas, g, [&] {
        const auto escribe = [&](int col, const auto& valorCelda) {
            paso([&] {
                ctl::Grilla& t = grilla(g);
                t.setTextMatrix(t.Rows() - 1, col, valorCelda());
            });
        };
        escribe(tarea::Codigo, [&] { return texto(LrcsTareas, "IDTAREA"); });
        // The same IDTAREA is written to both code columns.
        escribe(tarea::CodigoOriginal, [&] { return texto(LrcsTareas, "IDTAREA"); });
        escribe(tarea::Descripcion, [&] { return texto(LrcsTareas, "Descripcion"); });
        escribe(tarea::Cantidad, [&] {
            long horas = 0, minutos = 0;
            // Horas goes through MinutosAHora; its hour and minute outputs are discarded, and only
            // the returned text fills the cell.
            return sesion::MinutosAHora(numero(LrcsTareas, "Horas"), horas, minutos, false);
        });
        escribe(tarea::Importe, [&] { return dinero("ValorHora"); });
        escribe(tarea::ImporteSinIVA, [&] { return dinero("valorHora_S_Iva"); });
        escribe(tarea::Total, [&] { return dinero("Total"); });
        // For purchases, writing stops after Total, and the remaining columns of the row keep
        // whatever they held.
        if (a_.Compras) return;
        escribe(tarea::ObservAdic, [&] { return texto(LrcsTareas, "descripcionadicional"); });
        escribe(tarea::FechaInicio, [&] { return texto(LrcsTareas, "FechaEstInicio"); });
        escribe(tarea::FechaFin, [&] { return texto(LrcsTareas, "FechaEstFin"); });
        escribe(tarea::IdTecnico, [&] { return texto(LrcsTareas, "IdTecnico"); });
        escribe(tarea::FechaRealInicio, [&] { return texto(LrcsTareas, "FechaREALInicio"); });
        escribe(tarea::FechaRealFin, [&] { return texto(LrcsTareas, "FechaREALFin"); });
        escribe(tarea::Prioridad,
                [&] { return rt::Variant(rt::Val(valor(LrcsTareas, "Prioridad").toString())).toString(); });
        escribe(tarea::Usuario,
                [&] { return rt::Variant(rt::Val(valor(LrcsTareas, "Usuario").toString())).toString(); });
        escribe(tarea::FhPresentacion, [&] { return valor(LrcsTareas, "FHPRESENTACION").toString(); });
        escribe(tarea::FhEmision, [&] { return valor(LrcsTareas, "FhEmision").toString(); });
        escribe(tarea::NroExp, [&] { return valor(LrcsTareas, "NroExp").toString(); });
        escribe(tarea::FhEntrega, [&] { return valor(LrcsTareas, "FhEntrega").toString(); });
    });
}

// ---- Other-concept lines -------------------------------------------------------------------------------

void Carga::cargaOtrosConceptos()
{
    ctl::Grilla* g = a_.MSFlexGrid3;
    const rt::Currency tasa = a_.ConvertirMoneda ? cotizacion() : rt::Currency::fromDouble(1);
    const auto dinero = [&](const char* campo) {
        return a_.ConvertirMoneda ? dineroTexto(rt::Variant(moneda(LrcsOtrosConceptos, campo) * tasa))
                                  : dineroTexto(rt::Variant(texto(LrcsOtrosConceptos, campo)));
    };
    colocaFilas(LrcsOtrosConceptos, g, [&] {
        bool omitida = false;
        paso([&] {
            // The SoloEntregas program on an RM voucher skips lines whose NroViaje is "TROPA", and
            // writes none of their cells.
            omitida = EsProgramaActual(programasFamilia().SoloEntregas) && igual(a_.TC, "RM") &&
                      igual(texto(LrcsOtrosConceptos, "NroViaje"), "TROPA");
        });
        if (omitida) return;
        const auto escribe = [&](int col, const auto& valorCelda) {
            paso([&] {
                ctl::Grilla& o = grilla(g);
                o.setTextMatrix(o.Rows() - 1, col, valorCelda());
            });
        };
        escribe(otro::Detalle, [&] { return texto(LrcsOtrosConceptos, "Observacion"); });
        escribe(otro::Importe, [&] { return dinero("importe"); });
        escribe(otro::ImporteSinIVA, [&] { return dinero("Importe_S_IVA"); });
        // The account is the first word of the text, when it names one that takes entries.
        paso([&] {
            ctl::Grilla& o = grilla(g);
            const int fila = o.Rows() - 1;
            // The detail is read back from the cell just written, so the account check sees
            // exactly what was displayed.
            const QString detalle = rt::Trim(o.TextMatrix(fila, otro::Detalle));
            // InStr is 1-based and returns 0 when no space is found. Example: "4110 Gastos" gives
            // 5, and left(5) keeps "4110 " with its space, which the final write trims away.
            const long blanco = rt::InStr(detalle, QStringLiteral(" "));
            if (blanco <= 1) return;
            QString codigo = detalle.left(blanco);
            ado::Recordset cuenta;
            bool porOpcional = false;
            // Only an account that exists and is not a title account fills the Cuenta column;
            // otherwise that column is left untouched.
            if (lookup::ExisteCuenta(codigo, cuenta, true, porOpcional) && !verdadero(cuenta[QStringLiteral("Titulo")]))
                o.setTextMatrix(fila, otro::Cuenta, rt::Trim(codigo));
        });
    });
}

}  // namespace carga

void AsignarDatosComprobante(vouchers::ClsCmnCptes& clase, const ArgumentosCarga& argumentos)
{
    // A load yields to the event loop; a second load of the same object meanwhile is refused.
    static std::set<const vouchers::ClsCmnCptes*> enCurso;
    // insert reports false when the object is already in the set, which means its load is still
    // running.
    if (!enCurso.insert(&clase).second) return;
    struct Fin {
        const vouchers::ClsCmnCptes* clase;
        // The entry is removed on every exit from this call, including an exception passing
        // through.
        ~Fin() { enCurso.erase(clase); }
    } fin{&clase};
    // The grids are not painted while they fill (the load lets events run between its steps, and a
    // repaint of a growing grid on each pass cost more than the load itself); each one shows its rows
    // once the load ends, however it ends.
    struct SinRepintar {
        std::vector<std::pair<ctl::Grilla*, bool>> grillas;
        explicit SinRepintar(std::initializer_list<ctl::Grilla*> lista)
        {
            for (ctl::Grilla* g : lista)
                if (g) {
                    // Each grid's current Redraw setting is stored so that the destructor can put
                    // it back.
                    grillas.emplace_back(g, g->Redraw());
                    g->setRedraw(false);
                }
        }
        ~SinRepintar()
        {
            // Backwards, so a grid passed twice ends as it was before the first.
            for (auto it = grillas.rbegin(); it != grillas.rend(); ++it) it->first->setRedraw(it->second);
        }
    } sinRepintar{argumentos.MSFlexGrid1, argumentos.MSFlexGrid2, argumentos.MSFlexGrid3};
    try {
        // A new Carga is built for each call. Only Abandono is caught here; any other exception
        // propagates, after the destructors above have restored the grids and the in-progress set.
        carga::Carga(clase, argumentos).ejecuta();
    } catch (const carga::Abandono&) {
        // The user left the load: the grids keep what was written.
    }
}

}  // namespace voucher_detail
