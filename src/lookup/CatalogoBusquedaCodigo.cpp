/*
 * Turns a table name into the table, code column, description column and filter that a code lookup
 * searches, then writes that lookup's query. PreparaBusqueda walks a static, ordered catalogue and
 * applies the first entry that matches the trimmed name; pasoFiltro then adds per-table filters
 * and may rename the table or enable it again. SentenciaBusqueda takes those settings in a
 * PedidoBusqueda, turns the typed text into a LIKE pattern with PatronBusqueda and asks for at
 * most 100 rows. FmtLeerCodigo pads numeric codes, such as the price list id that the article
 * query joins on.
 */
#include "CatalogoBusquedaCodigo.h"

#include "db/DB_Dll.h"
#include "platform/Variant.h"
#include "platform/VbText.h"

#include <QStringList>
#include <vector>

namespace lookup {

namespace {

// All name comparisons in the catalogue ignore letter case.
bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool empieza(const QString& s, const QString& prefijo) { return s.startsWith(prefijo, Qt::CaseInsensitive); }

// Only one trailing s is dropped: "Bancos" gives "Banco".
QString sinSFinal(QString s)
{
    if (s.endsWith(u's', Qt::CaseInsensitive)) s.chop(1);
    return s;
}

// How an entry names its code column; the derived names keep the caller's letter case.
enum class Regla { Fija, A, B, BConS, C };

// Rule A on "V_TA_Rubros" gives "IDRubro". Rule B keeps the s only for "P_TA_Areas", giving
// "IDAreas". BConS on "P_TA_Funciones" gives "IDFunciones". Rule C on "MA_ARTICULOS" gives
// "IDARTICULO". Fija yields nothing, because fixed entries carry their own code column.
QString codigoPorRegla(Regla regla, const QString& nombre)
{
    switch (regla) {
    case Regla::A: return QStringLiteral("ID") + sinSFinal(nombre.mid(5));  // after "V_TA_" / "V_MA_"
    case Regla::B:
        if (igual(nombre, QStringLiteral("P_TA_Areas"))) return QStringLiteral("ID") + nombre.mid(5);
        return QStringLiteral("ID") + sinSFinal(nombre.mid(5));
    case Regla::BConS: return QStringLiteral("ID") + nombre.mid(5);
    case Regla::C:
        return QStringLiteral("ID") + sinSFinal(nombre.mid(nombre.indexOf(u'_') + 1));  // after "TA_" / "MA_"
    case Regla::Fija: break;
    }
    return {};
}

// Names that an entry matches besides a list of its own.
enum class Patron { Nombres, TA, MA, CorcheteMA_CA, MV_PRO };
enum class Efecto { Ninguno, TBComoVistaCpte, Articulos, QuitaFIS, PagosPorCodigo, TipoComprobante, Fecha };

// One catalogue row. nombres is consulted only with Patron::Nombres and codigo only with
// Regla::Fija. The two pair lists override the common columns for single names.
struct Entrada {
    QStringList nombres;
    Patron patron = Patron::Nombres;
    QString descripcion;  // empty: the entry sets no columns
    QString codigo;
    Regla regla = Regla::Fija;
    std::vector<std::pair<QString, QString>> descripcionDe;  // a name with a column of its own
    std::vector<std::pair<QString, QString>> codigoDe;
    Efecto efecto = Efecto::Ninguno;
};

using Columnas = std::vector<std::pair<QString, QString>>;

// Builds an entry with both columns fixed, matched by its list of names.
Entrada fija(QStringList nombres, const char* descripcion, const char* codigo, Efecto efecto = Efecto::Ninguno)
{
    return Entrada{std::move(nombres),
                   Patron::Nombres,
                   QLatin1String(descripcion),
                   QLatin1String(codigo),
                   Regla::Fija,
                   {},
                   {},
                   efecto};
}

// Builds an entry whose code column is derived by a rule; codigo stays empty.
Entrada porRegla(QStringList nombres, const char* descripcion, Regla regla, Columnas descripcionDe = {},
                 Columnas codigoDe = {}, Efecto efecto = Efecto::Ninguno)
{
    return Entrada{std::move(nombres),  Patron::Nombres, QLatin1String(descripcion),
                   QString(),           regla,           std::move(descripcionDe),
                   std::move(codigoDe), efecto};
}

// Builds an entry matched by a name pattern rather than by a list.
Entrada porPatron(Patron patron, const char* descripcion, const char* codigo, Efecto efecto = Efecto::Ninguno)
{
    return Entrada{{}, patron, QLatin1String(descripcion), QLatin1String(codigo), Regla::Fija, {}, {}, efecto};
}

const std::vector<Entrada>& catalogo()
{
    // Order decides, because the lookup stops at the first match. "TA_Rubros" takes the rule-C
    // entry before Patron::TA, "MA_ARTICULOS" takes its own entry before Patron::MA, and
    // "MA_CUENTAS_CAJAYBANCO" takes its fixed columns before Patron::MA. The vector is built once,
    // on the first call.
    static const std::vector<Entrada> entradas{
        fija({"vt_clientes"}, "Razon_Social", "Codigo"),
        fija({"vt_proveedores"}, "Razon_Social", "Codigo"),
        fija({"V_TA_Cpte", "TA_COMPROBANTES"}, "Descripcion", "Codigo", Efecto::TBComoVistaCpte),
        fija({"V_TA_PERCEPCION"}, "DESCRIPCION", "IDPERCEPCION"),
        fija({"V_TA_RETENCIONES"}, "DESCRIPCION", "IDRETENCION"),
        fija({"V_TA_UNIDADNEGOCIO"}, "DESCRIPCION", "CODIGO"),
        fija({"V_ta_PoliticaPrecios"}, "Descripcion", "codigo"),
        fija({"V_TA_CATEGORIAARTICULO"}, "DESCRIPCION", "idcategoria"),
        porRegla({"V_TA_ORIGEN", "V_TA_DESTINO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA", "V_TA_MotivoStock", "V_TA_Rubros",
                  "V_TA_TipoArticulo", "V_TA_Unidad", "V_TA_Tareas", "V_TA_Tecnicos", "V_TA_Deposito",
                  "V_TA_MotivoCpra", "V_TA_MotivoVta", "V_TA_Bancos", "V_TA_Cajas"},
                 "DESCRIPCION", Regla::A, {{"V_TA_Tecnicos", "NOMBRE"}},
                 {{"V_TA_CPRA_VTA", "IDCOND_CPRA_VTA"}, {"V_TA_TipoArticulo", "IDTIPO"}, {"V_TA_Cajas", "IDCajas"}}),
        porRegla({"P_TA_EstadoCivil", "P_TA_Parentesco", "P_TA_ESTADOPOSTULANTE", "P_TA_TITULOs", "P_TA_IDIOMAS",
                  "P_TA_Areas", "P_TA_EstadoBusqueda", "P_TA_Grupos", "P_TA_MotivoEgreso", "P_TA_ObraSocial",
                  "P_TA_ZONARESIDENCIA", "P_MA_Empresas", "P_TA_FormasDePago", "P_TA_CentroMedico",
                  "P_TA_Categorizacion", "P_TA_CONOCIMIENTOS", "P_TA_NIVELESTUDIO"},
                 "Descripcion", Regla::B, {{"P_MA_Empresas", "NombreEmpresa"}}),
        fija({"P_SINDICATOS"}, "Descripcion", "IdSindicato"),
        porRegla({"P_TA_Funciones"}, "DESCRIPCION", Regla::BConS),
        porRegla({"TA_Rubros", "TA_TipoArticulo", "TA_MotivoStock", "TA_Deposito", "TA_Categoria", "TA_CPRA_VTA"},
                 "DESCRIPCION", Regla::C, {}, {{"TA_TipoArticulo", "IDTIPO"}, {"TA_CPRA_VTA", "IDCOND_CPRA_VTA"}}),
        fija({"P_MA_Clientes"}, "RAZON_SOCIAL", "IDCLIENTE"),
        fija({"TA_Cpte"}, "DESCRIPCION", "CODIGO"),
        fija({"V_MA_MANTENIMIENTOS"}, "DESCRIPCION", "CODIGO"),
        fija({"V_TA_VENDEDORES"}, "NOMBRE", "idvendedor"),
        porRegla({"V_MA_ARTICULOS"}, "DESCRIPCION", Regla::A, {}, {}, Efecto::Articulos),
        fija({"V_MV_COTIZAR"}, "COT_OBSERVACIONES", "IDARTICULO"),
        porRegla({"MA_ARTICULOS"}, "DESCRIPCION", Regla::C),
        fija({"MA_MODELOS"}, "NOMBRE", "NOMBRE"),
        fija({"MA_CHOFERES"}, "APELLIDO", "CODIGO"),
        fija({"MA_DESTINATARIOS"}, "NOMBRE", "CODIGO"),
        // The vehicles search and show their plate: the original's list of five columns formed no
        // valid condition and found nothing.
        fija({"MA_VEHICULOS"}, "PATENTE", "PATENTE"),
        fija({"MV_EJERCICIOS"}, "DESCRIPCION", "PERIODO"),
        fija({"TA_USUARIOS"}, "NOMBRE", "NOMBRE"),
        fija({"MA_CUENTAS_CAJAYBANCO"}, "Descripcion", "CodigoOpcional"),
        porPatron(Patron::TA, "DESCRIPCION", "CODIGO", Efecto::QuitaFIS),
        porPatron(Patron::MA, "Descripcion", "Codigo"),
        porPatron(Patron::CorcheteMA_CA, "nombre", "Codigo"),
        porPatron(Patron::MV_PRO, "ASUNTO", "ID"),
        fija({"SERIE", "MPAGO"}, "Descripcion", "CodigoOpcional", Efecto::PagosPorCodigo),
        fija({"TC"}, "DESCRIPCION", "CODIGO", Efecto::TipoComprobante),
        fija({"V_TA_MOTIVOS"}, "DESCRIPCION", "CODIGO"),
        fija({"FECHA"}, "", "", Efecto::Fecha),
    };
    return entradas;
}

bool coincide(const Entrada& e, const QString& nombre)
{
    switch (e.patron) {
    case Patron::Nombres:
        for (const QString& n : e.nombres)
            if (igual(n, nombre)) return true;
        return false;
    case Patron::TA:
        // The name matches if it starts with TA_ or has TA_ at positions four to six, as in
        // "FIS_TA_BANCOS". "V_TA_X" fits neither, because its character at position four is an
        // underscore.
        return igual(nombre.mid(0, 3), QStringLiteral("TA_")) || igual(nombre.mid(4, 3), QStringLiteral("TA_"));
    case Patron::MA: return empieza(nombre, QStringLiteral("MA_"));
    // Only names starting with "[MA_CA", bracket included, match.
    case Patron::CorcheteMA_CA: return igual(nombre.left(6), QStringLiteral("[MA_CA"));
    case Patron::MV_PRO: return nombre.left(6).toUpper() == u"MV_PRO";
    }
    return false;
}

// A name listed in propias gets its own column; any other name gets comun.
QString columnaDe(const std::vector<std::pair<QString, QString>>& propias, const QString& nombre, const QString& comun)
{
    for (const auto& [n, columna] : propias)
        if (igual(n, nombre)) return columna;
    return comun;
}

// Entry 29: the masters of people name their description "Razon_Social".
QString descripcionMaestro(const QString& nombre)
{
    // The first six characters are compared in upper case: "ma_clientes" gives "MA_CLI" and
    // Razon_Social, while "MA_BANCOS" gives Descripcion.
    static const QStringList conRazonSocial{"MA_PRO", "MA_VEN", "MA_TRA", "MA_CON", "MA_AGE", "MA_CLI"};
    return conRazonSocial.contains(nombre.left(6).toUpper()) ? QStringLiteral("Razon_Social")
                                                             : QStringLiteral("Descripcion");
}

void aplicaEntrada(const Entrada& e, PreparacionBusqueda& p, bool DeshabilitarBCArticulos)
{
    const QString nombre = p.TB.trimmed();
    // An entry with an empty descripcion, the FECHA one, leaves both column fields as they were.
    if (!e.descripcion.isEmpty()) {
        p.CampoDescripcion =
            e.patron == Patron::MA ? descripcionMaestro(nombre) : columnaDe(e.descripcionDe, nombre, e.descripcion);
        p.CampoCodigo =
            columnaDe(e.codigoDe, nombre, e.regla == Regla::Fija ? e.codigo : codigoPorRegla(e.regla, nombre));
    }
    switch (e.efecto) {
    case Efecto::Ninguno: break;
    // Only TB changes; Tabla keeps the trimmed name as given.
    case Efecto::TBComoVistaCpte: p.TB = QStringLiteral("VT_TA_Cpte"); break;
    case Efecto::Articulos:
        // With the flag set, the article search is turned off and PreparaBusqueda returns before
        // adding filters.
        if (DeshabilitarBCArticulos) {
            p.disponible = false;
            p.articulosDeshabilitados = true;
        }
        break;
    case Efecto::QuitaFIS:
        // Four characters are removed from both TB and Tabla, so "FIS_TA_BANCOS" becomes
        // "TA_BANCOS".
        if (empieza(p.TB, QStringLiteral("FIS_"))) {
            p.TB = p.TB.mid(4);
            p.Tabla = p.Tabla.mid(4);
        }
        if (igual(p.TB, QStringLiteral("TA_COMPROBANTES_1"))) p.TB = QStringLiteral("TA_COMPROBANTES");
        if (igual(p.Tabla, QStringLiteral("TA_COMPROBANTES_1"))) p.Tabla = QStringLiteral("TA_COMPROBANTES");
        break;
    // Tabla is redirected while TB and the columns stay as they are.
    case Efecto::PagosPorCodigo: p.Tabla = QStringLiteral("VT_MP_PAGOS"); break;
    case Efecto::TipoComprobante:
        p.TB = QStringLiteral("TA_COMPROBANTES");
        p.Tabla = p.TB;
        break;
    case Efecto::Fecha: p.calendario = true; break;
    }
}

void pasoFiltro(PreparacionBusqueda& p)
{
    // Every filter starts with "and" because SentenciaBusqueda appends it after the closing
    // parenthesis of its WHERE clause.
    p.FiltroBusqueda.clear();
    const QString tabla = p.Tabla.toUpper();
    // The comparison is in upper case. This name has already taken Descripcion and CodigoOpcional
    // from its fixed entry, so only the table becomes MA_CUENTAS.
    if (tabla == u"MA_CUENTAS_CAJAYBANCO") {
        p.Tabla = QStringLiteral("MA_CUENTAS");
        p.FiltroBusqueda =
            QStringLiteral("and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1");
        p.disponible = true;
    } else if (tabla == u"MA_CUENTAS") {
        p.FiltroBusqueda = QStringLiteral(" and Dada_De_Baja = 0 ");
        p.disponible = true;
    } else if (tabla == u"MA_CUENTAS/SOLOIMPUTABLES") {
        p.Tabla = QStringLiteral("MA_CUENTAS");
        p.FiltroBusqueda = QStringLiteral(
            " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = "
            "'RI' OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ");
        p.disponible = true;
    } else if (tabla == u"VT_PROVEEDORES" || tabla == u"VT_CLIENTES") {
        p.FiltroBusqueda = QStringLiteral("and Dada_De_Baja = 0");
        // These names keep disponible as the catalogue left it and only ask for the salesman
        // restriction.
        p.restriccionVendedor = true;
    } else if (tabla == u"V_MA_ARTICULOS" || tabla == u"VT_MA_ARTICULOS") {
        p.FiltroBusqueda = QStringLiteral("and SUSPENDIDO = 0");
        p.disponible = true;
    } else if (tabla == u"MA_CONTACTOS") {
        p.CampoDescripcion = QStringLiteral("Nombre_y_Apellido");
        p.CampoCodigo = QStringLiteral("IdContacto");
        p.disponible = true;
    } else if (tabla == u"V_TA_FAMILIAS") {
        p.CampoDescripcion = QStringLiteral("DESCRIPCION");
        p.CampoCodigo = QStringLiteral("IDFAMILIA");
        p.Tabla = p.TB;
        p.disponible = true;
    }
}

}  // namespace

PreparacionBusqueda PreparaBusqueda(const QString& TB, bool DeshabilitarBCArticulos)
{
    // The search starts enabled, with TB kept as given and Tabla trimmed.
    PreparacionBusqueda p;
    p.TB = TB;
    p.Tabla = TB.trimmed();
    p.disponible = true;
    const QString nombre = TB.trimmed();
    bool hallada = false;
    for (const Entrada& e : catalogo())
        if (coincide(e, nombre)) {
            aplicaEntrada(e, p, DeshabilitarBCArticulos);
            hallada = true;
            break;
        }
    // Unmatched names are disabled here, though pasoFiltro can still enable some of them.
    if (!hallada) p.disponible = false;
    if (p.articulosDeshabilitados) return p;
    pasoFiltro(p);
    return p;
}

QString FiltroVendedor(const db::DB_Dll& literales, const QString& idVendedor)
{
    return QStringLiteral(" and IDVENDEDOR = ") + literales.SQLValue(rt::Variant(idVendedor), QStringLiteral("'"));
}

QString PatronBusqueda(const QString& Buscar, bool& escapado)
{
    escapado = false;
    QString patron = QStringLiteral("%");
    for (const QChar c : Buscar) {
        if (c == u' ' || c == u'%') {
            patron += u'%';
            continue;
        }
        if (c == u'_' || c == u'[' || c == u'\\') {
            patron += u'\\';
            escapado = true;
        }
        patron += c;
    }
    return patron + u'%';
}

QString SentenciaBusqueda(const db::DB_Dll& literales, const PedidoBusqueda& p)
{
    bool escapado = false;
    const QString patron = PatronBusqueda(p.Buscar, escapado);
    // The same LIKE fragment serves both columns. The ESCAPE clause is added only when
    // PatronBusqueda escaped a character.
    const QString like = QStringLiteral(" like ") + literales.SQLValue(rt::Variant(patron), QStringLiteral("'")) +
                         (escapado ? QStringLiteral(" ESCAPE '\\'") : QString());
    // A non-empty price list switches to the articles joined to their prices for that list, with
    // the list id formatted to four characters by FmtLeerCodigo.
    if (!p.idLista.trimmed().isEmpty())
        return QStringLiteral("select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner join "
                              "v_ma_precios on v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista = ") +
               literales.SQLValue(rt::Variant(FmtLeerCodigo(p.idLista, 4)), QStringLiteral("'")) +
               QStringLiteral("   where (v_ma_articulos.idarticulo") + like + QStringLiteral(" or Descripcion") + like +
               QStringLiteral(")  ") + p.FiltroBusqueda + QStringLiteral(" order by DESCRIPCION ");
    // MA_MODELOS returns only NOMBRE, grouped so that each name appears once.
    if (igual(p.Tabla, QStringLiteral("MA_MODELOS")))
        return QStringLiteral("select top 100 NOMBRE from MA_MODELOS where NOMBRE") + like +
               QStringLiteral("  GROUP BY NOMBRE ");
    // Example with columns Descripcion and Codigo on MA_CUENTAS and the text "caja": select top
    // 100 Descripcion,Codigo from MA_CUENTAS where (Descripcion like <quoted %caja%> or Codigo
    // like <quoted %caja%> ), then the filter, then order by Descripcion.
    return QStringLiteral("select top 100 ") + p.CampoDescripcion + u',' + p.CampoCodigo + QStringLiteral(" from ") +
           p.Tabla + QStringLiteral(" where (") + p.CampoDescripcion + like + QStringLiteral(" or ") + p.CampoCodigo +
           like + QStringLiteral(" )  ") + p.FiltroBusqueda + QStringLiteral(" order by ") + p.CampoDescripcion;
}

QString FmtLeerCodigo(const QString& codigo, int Largo)
{
    const QString recortado = rt::Trim(codigo);
    // Text that rt::Variant does not take as numeric comes back only trimmed.
    if (!rt::Variant(codigo).isNumeric()) return recortado;
    // The width is Largo, or the untrimmed length when Largo is zero or less. Longer codes are cut
    // from the right and shorter ones are padded on the left with spaces: "12" at 4 gives "  12",
    // and "12345" at 4 gives "1234".
    const int ancho = Largo > 0 ? Largo : static_cast<int>(codigo.size());
    if (recortado.size() >= ancho) return recortado.left(ancho);
    return QString(ancho - recortado.size(), u' ') + recortado;
}

}  // namespace lookup
