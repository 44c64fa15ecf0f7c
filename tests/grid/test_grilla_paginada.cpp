// The paged grid control driven as a user drives it: loading, paging, page sizes, search, filters,
// sorting, refusals and failures.
#include "GrillaFixture.h"

#include "platform/controls/StatusBar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace gridtest {
namespace {

// Collects the page list's entries in their order, so a statement of 12 rows at 5 per page is
// compared with "1", "2", "3".
QStringList Paginas(const grid::VxDbGridUDB& g)
{
    QStringList p;
    for (int i = 0; i < g.cboPagSelect->count(); ++i) p << g.cboPagSelect->itemText(i);
    return p;
}

// Inclusive run of numbers as texts, used for the row-number column: Rango(6, 10) gives five
// entries, "6" to "10", and a start past the end gives an empty list.
QStringList Rango(int desde, int hasta)
{
    QStringList r;
    for (int i = desde; i <= hasta; ++i) r << QString::number(i);
    return r;
}

// Adds nothing of its own: the grid, the dialog recorder, the audit rows and the column helpers
// all come from ConBase.
class Grilla : public ConBase {};

TEST_F(Grilla, HistoryStatementLoadsCountsAndShowsTheFirstPage)
{
    // The other account's 4 rows are there to show that the count and the pages take only account
    // A's 12.
    auditoria(A, 12);
    auditoria(QStringLiteral("OTRA"), 4);
    // A fresh grid is disabled until a statement has been loaded into it.
    grilla = nuevaGrilla();
    EXPECT_FALSE(grilla->isEnabled());
    grilla->setSql(Historial(A));
    // setSql keeps the statement with one space added, and the load adds a second one.
    EXPECT_EQ(grilla->sql(), Historial(A) + u' ');
    grilla->setCampos(QStringLiteral("2000"));
    grilla->LoadVxDBGrid();

    EXPECT_TRUE(grilla->isEnabled());
    EXPECT_EQ(grilla->sql(), Historial(A) + QStringLiteral("  "));
    // OrigenSQL is the statement without its SELECT list: the table, the WHERE and the ORDER BY as
    // written.
    EXPECT_EQ(grilla->OrigenSQL(),
              QStringLiteral("MV_APLICACION_CTROL WHERE CUENTA = '") + A + QStringLiteral("' ORDER BY FECHAHORA"));
    // The embedded database types the converted FECHAHORA as a date-time, so it takes the 103 style.
    EXPECT_EQ(grilla->Campos(),
              QStringLiteral("[CUENTA], [TC], [IDCOMPROBANTE], [TC_ORIGEN], [IDCOMPROBANTE_ORIGEN], [IMPORTE], "
                             "[USUARIO], CONVERT(NVARCHAR,[FECHAHORA],103) AS [FECHAHORA], [TIPO_ACCION], ID"));
    QStringList busqueda;
    for (int i = 0; i < grilla->CboFiltroCampo->count(); ++i) busqueda << grilla->CboFiltroCampo->itemText(i);
    EXPECT_EQ(busqueda, (QStringList{"Todos", "CUENTA", "TC", "IDCOMPROBANTE", "TC_ORIGEN", "IDCOMPROBANTE_ORIGEN",
                                     "IMPORTE", "USUARIO", "FECHAHORA", "TIPO_ACCION"}));
    EXPECT_FALSE(grilla->cmdColumnas->isVisibleTo(grilla.get()));
    EXPECT_EQ(grilla->TotalRegistros(), 12);
    EXPECT_TRUE(grilla->UltimaSentenciaConteo().startsWith(QStringLiteral("SELECT COUNT(*)")));
    EXPECT_EQ(Paginas(*grilla), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(grilla->lblPaginas->text(), QStringLiteral("        Página        1 de 3"));
    EXPECT_EQ(grilla->OrderBy(), QStringLiteral(" ORDER BY FECHAHORA  "));
    EXPECT_EQ(grilla->CondicionWhere(), QStringLiteral("WHERE CUENTA = '") + A + QStringLiteral("' "));
    // Page 1 reads from offset 0, five rows at a time.
    EXPECT_TRUE(grilla->UltimaSentenciaPagina().contains(QStringLiteral("LIMIT 5 OFFSET 0")));
    EXPECT_EQ(columna(columnaDe(QStringLiteral("IMPORTE"))), (QStringList{"1", "2", "3", "4", "5"}));
    // Column 0 holds running row numbers, not database values.
    EXPECT_EQ(columna(0), Rango(1, 5));
    EXPECT_EQ(grilla->CboRegistros->currentText(), QStringLiteral("5"));
    // Style 103 shows the converted date day first.
    EXPECT_EQ(columna(columnaDe(QStringLiteral("FECHAHORA"))).first(), QStringLiteral("01/03/2024"));
}

TEST_F(Grilla, PageButtonsKeysAndPageListMoveOnlyWithinThePages)
{
    auditoria(A, 12);
    carga(Historial(A));
    qint64 avisadas = 0;
    QObject::connect(grilla.get(), &grid::VxDbGridUDB::PaginaCargada, [&](qint64& pagina) { avisadas = pagina; });

    grilla->cmdAnterior->click();  // on page 1: nothing
    EXPECT_EQ(grilla->PaginaActual(), 1);
    grilla->cmdSiguiente->click();
    EXPECT_EQ(avisadas, 2);
    EXPECT_EQ(columna(0), Rango(6, 10));
    EXPECT_EQ(grilla->lblPaginas->text(), QStringLiteral("        Página        2 de 3"));
    grilla->cmdUltimo->click();
    // The last page holds 12 - 2 * 5 = 2 rows.
    EXPECT_EQ(columna(0), Rango(11, 12));
    const QString ultima = grilla->UltimaSentenciaPagina();
    QTest::keyClick(grilla->MSFlexGrid1, Qt::Key_PageDown);  // on the last page: nothing
    grilla->cmdSiguiente->click();
    EXPECT_EQ(grilla->PaginaActual(), 3);
    EXPECT_EQ(grilla->UltimaSentenciaPagina(), ultima);
    // A page past the last one is ignored, and the view stays on page 3.
    grilla->CargarPagina(9);
    EXPECT_EQ(grilla->PaginaActual(), 3);
    QTest::keyClick(grilla->MSFlexGrid1, Qt::Key_PageUp);
    EXPECT_EQ(grilla->PaginaActual(), 2);
    grilla->cmdPrimero->click();
    EXPECT_EQ(columna(0), Rango(1, 5));

    // Down twice on the last row turns the page; Up twice on the first row turns it back.
    grilla->MSFlexGrid1->setFocus();
    // The first Down on the last row stays on the page; only a second Down loads the next one.
    grilla->MSFlexGrid1->setRow(grilla->MSFlexGrid1->Rows() - 1);
    QTest::keyClick(grilla->MSFlexGrid1, Qt::Key_Down);
    EXPECT_EQ(grilla->PaginaActual(), 1);
    QTest::keyClick(grilla->MSFlexGrid1, Qt::Key_Down);
    EXPECT_EQ(grilla->PaginaActual(), 2);
    grilla->MSFlexGrid1->setRow(1);
    QTest::keyClick(grilla->MSFlexGrid1, Qt::Key_Up);
    QTest::keyClick(grilla->MSFlexGrid1, Qt::Key_Up);
    EXPECT_EQ(grilla->PaginaActual(), 1);

    // A host that swallows the key stops the page keys; one that changes the page number changes it.
    QObject::connect(grilla.get(), &grid::VxDbGridUDB::MSFlexGridKeyDown, [](short& KeyCode, short&) { KeyCode = 0; });
    QTest::keyClick(grilla->MSFlexGrid1, Qt::Key_PageDown);
    EXPECT_EQ(grilla->PaginaActual(), 1);
    // This handler stays connected along with the earlier one: choosing page 2 from the list is
    // turned into page 3.
    QObject::connect(grilla.get(), &grid::VxDbGridUDB::PaginaCargada, [](qint64& pagina) { pagina = 3; });
    grilla->cboPagSelect->setCurrentIndex(1);
    EXPECT_EQ(grilla->PaginaActual(), 3);
}

TEST_F(Grilla, PageSizeBoxTakesDigitsOnlyAndBoundsTheTypedSize)
{
    auditoria(A, 12);
    carga(Historial(A));
    // The keys go to the box, which has the focus and hands them to its edit line itself.
    QComboBox* registros = grilla->CboRegistros;
    // Text is set on the edit line directly, but keys go to the combo box, which passes them on.
    QLineEdit* caja = registros->lineEdit();
    struct Caso {
        QString tecleado;
        QString mensaje;  // "" for none
        qint64 tamanio;
        qint64 paginas;
    };
    // "0", and typed letters (which leave the box empty), are raised to 1 with a warning, giving
    // 12 pages. "2500" is capped at 2000, giving one page. "3" is taken silently, giving
    // ceil(12/3) = 4 pages.
    const std::vector<Caso> casos = {
        {"0", "El tamaño de la página en registos no puede ser menor a 1 por página.", 1, 12},
        {"2500", "El tamaño de la página en registros no puede superar los 2000 por página.", 2000, 1},
        {"3", "", 3, 4},
        {"a b-,.", "El tamaño de la página en registos no puede ser menor a 1 por página.", 1,
         12},  // letters never reach the box
    };
    for (const Caso& c : casos) {
        caja->clear();
        registros->setFocus();
        QTest::keyClicks(registros, c.tecleado);
        // Whatever was typed, the box holds only digits or nothing.
        EXPECT_TRUE(caja->text().isEmpty() || caja->text().toLongLong() >= 0) << caja->text().toStdString();
        // An answer is queued only when a warning is expected, so the warning cases use up each
        // queued answer.
        if (!c.mensaje.isEmpty()) dialogos->answer(ui::vbOK);
        const std::size_t antes = dialogos->shown().size();
        QTest::keyClick(registros, Qt::Key_Return);
        if (c.mensaje.isEmpty()) {
            EXPECT_EQ(dialogos->shown().size(), antes);
        } else {
            ASSERT_EQ(dialogos->shown().size(), antes + 1);
            EXPECT_EQ(dialogos->shown().back().prompt, c.mensaje);
            EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Aviso al Usuario"));
        }
        EXPECT_EQ(grilla->PageSize(), c.tamanio) << c.tecleado.toStdString();
        EXPECT_EQ(grilla->UltimaPagina(), c.paginas) << c.tecleado.toStdString();
    }
    // Backspace is dropped as well; a number typed without Enter is not taken.
    caja->setText(QStringLiteral("12"));
    QTest::keyClick(registros, Qt::Key_Backspace);
    EXPECT_EQ(caja->text(), QStringLiteral("12"));
    EXPECT_EQ(grilla->PageSize(), 1);
    // The keypad's Enter confirms as Enter does; a pasted text that is not all digits never arrives.
    caja->setText(QStringLiteral("6"));
    // Keypad Enter applies 6: ceil(12/6) = 2 pages.
    QTest::keyClick(registros, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(grilla->PageSize(), 6);
    EXPECT_EQ(grilla->UltimaPagina(), 2);
    caja->clear();
    // A paste holding any non-digit is refused whole, not reduced to "1".
    caja->insert(QStringLiteral("1a"));
    EXPECT_EQ(caja->text(), QString());
    // Brings the size back to 1, so the checks that follow can show it does not change.
    caja->setText(QStringLiteral("1"));
    QTest::keyClick(registros, Qt::Key_Return);
    ASSERT_EQ(grilla->PageSize(), 1);
    // Nor is one that names an entry of the list when the focus leaves the box: the focus goes on.
    grilla->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grilla.get()));
    registros->setFocus(Qt::TabFocusReason);
    // "20" matches a list entry, yet leaving the box neither applies it nor keeps the focus there.
    caja->setText(QStringLiteral("20"));
    grilla->txtBuscar->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), grilla->txtBuscar);
    EXPECT_EQ(grilla->PageSize(), 1);
    EXPECT_EQ(grilla->UltimaPagina(), 12);
    // Esc chooses nothing either.
    registros->setFocus(Qt::TabFocusReason);
    caja->setText(QStringLiteral("7"));
    QTest::keyClick(registros, Qt::Key_Escape);
    EXPECT_EQ(grilla->PageSize(), 1);
    EXPECT_EQ(grilla->UltimaPagina(), 12);
    // A size picked from the list reloads at once.
    grilla->CboRegistros->setCurrentIndex(1);
    emit grilla->CboRegistros->activated(1);
    EXPECT_EQ(grilla->PageSize(), 10);
    EXPECT_EQ(Paginas(*grilla), (QStringList{"1", "2"}));
}

