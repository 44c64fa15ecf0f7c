// The history tab driven as a user drives it: audit rows of saves and deletions paged, sorted,
// searched, columns chosen and kept across a restart, and the page exported as an HTML table.
#include "VentanaFixture.h"
#include "grid/FrmCampos.h"
#include "grid/LectorXlsx.h"
#include "grid/ModExportarExcel.h"
#include "grid/VxDbGridUDB.h"
#include "platform/Regional.h"
#include "platform/controls/FlexGrid.h"
#include "platform/maker/DialogoArchivo.h"
#include "platform/maker/Equipo.h"
#include "support/ConductorVentana.h"

#include "platform/controls/SSTab.h"
#include "platform/controls/StatusBar.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace wbtest {
namespace {

// The notice the window once gave for a command not built yet.
const QString kNoDisponible = QStringLiteral("Función no disponible todavía");

// Fixture that drives the imputation-tracking window's history tab. SetUp fixes the grid's command
// line and replaces the system launcher, and TearDown undoes both plus any canned file-dialog
// answer before the base teardown runs, so no test leaks its setup into the next one.
class Historial : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        // Every test runs with the same server, database and user values on the grid's command
        // line, whatever the real process was started with.
        grid::VxDbGridUDB::FijaLineaComandos(QStringLiteral("; @server=S; @dbname=EMPRESA; @usuario=ANA;"));
        // The first callable stands in for opening a URL: it records the local path in abiertos
        // and reports hayPrograma, so a test can both see what would be opened and pretend no
        // program takes spreadsheets. The second accepts any other launch and reports success.
        zz::Equipo::FijaLanzador({[this](const QUrl& url) {
                                      abiertos << url.toLocalFile();
                                      return hayPrograma;
                                  },
                                  [](const QString&, const QStringList&, const QString&) { return true; }});
    }
    void TearDown() override
    {
        // Clears the answer set by eligeArchivo, so a later test's export can't silently reuse a
        // path chosen here.
        zz::DialogoArchivo::FijaRespuestaPrueba({});
        zz::Equipo::RestableceLanzador();
        // std::nullopt drops the fixed command line set in SetUp.
        grid::VxDbGridUDB::FijaLineaComandos(std::nullopt);
        Ventana::TearDown();
    }
    // Audit rows as the saves (action A) and the deletions (action B) leave them.
    void auditoria(const QString& cuenta, int desde, int hasta, const QString& accion,
                   const QString& usuario = QStringLiteral("ANA|ana|PC1"))
    {
        // One row per i from desde to hasta inclusive; none if desde > hasta. QString::arg fills
        // the lowest remaining placeholder, so the chain fills %1 to %6 in order, and both %2 take
        // the same text. For i = 7: IDCOMPROBANTE '000100000007A', IMPORTE 70, FECHAHORA
        // '2024-03-17T10:00:00'. The day is 10 + i, so only i from 1 to 21 gives a day within
        // March. The account and user go through SQLValue with a quote delimiter, which is how
        // O'NEIL gets stored.
        for (int i = desde; i <= hasta; ++i)
            db::gDB().gCnn.Execute(
                QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, "
                               "IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, FECHAHORA, TIPO_ACCION) VALUES (%1, 'FC', "
                               "'0001%2A', 'RC', '0001%2B', %3, %4, '2024-03-%5T10:00:00', '%6')")
                    .arg(db::gDB().SQLValue(rt::Variant(cuenta), QStringLiteral("'")))
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(i * 10)
                    .arg(db::gDB().SQLValue(rt::Variant(usuario), QStringLiteral("'")))
                    .arg(10 + i, 2, 10, QLatin1Char('0'))
                    .arg(accion));
    }
    // Selects the history page (tab index 2), types the account exactly as given and presses load.
    // Trimming and refusing blank accounts are left to the window.
    void cargaHistorial(FrmRastreoImputes& v, const QString& cuenta)
    {
        testsupport::Control<ctl::SSTab>(v, "SSTab1")->setCurrentIndex(2);
        v.Campo(QStringLiteral("CUENTAhistorial"))->setText(cuenta);
        testsupport::Control<QPushButton>(v, "CmdCargarHistorial")->click();
    }
    // Column 0 is skipped and row 0 is read as the caption row. If no caption matches, the list is
    // empty. If two columns share a caption, their values are joined one after the other.
    QStringList columna(FrmRastreoImputes& v, const QString& nombre) const
    {
        ctl::FlexGrid& g = *testsupport::Control<grid::VxDbGridUDB>(v, "VxDbGrid1")->MsFlexGrid;
        QStringList valores;
        for (int c = 1; c < g.Cols(); ++c) {
            if (g.TextMatrix(0, c) != nombre) continue;
            for (int r = 1; r < g.Rows(); ++r) valores << g.TextMatrix(r, c);
        }
        return valores;
    }
    // Captions from column 1 onward, in display order, so hidden columns can be checked by their
    // absence.
    QStringList encabezados(FrmRastreoImputes& v) const
    {
        QStringList valores;
        for (int c = 1; c < testsupport::Control<grid::VxDbGridUDB>(v, "VxDbGrid1")->MsFlexGrid->Cols(); ++c)
            valores << testsupport::Control<grid::VxDbGridUDB>(v, "VxDbGrid1")->MsFlexGrid->TextMatrix(0, c);
        return valores;
    }
    // Local paths the launcher was asked to open, in call order.
    QStringList abiertos;
    bool hayPrograma = true;  // whether a program takes what is opened
};

