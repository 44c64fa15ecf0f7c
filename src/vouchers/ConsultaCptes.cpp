/*
 * Builds the SQL statement behind the voucher picker's list from a list key, the opener's extra
 * condition and the two search boxes. ResuelveClave turns a key such as "NP/PENDIENTES" into a
 * type code and modes. ArmaSentenciaConsulta then lets Elector pick a family and one of thirty
 * statement forms, based on the code, the modes, whether a filter is present and configuration
 * switches read only when needed. expande fills the chosen form's marks with the quoted type code,
 * the LIKE search, the filter, the prepared-orders subquery and, for pending quotes, a date limit.
 * No recordset is opened and no window is touched here.
 */
#include "vouchers/ConsultaCptes.h"

#include "db/DB_Dll.h"
#include "platform/VbText.h"
#include "platform/maker/SharedObjects.h"

#include <QStringList>
#include <array>
#include <map>

namespace vouchers {

namespace {

// Type codes and keys compare without regard to letter case, so "np" matches "NP".
bool igual(const QString& a, QLatin1StringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// True when tc equals any listed code under the same case-insensitive rule; an empty list gives
// false.
bool unoDe(const QString& tc, std::initializer_list<QLatin1StringView> codigos)
{
    for (const QLatin1StringView c : codigos)
        if (igual(tc, c)) return true;
    return false;
}

// ---- List keys --------------------------------------------------------------------------------

struct ClaveLista {
    // The key as the opener passes it, e.g. "RM/PENDIENTES".
    QLatin1StringView clave;
    // The type code the key stands for; "RM/PENDIENTES_COMPRAS" maps to "RMC", a code EsCompra
    // also lists.
    QLatin1StringView tc;
    // The pending mode that Elector tests; "RM/TRANSPORTE" is false here and gets the transport
    // mode from ResuelveClave instead.
    bool pendientes;
};

// ResuelveClave walks these eight entries; a key not listed passes through unchanged as its own
// type code.
constexpr std::array<ClaveLista, 8> kClaves{{
    {QLatin1StringView("RM/PENDIENTES"), QLatin1StringView("RM"), true},
    {QLatin1StringView("NP/PENDIENTES"), QLatin1StringView("NP"), true},
    {QLatin1StringView("OT/PENDIENTES"), QLatin1StringView("OT"), true},
    {QLatin1StringView("RM/PENDIENTES_COMPRAS"), QLatin1StringView("RMC"), true},
    {QLatin1StringView("PR/PENDIENTES"), QLatin1StringView("PR"), true},
    {QLatin1StringView("FC/ANTICIPOS"), QLatin1StringView("FC"), false},
    {QLatin1StringView("RM/TRANSPORTE"), QLatin1StringView("RM"), false},
    {QLatin1StringView("FP/PENDIENTES"), QLatin1StringView("FP"), false},
}};

// ---- Statement forms ----------------------------------------------------------------------------
// Each form is its text with the run's values marked: {type} the type-code literal, {search} the
// LIKE condition, {filter} the opener's condition, {andfilter} " AND " only when a filter is given,
// {validity} the quotes' date limit and {prep} the prepared-orders opening.

const QString kPreparacion = QStringLiteral(
    " SELECT * FROM ( SELECT *  ,"
    " (Select top 1 v_mv_cpteinsumos.cantidadafacturar from mv_preparacion_detalles  inner join mv_preparacion on "
    "mv_preparacion_detalles.idpreparacion = mv_preparacion.idpreparacion and not mv_preparacion.fecha_finalizacion "
    "is null inner join v_mv_cpteinsumos on mv_preparacion_detalles.tc=v_mv_cpteinsumos.tc  and "
    "mv_preparacion_detalles.idcomprobante=v_mv_cpteinsumos.idcomprobante and mv_preparacion_detalles.IdArticulo = "
    "v_mv_cpteinsumos.IdArticulo"
    " LEFT JOIN VT_V_MV_INSUMOS_APLICACION on mv_preparacion_detalles.TC=VT_V_MV_INSUMOS_APLICACION.TCO_ORIGEN and "
    "mv_preparacion_detalles.IDCOMPROBANTE = VT_V_MV_INSUMOS_APLICACION.IdComprobanteOrigen and "
    "ltrim(mv_preparacion_detalles.IDARTICULO)=ltrim(VT_V_MV_INSUMOS_APLICACION.IDARTICULO) WHERE  "
    "v_mv_cpteinsumos.cantidadafacturar > 0"
    " and (V_MV_CPTEINSUMOS.cantidadafacturar - isnull(VT_V_MV_INSUMOS_APLICACION.CantidadAplicada,0)) > 0 and "
    "v_mv_cpteinsumos.TC=V_MV_CPTE.tc and  v_mv_cpteinsumos.idcomprobante= V_MV_CPTE.idcomprobante) as preparado");

// Both output columns take OBSERVACIONES when it is not null and fall back to COMENTARIOS, so
// either name read by the list holds the same text; forms 3, 16 and 17 splice it in.
const QString kComentarioObservaciones =
    QStringLiteral("CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS OBSERVACIONES ,"
                   "CASE WHEN OBSERVACIONES IS NULL THEN  COMENTARIOS ELSE OBSERVACIONES END AS COMENTARIOS ");

// Ends in "TC = ", so the {type} mark that forms 18 and 19 append completes the condition.
const QString kAperturaPresupuestos =
    QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                   "comentarios,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = ");
// Same shape over the pending-quotes view, used by forms 20 and 21, which take no opener's filter.
const QString kAperturaPresupuestosPendientes =
    QStringLiteral(" SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios FROM "
                   "V_PR_PENDIENTES with(nolock)  WHERE TC = ");
// Form 24: transport delivery notes applied to FC, TKFC or TK; the statement already has a WHERE,
// so the opener's condition is joined with AND only when one is given.
const QString kTransporte = QStringLiteral(
    "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, "
    "dbo.V_MV_Stock.FECHA,dbo.V_MV_Stock.CUENTAPROVEEDOR "
    " FROM         dbo.V_MV_Stock LEFT OUTER JOIN"
    " dbo.MV_APLICACION ON dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND"
    " dbo.V_MV_Stock.TC = dbo.MV_APLICACION.Tco_Origen"
    " WHERE     (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND (dbo.V_MV_Stock.Revisado = "
    "0) AND (dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = N'TKFC' OR dbo.MV_APLICACION.TC = N'TK') "
    "{andfilter}{filter}"
    " GROUP BY dbo.V_MV_Stock.TC,dbo.V_MV_Stock.IDCOMPROBANTE,dbo.V_MV_Stock.IDCOMPLEMENTO,dbo.V_MV_Stock.FECHA,"
    "dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA DESC,dbo.V_MV_Stock.IDCOMPROBANTE,"
    "dbo.V_MV_Stock.IDCOMPLEMENTO");

// Built once on first call; the keys 1 to 30 are exactly the form numbers Elector returns, and
// at() throws std::out_of_range for any other number.
const std::map<int, QString>& formas()
{
    static const std::map<int, QString> f{
        {1, " SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM C_RemitosPendientes "
            "with(nolock) WHERE TC = {type} {search}{andfilter}{filter} ORDER BY IDCOMPROBANTE DESC"},
        {2,
         " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, '' AS OBSERVACIONES "
         "FROM V_RemitosPendientes with(nolock) WHERE TC = {type} {search} AND {filter} ORDER BY IDCOMPROBANTE DESC"},
        {3, " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, " +
                kComentarioObservaciones +
                ",FechaHora_Grabacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = {type}{search} AND "
                "{filter}  AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {4, " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM V_RemitosPendientes "
            "with(nolock) WHERE TC = {type}{search} ORDER BY IDCOMPROBANTE DESC"},
        {5, " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
            "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 "
            "AND TC = {type}{search} AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {6, "SELECT * FROM V_MV_CPTETERCEROS  with(nolock)  ORDER BY ID,IDCOMPROBANTE, IDCOMPLEMENTO"},
        {7, "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = {type} AND {filter} ORDER BY SUCURSAL, NUMERO, LETRA "
            "DESC "},
        {8, "SELECT * FROM MV_ASIENTOS  with(nolock)  WHERE TC = {type} AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, "
            "LETRA DESC"},
        {9,
         "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = {type}{search} AND {filter} ORDER BY IDCOMPROBANTE DESC "},
        {10, "SELECT * FROM C_MV_CPTE  with(nolock)  WHERE TC = {type}{search} ORDER BY IDCOMPROBANTE DESC"},
        {11, " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, "
             "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = "
             "{type}{search}{andfilter}{filter} ORDER BY IDCOMPROBANTE DESC"},
        {12, " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, "
             "Importe,FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = "
             "{type}{search} AND {filter} ORDER BY IDCOMPROBANTE DESC"},
        {13, " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, Importe FROM "
             "V_OT_Pendientes with(nolock) WHERE TC = {type}{search}  ORDER BY IDCOMPROBANTE DESC"},
        {14,
         "{prep} FROM V_MV_CPTE  with(nolock) WHERE TC = {type}{search} AND {filter} AND FINALIZADA = 0 and anulada "
         "= 0 ) as a WHERE preparado>0 ORDER BY IDCOMPROBANTE DESC"},
        {15, "{prep} FROM V_MV_CPTE  with(nolock)  WHERE TC = {type}{search} AND FINALIZADA = 0 and anulada = 0) as a "
             "WHERE preparado>0 ORDER BY IDCOMPROBANTE DESC"},
        {16, " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, Importe, "
             "FechaPreparacion, fechahora_grabacion,IdPalm," +
                 kComentarioObservaciones +
                 ",Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE  with(nolock)  WHERE TC = {type}{search} "
                 "AND {filter} AND FINALIZADA = 0 and anulada = 0 ORDER BY IDCOMPROBANTE DESC"},
        {17, " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
             "Importe,FechaPreparacion,fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,fechahora_"
             "modificacion," +
                 kComentarioObservaciones +
                 " FROM V_MV_CPTE with(nolock) WHERE TC = {type}{search} AND FINALIZADA = 0 and anulada = 0 ORDER BY "
                 "IDCOMPROBANTE DESC"},
        {18, kAperturaPresupuestos +
                 "{type}{search} AND   {filter}{validity} AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {19,
         kAperturaPresupuestos +
             "{type}{search} AND APROBADO = 1 AND {filter}{validity} AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {20, kAperturaPresupuestosPendientes + "{type}{search}{validity} ORDER BY IDCOMPROBANTE DESC"},
        {21, kAperturaPresupuestosPendientes + "{type}{search}{validity} AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC"},
        {22, " SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia "
             "FROM C_MV_CPTE  with(nolock) WHERE TC = {type}{search} AND (APROBADO = 1) AND (FINALIZADO = 0) AND "
             "(ANULADA = 0){andfilter}{filter} ORDER BY IDCOMPROBANTE DESC"},
        {23, " SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
             "Importe,Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = {type} "
             "{andfilter}{filter} {search}  AND FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC"},
        {24, kTransporte},
        {25, "{prep} FROM V_MV_CPTE  with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = {type}{search} AND {filter} AND "
             "FINALIZADA = 0 AND BLOQUEADA = 0 ) as a WHERE preparado>0 ORDER BY  fecha DESC, idcomprobante desc "},
        {26,
         "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE  COMPLEMENTARIO = 0 AND TC = {type}{search} AND {filter} AND "
         "FINALIZADA = 0 AND BLOQUEADA = 0  ORDER BY  fecha DESC, idcomprobante desc  "},
        {27, "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE TC = {type}{search} AND {filter} ORDER BY  fecha DESC, "
             "idcomprobante desc  "},
        {28, "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC = "
             "{type}{search} ORDER BY  fecha DESC, idcomprobante desc  "},
        {29, "{prep} FROM V_MV_CPTE  with(nolock) WHERE   TC = {type}{search} ) as a WHERE preparado>0 ORDER BY  fecha "
             "DESC, idcomprobante desc  "},
        {30, "SELECT * FROM V_MV_CPTE  with(nolock)  WHERE   TC = {type}{search} ORDER BY  fecha DESC, idcomprobante "
             "desc  "},
    };
    return f;
}

// Fills a form's marks in one pass over the form, so a typed value holding a mark stays text.
QString expande(const QString& forma, const std::map<QString, QString>& valores)
{
    QString out;
    out.reserve(forma.size() + 256);
    // Walks the form once: text from a '{' to the next '}' is looked up by name and replaced,
    // every other character is copied, so "TC = {type}" with type holding 'NP' gives "TC = 'NP'".
    qsizetype i = 0;
    while (i < forma.size()) {
        if (forma[i] == u'{') {
            const qsizetype fin = forma.indexOf(u'}', i);
            // Each mark the thirty forms use (type, search, filter, andfilter, prep, validity) is
            // a key of the map ArmaSentenciaConsulta builds.
            const auto it = valores.find(forma.mid(i + 1, fin - i - 1));
            out += it->second;
            i = fin + 1;
            continue;
        }
        out += forma[i++];
    }
    return out;
}

// ---- Family and form choice ---------------------------------------------------------------------

struct Eleccion {
    // Groups forms for later checks in ArmaSentenciaConsulta: family 9 gets the quotes' date
    // limit, and families 10 to 12 have "where" removed from the filter.
    int familia;
    // Key into formas().
    int forma;
};

// Holds references to the input and the configuration reader, so it lives only within the
// ArmaSentenciaConsulta call that creates it.
class Elector {
public:
    Elector(const EntradaConsulta& e, const LectorConfiguracion& cfg) : e_(e), cfg_(cfg) {}

    // Tests run in order and the first match wins. Pending RMC is tested before EsCompra, which
    // also lists RMC, so "RM/PENDIENTES_COMPRAS" gets family 1 while a plain "RMC" gets family 5.
    // "RM/TRANSPORTE" has pendientes false, passes the earlier tests and lands in family 12 with
    // form 24.
    Eleccion elige() const
    {
        const QString& tc = e_.clave.tc;
        const bool pend = e_.clave.pendientes;
        if (igual(tc, QLatin1StringView("RMC")) && pend) return {1, 1};
        if (igual(tc, QLatin1StringView("RM")) && pend) return {2, familia2()};
        if (igual(tc, QLatin1StringView("T3"))) return {3, 6};
        // NCPE and NDPR read the journal table: form 7 with a filter, or form 8 (first sequence
        // only) without.
        if (EsCompraContable(tc)) return {4, filtro() ? 7 : 8};
        if (EsCompra(tc)) return {5, filtro() ? 9 : 10};
        if (igual(tc, QLatin1StringView("OT")) && pend) return {6, 11};
        if (igual(tc, QLatin1StringView("OT"))) return {7, filtro() ? 12 : 13};
        if (igual(tc, QLatin1StringView("NP")) && pend) return {8, familia8()};
        if (igual(tc, QLatin1StringView("PR")) && pend) return {9, familia9()};
        if (igual(tc, QLatin1StringView("OC"))) return {10, 22};
        if (igual(tc, QLatin1StringView("FP"))) return {11, 23};
        if (igual(tc, QLatin1StringView("RM")) && e_.clave.transporte) return {12, 24};
        // Everything else, including "FC/ANTICIPOS" and plain "NP" or "RM", falls to family 13.
        return {13, familia13()};
    }

    // A filter of only blanks counts as none. Forms whose text has " AND {filter}" are chosen only
    // when this is true, so the statement never ends in a bare AND.
    bool filtro() const { return !rt::Trim(e_.filtro).isEmpty(); }

private:
    // Reads one switch through the reader and compares it case-insensitively; only
    // FacturaNPPreparadas is trimmed first, so " SI" counts there but not for the other switches.
    bool es(const QString& clave, QLatin1StringView valor, bool recorta = false) const
    {
        const QString v = cfg_(clave);
        return igual(recorta ? rt::Trim(v) : v, valor);
    }
    bool preparadas() const { return es(QStringLiteral("FacturaNPPreparadas"), QLatin1StringView("SI"), true); }

    // With a filter, UsaRemitoContado "SI" gives form 2 and anything else form 3. Without a
    // filter, "SI" together with EntregaParcialRemito other than "SI" gives form 4; all other
    // cases give form 5.
    int familia2() const
    {
        const bool contado = es(QStringLiteral("UsaRemitoContado"), QLatin1StringView("SI"));
        if (filtro()) return contado ? 2 : 3;
        if (contado && !es(QStringLiteral("EntregaParcialRemito"), QLatin1StringView("SI"))) return 4;
        return 5;
    }
    // FacturaNPPreparadas "SI" sends pending orders to the prepared-orders forms 14 and 15, which
    // keep only orders whose preparado subquery is above 0.
    int familia8() const
    {
        if (preparadas()) return filtro() ? 14 : 15;
        return filtro() ? 16 : 17;
    }
    int familia9() const
    {
        // NPSinAprobar set to "NO" adds "APROBADO = 1" by choosing forms 19 and 21 instead of 18
        // and 20.
        const bool soloAprobados = es(QStringLiteral("NPSinAprobar"), QLatin1StringView("NO"));
        if (filtro()) return soloAprobados ? 19 : 18;
        return soloAprobados ? 21 : 20;
    }
    // With a filter NP is tested first; without one RM is. An unfiltered RM list gets form 28,
    // which drops complementary and blocked rows, while codes without prepared orders get form 30
    // with no such limits.
    int familia13() const
    {
        const QString& tc = e_.clave.tc;
        const bool np = igual(tc, QLatin1StringView("NP"));
        const bool rm = igual(tc, QLatin1StringView("RM"));
        if (filtro()) {
            if (np && preparadas()) return 25;
            if (rm || np) return 26;
            return 27;
        }
        if (rm) return 28;
        if (np && preparadas()) return 29;
        return 30;
    }

    const EntradaConsulta& e_;
    const LectorConfiguracion& cfg_;
};

// The name or number condition; the number replaces the name. A box holding its prompt (any case)
// or nothing is no search; blanks are a search.
QString armaBusqueda(const EntradaConsulta& e, const db::DB_Dll& base)
{
    // Trims the text, wraps it in % for a contains match and quotes it through SQLValue: "  12 "
    // becomes the pattern "%12%", and blanks alone give "%%", which matches every non-null value.
    const auto condicion = [&base](QLatin1StringView campo, const QString& texto) {
        const QString patron = u'%' + rt::Trim(texto) + u'%';
        return QStringLiteral("AND ") + campo + QStringLiteral(" LIKE ") + base.SQLValue(patron, QStringLiteral("'")) +
               u' ';
    };
    QString busqueda;
    if (!e.textoNombre.isEmpty() && !igual(e.textoNombre, kPromptNombre))
        busqueda = condicion(QLatin1StringView("NOMBRE"), e.textoNombre);
    // When both boxes are filled, the number's condition overwrites the name's, so name "ana" with
    // number "12" searches IDCOMPROBANTE only.
    if (!e.textoNumero.isEmpty() && !igual(e.textoNumero, kPromptNumero))
        busqueda = condicion(QLatin1StringView("IDCOMPROBANTE"), e.textoNumero);
    return busqueda;
}

// The date limit of the pending quotes: n days before the server's day when n is above 0.
QString armaVigencia(const db::DB_Dll& base, const LectorConfiguracion& cfg, const LectorFecha& fechaServidor)
{
    // The switch is read as a number and truncated. "30.9" gives 30 days, so a server date of the
    // 31st gives a limit of the 1st; 0 or below adds no condition.
    const double dias = rt::Val(cfg(QStringLiteral("VigenciaPresupuestos")));
    const long n = static_cast<long>(dias);
    if (n <= 0) return {};
    const QDate limite = fechaServidor().addDays(-n);
    // The leading and trailing blanks let the fragment sit between {filter} or {search} and the
    // AND that follows in forms 18 to 21.
    return QStringLiteral(" and fecha >= ") + base.SQLValue(rt::Variant(limite), QStringLiteral("'")) + u' ';
}

}  // namespace

// Starts from the key as its own code, which a listed key replaces: "NP/PENDIENTES" gives tc "NP"
// with pending set, and "RM/TRANSPORTE" gives tc "RM" with transport set and column code "RM-T".
// The loop goes on after a match but compares the new code, which has no slash and matches no
// further key.
ClaveResuelta ResuelveClave(const QString& clave)
{
    ClaveResuelta r;
    r.tc = clave;
    for (const ClaveLista& k : kClaves) {
        if (!igual(r.tc, k.clave)) continue;
        r.pendientes = k.pendientes;
        r.transporte = igual(r.tc, QLatin1StringView("RM/TRANSPORTE"));
        r.tc = k.tc;
    }
    r.tcColumnas = r.transporte ? QStringLiteral("RM-T") : r.tc;
    // Only purchase orders get tickable rows.
    r.casillas = igual(r.tc, QLatin1StringView("OC"));
    return r;
}

bool EsCompraContable(const QString& tc) { return unoDe(tc, {QLatin1StringView("NCPE"), QLatin1StringView("NDPR")}); }

bool EsCompra(const QString& tc)
{
    return unoDe(tc, {QLatin1StringView("FCC"), QLatin1StringView("NCC"), QLatin1StringView("LNCC"),
                      QLatin1StringView("NCCP"), QLatin1StringView("NDC"), QLatin1StringView("LNDC"),
                      QLatin1StringView("RMC")});
}

SentenciaConsulta ArmaSentenciaConsulta(const EntradaConsulta& entrada, const db::DB_Dll& base,
                                        const LectorConfiguracion& cfg, const LectorFecha& fechaServidor)
{
    // The Elector reads configuration only inside elige, so the switches are asked for during this
    // call alone.
    const Elector elector(entrada, cfg);
    const Eleccion eleccion = elector.elige();

    SentenciaConsulta s;
    s.familia = eleccion.familia;
    s.forma = eleccion.forma;
    s.filtro = entrada.filtro;
    // Purchase orders, "FP" and the transport list take the opener's condition without "where".
    if ((s.familia == 10 || s.familia == 11 || s.familia == 12) &&
        s.filtro.contains(QLatin1StringView("where"), Qt::CaseInsensitive))
        s.filtro = rt::Replace(s.filtro, QStringLiteral("where"), QString(), 1);

    // Measured after the "where" removal, so {andfilter} agrees with the text actually placed in
    // {filter}.
    const bool conFiltro = !rt::Trim(s.filtro).isEmpty();
    // The trimmed code goes through FormateaCodigo with 4 and then through SQLValue, so it reaches
    // the statement as a quoted literal.
    const QString tipo = zz::gUtil().FormateaCodigo(rt::Trim(entrada.clave.tc), 4);
    std::map<QString, QString> valores{
        {QStringLiteral("type"), base.SQLValue(tipo, QStringLiteral("'"))},
        {QStringLiteral("search"), armaBusqueda(entrada, base)},
        {QStringLiteral("filter"), s.filtro},
        {QStringLiteral("andfilter"), conFiltro ? QStringLiteral(" AND ") : QString()},
        {QStringLiteral("prep"), kPreparacion},
        {QStringLiteral("validity"), QString()},
    };
    // Only family 9 reads VigenciaPresupuestos and the server date; other runs leave the mark
    // empty and never call either reader.
    if (s.familia == 9) valores[QStringLiteral("validity")] = armaVigencia(base, cfg, fechaServidor);
    s.sql = expande(formas().at(s.forma), valores);
    return s;
}

}  // namespace vouchers
