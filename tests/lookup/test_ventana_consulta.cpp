// The lookup service and its list window driven offscreen: open over a table, type to search, F5,
// new search, sorting (dates as dates), accept with Enter, cancel, quantities, widths, the shortage
// report, the new-record button, and what goes wrong: failing statements, typed quotes and
// wildcards, a lost connection.
#include "ConsultaFixture.h"
#include "lookup/ArchivoAnchos.h"
#include "lookup/ArchivosConsulta.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/NumberText.h"
#include "platform/controls/ListView.h"
#include "support/NombresSinArchivo.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

using lookup::Lib_FrmCons3;

namespace {

// Each test starts from the base fixture with a default-built regional setting and five rows in
// V_TA_RUBROS. Row 4's description holds a quote, a percent sign and an underscore, so the search
// tests can type them. Code 10 sits beside 1, so a search on "1" matches two codes.
class VentanaConsulta : public consultatest::ConBase {
protected:
    void SetUp() override
    {
        ConBase::SetUp();
        // The regional setting is made current before any window loads. The quantity tests later
        // expect decimals written with a comma, as in "3,5", under this setting.
        rt::Regional es;
        rt::setRegional(es);
        const char* filas[][3] = {{"1", "MESA ROJA", "2024-03-01"},
                                  {"2", "SILLA", "2023-12-25"},
                                  {"3", "MESA AZUL", "2024-01-15"},
                                  {"4", "O'BRIEN 50%_X", "2022-06-30"},
                                  {"10", "ARMARIO", "2025-02-02"}};
        // Each description has its quotes doubled before it goes into the literal, so "O'BRIEN" is
        // stored with a single quote. Dates are written with a midnight time appended.
        for (const auto& f : filas)
            ejecuta(QStringLiteral(
                        "INSERT INTO V_TA_RUBROS (IDRubro, Descripcion, Fecha) VALUES ('%1', '%2', '%3T00:00:00')")
                        .arg(QString::fromLatin1(f[0]),
                             QString::fromLatin1(f[1]).replace(QStringLiteral("'"), QStringLiteral("''")),
                             QString::fromLatin1(f[2])));
    }

    // Runs one lookup; `conduce` drives the window while it is shown.
    void abre(const QString& sql, const std::function<void(Lib_FrmCons3&)>& conduce, lookup::Coleccion campos = nullptr)
    {
        // The handler is registered before ConsultaSearch opens the modal window. When the window
        // appears it is shown and its list refreshed so the rows are loaded, and only then does
        // the driving callback run.
        dialogos->handleModal([conduce](QDialog& d) {
            auto& w = dynamic_cast<Lib_FrmCons3&>(d);
            w.show();
            w.ListView1->Refresh();
            conduce(w);
            return 0;
        });
        // The lookup has finished by the time this returns, so callers read gCons() right after
        // abre.
        lookup::gCons().ConsultaSearch(sql, campos);
    }
    static QString columna(Lib_FrmCons3& w, int fila, int col)
    {
        // Rows are 1-based, as the loops over Text(1..5) show. Column 0 is the item's own text and
        // higher columns are its subitems.
        return col == 0 ? w.ListView1->Text(fila) : w.ListView1->SubItem(fila, col);
    }
    static void teclea(Lib_FrmCons3& w, int caja, const QString& texto)
    {
        // caja picks the search box by index, following the list's columns from 0: box 0 searches
        // IDRubro and box 1 Descripcion, as the F5 tests show. Focus goes to the line edit first
        // so the typed keys reach it.
        QLineEdit* edit = w.CmbSearch[static_cast<size_t>(caja)]->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, texto);
    }
    static void f5(Lib_FrmCons3& w, int caja)
    {
        QTest::keyClick(w.CmbSearch[static_cast<size_t>(caja)]->lineEdit(), Qt::Key_F5);
        // F5 rebuilds the statement, and the refresh afterwards reloads the list so Count()
        // reflects the narrowed rows.
        w.ListView1->Refresh();
    }
};

// The column order here fixes the box indices and the header numbers used in the tests below.
const QString kRubros = QStringLiteral("SELECT IDRubro, Descripcion, Fecha FROM V_TA_RUBROS");

