// The statement of a lookup from a table name or a statement: each route as a table of golden
// statements, and every statement run on the embedded database.
#include "ConsultaFixture.h"
#include "lookup/ArchivosConsulta.h"
#include "lookup/SentenciaConsulta.h"

#include <map>

using lookup::MascaraConsulta;
using lookup::PedidoConsulta;

namespace {

// Builds a mask with a fixed title "T"; only the table, fields and condition matter to the
// statement.
MascaraConsulta Registro(const char* tabla, const char* campos, const char* condicion = "")
{
    return MascaraConsulta{QStringLiteral("T"), QString::fromLatin1(tabla), QString::fromLatin1(campos),
                           QString::fromLatin1(condicion)};
}

// The records as they come back from the file: padded to their widths.
lookup::Mascaras Archivo(std::vector<MascaraConsulta> registros)
{
    // Round-tripping through Registro and DesdeRegistro pads every field to its width, as records
    // read from the file are.
    std::vector<MascaraConsulta> leidos;
    for (const auto& r : registros) leidos.push_back(MascaraConsulta::DesdeRegistro(r.Registro()));
    return leidos;
}

QStringList ColumnasFijas(const QString&)
{
    return {QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("PRECIO"),
            QStringLiteral("FECHAHORA_GRABACION")};
}

struct Caso {
    const char* nombre;
    PedidoConsulta pedido;
    std::vector<MascaraConsulta> registros;
    // When this is false the statement is built with an empty mask list, as if no query file
    // existed.
    bool conArchivo;
    const char* sentencia;
    const char* campoBusqueda;
    const char* where;
};

class SentenciaGolden : public ::testing::TestWithParam<Caso> {};

TEST_P(SentenciaGolden, ArmaLaSentenciaYDevuelveColumnaYFiltro)
{
    const Caso& c = GetParam();
    // Masks are padded only when the case has a file, so key matching must trim the padded table
    // names.
    const lookup::Mascaras mascaras = c.conArchivo ? Archivo(c.registros) : lookup::Mascaras{};
    // Every case expects the statement not to be stopped; stopping is covered by a separate test.
    const auto r = lookup::ArmaSentenciaConsulta(c.pedido, mascaras, ColumnasFijas);
    EXPECT_FALSE(r.Detenida);
    EXPECT_EQ(r.Sentencia.toStdString(), std::string(c.sentencia));
    EXPECT_EQ(r.CampoBusqueda.toStdString(), std::string(c.campoBusqueda));
    EXPECT_EQ(r.Where.toStdString(), std::string(c.where));
}

// The order matches PedidoConsulta's fields: statement or table, column, caller's condition,
// optional statement, mask use, and TOP, which defaults to 1000.
PedidoConsulta Pedido(const char* sql, bool mascaras, const char* campo = "", const char* where = "",
                      const char* opcional = "", long top = 1000)
{
    return PedidoConsulta{QString::fromLatin1(sql),
                          QString::fromLatin1(campo),
                          QString::fromLatin1(where),
                          QString::fromLatin1(opcional),
                          mascaras,
                          top};
}

// From these cases: VT_CLIENTES gets its own filter Dada_De_Baja = 0 and V_MA_ARTICULOS is read
// from VT_MA_ARTICULOS with SUSPENDIDO = 0. A record's condition replaces both the built-in filter
// and the caller's. The returned filter wraps the caller's condition as " (x) ", except "1" and
// "(1=1)", which come back unchanged. A table without a matching record falls to the column
// lister. A name containing SELECT inside a word stays a table name.
const Caso kCasos[] = {
    {"A_clientes_filtro_de_tabla",
     Pedido("VT_CLIENTES", true),
     {Registro("VT_CLIENTES", "|CODIGO|RAZON_SOCIAL|")},
     true,
     "SELECT TOP 1000 CODIGO,RAZON_SOCIAL FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY CODIGO",
     "CODIGO",
     ""},
    {"A_filtro_del_registro_gana",
     Pedido("vt_clientes ", true, "", "CODIGO > '1'"),
     {Registro("VT_CLIENTES", "|CODIGO|RAZON_SOCIAL|", "RAZON_SOCIAL <> ''")},
     true,
     "SELECT TOP 1000 CODIGO,RAZON_SOCIAL FROM VT_CLIENTES  with(nolock)  WHERE RAZON_SOCIAL <> '' ORDER BY CODIGO",
     "CODIGO",
     " (CODIGO > '1') "},
    {"A_where_del_llamador_sin_filtro",
     Pedido("VT_CLIENTES", true, "", "CODIGO > '1'"),
     {Registro("VT_CLIENTES", "|CODIGO|RAZON_SOCIAL|")},
     true,
     "SELECT TOP 1000 CODIGO,RAZON_SOCIAL FROM VT_CLIENTES  with(nolock)  WHERE  (CODIGO > '1')  ORDER BY CODIGO",
     "CODIGO",
     " (CODIGO > '1') "},
    {"A_articulos_van_a_la_vista",
     Pedido("V_MA_ARTICULOS", true, "", "", "", 50),
     {Registro("V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|")},
     true,
     "SELECT TOP 50 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  WHERE SUSPENDIDO = 0 ORDER BY "
     "DESCRIPCION",
     "DESCRIPCION",
     ""},
    {"A_campos_en_blanco_con_columna",
     Pedido("V_TA_FAMILIAS", true, "IdFamilia"),
     {Registro("V_TA_FAMILIAS", "")},
     true,
     "SELECT TOP 1000 * FROM V_TA_FAMILIAS  with(nolock)  ORDER BY IdFamilia",
     "IdFamilia",
     ""},
    {"A_sin_archivo_queda_el_nombre", Pedido("VT_CLIENTES", true), {}, false, "VT_CLIENTES", "", ""},
    {"A_sin_registro_pasa_a_columnas",
     Pedido("V_MA_MANTENIMIENTOS", true),
     {Registro("VT_CLIENTES", "|CODIGO|X|")},
     true,
     "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM V_MA_MANTENIMIENTOS  ORDER BY DESCRIPCION",
     "DESCRIPCION",
     ""},
    {"B_columnas_al_reves",
     Pedido("V_MA_MANTENIMIENTOS", false),
     {},
     false,
     "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM V_MA_MANTENIMIENTOS  ORDER BY DESCRIPCION",
     "DESCRIPCION",
     ""},
    {"B_where_envuelto",
     Pedido("V_MA_MANTENIMIENTOS", false, "", "CODIGO <> 'x'"),
     {},
     false,
     "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM V_MA_MANTENIMIENTOS WHERE   (CODIGO <> 'x')  ORDER BY DESCRIPCION",
     "DESCRIPCION",
     " (CODIGO <> 'x') "},
    {"B_where_de_un_caracter",
     Pedido("V_MA_MANTENIMIENTOS", false, "", "1"),
     {},
     false,
     "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM V_MA_MANTENIMIENTOS WHERE  1 ORDER BY DESCRIPCION",
     "DESCRIPCION",
     "1"},
    {"B_where_con_parentesis",
     Pedido("V_MA_MANTENIMIENTOS", false, "", "(1=1)"),
     {},
     false,
     "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM V_MA_MANTENIMIENTOS WHERE  (1=1) ORDER BY DESCRIPCION",
     "DESCRIPCION",
     "(1=1)"},
    {"B_deposito_fijo",
     Pedido("V_TA_DEPOSITO", false, "Otra"),
     {},
     false,
     "SELECT TOP 1000 Descripcion,Unidad,IdDeposito FROM V_TA_DEPOSITO  ORDER BY IdDeposito",
     "IdDeposito",
     ""},
    {"B_sentencia_opcional",
     Pedido("V_TA_DEPOSITO", false, "X", "1=1", "SELECT IdDeposito FROM V_TA_DEPOSITO"),
     {},
     false,
     "SELECT IdDeposito FROM V_TA_DEPOSITO",
     "X",
     " (1=1) "},
    {"C_renombra_articulos",
     Pedido("select IDARTICULO, DESCRIPCION from V_MA_ARTICULOS", true, "DESCRIPCION"),
     {},
     false,
     "select IDARTICULO, DESCRIPCION from VT_MA_ARTICULOS",
     "DESCRIPCION",
     ""},
    {"C_where_antes_del_order",
     Pedido("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", false, "", "Titulo = 0"),
     {},
     false,
     "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS  WHERE (Titulo = 0) ORDER BY CODIGO",
     "",
     " WHERE  (Titulo = 0) "},
    {"C_where_se_une_con_and",
     Pedido("SELECT CODIGO FROM MA_CUENTAS WHERE Titulo = 0 GROUP BY CODIGO", false, "", "CODIGO LIKE '1%'"),
     {},
     false,
     "SELECT CODIGO FROM MA_CUENTAS WHERE (Titulo = 0) AND (CODIGO LIKE '1%') GROUP BY CODIGO",
     "",
     " WHERE  (CODIGO LIKE '1%') "},
    {"C_nombre_con_select_es_sentencia", Pedido("MIS_SELECTOS", true), {}, false, "MIS_SELECTOS", "", ""},
};

// Statements whose sub-selects, literals or comments hold the words a plain text search would take
// for the statement's own: the caller's condition lands at the top level all the same.
const Caso kCasosNivelSuperior[] = {
    {"C_subselect_con_where_en_la_lista",
     Pedido("SELECT CODIGO, (SELECT COUNT(*) FROM MA_CUENTAS B WHERE B.Titulo = A.Titulo) AS N FROM MA_CUENTAS A "
            "ORDER BY CODIGO",
            false, "", "A.Titulo = 0"),
     {},
     false,
     "SELECT CODIGO, (SELECT COUNT(*) FROM MA_CUENTAS B WHERE B.Titulo = A.Titulo) AS N FROM MA_CUENTAS A  WHERE "
     "(A.Titulo = 0) ORDER BY CODIGO",
     "",
     " WHERE  (A.Titulo = 0) "},
    {"C_subselect_con_group_by",
     Pedido("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO IN (SELECT CODIGO FROM MA_CUENTAS GROUP BY CODIGO)", false, "",
            "Titulo = 0"),
     {},
     false,
     "SELECT CODIGO FROM MA_CUENTAS WHERE (CODIGO IN (SELECT CODIGO FROM MA_CUENTAS GROUP BY CODIGO)) AND (Titulo = "
     "0) ",
     "",
     " WHERE  (Titulo = 0) "},
    {"C_subselect_en_el_from_con_order_by",
     Pedido("SELECT X.CODIGO FROM (SELECT TOP 5 CODIGO, Titulo FROM MA_CUENTAS ORDER BY CODIGO) X", false, "",
            "X.Titulo = 0"),
     {},
     false,
     "SELECT X.CODIGO FROM (SELECT TOP 5 CODIGO, Titulo FROM MA_CUENTAS ORDER BY CODIGO) X WHERE (X.Titulo = 0) ",
     "",
     " WHERE  (X.Titulo = 0) "},
    {"C_literales_y_comentarios",
     Pedido("SELECT CODIGO FROM MA_CUENTAS -- where\n WHERE DESCRIPCION <> 'x) order by (y' /* group by */ ORDER BY "
            "CODIGO",
            false, "", "Titulo = 0"),
     {},
     false,
     "SELECT CODIGO FROM MA_CUENTAS -- where\n WHERE (DESCRIPCION <> 'x) order by (y' /* group by */) AND (Titulo = "
     "0) ORDER BY CODIGO",
     "",
     " WHERE  (Titulo = 0) "},
    {"C_where_propio_con_or",
     Pedido("SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO = 'B' OR CODIGO = 'C' ORDER BY CODIGO", false, "",
            "Titulo = 0"),
     {},
     false,
     "SELECT CODIGO FROM MA_CUENTAS WHERE (CODIGO = 'B' OR CODIGO = 'C') AND (Titulo = 0) ORDER BY CODIGO",
     "",
     " WHERE  (Titulo = 0) "},
};

// Each case's nombre becomes the test name, so names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rutas, SentenciaGolden, ::testing::ValuesIn(kCasos),
                         [](const auto& caso) { return std::string(caso.param.nombre); });
