// The code-lookup catalogue as a table: what each table name sets up, the statement one search builds
// for a typed text (golden), and that statement run on the embedded database.
#include "ConsultaFixture.h"
#include "lookup/CatalogoBusquedaCodigo.h"

#include <QStringList>
#include <vector>

namespace {

using lookup::PreparaBusqueda;

// Expected result of one PreparaBusqueda call: argumento is the name passed in, and the other
// fields are what the returned TB, Tabla, CampoDescripcion, CampoCodigo, FiltroBusqueda and
// disponible must equal.
struct CasoCatalogo {
    const char* argumento;
    // It can differ from both the argument and the table: "V_TA_Cpte" gives TB "VT_TA_Cpte" while
    // Tabla stays "V_TA_Cpte", and "TC" gives TB and Tabla "TA_COMPROBANTES".
    const char* tb;  // the argument afterwards
    const char* tabla;
    const char* descripcion;  // "" when the entry sets none
    // Compared against CampoCodigo.value_or(QString()), so "" matches both an absent code column
    // and an empty one.
    const char* codigo;
    // Compared character for character, so leading and trailing spaces in a filter are part of
    // what the entry must produce.
    const char* filtro;
    bool disponible;
};

// Table name and TB can both differ from the argument: "MA_CUENTAS_CAJAYBANCO" searches MA_CUENTAS
// with its own filter, and "SERIE" and "MPAGO" both search VT_MP_PAGOS. "VT_MA_ARTICULOS" sets a
// filter but no columns. The last two names are not recognised, so they expect every column and
// filter empty and disponible false.
const std::vector<CasoCatalogo> kCatalogo{
    {"vt_clientes", "vt_clientes", "vt_clientes", "Razon_Social", "Codigo", "and Dada_De_Baja = 0", true},
    {"vt_proveedores", "vt_proveedores", "vt_proveedores", "Razon_Social", "Codigo", "and Dada_De_Baja = 0", true},
    {"V_TA_Cpte", "VT_TA_Cpte", "V_TA_Cpte", "Descripcion", "Codigo", "", true},
    {"TA_COMPROBANTES", "VT_TA_Cpte", "TA_COMPROBANTES", "Descripcion", "Codigo", "", true},
    {"V_TA_PERCEPCION", "V_TA_PERCEPCION", "V_TA_PERCEPCION", "DESCRIPCION", "IDPERCEPCION", "", true},
    {"V_TA_RETENCIONES", "V_TA_RETENCIONES", "V_TA_RETENCIONES", "DESCRIPCION", "IDRETENCION", "", true},
    {"V_TA_UNIDADNEGOCIO", "V_TA_UNIDADNEGOCIO", "V_TA_UNIDADNEGOCIO", "DESCRIPCION", "CODIGO", "", true},
    {"V_ta_PoliticaPrecios", "V_ta_PoliticaPrecios", "V_ta_PoliticaPrecios", "Descripcion", "codigo", "", true},
    {"V_TA_CATEGORIAARTICULO", "V_TA_CATEGORIAARTICULO", "V_TA_CATEGORIAARTICULO", "DESCRIPCION", "idcategoria", "",
     true},
    {"V_TA_ORIGEN", "V_TA_ORIGEN", "V_TA_ORIGEN", "DESCRIPCION", "IDORIGEN", "", true},
    {"V_TA_Rubros", "V_TA_Rubros", "V_TA_Rubros", "DESCRIPCION", "IDRubro", "", true},
    {"V_TA_Tecnicos", "V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", "", true},
    {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", "", true},
    {"V_TA_TipoArticulo", "V_TA_TipoArticulo", "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", "", true},
    {"V_TA_Cajas", "V_TA_Cajas", "V_TA_Cajas", "DESCRIPCION", "IDCajas", "", true},
    {"v_ta_motivovta", "v_ta_motivovta", "v_ta_motivovta", "DESCRIPCION", "IDmotivovta", "", true},
    {"P_TA_EstadoCivil", "P_TA_EstadoCivil", "P_TA_EstadoCivil", "Descripcion", "IDEstadoCivil", "", true},
    {"P_TA_Areas", "P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", "", true},
    {"P_TA_TITULOs", "P_TA_TITULOs", "P_TA_TITULOs", "Descripcion", "IDTITULO", "", true},
    {"P_MA_Empresas", "P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", "", true},
    {"P_SINDICATOS", "P_SINDICATOS", "P_SINDICATOS", "Descripcion", "IdSindicato", "", true},
    {"P_TA_Funciones", "P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", "", true},
    {"TA_Rubros", "TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", "", true},
    {"TA_CPRA_VTA", "TA_CPRA_VTA", "TA_CPRA_VTA", "DESCRIPCION", "IDCOND_CPRA_VTA", "", true},
    {"TA_TipoArticulo", "TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", "", true},
    {"P_MA_Clientes", "P_MA_Clientes", "P_MA_Clientes", "RAZON_SOCIAL", "IDCLIENTE", "", true},
    {"TA_Cpte", "TA_Cpte", "TA_Cpte", "DESCRIPCION", "CODIGO", "", true},
    {"V_MA_MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "DESCRIPCION", "CODIGO", "", true},
    {"V_TA_VENDEDORES", "V_TA_VENDEDORES", "V_TA_VENDEDORES", "NOMBRE", "idvendedor", "", true},
    {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "and SUSPENDIDO = 0", true},
    {"V_MV_COTIZAR", "V_MV_COTIZAR", "V_MV_COTIZAR", "COT_OBSERVACIONES", "IDARTICULO", "", true},
    {"MA_ARTICULOS", "MA_ARTICULOS", "MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "", true},
    {"MA_MODELOS", "MA_MODELOS", "MA_MODELOS", "NOMBRE", "NOMBRE", "", true},
    {"MA_CHOFERES", "MA_CHOFERES", "MA_CHOFERES", "APELLIDO", "CODIGO", "", true},
    {"MA_DESTINATARIOS", "MA_DESTINATARIOS", "MA_DESTINATARIOS", "NOMBRE", "CODIGO", "", true},
    {"MA_VEHICULOS", "MA_VEHICULOS", "MA_VEHICULOS", "PATENTE", "PATENTE", "", true},
    {"MV_EJERCICIOS", "MV_EJERCICIOS", "MV_EJERCICIOS", "DESCRIPCION", "PERIODO", "", true},
    {"TA_USUARIOS", "TA_USUARIOS", "TA_USUARIOS", "NOMBRE", "NOMBRE", "", true},
    {"MA_CUENTAS_CAJAYBANCO", "MA_CUENTAS_CAJAYBANCO", "MA_CUENTAS", "Descripcion", "CodigoOpcional",
     "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1", true},
    {"TA_ZONAS", "TA_ZONAS", "TA_ZONAS", "DESCRIPCION", "CODIGO", "", true},
    {"FIS_TA_ZONAS", "TA_ZONAS", "TA_ZONAS", "DESCRIPCION", "CODIGO", "", true},
    {"TA_COMPROBANTES_1", "TA_COMPROBANTES", "TA_COMPROBANTES", "DESCRIPCION", "CODIGO", "", true},
    {"MA_CUENTAS", "MA_CUENTAS", "MA_CUENTAS", "Descripcion", "Codigo", " and Dada_De_Baja = 0 ", true},
    {"MA_CUENTAS/SOLOIMPUTABLES", "MA_CUENTAS/SOLOIMPUTABLES", "MA_CUENTAS", "Descripcion", "Codigo",
     " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = 'RI' OR "
     "MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ",
     true},
    {"MA_TRANSPORTES", "MA_TRANSPORTES", "MA_TRANSPORTES", "Razon_Social", "Codigo", "", true},
    {"MA_ZONAS", "MA_ZONAS", "MA_ZONAS", "Descripcion", "Codigo", "", true},
    {"MA_CONTACTOS", "MA_CONTACTOS", "MA_CONTACTOS", "Nombre_y_Apellido", "IdContacto", "", true},
    {"[MA_CAMIONEROS]", "[MA_CAMIONEROS]", "[MA_CAMIONEROS]", "nombre", "Codigo", "", true},
    {"mv_proyectos", "mv_proyectos", "mv_proyectos", "ASUNTO", "ID", "", true},
    {"SERIE", "SERIE", "VT_MP_PAGOS", "Descripcion", "CodigoOpcional", "", true},
    {"MPAGO", "MPAGO", "VT_MP_PAGOS", "Descripcion", "CodigoOpcional", "", true},
    {"TC", "TA_COMPROBANTES", "TA_COMPROBANTES", "DESCRIPCION", "CODIGO", "", true},
    {"V_TA_MOTIVOS", "V_TA_MOTIVOS", "V_TA_MOTIVOS", "DESCRIPCION", "CODIGO", "", true},
    {"V_TA_FAMILIAS", "V_TA_FAMILIAS", "V_TA_FAMILIAS", "DESCRIPCION", "IDFAMILIA", "", true},
    {"VT_MA_ARTICULOS", "VT_MA_ARTICULOS", "VT_MA_ARTICULOS", "", "", "and SUSPENDIDO = 0", true},
    {"[MA_OTRA]", "[MA_OTRA]", "[MA_OTRA]", "", "", "", false},
    {"TABLA_DESCONOCIDA", "TABLA_DESCONOCIDA", "TABLA_DESCONOCIDA", "", "", "", false},
};

// Each catalogue entry goes through PreparaBusqueda with articles enabled. SCOPED_TRACE tags any
// failure with the argument, so one failing entry does not hide which one it was.
TEST(CatalogoBusquedaCodigo, CadaEntradaDaSusColumnasTablaYFiltro)
{
    for (const CasoCatalogo& c : kCatalogo) {
        SCOPED_TRACE(c.argumento);
        // False leaves articles enabled; the next test shows that true makes V_MA_ARTICULOS
        // unavailable.
        const auto p = PreparaBusqueda(QString::fromUtf8(c.argumento), false);
        EXPECT_EQ(p.TB, QString::fromUtf8(c.tb));
        EXPECT_EQ(p.Tabla, QString::fromUtf8(c.tabla));
        EXPECT_EQ(p.CampoDescripcion.value_or(QString()), QString::fromUtf8(c.descripcion));
        EXPECT_EQ(p.CampoCodigo.value_or(QString()), QString::fromUtf8(c.codigo));
        EXPECT_EQ(p.FiltroBusqueda, QString::fromUtf8(c.filtro));
        EXPECT_EQ(p.disponible, c.disponible);
        // No catalogue entry is a date field; the "fecha" case is checked on its own below.
        EXPECT_FALSE(p.calendario);
    }
}

TEST(CatalogoBusquedaCodigo, FechaEsUnCampoDeFechaYArticulosSePuedenDeshabilitar)
{
    // "fecha" is available and shows a calendar, and it has no code column to look up.
    const auto fecha = PreparaBusqueda(QStringLiteral("fecha"), false);
    EXPECT_TRUE(fecha.calendario);
    EXPECT_TRUE(fecha.disponible);
    EXPECT_FALSE(fecha.CampoCodigo.has_value());

    // With articles disabled, the entry still gets its code column but is marked unavailable and
    // flagged as disabled.
    const auto articulos = PreparaBusqueda(QStringLiteral("V_MA_ARTICULOS"), true);
    EXPECT_FALSE(articulos.disponible);
    EXPECT_TRUE(articulos.articulosDeshabilitados);
    EXPECT_EQ(articulos.CampoCodigo.value_or(QString()), QStringLiteral("IDARTICULO"));
    EXPECT_TRUE(articulos.FiltroBusqueda.isEmpty());  // the filter step did not run

    // The uppercase spelling is passed here, while the catalogue lists the lowercase
    // "vt_clientes".
    EXPECT_TRUE(PreparaBusqueda(QStringLiteral("VT_CLIENTES"), false).restriccionVendedor);
}

// Worked cases: "1" at width 4 is right-aligned to "   1". " 12 " with the default width is
// trimmed and right-aligned to four characters. "AB" is left unpadded even at width 4. "12345" at
// width 3 keeps its first three characters, "123".
TEST(CatalogoBusquedaCodigo, FmtLeerCodigo)
{
    EXPECT_EQ(lookup::FmtLeerCodigo(QStringLiteral("1"), 4), QStringLiteral("   1"));
    EXPECT_EQ(lookup::FmtLeerCodigo(QStringLiteral(" 12 ")), QStringLiteral("  12"));
    EXPECT_EQ(lookup::FmtLeerCodigo(QStringLiteral("AB"), 4), QStringLiteral("AB"));
    EXPECT_EQ(lookup::FmtLeerCodigo(QStringLiteral("12345"), 3), QStringLiteral("123"));
}

// Spaces inside the text become % and the whole pattern is wrapped in %, so "gom ez" matches
// "gomez" or "gom  ez". escapado is set only when the text needed escaping.
TEST(CatalogoBusquedaCodigo, PatronConComodinesYComillas)
{
    bool escapado = false;
    EXPECT_EQ(lookup::PatronBusqueda(QStringLiteral("gom ez"), escapado), QStringLiteral("%gom%ez%"));
    EXPECT_FALSE(escapado);
    EXPECT_EQ(lookup::PatronBusqueda(QStringLiteral("A_B[1]\\"), escapado), QStringLiteral("%A\\_B\\[1]\\\\%"));
    EXPECT_TRUE(escapado);
}

// ---- Golden statements run on the embedded database ------------------------------------------------

struct CasoSentencia {
    // Name handed to PreparaBusqueda.
    const char* argumento;
    // Text the user typed, which goes into the like pattern.
    const char* tecleado;
    // Price list id; "" means no list, and a value such as "1" turns the article search into a
    // join on the price list.
    const char* idLista;
    // Golden statement that SentenciaBusqueda must return for this case.
    const char* sentencia;
    // Statements run before the search to fill the tables it reads.
    std::vector<const char*> preparacion;
    std::vector<const char*> lineas;  // "description|code" of the rows the search lists, in order
};

// Fills a plain code table with three rows whose codes are right-aligned to four characters.
// Typing "ra" lists 'PRADERA ALTA' (description match) and 'ZETA' (code '  RA', matched regardless
// of case), but not 'OTRO'. Ordered by description, that gives "PRADERA ALTA|1;ZETA|RA".
QString simples(const char* tabla, const char* codigo, const char* descripcion)
{
    return QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('   1', 'PRADERA ALTA'), ('   2', 'OTRO'), ('  RA', 'ZETA')")
        .arg(QLatin1String(tabla), QLatin1String(codigo), QLatin1String(descripcion));
}

// Fixture that adds corre on top of the shared database fixture, so a built statement can be run
// and its rows compared as text.
class SentenciaBusquedaCodigo : public consultatest::ConBase {
protected:
    // Runs the statement and turns each row into "first column|second column". Both values are
    // trimmed, so a padded code '   1' shows as "1". A one-column result gives "value|".
    QStringList corre(const QString& sentencia)
    {
        QStringList lineas;
        ado::Recordset rs = consulta(sentencia);
        const int columnas = rs.FieldCount();
        // A statement that yields no open recordset gives an empty list instead of reading from a
        // closed one.
        while (rs.isOpen() && !rs.Eof()) {
            lineas << rs.Fields(0).Value().text().trimmed() + u'|' +
                          (columnas > 1 ? rs.Fields(1).Value().text().trimmed() : QString());
            rs.MoveNext();
        }
        return lineas;
    }
};

// Same statement shape for every simple table: both columns searched with '%ra%', the (empty)
// filter slot left as spaces, and the rows sorted by description.
TEST_F(SentenciaBusquedaCodigo, CadaEntradaBuscaYListaSusFilas)
{
    // Plain code tables: one per entry whose columns a rule or a fixed name give.
    struct Simple {
        const char* argumento;
        const char* tabla;
        const char* codigo;
        const char* descripcion;
    };
    // Each entry is the name given to PreparaBusqueda plus the table and columns it is expected to
    // resolve to. "FIS_TA_ZONAS" searches TA_ZONAS.
    const std::vector<Simple> tablas{
        {"V_TA_PERCEPCION", "V_TA_PERCEPCION", "IDPERCEPCION", "DESCRIPCION"},
        {"V_TA_RETENCIONES", "V_TA_RETENCIONES", "IDRETENCION", "DESCRIPCION"},
        {"V_ta_PoliticaPrecios", "V_ta_PoliticaPrecios", "codigo", "Descripcion"},
        {"V_TA_CATEGORIAARTICULO", "V_TA_CATEGORIAARTICULO", "idcategoria", "DESCRIPCION"},
        {"V_TA_ORIGEN", "V_TA_ORIGEN", "IDORIGEN", "DESCRIPCION"},
        {"P_TA_EstadoCivil", "P_TA_EstadoCivil", "IDEstadoCivil", "Descripcion"},
        {"P_SINDICATOS", "P_SINDICATOS", "IdSindicato", "Descripcion"},
        {"P_TA_Funciones", "P_TA_Funciones", "IDFunciones", "DESCRIPCION"},
        {"TA_Rubros", "TA_Rubros", "IDRubro", "DESCRIPCION"},
        {"TA_Cpte", "TA_Cpte", "CODIGO", "DESCRIPCION"},
        {"V_TA_MOTIVOS", "V_TA_MOTIVOS", "CODIGO", "DESCRIPCION"},
        {"FIS_TA_ZONAS", "TA_ZONAS", "CODIGO", "DESCRIPCION"},
        {"V_TA_VENDEDORES", "V_TA_VENDEDORES", "idvendedor", "NOMBRE"},
        {"V_TA_UNIDADNEGOCIO", "V_TA_UNIDADNEGOCIO", "CODIGO", "DESCRIPCION"},
        {"P_MA_Clientes", "P_MA_Clientes", "IDCLIENTE", "RAZON_SOCIAL"},
        {"MA_ARTICULOS", "MA_ARTICULOS", "IDARTICULO", "DESCRIPCION"},
        {"MA_CHOFERES", "MA_CHOFERES", "CODIGO", "APELLIDO"},
        {"V_MA_MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "CODIGO", "DESCRIPCION"},
        {"V_TA_Tecnicos", "V_TA_Tecnicos", "IDTecnico", "NOMBRE"},
        {"V_TA_Cajas", "V_TA_Cajas", "IDCajas", "DESCRIPCION"},
        {"V_TA_MotivoVta", "V_TA_MotivoVta", "IDMotivoVta", "DESCRIPCION"},
        {"V_TA_CPRA_VTA", "V_TA_CPRA_VTA", "IDCOND_CPRA_VTA", "DESCRIPCION"},
    };
    // Each table appears once, so the rows inserted for one entry never show up in another's
    // result.
    for (const Simple& t : tablas) {
        SCOPED_TRACE(t.argumento);
        ejecuta(simples(t.tabla, t.codigo, t.descripcion));
        const auto p = PreparaBusqueda(QString::fromUtf8(t.argumento), false);
        // Both columns are dereferenced directly; every entry here has them set in the catalogue.
        const QString sentencia =
            lookup::SentenciaBusqueda(db::gDB(), {p.Tabla, *p.CampoDescripcion, *p.CampoCodigo, p.FiltroBusqueda,
                                                  QString(), QStringLiteral("ra")});
        // The three spaces before "order by" are where the filter goes; all of these entries have
        // an empty filter.
        EXPECT_EQ(sentencia, QStringLiteral("select top 100 %2,%3 from %1 where (%2 like '%ra%' or %3 like '%ra%' )   "
                                            "order by %2")
                                 .arg(QLatin1String(t.tabla), QLatin1String(t.descripcion), QLatin1String(t.codigo)));
        EXPECT_EQ(corre(sentencia).join(u';').toStdString(), "PRADERA ALTA|1;ZETA|RA");
    }
}

TEST_F(SentenciaBusquedaCodigo, EntradasConSentenciaPropia)
{
    // Each case covers a separate rule. In "vt_clientes", the row with Dada_De_Baja = 1 is left
    // out. The priced "V_MA_ARTICULOS" case joins on list '   1', so TORRE (listed under '   2')
    // is dropped. MA_MODELOS returns one column grouped, so RANGER appears once. MA_TRANSPORTES
    // doubles the quote. V_TA_ORIGEN keeps % as a wildcard but escapes _, so 'DTO 50% ax' is not
    // matched.
    const std::vector<CasoSentencia> casos{
        {"vt_clientes",
         "gom ez",
         "",
         "select top 100 Razon_Social,Codigo from vt_clientes where (Razon_Social like '%gom%ez%' or Codigo like "
         "'%gom%ez%' )  and Dada_De_Baja = 0 order by Razon_Social",
         {"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TituloClientes', '1')",
          "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1001', 'x'), ('1002', 'y'), ('1003', 'z')",
          "INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL, Dada_De_Baja) VALUES ('1001', 'GOMEZ SA', 0), "
          "('1002', 'GOMEZ BAJA', 1), ('1003', 'PEREZ', 0)"},
         {"GOMEZ SA|1001"}},
        {"V_MA_ARTICULOS",
         "tor",
         "",
         "select top 100 DESCRIPCION,IDARTICULO from V_MA_ARTICULOS where (DESCRIPCION like '%tor%' or IDARTICULO like "
         "'%tor%' )  and SUSPENDIDO = 0 order by DESCRIPCION",
         {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES ('ART-0000000000000000012', "
          "'TORNILLO', 0), ('A2', 'TORNO', 1), ('A3', 'TUERCA', 0)"},
         {"TORNILLO|ART-0000000000000000012"}},
        {"V_MA_ARTICULOS",
         "tor",
         "1",
         "select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner join v_ma_precios on "
         "v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista = '   1'   where (v_ma_articulos.idarticulo "
         "like '%tor%' or Descripcion like '%tor%')  and SUSPENDIDO = 0 order by DESCRIPCION ",
         {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('A1', 'TORNILLO'), ('A4', 'TORRE')",
          "INSERT INTO V_MA_PRECIOS (IDLISTA, IDARTICULO, PRECIO) VALUES ('   1', 'A1', 10), ('   2', 'A4', 12)"},
         {"TORNILLO|A1"}},
        {"MA_MODELOS",
         "ra",
         "",
         "select top 100 NOMBRE from MA_MODELOS where NOMBRE like '%ra%'  GROUP BY NOMBRE ",
         {"INSERT INTO MA_MODELOS (NOMBRE, MARCA) VALUES ('RANGER', 'F'), ('RANGER', 'G'), ('CORSA', 'C')"},
         {"RANGER|"}},
        {"MA_VEHICULOS",
         "AB",
         "",
         "select top 100 PATENTE,PATENTE from MA_VEHICULOS where (PATENTE like '%AB%' or PATENTE like '%AB%' )   "
         "order by PATENTE",
         {"INSERT INTO MA_VEHICULOS (PATENTE, MARCA) VALUES ('AB123CD', 'F'), ('XY999ZZ', 'G')"},
         {"AB123CD|AB123CD"}},
        {"MV_EJERCICIOS",
         "2024",
         "",
         "select top 100 DESCRIPCION,PERIODO from MV_EJERCICIOS where (DESCRIPCION like '%2024%' or PERIODO like "
         "'%2024%' )   order by DESCRIPCION",
         {"INSERT INTO MV_EJERCICIOS ([FECHA DESDE], [FECHA HASTA], Periodo, DESCRIPCION) VALUES ('2024-01-01', "
          "'2024-12-31', 2024, 'Ejercicio 2024'), ('2023-01-01', '2023-12-31', 2023, 'Ejercicio 2023')"},
         {"Ejercicio 2024|2024"}},
        {"MA_CUENTAS",
         "caja",
         "",
         "select top 100 Descripcion,Codigo from MA_CUENTAS where (Descripcion like '%caja%' or Codigo like '%caja%' ) "
         " "
         " and Dada_De_Baja = 0  order by Descripcion",
         {"INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Dada_De_Baja) VALUES ('1101', 'CAJA', 0), ('1102', 'CAJA "
          "VIEJA', 1)"},
         {"CAJA|1101"}},
        {"MA_CONTACTOS",
         "ana",
         "",
         "select top 100 Nombre_y_Apellido,IdContacto from MA_CONTACTOS where (Nombre_y_Apellido like '%ana%' or "
         "IdContacto like '%ana%' )   order by Nombre_y_Apellido",
         {"INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido) VALUES ('7', 'ANA PAZ'), ('8', 'LUIS')"},
         {"ANA PAZ|7"}},
        {"[MA_CAMIONEROS]",
         "pe",
         "",
         "select top 100 nombre,Codigo from [MA_CAMIONEROS] where (nombre like '%pe%' or Codigo like '%pe%' )   order "
         "by nombre",
         {"INSERT INTO MA_CAMIONEROS (Codigo, nombre) VALUES ('C1', 'PEDRO'), ('C2', 'JUAN')"},
         {"PEDRO|C1"}},
        {"MV_PROYECTOS",
         "techo",
         "",
         "select top 100 ASUNTO,ID from MV_PROYECTOS where (ASUNTO like '%techo%' or ID like '%techo%' )   order by "
         "ASUNTO",
         {"INSERT INTO MV_PROYECTOS (ASUNTO) VALUES ('Reparar techo'), ('Pintura')"},
         {"Reparar techo|1"}},
        {"SERIE",
         "efe",
         "",
         "select top 100 Descripcion,CodigoOpcional from VT_MP_PAGOS where (Descripcion like '%efe%' or CodigoOpcional "
         "like '%efe%' )   order by Descripcion",
         {"INSERT INTO VT_MP_PAGOS (CodigoOpcional, Descripcion) VALUES ('EF', 'EFECTIVO'), ('CH', 'CHEQUE')"},
         {"EFECTIVO|EF"}},
        {"TC",
         "fac",
         "",
         "select top 100 DESCRIPCION,CODIGO from TA_COMPROBANTES where (DESCRIPCION like '%fac%' or CODIGO like "
         "'%fac%' )   order by DESCRIPCION",
         {"INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, DESCRIPCION) VALUES ('  FA', 'kv512rz', 'FACTURA'), "
          "('  RE', 'kv512rz', 'RECIBO')"},
         {"FACTURA|FA"}},
        {"MA_TRANSPORTES",
         "O'BR",
         "",
         "select top 100 Razon_Social,Codigo from MA_TRANSPORTES where (Razon_Social like '%O''BR%' or Codigo like "
         "'%O''BR%' )   order by Razon_Social",
         {"INSERT INTO MA_TRANSPORTES (Codigo, Razon_Social) VALUES ('T1', 'O''BRIEN SRL'), ('T2', 'OBRAS SA')"},
         {"O'BRIEN SRL|T1"}},
        {"V_TA_ORIGEN",
         "50%_x",
         "",
         "select top 100 DESCRIPCION,IDORIGEN from V_TA_ORIGEN where (DESCRIPCION like '%50%\\_x%' ESCAPE '\\' or "
         "IDORIGEN like '%50%\\_x%' ESCAPE '\\' )   order by DESCRIPCION",
         {"INSERT INTO V_TA_ORIGEN (IDORIGEN, DESCRIPCION) VALUES ('   1', 'DTO 50% _x'), ('   2', 'DTO 50% ax')"},
         {"DTO 50% _x|1"}},
    };
    // Each case fills its tables, builds the statement from the prepared entry plus the case's
    // list id and typed text, and then checks both the statement text and the rows it returns.
    for (const CasoSentencia& c : casos) {
        SCOPED_TRACE(c.argumento);
        for (const char* sql : c.preparacion) ejecuta(QString::fromUtf8(sql));
        const auto p = PreparaBusqueda(QString::fromUtf8(c.argumento), false);
        // value_or turns an entry without columns into empty strings instead of dereferencing an
        // empty optional.
        const QString sentencia = lookup::SentenciaBusqueda(
            db::gDB(), {p.Tabla, p.CampoDescripcion.value_or(QString()), p.CampoCodigo.value_or(QString()),
                        p.FiltroBusqueda, QString::fromUtf8(c.idLista), QString::fromUtf8(c.tecleado)});
        EXPECT_EQ(sentencia.toStdString(), std::string(c.sentencia));
        QStringList esperadas;
        for (const char* l : c.lineas) esperadas << QString::fromUtf8(l);
        EXPECT_EQ(corre(sentencia).join(u';').toStdString(), esperadas.join(u';').toStdString());
        // V_MA_ARTICULOS is filled by two cases with different rows, so it is emptied after each
        // case to keep each one's articles out of the next one.
        ejecuta(QStringLiteral("DELETE FROM V_MA_ARTICULOS"));
    }
}

// The seller id becomes a quoted literal. In "5' or '1'='1", every quote is doubled, so the whole
// text stays one literal compared against IDVENDEDOR.
TEST(CatalogoBusquedaCodigo, RestriccionDeVendedorVaComoLiteral)
{
    db::DB_Dll literales;
    EXPECT_EQ(lookup::FiltroVendedor(literales, QStringLiteral("5")), QStringLiteral(" and IDVENDEDOR = '5'"));
    EXPECT_EQ(lookup::FiltroVendedor(literales, QStringLiteral("5' or '1'='1")),
              QStringLiteral(" and IDVENDEDOR = '5'' or ''1''=''1'"));
}

}  // namespace