// The grid's commands are within reach in the window as shown: every toolbar button on the bar (no
// overflow arrow) and no stray editor over the cells.
TEST_F(Historial, LasOrdenesDeLaGrillaEstanAlAlcance)
{
    auditoria(QStringLiteral("CLI0001"), 1, 12, QStringLiteral("A"));
    cargaHistorial(*ventana, QStringLiteral("CLI0001"));
    // Lets layout and show events run, so the visibility and geometry read below are the final
    // ones.
    QApplication::processEvents();
    grid::VxDbGridUDB& g = *testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1");
    QToolBar* barra = g.Toolbar1;
    for (QAction* accion : barra->actions()) {
        QWidget* boton = barra->widgetForAction(accion);
        ASSERT_NE(boton, nullptr);
        EXPECT_TRUE(boton->isVisible()) << boton->objectName().toStdString();
        // Each button's geometry must lie inside the bar's own rectangle, not just be visible.
        EXPECT_TRUE(barra->rect().contains(boton->geometry())) << boton->objectName().toStdString();
    }
    // Qt gives the toolbar's extension arrow this object name; it only shows when some actions
    // don't fit.
    for (const QToolButton* b : barra->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        EXPECT_FALSE(b->isVisible()) << "overflow arrow";
    EXPECT_FALSE(g.txtEdit1->isVisible());
}

// The grid's own status line shows above the window's status bar, also after the window was resized
// on another tab, and every column shows its header and the page's texts whole.
TEST_F(Historial, LaLineaDeEstadoDeLaGrillaSeVeYNingunaColumnaSeCorta)
{
    auditoria(QStringLiteral("CLI0001"), 1, 12, QStringLiteral("A"));
    // The resize happens while another page is current, so this checks that the history page still
    // lays out correctly once it is shown later.
    testsupport::Control<ctl::SSTab>(*ventana, "SSTab1")->setCurrentIndex(1);
    ventana->resize(ventana->width() + 40, ventana->height() - 60);
    QApplication::processEvents();
    cargaHistorial(*ventana, QStringLiteral("CLI0001"));
    QApplication::processEvents();
    const grid::VxDbGridUDB& g = *testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1");
    const QWidget* estado = g.StatusBar1;
    ASSERT_TRUE(estado->isVisibleTo(ventana.get()));
    // Both rectangles are mapped into window coordinates so that contains() compares like with
    // like.
    const QRect dondeEsta(estado->mapTo(ventana.get(), QPoint(0, 0)), estado->size());
    const QRect pagina(g.parentWidget()->mapTo(ventana.get(), QPoint(0, 0)), g.parentWidget()->size());
    EXPECT_TRUE(pagina.contains(dondeEsta)) << "status line outside its page";
    // The grid's status line must end at or above the top edge of the window's own status bar.
    EXPECT_LE(dondeEsta.bottom(),
              testsupport::Control<ctl::StatusBar>(*ventana, "sbStatusBar")->mapTo(ventana.get(), QPoint(0, 0)).y());

    const ctl::FlexGrid& grilla = *g.MsFlexGrid;
    const QFontMetrics medidas(grilla.font());
    for (int c = 1; c < grilla.Cols(); ++c) {
        // Columns of width 0 are hidden and so are exempt.
        if (grilla.ColWidth(c) == 0) continue;
        // Row 0 is included, so headers count too; the 6 pixels leave room for cell padding.
        for (int r = 0; r < grilla.Rows(); ++r)
            EXPECT_LE(medidas.horizontalAdvance(grilla.TextMatrix(r, c)) + 6, grilla.columnWidth(c))
                << grilla.TextMatrix(r, c).toStdString();
    }
}

// Both the empty string and spaces alone must raise the operator notice, and the grid stays
// disabled after each attempt. The final check makes sure the notice is not the placeholder for an
// unbuilt command.
TEST_F(Historial, ABlankAccountIsRefusedAndTheGridKeepsWhatItShowed)
{
    // An OK answer is queued before each load, because the notice is modal.
    for (const QString& cuenta : {QString(), QStringLiteral("   ")}) {
        dialogos->answer(ui::vbOK);
        cargaHistorial(*ventana, cuenta);
        ASSERT_FALSE(dialogos->shown().empty());
        EXPECT_EQ(dialogos->shown().back().prompt,
                  QStringLiteral("Debe informar una cuenta para ver el historial de aplicaciones manuales"));
        EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Aviso al operador"));
        EXPECT_EQ(dialogos->shown().back().buttons, ui::vbInformation);
        EXPECT_FALSE(testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->isEnabled());
    }
    EXPECT_NE(ventana->MensajeBarra(), kNoDisponible);
}

// Only PRO001's 7 rows load; the 3 rows of PRO002 do not. With 5 rows shown per page, 7 rows give
// pages 1 to 2, and the padded " PRO001 " still matches.
TEST_F(Historial, SavesAndDeletionsArePagedSortedSearchedAndTheColumnChoiceSurvivesARestart)
{
    auditoria(QStringLiteral("PRO001"), 1, 5, QStringLiteral("A"));
    auditoria(QStringLiteral("PRO001"), 6, 7, QStringLiteral("B"), QStringLiteral("LUIS|luis|PC2"));
    auditoria(QStringLiteral("PRO002"), 1, 3, QStringLiteral("A"));
    cargaHistorial(*ventana, QStringLiteral(" PRO001 "));
    grid::VxDbGridUDB& g = *testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1");
    EXPECT_TRUE(g.isEnabled());
    EXPECT_EQ(g.TotalRegistros(), 7);
    EXPECT_EQ(g.UltimaPagina(), 2);
    EXPECT_EQ(encabezados(*ventana), (QStringList{"CUENTA", "TC", "IDCOMPROBANTE", "TC_ORIGEN", "IDCOMPROBANTE_ORIGEN",
                                                  "IMPORTE", "USUARIO", "FECHAHORA", "TIPO_ACCION", "ID"}));
    // Page 1 holds i = 1 to 5, so amounts 10 to 50 appear with two decimals and a decimal comma.
    EXPECT_EQ(columna(*ventana, QStringLiteral("IMPORTE")), (QStringList{"10,00", "20,00", "30,00", "40,00", "50,00"}));
    // i = 1 was stored on day 11, shown day-first.
    EXPECT_EQ(columna(*ventana, QStringLiteral("FECHAHORA")).front(), QStringLiteral("11/03/2024 10:00:00"));
    // Page 2 holds i = 6 and 7, the two deletions.
    g.cmdSiguiente->click();
    EXPECT_EQ(columna(*ventana, QStringLiteral("TIPO_ACCION")), (QStringList{"B", "B"}));

    // Sorted by amount, descending.
    g.MsFlexGrid->setCol(6);
    // Sorting re-queries all 7 rows and stays on page 2. Descending gives 70, 60, 50, 40, 30 | 20,
    // 10, so page 2 shows 20,00 and 10,00.
    g.ImgOrdenDesc_Click();
    EXPECT_EQ(columna(*ventana, QStringLiteral("IMPORTE")), (QStringList{"20,00", "10,00"}));
    // Searched: the deletions by LUIS.
    g.CboFiltroCampo->setCurrentText(QStringLiteral("USUARIO"));
    g.txtBuscar->setText(QStringLiteral("luis"));
    // Only the two rows whose user field holds "luis" match, which leaves one page of deletions.
    g.Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
    EXPECT_EQ(g.TotalRegistros(), 2);
    EXPECT_EQ(columna(*ventana, QStringLiteral("TIPO_ACCION")), (QStringList{"B", "B"}));

    // Columns chosen in the chooser are saved for this program and login.
    dialogos->handleModal([](QDialog& d) {
        auto& f = dynamic_cast<grid::FrmCampos&>(d);
        for (int i = 0; i < f.LstLista->count(); ++i) {
            const QString t = f.LstLista->item(i)->text();
            f.LstLista->item(i)->setCheckState(
                t == u"IMPORTE" || t == u"TIPO_ACCION" || t == u"FECHAHORA" ? Qt::Checked : Qt::Unchecked);
        }
        f.CmdAplica_Click();
        return 1;
    });
    ASSERT_TRUE(g.cmdColumnas->isVisibleTo(&g));
    g.cmdColumnas->click();
    // ID still follows the three chosen columns.
    EXPECT_EQ(encabezados(*ventana), (QStringList{"IMPORTE", "FECHAHORA", "TIPO_ACCION", "ID"}));

    // A restart: a new window loads the history with the saved columns.
    ventana.reset();
    ventana = nuevaVentana();
    cargaHistorial(*ventana, QStringLiteral("PRO001"));
    EXPECT_EQ(encabezados(*ventana), (QStringList{"IMPORTE", "FECHAHORA", "TIPO_ACCION", "ID"}));
    // The search filter does not survive the restart: all 7 rows count again.
    EXPECT_EQ(testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->TotalRegistros(), 7);
    EXPECT_EQ(columna(*ventana, QStringLiteral("FECHAHORA")).front(), QStringLiteral("11/03/2024 10:00:00"));
}

// Amounts show as money shows everywhere: the configured decimals and the regional separator, never
// the stored value's own text ("10553.4").
TEST_F(Historial, AmountsShowWithTheConfiguredDecimals)
{
    // The amounts are inserted as bare SQL numbers, so the database stores numbers rather than
    // text.
    for (const char* importe : {"10553.4", "-0.125"})
        db::gDB().gCnn.Execute(
            QStringLiteral(
                "INSERT INTO MV_APLICACION_CTROL (CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                "IMPORTE, USUARIO, FECHAHORA, TIPO_ACCION) VALUES ('PRO001', 'FC', '000100000001A', 'RC', "
                "'000100000001B', %1, 'ANA', '2024-03-11T10:00:00', 'A')")
                .arg(QLatin1String(importe)));
    struct Caso {
        const char* decimales;
        QStringList muestra;
    };
    // With 2 decimals, -0.125 shows as -0,12. With 3, 10553.4 is padded to 10553,400.
    const Caso casos[] = {{"2", {"10553,40", "-0,12"}}, {"3", {"10553,400", "-0,125"}}};
    for (const Caso& c : casos) {
        // The session setting is changed before each reload of the same window, and the reload
        // picks it up.
        sesion::session().gCantidadDecimales = QString::fromLatin1(c.decimales);
        cargaHistorial(*ventana, QStringLiteral("PRO001"));
        EXPECT_EQ(columna(*ventana, QStringLiteral("IMPORTE")), c.muestra) << c.decimales;
    }
}

TEST_F(Historial, AnAccountWithAQuoteOrWithoutRowsGivesAnEmptyGrid)
{
    auditoria(QStringLiteral("O'NEIL"), 1, 2, QStringLiteral("A"));
    cargaHistorial(*ventana, QStringLiteral("O'NEIL"));
    EXPECT_EQ(testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->TotalRegistros(), 2);
    // The page query carries the account with its quote doubled.
    EXPECT_TRUE(testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")
                    ->UltimaSentenciaPagina()
                    .contains(QStringLiteral("'O''NEIL'")));
    cargaHistorial(*ventana, QStringLiteral("NADIE"));
    EXPECT_EQ(testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->TotalRegistros(), 0);
    // With no rows the grid keeps one blank data row under the header, rather than showing only
    // the header.
    EXPECT_EQ(testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->MsFlexGrid->Rows(), 2);
    EXPECT_EQ(testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->MsFlexGrid->TextMatrix(1, 1), QString());
}

// The moment follows the regional settings: a month-first date where the settings say so.
TEST_F(Historial, TheMomentFollowsTheRegionalSettings)
{
    auditoria(QStringLiteral("PRO001"), 1, 1, QStringLiteral("A"));
    // The settings are saved, values are collected under US settings, and the saved settings are
    // restored before the comparison. The stored 2024-03-11 shows as 03/11/2024.
    const rt::Regional antes = rt::regional();
    rt::pinRegional(QLocale(QLocale::English, QLocale::UnitedStates));
    cargaHistorial(*ventana, QStringLiteral("PRO001"));
    const QStringList mostrados = columna(*ventana, QStringLiteral("FECHAHORA"));
    rt::setRegional(antes);
    EXPECT_EQ(mostrados, QStringList{QStringLiteral("03/11/2024 10:00:00")});
}

// Export fixture: the app path and window title are fixed, and two rows are loaded whose user
// contains <, >, & and double quotes, so the exported table shows how those characters are
// written.
class ExportacionHtml : public Historial {
protected:
    void SetUp() override
    {
        Historial::SetUp();
        ASSERT_TRUE(carpeta.isValid());
        rt::App().Path = QStringLiteral("/opt/imputaciones");
        ventana->setWindowTitle(QStringLiteral("Rastreo de Imputaciones"));
        auditoria(QStringLiteral("PRO001"), 1, 2, QStringLiteral("A"), QStringLiteral("ANA <jefa> & \"co\"|ana|PC1"));
        cargaHistorial(*ventana, QStringLiteral("PRO001"));
    }
    // The file dialog will answer with ruta and record the request in pedido. std::nullopt plays a
    // cancelled dialog.
    void eligeArchivo(const std::optional<QString>& ruta)
    {
        zz::DialogoArchivo::FijaRespuestaPrueba([this, ruta](const zz::DialogoArchivo::Pedido& p) {
            pedido = p;
            return ruta;
        });
    }
    QTemporaryDir carpeta;
    zz::DialogoArchivo::Pedido pedido;
};

TEST_F(ExportacionHtml, ThePageShownIsWrittenAsTheGoldenTableAndOpenedOnYes)
{
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("Datos.2024")));
    // Only the last suffix is replaced: hist.2024.txt becomes hist.xls, and the dot in the folder
    // name Datos.2024 is left alone.
    const QString elegido = carpeta.filePath(QStringLiteral("Datos.2024/hist.2024.txt"));
    const QString escrito = carpeta.filePath(QStringLiteral("Datos.2024/hist.xls"));
    eligeArchivo(elegido);
    dialogos->answer(ui::vbYes);
    testsupport::Control<QPushButton>(*ventana, "ImgExcel")->click();
    EXPECT_TRUE(pedido.guardar);
    EXPECT_EQ(pedido.titulo, QStringLiteral("Buscar Archivos"));
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->shown().back().prompt,
              QStringLiteral("Se ha creado la planilla: ") + escrito + QStringLiteral("\r\n-Desea abrirla ahora?"));
    EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Atención"));
    // The question's buttons are Yes/No with the question icon, given as the sum of the two flags.
    EXPECT_EQ(dialogos->shown().back().buttons, ui::vbYesNo + ui::vbQuestion);
    EXPECT_EQ(abiertos, QStringList{escrito});

    QFile archivo(escrito);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    QFile golden(QStringLiteral(TESTS_SOURCE_DIR "/workbench/golden/historial.xls"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Byte-for-byte comparison with the stored expected table.
    EXPECT_EQ(archivo.readAll(), golden.readAll());
}

// Several actions of one day are told apart by their time, in the regional date and time, on the page,
// in the page's HTML table and in the workbook of the whole history; the rows come in the order of the
// moment itself, which day-first text would not give (02/01/2027 before 14/12/2026).
TEST_F(ExportacionHtml, EachActionShowsItsDateAndTimeOnThePageAndInBothExports)
{
    struct Momento {
        const char* guardado;
        const char* mostrado;
        QDateTime valor;
    };
    const std::vector<Momento> enOrden = {
        {"2026-12-14T00:00:00", "14/12/2026 00:00:00", {{2026, 12, 14}, {0, 0, 0}}},
        {"2026-12-14T09:05:07", "14/12/2026 09:05:07", {{2026, 12, 14}, {9, 5, 7}}},
        {"2026-12-14T19:54:48", "14/12/2026 19:54:48", {{2026, 12, 14}, {19, 54, 48}}},
        {"2027-01-02T08:00:00", "02/01/2027 08:00:00", {{2027, 1, 2}, {8, 0, 0}}},
    };
    // The rows are inserted in the order 3, 2, 0, 1, so the page's order can only come from
    // sorting by the moment.
    for (const std::size_t i :
         std::initializer_list<std::size_t>{3, 2, 0, 1})  // written neither in order of time nor of text
        db::gDB().gCnn.Execute(
            QStringLiteral("INSERT INTO MV_APLICACION_CTROL (CUENTA, TC, IDCOMPROBANTE, TC_ORIGEN, "
                           "IDCOMPROBANTE_ORIGEN, IMPORTE, USUARIO, FECHAHORA, TIPO_ACCION) VALUES ('PRO900', 'FC', "
                           "'000100000001A', 'RC', '000100000001B', 1, 'ANA', '%1', 'A')")
                .arg(QLatin1String(enOrden[i].guardado)));
    cargaHistorial(*ventana, QStringLiteral("PRO900"));
    QStringList mostrados;
    for (const Momento& m : enOrden) mostrados << QString::fromLatin1(m.mostrado);
    EXPECT_EQ(columna(*ventana, QStringLiteral("FECHAHORA")), mostrados);

    // The page's HTML table: each moment whole, in the same order.
    eligeArchivo(carpeta.filePath(QStringLiteral("hist")));
    // No is answered so the HTML export opens nothing, which leaves abiertos free to hold only the
    // workbook.
    dialogos->answer(ui::vbNo);
    testsupport::Control<QPushButton>(*ventana, "ImgExcel")->click();
    QFile html(carpeta.filePath(QStringLiteral("hist.xls")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString tabla = QString::fromLatin1(html.readAll());
    qsizetype desde = 0;
    for (const QString& m : mostrados) {
        // Each search starts at the previous match, so the moments must appear in this order. Each
        // must also be a whole cell followed by the next cell.
        desde = tabla.indexOf(QStringLiteral("<TD>") + m + QStringLiteral("<TD>"), desde);
        EXPECT_GE(desde, 0) << m.toStdString();
    }

    // The workbook: each moment a date with its time, midnight included.
    grid::FijaCarpetaExportacion(carpeta.path());
    testsupport::Control<grid::VxDbGridUDB>(*ventana, "VxDbGrid1")->Toolbar1_ButtonClick(QStringLiteral("EXCEL"));
    grid::FijaCarpetaExportacion(QString());
    ASSERT_EQ(abiertos.size(), 1);
    const gridtest::LectorXlsx libro(abiertos.front());
    QString columnaLibro;
    // Finds the letter of the column whose row-1 caption is FECHAHORA, trying A to Z.
    for (char letra = 'A'; letra <= 'Z' && columnaLibro.isEmpty(); ++letra)
        if (libro.celda(QChar(letra) + QStringLiteral("1")).valor == u"FECHAHORA") columnaLibro = QChar(letra);
    ASSERT_FALSE(columnaLibro.isEmpty());
    // Workbook dates count days from 1899-12-30, with the time as the fraction of a day. For
    // 14/12/2026 09:05:07 the fraction is 32707 / 86400 ≈ 0.37855. Midnight has no fraction.
    const QDateTime origen({1899, 12, 30}, {0, 0});
    for (std::size_t i = 0; i < enOrden.size(); ++i) {
        // Data starts on row 2, under the caption row.
        const QString ref = columnaLibro + QString::number(i + 2);
        const QDateTime& momento = enOrden[i].valor;
        // "n" marks a numeric cell, so the moment is stored as a number and not as text.
        EXPECT_EQ(libro.celda(ref).tipo, QStringLiteral("n")) << ref.toStdString();
        EXPECT_NEAR(libro.celda(ref).valor.toDouble(), static_cast<double>(origen.secsTo(momento)) / 86400.0, 1e-6)
            << ref.toStdString();
        EXPECT_EQ(libro.estilo(ref).formato, QStringLiteral("dd/mm/yyyy hh:mm:ss")) << ref.toStdString();
    }
}

// Yes where no program opens spreadsheets: the file stays written and the user is told where.
TEST_F(ExportacionHtml, YesWithoutAProgramForSpreadsheetsSaysWhereTheFileLies)
{
    // The launcher now reports that no program opened the file.
    hayPrograma = false;
    const QString escrito = carpeta.filePath(QStringLiteral("hist.xls"));
    eligeArchivo(carpeta.filePath(QStringLiteral("hist")));
    // Two answers are queued: Yes to the open question, then OK to the notice that follows.
    dialogos->answer(ui::vbYes);
    dialogos->answer(ui::vbOK);
    const std::size_t antes = dialogos->shown().size();
    testsupport::Control<QPushButton>(*ventana, "ImgExcel")->click();
    EXPECT_EQ(abiertos, QStringList{escrito});
    // Exactly two dialogs are added: the question and the notice.
    ASSERT_EQ(dialogos->shown().size(), antes + 2);
    EXPECT_EQ(dialogos->shown().back().prompt, grid::AvisoPlanillaSinPrograma(escrito));
    EXPECT_TRUE(dialogos->shown().back().prompt.endsWith(QStringLiteral("quedó guardada en:\r\n") + escrito));
    EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Atención"));
    EXPECT_TRUE(QFile::exists(escrito));
}

TEST_F(ExportacionHtml, NoLeavesTheFileUnopenedAndCancelWritesNothing)
{
    const QString elegido = carpeta.filePath(QStringLiteral("hist"));
    eligeArchivo(elegido);
    dialogos->answer(ui::vbNo);
    testsupport::Control<QPushButton>(*ventana, "ImgExcel")->click();
    // A name without an extension gets .xls appended.
    EXPECT_TRUE(QFile::exists(elegido + QStringLiteral(".xls")));
    EXPECT_TRUE(abiertos.isEmpty());

    // A cancelled dialog shows nothing and writes nothing, so only the first export's file
    // remains.
    eligeArchivo(std::nullopt);
    const std::size_t antes = dialogos->shown().size();
    testsupport::Control<QPushButton>(*ventana, "ImgExcel")->click();
    EXPECT_EQ(dialogos->shown().size(), antes);
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList{QStringLiteral("hist.xls")});
}

TEST_F(ExportacionHtml, AFolderThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    // A plain file is used as the folder, so writing inside it must fail.
    QFile bloqueo(carpeta.filePath(QStringLiteral("no_es_carpeta")));
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    eligeArchivo(bloqueo.fileName() + QStringLiteral("/hist.xls"));
    dialogos->answer(ui::vbOK);
    testsupport::Control<QPushButton>(*ventana, "ImgExcel")->click();
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_TRUE(dialogos->shown().back().prompt.startsWith(QStringLiteral("No se pudo crear la planilla: ")));
    // Only the blocking file remains: no partial workbook is left behind.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList{QStringLiteral("no_es_carpeta")});
    EXPECT_TRUE(abiertos.isEmpty());
}

}  // namespace
}  // namespace wbtest