// In these statements the statement's own WHERE is wrapped in parentheses and joined to the
// caller's with AND. The new condition goes before a top-level ORDER BY or, when there is none, at
// the end followed by a blank.
INSTANTIATE_TEST_SUITE_P(NivelSuperior, SentenciaGolden, ::testing::ValuesIn(kCasosNivelSuperior),
                         [](const auto& caso) { return std::string(caso.param.nombre); });

TEST(SentenciaConsulta, RegistroDeUnaColumnaSinCampoDetieneLaConsulta)
{
    // A record that lists one column, when the request names no search column, stops the query.
    const auto r = lookup::ArmaSentenciaConsulta(Pedido("MA_CUENTAS", true),
                                                 Archivo({Registro("MA_CUENTAS", "|CODIGO|")}), ColumnasFijas);
    EXPECT_TRUE(r.Detenida);
    // A record with blank fields also stops the query when no column is named.
    const auto enBlanco =
        lookup::ArmaSentenciaConsulta(Pedido("MA_CUENTAS", true), Archivo({Registro("MA_CUENTAS", "")}), ColumnasFijas);
    EXPECT_TRUE(enBlanco.Detenida);
}

TEST(SentenciaConsulta, LaClaveIgnoraMayusculasYLosCaracteresCeroY255)
{
    // The NUL and 0xFF around the lowercase name must be dropped and case ignored, so this record
    // matches " MA_CUENTAS" before the later exact record.
    MascaraConsulta sucio = Registro("", "|CODIGO|DESCRIPCION|");
    sucio.Tabla = QChar(0) + QStringLiteral("ma_cuentas") + QChar(0xFF);
    const auto r = lookup::ArmaSentenciaConsulta(
        Pedido(" MA_CUENTAS", true), Archivo({Registro("OTRA", "|A|B|"), sucio, Registro("MA_CUENTAS", "|X|Y|")}),
        ColumnasFijas);
    // The table name in the statement comes from the matched record, so it stays lowercase. No
    // filter exists for this table, so no WHERE is added.
    EXPECT_EQ(r.Sentencia,
              QStringLiteral("SELECT TOP 1000 CODIGO,DESCRIPCION FROM ma_cuentas  with(nolock)  ORDER BY CODIGO"));
}