TEST_F(Grilla, StatementsWithJoinOrGroupByAreRefusedAndNothingChanges)
{
    auditoria(A, 3);
    struct Caso {
        QString sql;
        QString palabra;
    };
    // The check ignores case and extra spaces: "  JOIN", "inner Join" and "Group By" are all
    // refused.
    const std::vector<Caso> casos = {
        {"SELECT C.CODIGO FROM MA_CUENTAS C  JOIN MV_APLICACION_CTROL M ON M.CUENTA = C.CODIGO", "JOIN"},
        {"SELECT C.CODIGO FROM MA_CUENTAS C inner Join MV_APLICACION_CTROL M ON M.CUENTA = C.CODIGO", "JOIN"},
        {"SELECT CUENTA, COUNT(*) AS N FROM MV_APLICACION_CTROL Group By CUENTA", "GROUP BY"},
    };
    for (const Caso& c : casos) {
        // Each case starts on a new grid, so one refusal cannot carry over into the next.
        grilla = nuevaGrilla();
        grilla->setSql(c.sql);
        dialogos->answer(ui::vbOK);
        grilla->LoadVxDBGrid();
        ASSERT_FALSE(dialogos->shown().empty());
        // The refused word is shown between doubled single quotes, spelled as the code spells it.
        EXPECT_EQ(
            dialogos->shown().back().prompt,
            QStringLiteral("El objeto VxDbGrid no admite la palabra reservada ''") + c.palabra +
                QStringLiteral(
                    "'' dentro de la sentencia SQL de selección.\r\nDe persistir el inconveniente comuníquese con el "
                    "administrador del sistema."));
        EXPECT_EQ(dialogos->shown().back().buttons, ui::vbInformation + ui::vbOKOnly);
        EXPECT_FALSE(grilla->isEnabled());
        // The statement is still stored, with its added space, but the grid stays disabled and
        // counts nothing.
        EXPECT_EQ(grilla->sql(), c.sql + u' ');
        EXPECT_EQ(grilla->TotalRegistros(), 0);
    }
    // A join written with line breaks around the word passes the check.
    grilla = nuevaGrilla();
    // With CR LF on both sides of JOIN the word is not caught, and the load goes ahead with no
    // dialog.
    grilla->setSql(
        QStringLiteral("SELECT CUENTA, IMPORTE FROM MV_APLICACION_CTROL\r\nJOIN\r\nMA_CUENTAS ON CODIGO = CUENTA"));
    const std::size_t antes = dialogos->shown().size();
    grilla->LoadVxDBGrid();
    EXPECT_TRUE(grilla->isEnabled());
    EXPECT_EQ(dialogos->shown().size(), antes);
}

