// The grid's statement texts against the forms they must have, and each run on the embedded database.
#include "GrillaFixture.h"
#include "grid/SentenciasGrilla.h"

namespace gridtest {
namespace {

namespace sen = grid::sentencias;

// The history statement as the control holds it after a load (two trailing blanks).
QString HistorialCargado() { return Historial(A) + QStringLiteral("  "); }

// Each case pairs a select statement with the expression and alias pairs DesarmaCampos must
// return, in select-list order. Only the last token before AS is kept: the history statement's
// CONVERT(NVARCHAR,FECHAHORA) AS FECHAHORA gives [FECHAHORA], and a.[Nombre Cliente] loses its
// qualifier. Bare names come back bracketed, so X becomes [X].
TEST(SentenciasGrilla, AliasesKeepOnlyTheLastTokenAndEveryPassEnds)
{
    // A statement and the pairs expected from it, with the expression first and the alias second.
    struct Caso {
        QString sql;
        std::vector<std::pair<QString, QString>> pares;
    };
    const std::vector<Caso> casos = {
        {HistorialCargado(), {{"[FECHAHORA]", "[FECHAHORA]"}}},
        {"SELECT a.[Nombre Cliente] as [Cliente] FROM T a ", {{"[Nombre Cliente]", "[Cliente]"}}},
        {"SELECT X  as  Y, Z AS W FROM T ", {{"[X]", "[Y]"}, {"[Z]", "[W]"}}},  // extra blanks: the pass still advances
        {"SELECT A FROM T ", {}},
        {"SELECT A AS B", {{"[A]", "[B]"}}},  // an alias at the very end
    };
    // Every result ends with one extra entry, so the expected size is the pair count plus one. For
    // example, "X  as  Y, Z AS W" gives three entries, and a statement with no AS gives one.
    for (const Caso& c : casos) {
        const grid::Equivalencias eq = sen::DesarmaCampos(c.sql);
        // ASSERT rather than EXPECT, because the indexed loop below would read past the end of eq
        // if the count were short.
        ASSERT_EQ(eq.size(), c.pares.size() + 1) << c.sql.toStdString();
        for (std::size_t i = 0; i < c.pares.size(); ++i) {
            EXPECT_EQ(eq[i].Expresion, c.pares[i].first) << c.sql.toStdString();
            EXPECT_EQ(eq[i].Alias, c.pares[i].second) << c.sql.toStdString();
        }
        // The closing entry has both an empty expression and an empty alias, and it marks the end
        // of the list.
        EXPECT_TRUE(eq.back().Expresion.isEmpty() && eq.back().Alias.isEmpty());
    }
    // EquiCampo's third argument picks the direction. With false, an alias maps to its expression;
    // with true, an expression maps to its alias. Both lookups ignore letter case: [Y] finds alias
    // [y], and [X] finds expression [x].
    const grid::Equivalencias eq = sen::DesarmaCampos(QStringLiteral("SELECT x as [y] FROM T "));
    EXPECT_EQ(sen::EquiCampo(eq, QStringLiteral("[Y]"), false), QStringLiteral("[x]"));
    EXPECT_EQ(sen::EquiCampo(eq, QStringLiteral("[X]"), true), QStringLiteral("[y]"));
    // A name with no entry, and an empty name, come back unchanged.
    EXPECT_EQ(sen::EquiCampo(eq, QStringLiteral("[z]"), false), QStringLiteral("[z]"));
    EXPECT_EQ(sen::EquiCampo(eq, QString(), false), QString());
    // ArmarCampos replaces each list item that matches an alias with "expression as alias", so [y]
    // becomes "[x] as [y]". Items without an entry, here [A] and ID, keep their form and position.
    EXPECT_EQ(sen::ArmarCampos(eq, QStringLiteral("[A], [y], ID")), QStringLiteral("[A], [x] as [y], ID"));
}

// SentenciaDescubrimiento puts TOP 1 after SELECT and cuts the text at ORDER BY. The history
// statement therefore ends at its WHERE condition plus one blank.
TEST(SentenciasGrilla, DiscoveryReadsOneRow)
{
    EXPECT_EQ(sen::SentenciaDescubrimiento(HistorialCargado()),
              QStringLiteral(
                  "SELECT TOP 1 CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, "
                  "CONVERT(NVARCHAR,FECHAHORA) AS FECHAHORA,TIPO_ACCION FROM MV_APLICACION_CTROL WHERE CUENTA = '") +
                  A + QStringLiteral("' "));
    // Without ORDER BY the statement is not read whole just to learn its columns.
    EXPECT_EQ(sen::SentenciaDescubrimiento(QStringLiteral("SELECT A FROM T ")),
              QStringLiteral("SELECT TOP 1 A FROM T "));
    // A text that is not a SELECT, here a procedure call, is returned exactly as given.
    EXPECT_EQ(sen::SentenciaDescubrimiento(QStringLiteral("exec sp_x 1 ")), QStringLiteral("exec sp_x 1 "));
}

// One paging request is rendered per dialect. Page 2 with PageSize 5 skips (2-1)*5 = 5 keys:
// SqlServer uses TOP 5 inside NOT IN, Oracle uses ROWNUM<=5, and Nativo uses OFFSET 5. Page 1
// gives TOP 0, so nothing is skipped.
TEST(SentenciasGrilla, PageStatementsInEachDialect)
{
    sen::Paginacion p;
    p.sql = HistorialCargado();
    p.PrimaryKey = QStringLiteral("ID");
    p.PageSize = 5;
    p.Pagina = 2;
    p.Find = 2;
    // ArmarWhere takes the WHERE clause out of the statement, including the keyword and a trailing
    // blank, as checked below.
    p.CondicionWhere = sen::ArmarWhere(p.sql, QString());
    // With an empty current order and 0 as the third argument, ArmarOrden returns the statement's
    // own ORDER BY clause.
    p.OrderBy = sen::ArmarOrden(p.sql, QString(), 0, 1, QString());
    EXPECT_EQ(p.CondicionWhere, QStringLiteral("WHERE CUENTA = '") + A + QStringLiteral("' "));
    EXPECT_EQ(p.OrderBy, QStringLiteral(" ORDER BY FECHAHORA  "));
    // The outer select list: bracketed column names, followed by the key ID unbracketed and last.
    const QString lista =
        QStringLiteral("[CUENTA], [TC], [IDCOMPROBANTE], [TC_ORIGEN], [IDCOMPROBANTE_ORIGEN], [IMPORTE], [USUARIO], "
                       "[FECHAHORA], [TIPO_ACCION], ID");
    // The bare condition, without WHERE. Each expected statement repeats it three times: in the
    // skipped-key subquery, in the page query, and in the outer query.
    const QString cond = QStringLiteral("CUENTA = '") + A + QStringLiteral("'");
    // The outer query sorts by the derived table's column, never by the select list's alias.
    const QString exterior = QStringLiteral(" ORDER BY Paginacion.FECHAHORA ");

    struct Caso {
        grid::Dialecto dialecto;
        qint64 pagina;
        QString esperada;
    };
    // Oracle has no TOP, so both the skipped keys and the page are limited by ROWNUM<=5. Its
    // derived table also takes the alias Paginacion without AS.
    const std::vector<Caso> casos = {
        {grid::Dialecto::SqlServer, 2,
         QStringLiteral("SELECT  ") + lista +
             QStringLiteral("  FROM (SELECT TOP 5 *  FROM MV_APLICACION_CTROL WHERE ID NOT IN (SELECT TOP 5 ID "
                            "FROM MV_APLICACION_CTROL WHERE ") +
             cond + QStringLiteral("   ORDER BY FECHAHORA  )  and ") + cond +
             QStringLiteral("   ORDER BY FECHAHORA  ) AS Paginacion WHERE ") + cond + QStringLiteral("  ") + exterior},
        {grid::Dialecto::SqlServer, 1,
         QStringLiteral("SELECT  ") + lista +
             QStringLiteral("  FROM (SELECT TOP 5 *  FROM MV_APLICACION_CTROL WHERE ID NOT IN (SELECT TOP 0 ID "
                            "FROM MV_APLICACION_CTROL WHERE ") +
             cond + QStringLiteral("   ORDER BY FECHAHORA  )  and ") + cond +
             QStringLiteral("   ORDER BY FECHAHORA  ) AS Paginacion WHERE ") + cond + QStringLiteral("  ") + exterior},
        {grid::Dialecto::Oracle, 2,
         QStringLiteral("SELECT  ") + lista +
             QStringLiteral("  FROM (SELECT *  FROM MV_APLICACION_CTROL WHERE ROWNUM<=5 AND ID NOT IN (SELECT ID "
                            "FROM MV_APLICACION_CTROL WHERE ") +
             cond + QStringLiteral("  AND  ROWNUM<=5  ORDER BY FECHAHORA  )  and ") + cond +
             QStringLiteral("   ORDER BY FECHAHORA  )  Paginacion WHERE ") + cond + QStringLiteral("  ") + exterior},
        {grid::Dialecto::Nativo, 2,
         QStringLiteral("SELECT  ") + lista + QStringLiteral("  FROM (SELECT *  FROM MV_APLICACION_CTROL WHERE ") +
             cond + QStringLiteral("   ORDER BY FECHAHORA   LIMIT 5 OFFSET 5) AS Paginacion WHERE ") + cond +
             QStringLiteral("  ") + exterior},
    };
    // The same Paginacion is reused for every case, and only dialect and page change, so where,
    // order and list are identical across the expected texts.
    for (const Caso& c : casos) {
        p.dialecto = c.dialecto;
        p.Pagina = c.pagina;
        EXPECT_EQ(sen::SentenciaPagina(p, lista), c.esperada);
    }
}

// The third argument of ArmarOrden is an action and the fourth a count. With 3, the current order
// comes back unchanged. With 2 and a count of 1, the whole clause is replaced by the column in
// Desc. With a count of 2, columns accumulate.
TEST(SentenciasGrilla, SortClausesWithOneAndSeveralColumns)
{
    const QString s = QStringLiteral("SELECT A, B FROM T ");
    EXPECT_EQ(sen::ArmarOrden(s, QString(), 0, 1, QString()), QString());
    EXPECT_EQ(sen::ArmarOrden(s, QStringLiteral(" x "), 3, 1, QStringLiteral("[A]")), QStringLiteral(" x "));
    EXPECT_EQ(sen::ArmarOrden(s, QStringLiteral(" Order by [B] Asc "), 2, 1, QStringLiteral("[A]")),
              QStringLiteral(" Order by [A] Desc "));
    // Starting from an empty order, 1 adds the column in Asc.
    QString o = sen::ArmarOrden(s, QString(), 1, 2, QStringLiteral("[A]"));
    EXPECT_EQ(o, QStringLiteral(" Order by [A] Asc "));
    // A second column with 2 is appended in Desc, after a comma.
    o = sen::ArmarOrden(s, o, 2, 2, QStringLiteral("[B]"));
    EXPECT_EQ(o, QStringLiteral(" Order by [A] Asc , [B] Desc "));
    // A column already in the clause is taken out of its place, which leaves a double blank, and
    // re-added at the end with the new direction.
    o = sen::ArmarOrden(s, o, 2, 2, QStringLiteral("[A]"));
    EXPECT_EQ(o, QStringLiteral(" Order by  [B] Desc , [A] Desc "));
}

// OrdenSobrePaginacion prefixes plain and bracketed names with Paginacion., rewrites the keyword
// as ORDER BY, and leaves exactly one trailing blank. Numeric positions, qualified names and
// function calls keep their text, and only the trailing blank changes. An empty clause, or the
// keyword alone, comes back as given.
TEST(SentenciasGrilla, TheOuterSortTakesPlainNamesFromTheDerivedTable)
{
    const std::vector<std::pair<QString, QString>> casos = {
        {" ORDER BY FECHAHORA  ", " ORDER BY Paginacion.FECHAHORA "},
        {" ORDER BY FECHAHORA, ID", " ORDER BY Paginacion.FECHAHORA, Paginacion.ID "},
        {" Order by [FECHAHORA] Asc ", " ORDER BY Paginacion.[FECHAHORA] Asc "},
        {" Order by  [B] Desc , [Nombre Cliente] desc ",
         " ORDER BY Paginacion.[B] Desc, Paginacion.[Nombre Cliente] desc "},
        // Expressions, positions and qualified names stay as they are.
        {" ORDER BY 2 DESC", " ORDER BY 2 DESC "},
        {" ORDER BY t.A, CONVERT(DATETIME, X, 103)", " ORDER BY t.A, CONVERT(DATETIME, X, 103) "},
        {"", ""},
        {" Order by ", " Order by "},
    };
    for (const auto& [orden, esperado] : casos)
        EXPECT_EQ(sen::OrdenSobrePaginacion(orden), esperado) << orden.toStdString();
}

// SentenciaConteo cuts the statement before ORDER BY and wraps it as SELECT COUNT(*) AS TOTAL FROM
// (...) AS Conteo.
TEST(SentenciasGrilla, CountsWithCountStarAndPagesAreComputed)
{
    EXPECT_EQ(sen::SentenciaConteo(HistorialCargado(), QString(), QString()),
              QStringLiteral("SELECT COUNT(*) AS TOTAL FROM (") +
                  Historial(A).left(Historial(A).indexOf(QStringLiteral("ORDER BY"))) + QStringLiteral(") AS Conteo"));
    // A non-empty list replaces the select list, and a filter is appended after " where ". For
    // example, "SELECT A FROM T " with " X = 1" becomes "SELECT [A], ID FROM T  where  X = 1".
    EXPECT_EQ(
        sen::SentenciaConteo(QStringLiteral("SELECT A FROM T "), QStringLiteral(" X = 1"), QStringLiteral("[A], ID")),
        QStringLiteral("SELECT COUNT(*) AS TOTAL FROM (SELECT [A], ID FROM T  where  X = 1) AS Conteo"));
    // Pages are the total divided by the size, rounded up: 11/5 gives 3, 10/5 gives 2, and 0 gives
    // 0. A total of 3000000000 needs 64-bit arithmetic to give 1500000. A size of 0 gives 1
    // instead of a division by zero.
    const std::vector<std::tuple<qint64, qint64, qint64>> paginas = {
        {0, 5, 0}, {10, 5, 2}, {11, 5, 3}, {1, 5, 1}, {1000000, 5, 200000}, {3000000000LL, 2000, 1500000}, {7, 0, 1}};
    for (const auto& [total, tam, esperado] : paginas) EXPECT_EQ(sen::CantidadPaginas(total, tam), esperado) << total;
}

// ClaveFormulario joins the form name with the connection text and drops each @password= and Pwd=
// entry together with its value. The result is cut to 100 characters.
TEST(SentenciasGrilla, FormKeyHoldsNoPasswordAndStoredChoiceKeepsBracketedBlanks)
{
    const QString clave = sen::ClaveFormulario(QStringLiteral("imputaciones"),
                                               QStringLiteral(" ; @server=S; @password=secreta; @Caja=2; Pwd=x;"));
    EXPECT_FALSE(clave.contains(QStringLiteral("secreta")));
    EXPECT_FALSE(clave.contains(QStringLiteral("x;")));
    EXPECT_EQ(clave, QStringLiteral("imputaciones ; @server=S; @Caja=2;"));
    EXPECT_EQ(sen::ClaveFormulario(QString(150, u'a'), QString()).size(), 100);
    // ValorGuardado joins the items with | instead of commas and removes blanks outside brackets.
    // CamposDeValor puts commas back but does not restore the removed blanks.
    EXPECT_EQ(sen::ValorGuardado(QStringLiteral("[A], CONVERT(NVARCHAR,[D],103) AS [D], ID")),
              QStringLiteral("[A]|CONVERT(NVARCHAR|[D]|103)AS[D]|ID"));
    EXPECT_EQ(sen::CamposDeValor(QStringLiteral("[A]|CONVERT(NVARCHAR|[D]|103)AS[D]|ID")),
              QStringLiteral("[A],CONVERT(NVARCHAR,[D],103)AS[D],ID"));
    // Blanks inside brackets survive, so a column name with a space stays intact in the stored
    // value.
    EXPECT_EQ(sen::ValorGuardado(QStringLiteral("[Nombre Cliente], ID")), QStringLiteral("[Nombre Cliente]|ID"));
}

// Binary and long columns and the key (any letter case) stay out of the lists, yet a date column is
// remembered by its position in the discovery's row, which counts them; the select list's form
// depends on whether a stored choice is in force.
TEST(SentenciasGrilla, ColumnListsLeaveOutLongColumnsAndTheKeyWhileDatePositionsCountThem)
{
    // Columns as discovered, with type codes. FOTO's and NOTA's codes keep them out of the lists,
    // the key matches in any case ("id" against "ID"), and ALTA's code makes it a date column.
    // Date positions count from 0 over the whole row, so ALTA is at 4.
    const std::vector<sen::CampoLeido> fila = {{"FOTO", 205}, {"CUENTA", 202}, {"id", 3}, {"NOTA", 203}, {"ALTA", 135}};
    struct Caso {
        std::vector<sen::CampoLeido> campos;
        // True when no stored choice is in force. Only then are date positions and filter names
        // filled, and CONVERT is written in upper case with blanks.
        bool sinEleccion;
        QString Campos;
        QString CamposLista;
        QString ColumnasFecha;
        QStringList NombresFiltro;
    };
    const std::vector<Caso> casos = {
        {fila, true, "[CUENTA], CONVERT(NVARCHAR,[ALTA],103) AS [ALTA]", "[CUENTA],[ALTA]", "|4|", {"CUENTA", "ALTA"}},
        {fila, false, "[CUENTA],convert(nvarchar,[ALTA],103) as [ALTA]", "[CUENTA],[ALTA]", "", {}},
        {{{"ALTA", 135}, {"CUENTA", 202}},
         true,
         " CONVERT(NVARCHAR,[ALTA],103) AS [ALTA], [CUENTA]",
         "[ALTA], [CUENTA]",
         "|0|",
         {"ALTA", "CUENTA"}},
        {{{"ID", 3}, {"FOTO", 205}}, true, "", "", "", {}},
    };
    // The last argument, 103, reappears as the style number inside each date CONVERT.
    for (const Caso& c : casos) {
        const sen::ListaDeCampos l = sen::ArmaListaDeCampos(c.campos, QStringLiteral("ID"), c.sinEleccion, 103);
        EXPECT_EQ(l.Campos, c.Campos);
        EXPECT_EQ(l.CamposLista, c.CamposLista);
        EXPECT_EQ(l.ColumnasFecha, c.ColumnasFecha) << c.Campos.toStdString();
        EXPECT_EQ(l.NombresFiltro, c.NombresFiltro) << c.Campos.toStdString();
        // Descubiertas holds one entry per column kept in the list, so its size equals the bracket
        // count of CamposLista.
        EXPECT_EQ(static_cast<qsizetype>(l.Descubiertas.size()), c.CamposLista.count(u'[')) << c.Campos.toStdString();
    }
    // ConClave appends ", key" to a non-empty list and returns the key alone when the list is
    // empty.
    EXPECT_EQ(sen::ConClave(QString(), QStringLiteral("ID")), QStringLiteral("ID"));
    EXPECT_EQ(sen::ConClave(QStringLiteral("[A]"), QStringLiteral("ID")), QStringLiteral("[A], ID"));
    // The field box under a stored choice and the headers of an empty result: names without the key.
    EXPECT_EQ(sen::NombresDeEleccion(QStringLiteral("[Nombre Cliente], [B], ID")),
              (QStringList{"Nombre Cliente", "B"}));
    EXPECT_EQ(sen::NombresSinClave(QStringLiteral("[A],[FECHA], ID")), (QStringList{"A", "FECHA"}));
    EXPECT_EQ(sen::NombresSinClave(QStringLiteral("ID")), QStringList());
}

// PlanDePaginas computes the page count as CantidadPaginas does, then clamps the page on view to
// it. Page 7 of 12 rows at 5 per page becomes page 3, and an empty result leaves page 0.
TEST(SentenciasGrilla, PagePlanKeepsThePageOnViewInsideThePages)
{
    const std::vector<std::tuple<qint64, qint64, qint64, qint64, qint64>> casos = {
        // total, page size, page on view -> pages, page on view
        {12, 5, 2, 3, 2},
        {12, 5, 7, 3, 3},  // a narrower filter leaves fewer pages
        {0, 5, 4, 0, 0},
    };
    for (const auto& [total, tam, actual, paginas, queda] : casos) {
        const sen::PlanPaginas plan = sen::PlanDePaginas(total, tam, actual);
        EXPECT_EQ(plan.Paginas, paginas) << total << " " << actual;
        EXPECT_EQ(plan.PaginaActual, queda) << total << " " << actual;
    }
}

// ---- The same texts run on the embedded database -----------------------------------------------------------

class SentenciasEnBase : public ConBase {};

// The count of 12 checked at the end shows that only the 12 rows of A pass the condition. The 3
// rows of OTRA must be kept out by the WHERE that is repeated in each subquery.
TEST_F(SentenciasEnBase, PageStatementsOfBothExecutableDialectsReturnTheSamePage)
{
    auditoria(A, 12);
    auditoria(QStringLiteral("OTRA"), 3);
    sen::Paginacion p;
    p.sql = HistorialCargado();
    p.PageSize = 5;
    p.Find = 2;
    p.CondicionWhere = sen::ArmarWhere(p.sql, QString());
    p.OrderBy = sen::ArmarOrden(p.sql, QString(), 0, 1, QString());
    const QString lista = QStringLiteral("[CUENTA], [IMPORTE], ID");
    // At 5 per page, pages 1 and 2 are full and page 3 holds 12 - 10 = 2 rows. Both dialects must
    // return the same IDs in the same order.
    for (const qint64 pagina : {1, 2, 3}) {
        std::vector<QStringList> resultados;
        for (const grid::Dialecto d : {grid::Dialecto::SqlServer, grid::Dialecto::Nativo}) {
            p.dialecto = d;
            p.Pagina = pagina;
            ado::Recordset rs = directa.Execute(sen::SentenciaPagina(p, lista));
            QStringList ids;
            for (; !rs.Eof(); rs.MoveNext()) {
                // Every returned row must belong to A, which proves the outer and inner conditions
                // exclude OTRA.
                EXPECT_EQ(rs[QStringLiteral("CUENTA")].toString(), A);
                ids << rs[QStringLiteral("ID")].toString();
            }
            resultados.push_back(ids);
        }
        EXPECT_EQ(resultados[0], resultados[1]) << pagina;
        EXPECT_EQ(resultados[0].size(), pagina == 3 ? 2 : 5) << pagina;
    }
    // Discovery and count run too.
    EXPECT_EQ(directa.Execute(sen::SentenciaDescubrimiento(p.sql)).RecordCount(), 1);
    EXPECT_EQ(directa.Execute(sen::SentenciaConteo(p.sql, QString(), lista))[0].toLong(), 12);
}

// Row 2's USUARIO gets a doubled quote, %, _ and [ ]. Each search below must match these
// characters literally, so "%" finds 1 row rather than all 6.
TEST_F(SentenciasEnBase, SortsAndFiltersRunWithQuotesAndWildcardsTakenLiterally)
{
    auditoria(A, 6);
    directa.Execute(QStringLiteral("UPDATE MV_APLICACION_CTROL SET USUARIO = 'O''Brien 50%_[x]' WHERE ID = 2"));
    db::DB_Dll literales;
    struct Caso {
        QString texto;
        int filas;
    };
    // "ana" matches the 5 rows whose USUARIO was left unchanged. A text carrying quotes and OR
    // matches nothing, because it stays inside the quoted pattern.
    const std::vector<Caso> casos = {{"O'Brien", 1}, {"50%_[x]", 1}, {"%", 1},           {"_", 1},
                                     {"[", 1},       {"ana", 5},     {"' OR '1'='1", 0}, {"\\", 0}};
    for (const Caso& c : casos) {
        const QString filtro = sen::CondicionTexto(literales, QStringLiteral("[USUARIO]"), c.texto);
        const QString conteo = sen::SentenciaConteo(HistorialCargado(), filtro, QStringLiteral("[USUARIO], ID"));
        EXPECT_EQ(directa.Execute(conteo)[0].toLong(), c.filas) << c.texto.toStdString() << " " << conteo.toStdString();
    }
    // Text without special characters is compared as CONVERT(NVARCHAR,column) LIKE '%text%',
    // preceded by a blank.
    EXPECT_EQ(sen::CondicionTexto(literales, QStringLiteral("[NOMBRE]"), QStringLiteral("abc")),
              QStringLiteral(" CONVERT(NVARCHAR,[NOMBRE]) LIKE '%abc%'"));
    // Filters join with " and " and narrow.
    const QString dos = sen::CondicionTexto(literales, QStringLiteral("[USUARIO]"), QStringLiteral("ana")) +
                        QStringLiteral(" and ") +
                        sen::CondicionTexto(literales, QStringLiteral("[IDCOMPROBANTE]"), QStringLiteral("03A"));
    // Two conditions joined with " and " narrow the count to the single row that matches both.
    EXPECT_EQ(directa.Execute(sen::SentenciaConteo(HistorialCargado(), dos, QString()))[0].toLong(), 1);
    // Several sort columns, executed.
    sen::Paginacion p;
    p.sql = HistorialCargado();
    p.PageSize = 10;
    p.Pagina = 1;
    p.Find = 2;
    p.dialecto = grid::Dialecto::Nativo;
    p.CondicionWhere = sen::ArmarWhere(p.sql, QString());
    // The inner call puts [TIPO_ACCION] in Asc, and the outer call appends [IMPORTE] in Desc. Page
    // 1 of size 10 holds all 6 rows.
    p.OrderBy = sen::ArmarOrden(p.sql, sen::ArmarOrden(p.sql, QString(), 1, 2, QStringLiteral("[TIPO_ACCION]")), 2, 2,
                                QStringLiteral("[IMPORTE]"));
    ado::Recordset rs = directa.Execute(sen::SentenciaPagina(p, QStringLiteral("[IMPORTE], ID")));
    QStringList importes;
    for (; !rs.Eof(); rs.MoveNext()) importes << rs[0].toString();
    // rs[0] is IMPORTE, the first item of the list, and it comes out descending.
    EXPECT_EQ(importes, (QStringList{"6", "5", "4", "3", "2", "1"}));
}

// A search over every column passes over the date columns when the text is no date, and filters
// nothing when no column takes it.
TEST_F(SentenciasEnBase, SearchOverEveryColumnPassesOverDateColumnsForOtherTexts)
{
    // CondicionTodas ORs one condition per column inside parentheses. A date column joins only
    // when the text reads as a date, as an equality with an ISO timestamp: "05/03/2024" is read
    // day first and gives '2024-03-05T00:00:00'. When no column takes the text, the result is
    // empty.
    const db::DB_Dll literales;
    const std::vector<sen::ColumnaBusqueda> columnas = {{"[CUENTA]", false}, {"[ALTA]", true}};
    const std::vector<sen::ColumnaBusqueda> soloFechas = {{"[ALTA]", true}};
    struct Caso {
        const std::vector<sen::ColumnaBusqueda>* columnas;
        QString texto;
        QString condicion;
    };
    const std::vector<Caso> casos = {
        {&columnas, "abc", " ( CONVERT(NVARCHAR,[CUENTA]) LIKE '%abc%') "},
        {&columnas, "05/03/2024",
         " ( CONVERT(NVARCHAR,[CUENTA]) LIKE '%05/03/2024%' or  [ALTA] = '2024-03-05T00:00:00') "},
        {&soloFechas, "abc", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(sen::CondicionTodas(literales, *c.columnas, c.texto), c.condicion) << c.texto.toStdString();
    // AgregaFiltro joins two filters with " and ", and returns the first filter alone when the
    // second is empty.
    EXPECT_EQ(sen::AgregaFiltro(QString(), QString()), QString());
    EXPECT_EQ(sen::AgregaFiltro(QStringLiteral(" A"), QString()), QStringLiteral(" A"));
    EXPECT_EQ(sen::AgregaFiltro(QStringLiteral(" A"), QStringLiteral(" B")), QStringLiteral(" A and  B"));
}

}  // namespace
}  // namespace gridtest