TEST(SentenciaConsulta, MutualesListanElIdComoColumnaDeBusqueda)
{
    const auto r = lookup::ArmaSentenciaConsulta(Pedido("v_mv_mutuales", false), {}, [](const QString&) {
        return QStringList{QStringLiteral("CODIGO"), QStringLiteral("ID"), QStringLiteral("MONTO")};
    });
    // For v_mv_mutuales the ID column is kept and becomes the sort column; the other columns still
    // come reversed.
    EXPECT_EQ(r.Sentencia.toStdString(), "SELECT TOP 1000 MONTO,ID,CODIGO FROM v_mv_mutuales  ORDER BY ID");
}

TEST(SentenciaConsulta, TopDeLaConfiguracion)
{
    const struct {
        const char* valor;
        long top;
    } casos[] = {{"", 1000}, {" ", 1000}, {"0", 1000}, {"abc", 1000}, {"250", 250}, {"12,6", 13}, {"-5", -5}};
    for (const auto& c : casos) EXPECT_EQ(lookup::TopConsultas(QString::fromLatin1(c.valor)), c.top) << c.valor;
}

// Every golden statement runs on the embedded database, opened as the list window opens it: a statement
// the database refuses leaves its errors on the connection and a message, and no rows to read.
class SentenciaEnBase : public consultatest::ConBase {};