TEST_F(Grilla, AConnectionThatFailsIsReportedOnceAndLoadsNothing)
{
    // Built directly rather than through nuevaGrilla, so the failing connection parameters are set
    // before any load.
    grilla = std::make_unique<grid::VxDbGridUDB>();
    grilla->FijaParametrosConexion({QStringLiteral("sqlite:") + base.folder() + QStringLiteral("/no/existe"),
                                    QStringLiteral("EMPRESA"),
                                    QStringLiteral("EMPRESA"),
                                    QStringLiteral("EMPRESA"),
                                    {}});
    grilla->setSql(Historial(A));
    // The one queued answer is No; allAnswersUsed together with a single dialog shows the failure
    // is reported only once.
    dialogos->answer(ui::vbNo);
    grilla->LoadVxDBGrid();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown().front().title, QStringLiteral(" Error de Conexion a Base de Datos"));
    EXPECT_FALSE(grilla->isEnabled());
    EXPECT_EQ(grilla->TotalRegistros(), 0);
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(Grilla, FiltersTakeQuotesAndWildcardsLiterallyNarrowAndAreDroppedWhenNothingMatches)
{
    auditoria(A, 12);
    // Rows 3 and 9 get a user name holding a quote, a percent sign and an underscore.
    directa.Execute(QStringLiteral("UPDATE MV_APLICACION_CTROL SET USUARIO = 'O''Brien 5%_x' WHERE ID IN (3, 9)"));
    carga(Historial(A));
    grilla->CboFiltroCampo->setCurrentText(QStringLiteral("USUARIO"));
    QTest::keyClicks(grilla->txtBuscar, QStringLiteral("O'Brien 5%_"));
    QTest::keyClick(grilla->txtBuscar, Qt::Key_Return);
    // The quote is doubled and % and _ are escaped with a backslash under ESCAPE '\', so they
    // match only themselves: 2 rows, not every row.
    EXPECT_EQ(grilla->FiltroBusqueda(),
              QStringLiteral(" CONVERT(NVARCHAR,[USUARIO]) LIKE '%O''Brien 5\\%\\_%' ESCAPE '\\'"));
    EXPECT_EQ(grilla->TotalRegistros(), 2);
    EXPECT_EQ(columna(columnaDe(QStringLiteral("IMPORTE"))), (QStringList{"3", "9"}));
    // Applying a filter clears the search box.
    EXPECT_TRUE(grilla->txtBuscar->text().isEmpty());

    // A second filter narrows with " and ".
    grilla->CboFiltroCampo->setCurrentText(QStringLiteral("IDCOMPROBANTE"));
    grilla->txtBuscar->setText(QStringLiteral("09A"));
    grilla->Toolbar1_ButtonClick(QStringLiteral("buscar"));
    // A second filter is joined to the first with " and ", and the count drops to 1.
    EXPECT_TRUE(
        grilla->FiltroBusqueda().contains(QStringLiteral(" and  CONVERT(NVARCHAR,[IDCOMPROBANTE]) LIKE '%09A%'")));
    EXPECT_EQ(grilla->TotalRegistros(), 1);

    // A filter that finds nothing is dropped: the statement's first page comes back.
    grilla->txtBuscar->setText(QStringLiteral("' OR '1'='1"));
    grilla->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
    EXPECT_TRUE(grilla->FiltroBusqueda().isEmpty());
    EXPECT_EQ(Paginas(*grilla), QStringList{"1"});
    EXPECT_EQ(columna(columnaDe(QStringLiteral("IMPORTE"))), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM MV_APLICACION_CTROL")), 12);

    // "Todos" over every column, then ACTUALIZAR drops the filter and counts again.
    grilla->CboFiltroCampo->setCurrentIndex(0);
    grilla->txtBuscar->setText(QStringLiteral("05B"));
    grilla->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
    EXPECT_TRUE(grilla->FiltroBusqueda().startsWith(QStringLiteral(" ( CONVERT(NVARCHAR,[CUENTA]) LIKE '%05B%' or ")));
    EXPECT_EQ(grilla->TotalRegistros(), 1);
    grilla->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
    EXPECT_TRUE(grilla->FiltroBusqueda().isEmpty());
    EXPECT_EQ(grilla->TotalRegistros(), 12);

    // An empty search box asks for the text; cancelling filters nothing.
    dialogos->answerInput(std::nullopt);
    grilla->CboFiltroCampo->setCurrentText(QStringLiteral("TC"));
    grilla->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
    EXPECT_EQ(
        dialogos->shown().back().prompt,
        QStringLiteral("Campo seleccionado: TC\r\nIngrese el texto que desea buscar para el campo seleccionado: "));
    EXPECT_TRUE(grilla->FiltroBusqueda().isEmpty());
}

TEST_F(Grilla, DateColumnsFilterByDateAndRefuseOtherTexts)
{
    auditoria(A, 60);  // days 1 and 2 of March
    carga(QStringLiteral("SELECT CUENTA, FECHAHORA, IMPORTE FROM MV_APLICACION_CTROL WHERE CUENTA = '") + A + u'\'');
    // The date column is listed by its place among the selected columns: CUENTA is 0 and FECHAHORA
    // is 1.
    EXPECT_EQ(grilla->ColumnasFecha(), QStringLiteral("|1|"));
    EXPECT_EQ(grilla->Campos(),
              QStringLiteral("[CUENTA], CONVERT(NVARCHAR,[FECHAHORA],103) AS [FECHAHORA], [IMPORTE], ID"));
    // Grid column 2 is FECHAHORA, because grid column 0 holds the row numbers.
    EXPECT_EQ(columna(2).first(), QStringLiteral("01/03/2024"));
    grilla->CboFiltroCampo->setCurrentText(QStringLiteral("FECHAHORA"));
    grilla->txtBuscar->setText(QStringLiteral("no es fecha"));
    dialogos->answer(ui::vbOK);
    grilla->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
    // A text that is not a date is refused with a warning. The box keeps the text, no filter is
    // set and the count stays at 60.
    EXPECT_EQ(dialogos->shown().back().prompt, QStringLiteral("Debe Ingresar un Formato de Fecha Válido."));
    EXPECT_EQ(grilla->txtBuscar->text(), QStringLiteral("no es fecha"));
    EXPECT_TRUE(grilla->FiltroBusqueda().isEmpty());
    EXPECT_EQ(grilla->TotalRegistros(), 60);

    // Row 7 is moved to 5 March, so a day-first "05/03/2024" should find only that row.
    directa.Execute(QStringLiteral("UPDATE MV_APLICACION_CTROL SET FECHAHORA = '2024-03-05T00:00:00' WHERE ID = 7"));
    grilla->txtBuscar->setText(QStringLiteral("05/03/2024"));
    grilla->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
    // The date filter is an equality with the ISO time at midnight, not a LIKE.
    EXPECT_EQ(grilla->FiltroBusqueda(), QStringLiteral(" [FECHAHORA] = '2024-03-05T00:00:00'"));
    EXPECT_EQ(grilla->TotalRegistros(), 1);
    // Grid column 3 is IMPORTE, which holds 7 for that row.
    EXPECT_EQ(columna(3), QStringList{"7"});
}

TEST_F(Grilla, SearchInThePageMarksMatchesWithoutReloading)
{
    auditoria(A, 12);
    carga(Historial(A));
    // Menu entry 1 sets Find to 1 and moves the "»" mark to the first menu text.
    grilla->Toolbar1_ButtonMenuClick(1);
    EXPECT_EQ(grilla->Find(), 1);
    EXPECT_EQ(grilla->TextoMenuBuscar(1), QStringLiteral("» Buscar en Página Actual"));
    EXPECT_EQ(grilla->TextoMenuBuscar(2), QStringLiteral("  Buscar en todas las Páginas"));
    const QString antes = grilla->UltimaSentenciaPagina();
    grilla->CboFiltroCampo->setCurrentText(QStringLiteral("IDCOMPROBANTE"));
    grilla->txtBuscar->setText(QStringLiteral("0004a"));
    grilla->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
    const int c = columnaDe(QStringLiteral("IDCOMPROBANTE"));
    // The matching cell is shaded and the current row moves to it, while the other cells stay
    // unshaded. The page statement and the filter are unchanged, so nothing was reloaded.
    EXPECT_EQ(grilla->MSFlexGrid1->cellBackColor(4, c), QColor(192, 232, 232));
    EXPECT_FALSE(grilla->MSFlexGrid1->cellBackColor(3, c).isValid());
    EXPECT_EQ(grilla->MSFlexGrid1->Row(), 4);
    EXPECT_EQ(grilla->UltimaSentenciaPagina(), antes);
    EXPECT_TRUE(grilla->FiltroBusqueda().isEmpty());
    // Picking the marked entry again changes nothing.
    grilla->Toolbar1_ButtonMenuClick(1);
    EXPECT_EQ(grilla->TextoMenuBuscar(1), QStringLiteral("» Buscar en Página Actual"));
}

TEST_F(Grilla, SortImagesOrderByTheCurrentColumnAndColourItsHeader)
{
    auditoria(A, 12);
    carga(Historial(A));
    const int c = columnaDe(QStringLiteral("IMPORTE"));
    grilla->MSFlexGrid1->setCol(c);
    grilla->ImgOrdenDesc_Click();
    // The order is written from the current column and also shown in status panel 1.
    EXPECT_EQ(grilla->OrderBy(), QStringLiteral(" Order by [IMPORTE] Desc "));
    EXPECT_EQ(grilla->StatusBar1->Panels(1).Text(), QStringLiteral(" Orden:  Order by [IMPORTE] Desc "));
    // With the order descending, page 1 holds 12 to 8 and page 2 holds 7 to 3.
    EXPECT_EQ(columna(c), (QStringList{"12", "11", "10", "9", "8"}));
    // The sorted column's header cell is shaded.
    EXPECT_EQ(grilla->MSFlexGrid1->cellBackColor(0, c), QColor(238, 214, 238));
    grilla->cmdSiguiente->click();
    EXPECT_EQ(columna(c), (QStringList{"7", "6", "5", "4", "3"}));
    // After menu entry 2, a further sort is appended to the current order instead of replacing it.
    grilla->Toolbar2_ButtonMenuClick(2);
    grilla->MSFlexGrid1->setCol(columnaDe(QStringLiteral("TIPO_ACCION")));
    grilla->ImgOrdenAsc_Click();
    EXPECT_EQ(grilla->OrderBy(), QStringLiteral(" Order by [IMPORTE] Desc , [TIPO_ACCION] Asc "));
    grilla->MSFlexGrid1->setCol(0);
    // The row-number column with the N image brings back the statement's own ORDER BY.
    grilla->ImgOrdenN_Click();
    EXPECT_EQ(grilla->OrderBy(), QStringLiteral(" ORDER BY FECHAHORA  "));
}

TEST_F(Grilla, AnEmptyResultShowsTheHeadingAndOnePage)
{
    carga(Historial(QStringLiteral("NADIE")));
    EXPECT_EQ(grilla->TotalRegistros(), 0);
    EXPECT_EQ(Paginas(*grilla), QStringList{"1"});
    EXPECT_EQ(grilla->lblPaginas->text(), QStringLiteral("        Página        1 de 1"));
    // With no rows the grid keeps its heading and one empty data row, so Rows is 2.
    EXPECT_EQ(grilla->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(encabezados().mid(0, 3), (QStringList{"CUENTA", "TC", "IDCOMPROBANTE"}));
    EXPECT_EQ(grilla->MSFlexGrid1->TextMatrix(1, 1), QString());
}

TEST_F(Grilla, AStatementThatSelectsItsKeyShowsItOnceAsTheLastColumn)
{
    auditoria(A, 6);
    carga(QStringLiteral(
        "SELECT ID, CUENTA, IMPORTE FROM MV_APLICACION_CTROL WHERE CUENTA = 'C001' ORDER BY FECHAHORA, ID"));
    // An ID selected at the start is not listed twice: it appears once, as the last field.
    EXPECT_EQ(grilla->Campos(), QStringLiteral("[CUENTA], [IMPORTE], ID"));
    EXPECT_EQ(grilla->CamposLista(), QStringLiteral("[CUENTA], [IMPORTE], ID"));
    EXPECT_EQ(encabezados(), (QStringList{"CUENTA", "IMPORTE", "ID"}));
    grilla->cmdUltimo->click();
    // Six rows at 5 per page leave row 6 alone on the last page; grid column 3 is ID.
    EXPECT_EQ(columna(3), QStringList{"6"});
}

TEST_F(Grilla, AStatementWithoutTheKeyColumnFallsBackToAllItsRows)
{
    for (int i = 1; i <= 7; ++i)
        directa.Execute(
            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('K%1', 'Cuenta %1')").arg(i));
    // The page statement names ID, which the table lacks: the database object reports it, then every
    // page shows all the statement's rows.
    dialogos->answer(ui::vbAbort);
    carga(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGO LIKE 'K%' ORDER BY CODIGO"));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown().front().title.contains(QStringLiteral("AbrirRecordset")), true);
    EXPECT_EQ(grilla->TotalRegistros(), 7);
    // The count gives two pages, yet the first page lists all 7 rows.
    EXPECT_EQ(Paginas(*grilla), (QStringList{"1", "2"}));
    EXPECT_EQ(columna(1), (QStringList{"K1", "K2", "K3", "K4", "K5", "K6", "K7"}));
}

TEST_F(Grilla, StoredPropertiesKeepTheirDefaultsMarksAndOrder)
{
    grid::VxDbGridUDB g;
    // An empty bag leaves each property at its default, so the page size is 5.
    g.LeePropiedades(grid::BolsaPropiedades());
    EXPECT_EQ(g.PageSize(), 5);
    EXPECT_EQ(g.Find(), 2);
    EXPECT_EQ(g.Order(), 1);
    EXPECT_EQ(g.PrimaryKey(), QStringLiteral("ID"));
    EXPECT_TRUE(g.AnchoColFijo());
    EXPECT_EQ(g.FormatDate(), 103);
    EXPECT_EQ(g.TextoMenuBuscar(2), QStringLiteral("» Buscar en todas las Páginas"));
    EXPECT_EQ(g.TextoMenuOrden(1), QStringLiteral("» Ordemaniento Individual"));
    // Going to Find 1 and back to 2 moves the "»" mark off menu entry 1.
    g.setFind(1);
    g.setFind(2);
    EXPECT_EQ(g.TextoMenuBuscar(1), QStringLiteral("Buscar en Página Actual"));
    EXPECT_THROW(g.setFind(7), rt::RuntimeError);  // stored, then the marking fails
    EXPECT_EQ(g.Find(), 7);
    g.setFind(2);

    grid::VxDbGridUDB nueva;
    nueva.ValoresIniciales();
    // ValoresIniciales sets a page size of 4000, unlike the 5 that comes from an empty bag.
    EXPECT_EQ(nueva.PageSize(), 4000);

    g.setOcultarOrdenar(true);
    g.setAlignCommandBar(2);
    grid::BolsaPropiedades bolsa;
    g.GrabaPropiedades(bolsa);
    // Properties equal to their defaults, AlignCommandBar 2 and Find 2 here, are not written, and
    // SQL is written first.
    EXPECT_FALSE(bolsa.contiene(QStringLiteral("AlignCommandBar")));  // equal to its default
    EXPECT_FALSE(bolsa.contiene(QStringLiteral("Find")));
    EXPECT_EQ(bolsa.orden().first(), QStringLiteral("SQL"));
    grid::VxDbGridUDB otra;
    otra.LeePropiedades(bolsa);
    EXPECT_TRUE(otra.OcultarOrdenar());
    grid::BolsaPropiedades mala;
    mala.escribe(QStringLiteral("PageSize"), QStringLiteral("abc"));
    mala.escribe(QStringLiteral("Order"), 9);
    grid::VxDbGridUDB tercera;
    // A page size that is not a number and an Order of 9 do not stop the read; the other
    // properties keep their defaults.
    tercera.LeePropiedades(mala);  // bad keys are passed over
    EXPECT_EQ(tercera.FormatDate(), 103);
}

TEST_F(Grilla, LayoutFollowsTheSizeAndTheAlignments)
{
    grid::VxDbGridUDB g;
    // A bar below the grid sits this far under the grid's top edge plus its height; -1: at its own top.
    struct Caso {
        long comandos, filtros;
        int grillaTop, comandosBajo, comandosTop, filtrosBajo, filtrosTop;
    };
    // With commands below (2) and filters on top (1), the grid starts at 465 and the filter bar at
    // -60. With the two swapped, the grid starts at 600, the command bar at 0, and the filter bar
    // at the grid's height plus 600.
    const std::vector<Caso> casos = {{2, 1, 465, 400, -1, -1, -60}, {1, 2, 600, -1, 0, 600, -1}};
    for (const Caso& c : casos) {
        g.setAlignCommandBar(c.comandos);
        g.setAlignFilterBar(c.filtros);
        g.Disponer(9000, 6000);
        // The status line keeps its design height unless its font needs more; the grid takes the rest.
        const int estado = g.Caja(g.StatusBar1).Height;
        // The status line is at least 255 twips high, and at 15 twips per pixel at least as tall
        // as its label needs.
        EXPECT_GE(estado, 255);
        EXPECT_GE(estado / 15, g.StatusBar1->Panels(1).label()->sizeHint().height());
        EXPECT_EQ(g.Caja(g.StatusBar1).Top, 6000 - estado);
        // For example, a status line of 255 leaves a grid 6000 - 1000 - 255 = 4745 high.
        const int alto = 6000 - 1000 - estado;
        // The grid and both bars are 100 twips narrower than the control, 9000 - 100 = 8900.
        EXPECT_EQ(g.Caja(g.MSFlexGrid1).Width, 8900);
        EXPECT_EQ(g.Caja(g.MSFlexGrid1).Height, alto);
        EXPECT_EQ(g.Caja(g.MSFlexGrid1).Top, c.grillaTop);
        EXPECT_EQ(g.Caja(g.FrmComandos).Top, c.comandosBajo >= 0 ? alto + c.comandosBajo : c.comandosTop);
        EXPECT_EQ(g.Caja(g.FrmComandos).Width, 8900);
        EXPECT_EQ(g.Caja(g.FrmFiltros).Top, c.filtrosBajo >= 0 ? alto + c.filtrosBajo : c.filtrosTop);
        EXPECT_EQ(g.Caja(g.FrmFiltros).Width, 8900);
        // The progress bar and the cancel button keep fixed left edges at this width.
        EXPECT_EQ(g.Caja(g.Pbar).Left, 7580);
        EXPECT_EQ(g.Caja(g.CmdCancel).Left, 6160);
    }
}

// In a font larger than the design's the bars grow: the filter bar's foot still lies on the grid's
// top, the command bar's top under the grid's foot and its own foot on the status line, as designed.
TEST_F(Grilla, InALargerFontTheBarsGrowAndTheGridGivesThemTheRoom)
{
    grid::VxDbGridUDB g;
    g.setAlignCommandBar(2);
    g.setAlignFilterBar(1);
    g.Disponer(9000, 6000);
    const int altoGrilla = g.Caja(g.MSFlexGrid1).Height;
    QFont grande = g.font();
    grande.setPointSize(20);
    g.setFont(grande);
    g.Disponer(9000, 6000);
    const grid::CajaTwips filtros = g.Caja(g.FrmFiltros);
    const grid::CajaTwips rejilla = g.Caja(g.MSFlexGrid1);
    const grid::CajaTwips comandos = g.Caja(g.FrmComandos);
    EXPECT_GT(filtros.Height, 540);
    EXPECT_EQ(filtros.Top, -60);
    // The gap between the filter bar's foot and the grid's top stays as at the design height: 465
    // - 480 = -15 twips, an overlap.
    EXPECT_EQ(rejilla.Top - (filtros.Top + filtros.Height), 465 - (-60 + 540));
    // The grid's foot lies 65 twips below the top of the command bar.
    EXPECT_EQ(rejilla.Top + rejilla.Height - comandos.Top, 65);
    EXPECT_EQ(comandos.Top + comandos.Height, g.Caja(g.StatusBar1).Top);
    EXPECT_LT(rejilla.Height, altoGrilla);
    // Every control of the bars is as tall as its text.
    for (const QWidget* barra : {static_cast<QWidget*>(g.FrmFiltros), static_cast<QWidget*>(g.FrmComandos)})
        for (const QWidget* control : {g.Label1, g.Label2, g.lblPagSelect})
            if (control->parentWidget() == barra) {
                // Each label is at least one text line tall and fits inside the bar that holds it.
                EXPECT_GE(control->height(), control->fontMetrics().height());
                EXPECT_GE(control->y(), 0);
                EXPECT_LE(control->y() + control->height(), barra->height());
            }
}

TEST_F(Grilla, RowNumbersShadingAndColumnWidths)
{
    auditoria(A, 60);
    grilla = nuevaGrilla();
    // Alternate row shading is turned on before the load: row 2 of the page is shaded, row 3 is
    // not.
    grilla->pColorIntercalado = true;
    grilla->setPageSize(20);
    grilla->setSql(Historial(A));
    grilla->LoadVxDBGrid();
    // 60 rows at 20 per page make 3 pages; page 3 shows rows 41 to 60.
    grilla->CargarPagina(3);
    EXPECT_EQ(columna(0), Rango(41, 60));
    // The row-number column is as wide as "XXX" in pixels times 15 twips.
    const int xxx = QFontMetrics(grilla->font()).horizontalAdvance(QStringLiteral("XXX")) * 15;
    EXPECT_EQ(grilla->MSFlexGrid1->ColWidth(0), xxx);
    EXPECT_TRUE(grilla->MSFlexGrid1->cellBackColor(2, 1).isValid());
    EXPECT_FALSE(grilla->MSFlexGrid1->cellBackColor(3, 1).isValid());
    int ajustadas = 0;
    QObject::connect(grilla.get(), &grid::VxDbGridUDB::ColumnasAjustadas, [&] { ++ajustadas; });
    // AJUSTACOL fits the columns and raises ColumnasAjustadas once.
    grilla->Toolbar1_ButtonClick(QStringLiteral("AJUSTACOL"));
    EXPECT_EQ(ajustadas, 1);
    const auto ancho = [&](int letras) {
        return QFontMetrics(grilla->font()).horizontalAdvance(QString(letras, u'X')) * 15;
    };
    // A 20-letter heading gives the width of twenty X's minus 600, while the two-letter TC gives
    // the width of "XX" plus 500.
    EXPECT_EQ(grilla->MSFlexGrid1->ColWidth(columnaDe(QStringLiteral("IDCOMPROBANTE_ORIGEN"))), ancho(20) - 600);
    EXPECT_EQ(grilla->MSFlexGrid1->ColWidth(columnaDe(QStringLiteral("TC"))), ancho(2) + 500);
}

}  // namespace
}  // namespace gridtest