TEST_F(VentanaConsulta, EscribirBuscaYEnterDevuelveElCodigo)
{
    // The field to return is set before opening, and the lookup clears it, as checked after it.
    lookup::gCons().CampoDevuelto = QStringLiteral("IDRubro");
    abre(kRubros, [&](Lib_FrmCons3& w) {
        EXPECT_EQ(w.ListView1->Count(), 5);
        EXPECT_EQ(w.TablaConsulta(), QStringLiteral("V_TA_RUBROS"));
        // Typing "me" in the description box must move the selection to a row whose description
        // starts with MESA.
        teclea(w, 1, QStringLiteral("me"));
        ASSERT_NE(w.ListView1->SelectedIndex(), 0);
        EXPECT_TRUE(columna(w, w.ListView1->SelectedIndex(), 1).startsWith(QStringLiteral("MESA")));
        w.ListView1->setFocus();
        QTest::keyClick(w.ListView1, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    });
    // Both MESA rows match "me", so code 3 or code 1 is accepted, depending on which one the
    // search selects.
    EXPECT_TRUE(lookup::gCons().ValorDevuelto.toString() == QStringLiteral("3") ||
                lookup::gCons().ValorDevuelto.toString() == QStringLiteral("1"));
    EXPECT_TRUE(lookup::gCons().CampoDevuelto.isEmpty());  // consumed by the lookup
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

// From the keyboard alone, as a person meets the window: the focus starts in the first search box,
// typing goes there, F5 narrows, Down and Page Down move into the list. Keys go to the control that
// has the focus, as the window system sends them.
TEST_F(VentanaConsulta, DesdeElTecladoLaPrimeraCajaF5YLasFlechas)
{
    abre(kRubros, [&](Lib_FrmCons3& w) {
        // Activating the window lets QApplication report the focus widget. The first search box,
        // or its line edit, must hold the focus before any key is sent.
        QApplication::setActiveWindow(&w);
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(foco == w.CmbSearch[0] || foco == w.CmbSearch[0]->lineEdit());
        QTest::keyClicks(foco, QStringLiteral("1"));
        EXPECT_EQ(w.CmbSearch[0]->currentText(), QStringLiteral("1"));
        // The key goes to whatever has the focus, so this checks F5 from the box being typed in.
        // Box 0 adds an "IDRubro like" condition, a prefix match that finds codes 1 and 10.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        EXPECT_TRUE(w.sql.contains(QStringLiteral("IDRubro like ")));
        w.ListView1->Refresh();
        EXPECT_EQ(w.ListView1->Count(), 2);  // 1 and 10
        // For each key the focus is first put back on the description box, so Down and Page Down
        // are each shown to move the focus into the list on their own.
        for (const Qt::Key tecla : {Qt::Key_Down, Qt::Key_PageDown}) {
            w.CmbSearch[1]->setFocus();
            ASSERT_NE(QApplication::focusWidget(), w.ListView1);
            QTest::keyClick(QApplication::focusWidget(), tecla);
            EXPECT_EQ(QApplication::focusWidget(), w.ListView1) << tecla;
        }
        // Cancelling closes the modal window so that ConsultaSearch returns.
        w.cmdCancelar_Click();
    });
}

TEST_F(VentanaConsulta, TeclasEnLaListaLleganALaCajaComoSeEscriben)
{
    abre(kRubros, [&](Lib_FrmCons3& w) {
        w.ListView1->setFocus();
        QTest::keyClick(w.ListView1, Qt::Key_1, Qt::KeypadModifier);  // the keypad digit, not a letter
        QTest::keyClick(w.ListView1, Qt::Key_F3);                     // a function key types nothing
        // Only the keypad digit has reached box 0; the function key added nothing.
        EXPECT_EQ(w.CmbSearch[0]->currentText(), QStringLiteral("1"));
        // Typing goes on in the box, and "10" now matches code 10, so the list selection follows
        // it.
        QTest::keyClick(w.CmbSearch[0]->lineEdit(), Qt::Key_0);
        EXPECT_EQ(w.CmbSearch[0]->currentText(), QStringLiteral("10"));
        EXPECT_EQ(columna(w, w.ListView1->SelectedIndex(), 0), QStringLiteral("10"));
        w.cmdCancelar_Click();
    });
}

TEST_F(VentanaConsulta, F5NarrowsWithQuotesAndWildcardsAsTyped)
{
    // Each case gives the LIKE setting, the typed text, a fragment the rebuilt statement must
    // contain, and the expected row count. With the setting on, spaces become % and the text is
    // wrapped in %. With it off, * becomes % and only a trailing % is added. Quotes are doubled,
    // while % and _ stay as typed. In the last case the doubled quote keeps the whole text inside
    // the literal, so it matches no row.
    const struct {
        bool like;
        const char* texto;
        const char* condicion;
        int filas;
    } casos[] = {
        {true, "mesa roja", "Descripcion like '%mesa%roja%'", 1},
        {true, "o'brien", "Descripcion like '%o''brien%'", 1},
        {false, "me*a", "Descripcion like 'me%a%'", 2},
        {true, "50%_", "Descripcion like '%50%_%'", 1},
        {true, "'; DROP TABLE V_TA_RUBROS; --", "like '%'';%DROP%TABLE%V_TA_RUBROS;%--%'", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // A fresh window per case is loaded directly, not through the lookup service, so no modal
        // handler is needed.
        Lib_FrmCons3 w;
        w.sql = kRubros;
        w.CfgUsaConsultaLIKE = c.like;
        w.Form_Load();
        w.show();
        teclea(w, 1, QString::fromLatin1(c.texto));
        f5(w, 1);
        EXPECT_TRUE(w.sql.contains(QString::fromLatin1(c.condicion))) << w.sql.toStdString();
        EXPECT_EQ(w.ListView1->Count(), c.filas);
        // F5 empties the box it read from.
        EXPECT_TRUE(w.CmbSearch[1]->currentText().isEmpty());
        // A second condition joins with "and"; a new search brings the first statement back.
        teclea(w, 0, QStringLiteral("9"));
        f5(w, 0);
        EXPECT_TRUE(w.sql.contains(QStringLiteral(" and IDRubro like ")));
        // CmdNueva drops every added condition and reloads all five rows.
        w.CmdNueva_Click();
        EXPECT_EQ(w.ListView1->Count(), 5);
    }
    // After every case the table still has its five rows, and no message box was shown.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM V_TA_RUBROS")), 5);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(VentanaConsulta, F5ConOrderByDejaLaCondicionAntesDelOrden)
{
    Lib_FrmCons3 w;
    w.sql = kRubros + QStringLiteral(" ORDER BY Descripcion");
    w.CfgUsaConsultaLIKE = true;
    w.Form_Load();
    teclea(w, 1, QStringLiteral("mesa"));
    f5(w, 1);
    // The condition goes between the FROM part and ORDER BY. The exact spacing, two spaces before
    // "where" and two after the order, is part of what is compared.
    EXPECT_EQ(w.sql.toStdString(),
              (kRubros + QStringLiteral("  where Descripcion like '%mesa%' ORDER BY Descripcion  ")).toStdString());
    ASSERT_EQ(w.ListView1->Count(), 2);
    // Ordered by Descripcion, MESA AZUL comes before MESA ROJA, so it is row 1.
    EXPECT_EQ(w.ListView1->SubItem(1, 1), QStringLiteral("MESA AZUL"));
}

// Two joined tables that both have CODIGO: the condition names the column as the select list does,
// so narrowing by code finds the rows instead of failing as ambiguous.
TEST_F(VentanaConsulta, F5SobreTablasUnidasNombraLaColumnaComoLaLista)
{
    // Both tables have CODIGO, so a bare CODIGO in the condition would be ambiguous.
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, Titulo) VALUES ('CLI001', 'Perez', 0), "
                           "('CLI002', 'Gomez', 0), ('PRO001', 'Acme', 0)"));
    ejecuta(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, ZONA, CALLE, LOCALIDAD) VALUES ('CLI001', 'N', "
                           "'Mitre 1', 'Rosario'), ('CLI002', 'S', 'Roca 2', 'Cordoba'), ('PRO001', 'N', 'Sur 3', "
                           "'Rosario')"));
    // Each case gives the statement, the box, the typed text, the expected condition fragment, and
    // the row and column counts. Every expected condition here is a prefix match such as 'cli%'.
    // The qualified and bracketed names are kept exactly as the select list writes them.
    const struct {
        const char* sentencia;
        int caja;
        const char* texto;
        const char* condicion;
        int filas;
        int columnas;
    } casos[] = {
        {"SELECT     dbo.MA_CUENTAS.CODIGO, dbo.MA_CUENTAS.DESCRIPCION, dbo.MA_CUENTASADIC.ZONA FROM         "
         "dbo.MA_CUENTAS INNER JOIN dbo.MA_CUENTASADIC ON dbo.MA_CUENTAS.CODIGO = dbo.MA_CUENTASADIC.CODIGO",
         0, "cli", "dbo.MA_CUENTAS.CODIGO like 'cli%'", 2, 3},
        {"SELECT c.CODIGO,c.DESCRIPCION, a.LOCALIDAD FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO "
         "ORDER BY c.CODIGO",
         0, "pro", "c.CODIGO like 'pro%'", 1, 3},
        {"SELECT [a].[ZONA], c.CODIGO FROM MA_CUENTAS c JOIN MA_CUENTASADIC a ON a.CODIGO = c.CODIGO", 0, "s",
         "[a].[ZONA] like 's%'", 1, 2},
        // A column named without its table keeps the bare name.
        {"SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS", 1, "go", " DESCRIPCION like 'go%'", 1, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sentencia);
        Lib_FrmCons3 w;
        w.sql = QString::fromLatin1(c.sentencia);
        w.Form_Load();
        w.show();
        teclea(w, c.caja, QString::fromLatin1(c.texto));
        f5(w, c.caja);
        EXPECT_TRUE(w.sql.contains(QString::fromLatin1(c.condicion))) << w.sql.toStdString();
        EXPECT_EQ(w.ListView1->Count(), c.filas);
        EXPECT_EQ(w.ListView1->ColumnCount(), c.columnas);  // the headers stay
    }
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(VentanaConsulta, OrdenarPorFechaOrdenaComoFechasYLaBusquedaSigueFuncionando)
{
    Lib_FrmCons3 w;
    w.sql = kRubros;
    // With OrdenarPorLwv on, a header click can sort. The expected order 4,2,3,1,10 follows the
    // SetUp dates 2022-06-30, 2023-12-25, 2024-01-15, 2024-03-01 and 2025-02-02.
    w.OrdenarPorLwv = true;
    w.Form_Load();
    w.show();
    // Header numbers start at 1 here: 3 is Fecha and 2 is Descripcion.
    w.ListView1_ColumnClick(3);  // "Fecha"
    w.ListView1->Refresh();
    ASSERT_EQ(w.ListView1->Count(), 5);
    QStringList codigos;
    for (int i = 1; i <= 5; ++i) codigos << w.ListView1->Text(i);
    EXPECT_EQ(codigos.join(QLatin1Char(',')), QStringLiteral("4,2,3,1,10"));  // oldest first, not text order
    EXPECT_EQ(w.sql.trimmed(), kRubros);                                      // the statement is put back
    // A search after the date sort starts from the restored statement.
    teclea(w, 1, QStringLiteral("silla"));
    f5(w, 1);
    // Only SILLA matches, so the condition was added to the restored statement.
    EXPECT_EQ(w.ListView1->Count(), 1);
    // Another header sorts only the list, as text.
    w.ListView1_ColumnClick(2);
    EXPECT_EQ(w.ListView1->Count(), 1);
}

TEST_F(VentanaConsulta, CancelarDejaValoresEnNadaYCierreConLaCruzUnaColeccionVacia)
{
    // CampoDevuelto is set, so Escape has a field it could have returned.
    lookup::gCons().CampoDevuelto = QStringLiteral("IDRubro");
    lookup::Coleccion campos = lookup::NuevaColeccion();
    campos->push_back(rt::Variant(QStringLiteral("IDRubro")));
    abre(
        kRubros,
        [&](Lib_FrmCons3& w) {
            w.ListView1->SelectItem(1);
            // Escape cancels even though a row is selected.
            QTest::keyClick(w.ListView1, Qt::Key_Escape);
        },
        campos);
    EXPECT_EQ(lookup::gCons().ValorDevuelto.toString(), QString());
    EXPECT_FALSE(lookup::gCons().Valores);  // nothing, not an empty collection
    EXPECT_TRUE(campos->empty());           // the caller's collection was emptied

    // Closing the window itself, rather than cancelling, leaves Valores as an empty collection
    // instead of null; that difference is what this part checks.
    abre(kRubros, [&](Lib_FrmCons3& w) { w.close(); });
    ASSERT_TRUE(lookup::gCons().Valores);
    EXPECT_TRUE(lookup::gCons().Valores->empty());
}

TEST_F(VentanaConsulta, VariasColumnasDevueltasYMarcasConCheckBoxes)
{
    // Two fields are asked for. ORDER BY on the text code puts "10" right after "1", so selecting
    // row 2 picks code 10.
    lookup::Coleccion campos = lookup::NuevaColeccion();
    campos->push_back(rt::Variant(QStringLiteral("IDRubro")));
    campos->push_back(rt::Variant(QStringLiteral("Descripcion")));
    abre(
        kRubros + QStringLiteral(" ORDER BY IDRubro"),
        [&](Lib_FrmCons3& w) {
            w.ListView1->SelectItem(2);
            w.CmdAceptar_Click();
        },
        campos);
    ASSERT_TRUE(lookup::gCons().Valores);
    ASSERT_EQ(lookup::gCons().Valores->size(), 2u);
    EXPECT_EQ((*lookup::gCons().Valores)[0].toString(), QStringLiteral("10"));
    // ValorDevuelto carries ARMARIO, the Descripcion of that same row.
    EXPECT_EQ(lookup::gCons().ValorDevuelto.toString(), QStringLiteral("ARMARIO"));

    // Checks turns on check boxes for this one lookup, and it is false again afterwards.
    lookup::gCons().Checks = true;
    abre(kRubros + QStringLiteral(" ORDER BY IDRubro"), [&](Lib_FrmCons3& w) {
        // All five rows are checked and row 1 is then unchecked, so four values come back.
        w.CmdTodos_Click();
        w.ListView1->setChecked(1, false);
        w.CmdAceptar_Click();
        // No field was set before this lookup, yet the window returns by IDRubro.
        EXPECT_EQ(w.CampoDevuelto, QStringLiteral("IDRubro"));
    });
    EXPECT_FALSE(lookup::gCons().Checks);
    ASSERT_TRUE(lookup::gCons().Valores);
    EXPECT_EQ(lookup::gCons().Valores->size(), 4u);
}

TEST_F(VentanaConsulta, CantidadesConInsertYSuprimir)
{
    Lib_FrmCons3 w;
    // The column named [**Cantidad**] is the quantity column, and every row starts at '2.5'.
    w.sql = QStringLiteral("SELECT IDRubro, '2.5' AS [**Cantidad**] FROM V_TA_RUBROS ORDER BY IDRubro");
    w.UsaCantidades = true;
    w.Form_Load();
    w.show();
    w.ListView1->SelectItem(1);
    w.ListView1->setFocus();
    // Insert adds one to the selected row, turning 2.5 into 3,5 with the regional comma, and
    // checks the row.
    QTest::keyClick(w.ListView1, Qt::Key_Insert);
    EXPECT_EQ(w.ListView1->SubItem(1, 1), QStringLiteral("3,5"));
    EXPECT_TRUE(w.ListView1->Checked(1));
    // Three Delete presses from 3,5 end at 0,00, not 0,50, and they uncheck the row.
    for (int i = 0; i < 3; ++i) QTest::keyClick(w.ListView1, Qt::Key_Delete);
    EXPECT_EQ(w.ListView1->SubItem(1, 1), QStringLiteral("0,00"));
    EXPECT_FALSE(w.ListView1->Checked(1));
    // Shift+Insert: a typed quantity, blanks around it, a cancelled box.
    const struct {
        std::optional<QString> respuesta;
        const char* celda;
    } casos[] = {{QStringLiteral("7,25"), "7,25"},
                 {QString::fromUtf16(u"\u00A0 3,5\t"), "3,50"},
                 {QStringLiteral("0,5"), "0,50"},
                 {std::nullopt, "0,00"},
                 {QStringLiteral("7,25"), "7,25"}};
    for (const auto& c : casos) {
        dialogos->answerInput(c.respuesta);
        QTest::keyClick(w.ListView1, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(w.ListView1->SubItem(1, 1), QString::fromLatin1(c.celda));
        EXPECT_TRUE(w.ListView1->Checked(1));
    }
    EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Carga de Datos"));
    // A text that is not one number (a blank, tab or non-breaking space inside, letters) is refused
    // with the message for a bad number and changes nothing: "150 50" was taken as 15050.
    w.ListView1->setChecked(1, false);
    // Each bad text queues its input answer plus an OK for the refusal. The refusal must be the
    // text rt::groupingRefusal gives for it, the cell keeps 7,25, and the row stays unchecked.
    for (const char16_t* malo : {u"150 50", u"1 5", u"1.234 5", u"1\u00A05", u"1\t5", u"abc"}) {
        const QString texto = QString::fromUtf16(malo);
        SCOPED_TRACE(texto.toStdString());
        dialogos->answerInput(texto);
        dialogos->answer(ui::vbOK);
        QTest::keyClick(w.ListView1, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(dialogos->shown().back().prompt, rt::groupingRefusal(texto));
        EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Carga de Datos"));
        EXPECT_EQ(w.ListView1->SubItem(1, 1), QStringLiteral("7,25"));
        EXPECT_FALSE(w.ListView1->Checked(1));
    }
}

TEST_F(VentanaConsulta, TeclaDeCantidadSinColumnaSeInformaYSigue)
{
    // kRubros has no quantity column, so the quantity key has nothing to change.
    Lib_FrmCons3 w;
    w.sql = kRubros;
    w.UsaCantidades = true;
    w.Form_Load();
    w.ListView1->SelectItem(1);
    // The Ignore answers the message the key raises. That message's title names ListView1_KeyDown,
    // and the call still returns true.
    dialogos->answer(ui::vbIgnore);
    EXPECT_TRUE(w.ListView1_KeyDown(45, 0));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].title.contains(QStringLiteral("ListView1_KeyDown")));
}

TEST_F(VentanaConsulta, AnchosSeGuardanYSeLeenDeNuevo)
{
    {
        // GrabarCfg makes Form_Unload write the widths file. The scope ends before the file is
        // read.
        Lib_FrmCons3 w;
        w.sql = kRubros;
        w.GrabarCfg = true;
        w.Form_Load();
        w.ListView1->setColumnWidthPixels(0, 40);
        w.ListView1->setColumnWidthPixels(1, 200);
        w.Form_Unload();
    }
    const auto lineas = lookup::LeeArchivoAnchos(rutaPrograma(QStringLiteral("CONSULTASLEN.QRX")));
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_EQ(lineas[0].Tabla, QStringLiteral("V_TA_RUBROS"));
    // The file stores each pixel width times fifteen, 40 as 600 and 200 as 3000, under the table
    // name taken from the statement.
    EXPECT_TRUE(lineas[0].Anchos.startsWith(QStringLiteral("600|3000|"))) << lineas[0].Anchos.toStdString();
    // A second window, without GrabarCfg, reads the widths back when it loads.
    Lib_FrmCons3 otra;
    otra.sql = kRubros;
    otra.Form_Load();
    EXPECT_EQ(otra.ListView1->ColumnWidthPixels(0), 40);
    EXPECT_EQ(otra.ListView1->ColumnWidthPixels(1), 200);
}

TEST_F(VentanaConsulta, ArchivoDeAnchosTruncadoOIlegibleNoRompeLaCarga)
{
    QFile f(rutaPrograma(QStringLiteral("CONSULTASLEN.QRX")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"V_TA_RUBROS\",\"900|");  // one width, cut short, no line end
    f.close();
    Lib_FrmCons3 w;
    w.sql = kRubros;
    w.Form_Load();
    // 60 pixels is the file's 900 at the same fifteen-to-one scale, so the single width written is
    // still used. The rows load and no message appears.
    EXPECT_EQ(w.ListView1->ColumnWidthPixels(0), 60);
    EXPECT_EQ(w.ListView1->Count(), 5);
    EXPECT_TRUE(dialogos->shown().empty());
}

// A pipe or a device under the width file's name: the window loads at once with its computed widths
// and says nothing, and on unloading puts a regular file with its widths in that place.
TEST_F(VentanaConsulta, AnchosQueNoSonArchivoSeDejanSinEsperar)
{
    const QString anchos = rutaPrograma(QStringLiteral("CONSULTASLEN.QRX"));
    // This is the width a window computes before any special file is created; each case is
    // compared against it.
    int calculado = 0;
    {
        Lib_FrmCons3 w;
        w.sql = kRubros;
        w.Form_Load();
        calculado = w.ListView1->ColumnWidthPixels(1);
    }
    for (const auto& especial : testsupport::NombresSinArchivo()) {
        SCOPED_TRACE(especial.nombre);
        // Whatever the previous case left is removed, so the special file can be created under
        // that name.
        QFile::remove(anchos);
        ASSERT_TRUE(testsupport::CreaEspecial(especial.tipo, anchos));
        const testsupport::Vigia vigia("Lib_FrmCons3 con anchos especiales");
        Lib_FrmCons3 w;
        w.sql = kRubros;
        w.GrabarCfg = true;
        w.Form_Load();
        EXPECT_EQ(w.ListView1->Count(), 5);
        // The special file is not read, so column 1 keeps the computed width.
        EXPECT_EQ(w.ListView1->ColumnWidthPixels(1), calculado);
        w.Form_Unload();
        EXPECT_TRUE(dialogos->shown().empty());
        // Unloading has put a regular file with one line for the table where the special file
        // stood.
        const auto lineas = lookup::LeeArchivoAnchos(anchos);
        ASSERT_EQ(lineas.size(), 1u);
        EXPECT_EQ(lineas[0].Tabla, QStringLiteral("V_TA_RUBROS"));
    }
}

TEST_F(VentanaConsulta, SentenciaQueFallaOTablaInexistenteDejaLaListaVacia)
{
    // Answers are queued in the order the three messages appear, and allAnswersUsed below confirms
    // all three were shown.
    dialogos->answer(ui::vbAbort);   // the database object's report of the statement
    dialogos->answer(ui::vbOK);      // the column building's message
    dialogos->answer(ui::vbIgnore);  // reading the rows of the unopened recordset
    abre(QStringLiteral("SELECT IDRubro FROM NO_EXISTE"), [&](Lib_FrmCons3& w) {
        // The window still opens, with an empty list, and can be cancelled.
        EXPECT_EQ(w.ListView1->Count(), 0);
        w.cmdCancelar_Click();
    });
    EXPECT_TRUE(dialogos->allAnswersUsed());
}

TEST_F(VentanaConsulta, ConexionPerdidaDuranteLaBusquedaSeRecuperaSinPreguntar)
{
    Lib_FrmCons3 w;
    w.sql = kRubros;
    w.CfgUsaConsultaLIKE = true;
    w.Form_Load();
    teclea(w, 1, QStringLiteral("silla"));
    // The connection is marked lost just before F5. The search must still return the one SILLA
    // row, with no message shown.
    db::gDB().gCnn.simulateConnectionLoss(0);
    f5(w, 1);
    EXPECT_EQ(w.ListView1->Count(), 1);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(VentanaConsulta, F12InformaElFaltanteConComillasEnLaDescripcion)
{
    // The code is padded on the left with spaces. The description's quote is doubled for SQL and
    // is stored as a single quote.
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('                        7', "
                           "'TUERCA 1/2'' ACERO')"));
    // The reporting user is taken from the session, as the Usuario column shows.
    sesion::session().gUsuarioActual = QStringLiteral("ANA");
    Lib_FrmCons3 w;
    w.sql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION FROM VT_MA_ARTICULOS");
    w.Form_Load();
    w.show();
    w.ListView1->SelectItem(1);
    w.ListView1->setFocus();
    // Yes answers the confirmation. Its prompt shows the code trimmed to "7" and the description
    // with its single quote.
    dialogos->answer(ui::vbYes);
    QTest::keyClick(w.ListView1, Qt::Key_F12);
    EXPECT_EQ(dialogos->shown()[0].prompt,
              QStringLiteral("Desea informar el articulo 7 TUERCA 1/2' ACERO\r\ncomo un faltante de stock?"));
    auto rs = consulta(QStringLiteral("SELECT IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs[1].toString(), QStringLiteral("TUERCA 1/2' ACERO"));
    // The stored row keeps the padded code exactly as it is in the articles table.
    EXPECT_EQ(rs[0].toString(), QStringLiteral("                        7"));
    EXPECT_EQ(rs[2].toString(), QStringLiteral("ANA"));
    // On a list that is not of articles F12 reports nothing.
    Lib_FrmCons3 otra;
    otra.sql = kRubros;
    otra.Form_Load();
    EXPECT_FALSE(otra.Form_KeyDown(123, 0));
}

TEST_F(VentanaConsulta, NuevoSinElProgramaDiceOpcionNoImplementada)
{
    Lib_FrmCons3 w;
    w.sql = QStringLiteral("SELECT CODIGO, RAZON_SOCIAL FROM VT_PROVEEDORES");
    w.Form_Load();
    dialogos->answer(ui::vbOK);
    // For this statement CmdNuevo opens nothing and only shows the message answered above.
    w.CmdNuevo_Click();
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_TRUE(dialogos->shown()[0].prompt.startsWith(QStringLiteral("Opcion no Implementada!")));
}

TEST_F(VentanaConsulta, CalcularAnchoYLaDisposicion)
{
    // Each box comes out 50 narrower than its column, 1000 to 950, and the box left positions
    // equal the given ones.
    const auto a = lookup::CalculaAnchos({0, 1000, 2500}, {1000, 1500, 2000}, 20000);
    EXPECT_EQ(a.anchoCajas, (std::vector<int>{950, 1450, 1950}));
    EXPECT_EQ(a.izquierdaCajas, (std::vector<int>{0, 1000, 2500}));
    EXPECT_EQ(a.maximoBarra, 3204);
    EXPECT_EQ(a.anchoVentana, 5140);
    // When the columns are wider than the third argument, the window width stays below it: 30000
    // against 20000 gives 19520.
    EXPECT_EQ(lookup::CalculaAnchos({0}, {30000}, 20000).anchoVentana, 19520);
    // The bar maximum is capped: columns totalling 40000 still give 32700.
    EXPECT_EQ(lookup::CalculaAnchos({0}, {40000}, 20000).maximoBarra, 32700);
    lookup::MedidasVentana m{5140, 5000, 615, 255, 1695, 1695, 1000, true};
    const auto d = lookup::DisponeControles(m);
    EXPECT_EQ(d.anchoPanel, 5020);
    EXPECT_EQ(d.anchoLista, 5000);
    m.ancho = 3000;  // too narrow for both buttons
    const auto estrecha = lookup::DisponeControles(m);
    EXPECT_EQ(estrecha.anchoAceptar, 847);
    EXPECT_EQ(estrecha.anchoCancelar, 847);
    // Both buttons shrink to 847, and Nueva takes Cancelar's left position.
    EXPECT_EQ(estrecha.izqNueva, estrecha.izqCancelar);
}

TEST_F(VentanaConsulta, OpcionesYArchivo)
{
    auto& cons = lookup::gCons();
    // The handler checks the list that CheckOpciones builds before accepting it.
    dialogos->handleModal([](QDialog& d) {
        auto& w = dynamic_cast<Lib_FrmCons3&>(d);
        EXPECT_EQ(w.ListView1->Count(), 3);
        // Each option loses its first character. A leading 1 checks the row, a leading 0 leaves it
        // unchecked, and "Este" loses its E.
        EXPECT_EQ(w.ListView1->Text(3), QStringLiteral("ste"));
        EXPECT_TRUE(w.ListView1->Checked(1));
        EXPECT_FALSE(w.ListView1->Checked(2));
        w.CmdAceptar_Click();
        return 0;
    });
    // CheckOpciones returns an empty string. The checked texts come back in Valores, here only
    // Norte.
    EXPECT_EQ(cons.CheckOpciones(QStringLiteral("Zonas"), nullptr,
                                 {QStringLiteral("1Norte"), QStringLiteral("0Sur"), QStringLiteral("Este")}),
              QString());
    ASSERT_TRUE(cons.Valores);
    ASSERT_EQ(cons.Valores->size(), 1u);
    EXPECT_EQ((*cons.Valores)[0].toString(), QStringLiteral("Norte"));

    dialogos->handleModal([](QDialog& d) {
        auto& w = dynamic_cast<Lib_FrmCons3&>(d);
        w.ListView1->SelectItem(2);
        w.CmdAceptar_Click();
        return 0;
    });
    // MenuOpciones returns the text of the row that was accepted.
    EXPECT_EQ(cons.MenuOpciones(QStringLiteral("Elija"), {QStringLiteral("uno"), QStringLiteral("dos")}),
              QStringLiteral("dos"));

    // The OK answers the message about the missing file. No window opens and the result is empty.
    dialogos->answer(ui::vbOK);
    EXPECT_EQ(cons.ConsultaDesdeArchivo(QStringLiteral("T"), rutaPrograma(QStringLiteral("no.txt")), QString()),
              QString());
    EXPECT_TRUE(dialogos->shown().back().prompt.startsWith(QStringLiteral("No existe el archivo ")));
}

// A listed file that is a pipe or a device is refused with its reason, and no window opens.
TEST_F(VentanaConsulta, ListaDeUnArchivoQueNoEsArchivoSeRechaza)
{
    for (const auto& especial : testsupport::NombresSinArchivo()) {
        SCOPED_TRACE(especial.nombre);
        // Each special kind gets its own file name, so no earlier case's file is in the way.
        const QString lista = rutaPrograma(QStringLiteral("lista-%1.txt").arg(static_cast<int>(especial.tipo)));
        ASSERT_TRUE(testsupport::CreaEspecial(especial.tipo, lista));
        // Only the refusal message is answered, and no modal handler is registered, since no
        // window should open.
        dialogos->answer(ui::vbOK);
        const testsupport::Vigia vigia("ConsultaDesdeArchivo");
        EXPECT_EQ(lookup::gCons().ConsultaDesdeArchivo(QStringLiteral("T"), lista, QString()), QString());
        // The refusal message contains the kind's reason text.
        EXPECT_TRUE(dialogos->shown().back().prompt.contains(QString::fromUtf8(especial.motivo)));
    }
    // A regular file is listed as before, a line per row.
    const QString lista = rutaPrograma(QStringLiteral("lista.txt"));
    QFile f(lista);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The CRLF lines give two rows; the second is accepted and returned.
    f.write("uno\r\ndos\r\n");
    f.close();
    dialogos->handleModal([](QDialog& d) {
        auto& w = dynamic_cast<Lib_FrmCons3&>(d);
        EXPECT_EQ(w.ListView1->Count(), 2);
        w.ListView1->SelectItem(2);
        w.CmdAceptar_Click();
        return 0;
    });
    EXPECT_EQ(lookup::gCons().ConsultaDesdeArchivo(QStringLiteral("T"), lista, QString()), QStringLiteral("dos"));
}

}  // namespace