TEST_F(SentenciaEnBase, CadaSentenciaGoldenCorre)
{
    // A family row and a deposit row give those statements data to return.
    ejecuta(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('01', 'UNO')"));
    ejecuta(QStringLiteral("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('1', 'CENTRAL')"));
    std::vector<Caso> todos(std::begin(kCasos), std::end(kCasos));
    todos.insert(todos.end(), std::begin(kCasosNivelSuperior), std::end(kCasosNivelSuperior));
    for (const Caso& c : todos) {
        const QString sentencia = QString::fromLatin1(c.sentencia);
        // Results that are only a table name are skipped.
        if (!sentencia.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            continue;  // a bare name is not a statement
        QString s = sentencia;
        // PRECIO exists only in ColumnasFijas and not in the table, so it is removed before the
        // statement runs.
        s.replace(QStringLiteral("PRECIO,"), QString());  // the probe's made-up column
        SCOPED_TRACE(c.nombre);
        SCOPED_TRACE(s.toStdString());
        // The dialog count is taken before the run; a larger count afterwards means the statement
        // raised a message.
        const std::size_t avisos = dialogos->shown().size();
        ado::Recordset rs;
        // The error list is cleared so only errors from this statement are reported.
        db::gDB().gCnn.Errors().Clear();
        try {
            db::gDB().AbrirRecordset(s, rs, nullptr, 0, 1, -1, true);
            // Reading every row makes errors that show up only while fetching appear too.
            for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {}
        } catch (const rt::RuntimeError& e) {
            ADD_FAILURE() << e.Description.toStdString();
        } catch (const ui::UnexpectedDialog& aviso) {
            ADD_FAILURE() << "reported: " << aviso.box.prompt.toStdString();
        }
        for (const ado::Error& e : db::gDB().gCnn.Errors()) ADD_FAILURE() << e.Description.toStdString();
        EXPECT_EQ(dialogos->shown().size(), avisos);
        EXPECT_TRUE(rs.isOpen());
    }
}

// Run on accounts of both kinds, each statement keeps only the caller's kind.
TEST_F(SentenciaEnBase, LaCondicionDelLlamadorFiltraLaSentenciaEntera)
{
    // Accounts A and C have Titulo 0, B and D have 1. A's description is the exact literal from
    // the comment-and-literal case.
    for (const char* alta : {"('A', 'x) order by (y', 0)", "('B', 'dos', 1)", "('C', 'tres', 0)", "('D', 'cuatro', 1)"})
        ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ") + QLatin1String(alta));
    // The counts follow from the four rows: the sub-select cases keep A and C, the literal case
    // drops A by its description, and the OR case keeps only C.
    const std::map<std::string, long> esperadas = {
        {"C_subselect_con_where_en_la_lista", 2},
        {"C_subselect_con_group_by", 2},
        {"C_subselect_en_el_from_con_order_by", 2},
        {"C_literales_y_comentarios", 1},
        {"C_where_propio_con_or", 1},
    };
    for (const Caso& c : kCasosNivelSuperior) {
        SCOPED_TRACE(c.nombre);
        // The statement is built with no masks, as the golden cases are.
        const auto r = lookup::ArmaSentenciaConsulta(c.pedido, {}, ColumnasFijas);
        long filas = 0;
        try {
            // A refused statement throws before any rows are counted.
            for (ado::Recordset rs = db::gDB().gCnn.Execute(r.Sentencia); !rs.Eof(); rs.MoveNext()) ++filas;
        } catch (const rt::RuntimeError& e) {
            ADD_FAILURE() << r.Sentencia.toStdString() << " -> " << e.Description.toStdString();
        }
        EXPECT_EQ(filas, esperadas.at(c.nombre));
    }
}

TEST_F(SentenciaEnBase, LasComparacionesDeTextoIgnoranBlancosFinales)
{
    // Trailing blanks are ignored in comparisons, so '01  ' equals '01'. 'o1 ' starts with a
    // letter and matches nothing, and after trimming, '01' still equals '01 '.
    ejecuta(QStringLiteral("INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES ('01  ', 'UNO')"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM V_TA_FAMILIAS WHERE IdFamilia = '01'")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM V_TA_FAMILIAS WHERE IdFamilia = 'o1 '")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM V_TA_FAMILIAS WHERE ltrim(rtrim(IdFamilia)) = '01 '")), 1);
}

}  // namespace
