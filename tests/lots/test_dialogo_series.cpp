// The lot and serial dialog offscreen: entry and exit mode loading, editing with its checks, the
// toolbar, acceptance and cancel, and the launchers of the voucher class.
#include "DialogoFixture.h"
#include "lots/FrmCargaLotesySeries.h"
#include "lots/PideSerieLote.h"
#include "lots/SeriesLotes.h"
#include "platform/NumberText.h"
#include "vouchers/ClsCmnCptes.h"

#include <memory>

namespace {

using lots::FrmCargaLotesySeries;
using lotstest::L;

// Test texts write lots::kUnion as "~", so y("|L1~|") is lot L1 followed by that mark, the way
// exit mode writes each lot.
QString y(const char* texto) { return QString::fromUtf8(texto).replace(u'~', lots::kUnion); }

// Article LOTE carries lots and SERIE serials. LOTE has 5 of L1 and 3 of L2 in deposit '   1' and
// 9 of L7 in deposit '   2', which exit mode for deposit 1 never lists.
class Series : public lotstest::ConDialogo {
protected:
    void SetUp() override
    {
        ConDialogo::SetUp();
        articulo(QStringLiteral("LOTE"), QStringLiteral("UN"), false, true);
        articulo(QStringLiteral("SERIE"), QStringLiteral("UN"), true, false);
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L1"), QString(), QStringLiteral("5"));
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   1"), QStringLiteral("L2"), QString(), QStringLiteral("3"));
        saldoLote(QStringLiteral("LOTE"), QStringLiteral("   2"), QStringLiteral("L7"), QString(), QStringLiteral("9"));
    }
    // Entry mode: no article or deposit; earlier serial and lot lists seed the rows.
    std::unique_ptr<FrmCargaLotesySeries> entrada(double cantidad, bool serie, bool lote, const QString& series = {},
                                                  const QString& lotes = {})
    {
        auto d = std::make_unique<FrmCargaLotesySeries>();
        d->Cantidad = cantidad;
        d->EsSerie = serie;
        d->EsLote = lote;
        d->SeriesAnteriores = series;
        d->LotesAnteriores = lotes;
        d->CargaDatos();
        return d;
    }
    // Exit mode on deposit '   1'. Lotes and Series take the line's earlier lots and their
    // quantities, LotesExistentes and SeriesExistentes those held by the voucher's other lines,
    // which are taken off the stock shown.
    std::unique_ptr<FrmCargaLotesySeries> salida(const QString& art, double cantidad, const QString& lotes = {},
                                                 const QString& series = {}, const QString& existentes = {},
                                                 const QString& cantidadesExistentes = {})
    {
        auto d = std::make_unique<FrmCargaLotesySeries>();
        d->Cantidad = cantidad;
        d->Articulo = art;
        d->EsConsultaDeSerieLote = true;
        d->EsLote = art == u"LOTE";
        d->EsSerie = art == u"SERIE";
        d->Deposito = QStringLiteral("   1");
        d->Lotes = lotes;
        d->Series = series;
        d->LotesExistentes = existentes;
        d->SeriesExistentes = cantidadesExistentes;
        d->MostrarForm = true;
        d->CargaDatos();
        return d;
    }
};

// ---- Loading ------------------------------------------------------------------------------------

TEST_F(Series, EntradaUnaFilaPorUnidadConLasListasAnteriores)
{
    struct Caso {
        double cantidad;
        bool serie;
        const char* series;
        const char* lotes;
        QStringList filas;
        const char* cabecera;
    };
    // One row per unit: an earlier list longer than the quantity is cut, a shorter one leaves
    // blank rows, and "|A|B" without its closing bar yields only A. 2.5 units give three rows, 0.3
    // or -4 none. A lot keeps the blanks around " x ".
    const Caso casos[] = {
        {3, true, "|S1|S2|", "", L({"S1", "S2", ""}), "Número de Serie"},
        {1, false, "", "|L1|", L({"L1"}), ""},
        {2, true, "|A|B|C|", "", L({"A", "B"}), "Número de Serie"},
        {2, true, "|A|B", "", L({"A", ""}), "Número de Serie"},
        {2.5, false, "", "| x ||", L({" x ", "", ""}), ""},
        {0.3, true, "|A|", "", L({}), "Número de Serie"},
        {-4, true, "|A|", "", L({}), "Número de Serie"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.cantidad) + " " + c.series + c.lotes);
        auto d = entrada(c.cantidad, c.serie, !c.serie, QString::fromUtf8(c.series), QString::fromUtf8(c.lotes));
        EXPECT_EQ(columna(*d, 1), c.filas);
        // Serial rows are headed "Número de Serie"; lot rows get an empty header.
        EXPECT_EQ(d->MSFlexGrid1->TextMatrix(0, 1), QString::fromUtf8(c.cabecera));
        // Column 0 is hidden in entry mode.
        EXPECT_EQ(d->MSFlexGrid1->ColWidth(0), 0);
    }
}

TEST_F(Series, TitulosSegunComoSeLlevaElArticulo)
{
    struct Caso {
        bool serie, lote, talle;
        const char* titulo;
    };
    // Serials with lots, serials alone, lots alone, sizes which clear EsLote, and neither, whose
    // title has no deposit.
    const Caso casos[] = {
        {true, true, false, "Números de Lote y Serie (Deposito: 1)"},
        {true, false, false, "Números de Serie (Deposito: 1)"},
        {false, true, false, "Números de Lote (Deposito: 1)"},
        {true, true, true, "Talles, Colores, Sexo (Deposito: 1)"},
        {false, false, false, "Numeros de Serie"},
    };
    for (const Caso& c : casos) {
        FrmCargaLotesySeries d;
        d.EsSerie = c.serie;
        d.EsLote = c.lote;
        d.EsTalle = c.talle;
        d.Deposito = QStringLiteral("1");
        d.Cantidad = 1;
        d.CargaDatos();
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.titulo));
        if (c.talle) {
            EXPECT_FALSE(d.EsLote);  // then works as for a serial article
        }
    }
}

TEST_F(Series, SalidaListaElStockYRepartelaCantidad)
{
    // Six units over L1's 5 and L2's 3: 5 then 1, and a last row without lot or stock for the
    // rest, at 0.
    auto d = salida(QStringLiteral("LOTE"), 6);
    ASSERT_EQ(d->MSFlexGrid1->Rows(), 4);
    // The quantity header ends in a blank.
    EXPECT_EQ(fila(*d, 0), L({"LOTE", "SERIE", "CANT. STOCK", "CANT. "}));
    EXPECT_EQ(fila(*d, 1), L({"L1", "", "5", "5"}));
    EXPECT_EQ(fila(*d, 2), L({"L2", "", "3", "1"}));
    EXPECT_EQ(fila(*d, 3), L({"", "", "", "0"}));

    // Ten over stocks 5 and 3: the rest is placed nowhere.
    d = salida(QStringLiteral("LOTE"), 10);
    EXPECT_EQ(columna(*d, 3), L({"5", "3", "0"}));
    // SumaFilas adds the quantity column over all rows with -1 and leaves out the given row
    // otherwise: 8 minus row 1's 5 is 3.
    EXPECT_EQ(d->SumaFilas(-1), 8);
    EXPECT_EQ(d->SumaFilas(1), 3);
}

TEST_F(Series, SalidaRestauraLoAnteriorYQuitaLoDeOtrasLineas)
{
    // An earlier lot no longer in stock comes back with stock 0 and its quantity.
    auto d = salida(QStringLiteral("LOTE"), 3, y("|L1~|L9~|~|"), QStringLiteral("|2|1|0|"));
    ASSERT_EQ(d->MSFlexGrid1->Rows(), 5);
    EXPECT_EQ(fila(*d, 1), L({"L1", "", "5", "2"}));
    EXPECT_EQ(fila(*d, 2), L({"L2", "", "3", ""}));
    EXPECT_EQ(fila(*d, 3), L({"L9", "", "0", "1"}));
    EXPECT_EQ(fila(*d, 4), L({"", "", "", "0"}));

    // Four of L1 are held by other lines: the spread takes what is left.
    d = salida(QStringLiteral("LOTE"), 3, {}, {}, y("|L1~|"), QStringLiteral("|4|"));
    EXPECT_EQ(columna(*d, 2), L({"1", "3", ""}));
    EXPECT_EQ(columna(*d, 3), L({"1", "2", "0"}));

    // More than the stock held elsewhere offers nothing rather than a negative quantity.
    d = salida(QStringLiteral("LOTE"), 3, {}, {}, y("|L1~|"), QStringLiteral("|7|"));
    EXPECT_EQ(columna(*d, 2), L({"-2", "3", ""}));
    EXPECT_EQ(columna(*d, 3), L({"0", "3", "0"}));
}

TEST_F(Series, SalidaSinStockNiListaSoloCabecera)
{
    // An article with no balance and no earlier lists gets no rows, not even the blank one.
    auto d = salida(QStringLiteral("NADA"), 3);
    EXPECT_EQ(d->MSFlexGrid1->Rows(), 1);
}

// ---- Editing ------------------------------------------------------------------------------------

TEST_F(Series, EntradaLaPrimeraFilaSeCopiaALasVacias)
{
    // Four lot rows. The first value typed fills every row still empty; a later row's value
    // changes only that row.
    auto d = entrada(4, false, true);
    vaA(*d, 1, 1);
    teclea(*d, QStringLiteral("L1"));
    EXPECT_EQ(columna(*d, 1), L({"L1", "L1", "L1", "L1"}));
    EXPECT_EQ(d->MSFlexGrid1->Row(), 2);
    vaA(*d, 3, 1);
    teclea(*d, QStringLiteral("L2"));
    EXPECT_EQ(columna(*d, 1), L({"L1", "L1", "L2", "L1"}));
    // Enter on the last row stays there.
    vaA(*d, 4, 1);
    teclea(*d, QStringLiteral("L4"));
    EXPECT_EQ(d->MSFlexGrid1->Row(), 4);
}

TEST_F(Series, SalidaMensajesDeCantidad)
{
    // Row 1 is L1 with stock 5. Before each case the cell holds "antes", so a refusal can be seen
    // leaving it unchanged.
    auto d = salida(QStringLiteral("LOTE"), 6);
    struct Caso {
        const char* tecleado;
        const char* mensaje;  // nullptr: accepted
    };
    const Caso casos[] = {
        {"6", "La Cantidad supera a la cantidad disponible en Stock"},
        {"-1", "La Cantidad no puede ser Menor a Cero"},
        {"1,5", "No Puede Informase Cantidades que no Sean Enteras"},
        {"abc", "El número \"abc\" no es válido: los decimales se separan con \",\" y \".\" sólo separa grupos "
                "de tres cifras (por ejemplo 1.234,56)."},
        {"5", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        vaA(*d, 1, 3);
        d->MSFlexGrid1->setTextMatrix(1, 3, QStringLiteral("antes"));
        if (c.mensaje) dialogos->answer(ui::vbOK);
        // Counting the boxes shown proves an accepted value raises none.
        const std::size_t vistos = dialogos->shown().size();
        teclea(*d, QString::fromUtf8(c.tecleado));
        if (c.mensaje) {
            ASSERT_EQ(dialogos->shown().size(), vistos + 1);
            EXPECT_EQ(dialogos->shown().back().prompt, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Aviso al Operador"));
            EXPECT_FALSE(d->TxtEdit->isHidden());  // the editor stays with the value
            EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("antes"));
            QTest::keyClick(d->TxtEdit, Qt::Key_Escape);
            EXPECT_TRUE(d->TxtEdit->isHidden());
            EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("antes"));
        } else {
            EXPECT_EQ(dialogos->shown().size(), vistos);
            EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("5"));
            EXPECT_EQ(d->MSFlexGrid1->Row(), 2);  // on to the next row
            EXPECT_EQ(d->MSFlexGrid1->Col(), 3);
        }
    }
}

TEST_F(Series, SalidaSerieSinControlDeStockYCantidadesGrandes)
{
    // Two serials with a balance of 1 each; the serial shows in column 1 and the stock column
    // stays empty.
    saldoLote(QStringLiteral("SERIE"), QStringLiteral("   1"), QString(), QStringLiteral("S1"), QStringLiteral("1"));
    saldoLote(QStringLiteral("SERIE"), QStringLiteral("   1"), QString(), QStringLiteral("S2"), QStringLiteral("1"));
    auto d = salida(QStringLiteral("SERIE"), 2);
    EXPECT_EQ(fila(*d, 1), L({"", "S1", "", "0"}));
    vaA(*d, 1, 3);
    teclea(*d, QStringLiteral("40000"));  // whole numbers past 32,767 pass
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("40000"));
    EXPECT_EQ(d->MSFlexGrid1->Row(), 1);  // the cursor stays on the cell
    // A key on the stock column opens nothing.
    vaA(*d, 1, 2);
    QTest::keyClick(d->MSFlexGrid1, '7');
    EXPECT_TRUE(d->TxtEdit->isHidden());
}

TEST_F(Series, DejarLaCeldaPasaLosMismosControles)
{
    auto d = salida(QStringLiteral("LOTE"), 6);
    // Clicks need the dialog shown and exposed.
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    vaA(*d, 1, 3);
    QTest::keyClick(d->MSFlexGrid1, '9');
    ASSERT_FALSE(d->TxtEdit->isHidden());
    dialogos->answer(ui::vbOK);
    // Leaving the cell by a click runs the same check as Enter, but a refusal closes the editor
    // and restores the former 5 instead of keeping the value.
    clic(*d, 2, 3);
    EXPECT_EQ(mensajes(), L({"La Cantidad supera a la cantidad disponible en Stock"}));
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("5"));  // the former text
    EXPECT_TRUE(d->TxtEdit->isHidden());

    // An accepted value goes in when the cell is left.
    vaA(*d, 2, 3);
    QTest::keyClick(d->MSFlexGrid1, '2');
    // The click on row 1 puts the accepted 2 into row 2.
    clic(*d, 1, 3);
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(2, 3), QStringLiteral("2"));
}

// A quantity whose text is not one number (a blank, tab or non-breaking space inside, letters) is
// refused with the dialog's message for a bad number, whether confirmed with Enter or left with a
// click, and the cell keeps its former text: the grid's reading drops blanks, so "150 50" reached the
// lists as 15050. With blanks around it a quantity goes in and is read as written.
TEST_F(Series, CantidadQueNoEsUnNumeroNoLlegaALaCelda)
{
    auto d = salida(QStringLiteral("LOTE"), 6);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    // All quantities start at 0 so the sum at the end shows only the accepted value.
    for (int r = 1; r < d->MSFlexGrid1->Rows(); ++r) d->MSFlexGrid1->setTextMatrix(r, 3, QStringLiteral("0"));
    // A key opens the editor on row 1, whose text is then replaced whole; the value is left by
    // Enter or by a click on row 2.
    const auto escribe = [&](const QString& texto, bool conClic) {
        vaA(*d, 1, 3);
        QTest::keyClick(d->MSFlexGrid1, '1');
        d->TxtEdit->setText(texto);
        if (conClic)
            clic(*d, 2, 3);
        else
            QTest::keyClick(d->TxtEdit, Qt::Key_Return);
    };
    for (const char16_t* malo : {u"150 50", u"1 5", u"1.234 5", u"1\u00A05", u"1\t5", u"abc"}) {
        const QString texto = QString::fromUtf16(malo);
        for (const bool conClic : {false, true}) {
            SCOPED_TRACE(texto.toStdString() + (conClic ? " clic" : " Enter"));
            dialogos->answer(ui::vbOK);
            escribe(texto, conClic);
            EXPECT_EQ(mensajes().back(), rt::groupingRefusal(texto));
            EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("0"));
            // After a click the editor may be closed already, so Escape is sent only if it is
            // open.
            if (!d->TxtEdit->isHidden()) QTest::keyClick(d->TxtEdit, Qt::Key_Escape);
        }
    }
    const std::size_t vistos = dialogos->shown().size();
    // A non-breaking space, a blank and a tab around 4 raise no message.
    escribe(QString::fromUtf16(u"\u00A0 4\t"), false);
    EXPECT_EQ(dialogos->shown().size(), vistos);
    EXPECT_DOUBLE_EQ(d->SumaFilas(-1), 4);
}

TEST_F(Series, BarraLlenaYBlanqueaHaciaAbajo)
{
    // Five serial rows from the earlier list; the cursor on row 2 holds X.
    auto d = entrada(5, true, false, QStringLiteral("|A|X|B|C|D|"));
    vaA(*d, 2, 1);
    // Button 1 copies X into every row below; button 2 blanks them.
    d->Toolbar1_ButtonClick(1);
    EXPECT_EQ(columna(*d, 1), L({"A", "X", "X", "X", "X"}));
    d->Toolbar1_ButtonClick(2);
    EXPECT_EQ(columna(*d, 1), L({"A", "X", "", "", ""}));
    // The toolbar key "1" does what button 1 does.
    d->Toolbar1->Click(QStringLiteral("1"));
    EXPECT_EQ(columna(*d, 1), L({"A", "X", "X", "X", "X"}));
}

TEST_F(Series, CompletaCantidadesDeArribaAbajo)
{
    auto d = salida(QStringLiteral("LOTE"), 10);
    d->MSFlexGrid1->setTextMatrix(3, 2, QString());
    // With row 3's stock empty, the 2 left after 5 and 3 goes to it.
    d->CompletaCantidades();
    EXPECT_EQ(columna(*d, 3), L({"5", "3", "2"}));
}

// ---- Acceptance and cancel ------------------------------------------------------------------------

TEST_F(Series, AceptarSalidaEscribeTodasLasFilas)
{
    auto d = salida(QStringLiteral("LOTE"), 5);
    d->MSFlexGrid1->setTextMatrix(1, 3, QStringLiteral("3"));
    d->MSFlexGrid1->setTextMatrix(2, 3, QStringLiteral("2"));
    d->MSFlexGrid1->setTextMatrix(3, 3, QString());
    // F2 on the grid accepts as the Accept button does.
    QTest::keyClick(d->MSFlexGrid1, Qt::Key_F2);
    EXPECT_EQ(d->Lotes, y("|L1~|L2~|~|"));
    // The quantities go in Series; the blank row writes "-" for its empty quantity and "~" alone
    // as its lot.
    EXPECT_EQ(d->Series, QStringLiteral("|3|2|-|"));
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(Series, AceptarSalidaConTotalDistinto)
{
    const QString pregunta = QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?");
    auto d = salida(QStringLiteral("LOTE"), 5);
    d->MSFlexGrid1->setTextMatrix(2, 3, QStringLiteral("1"));  // 5 + 1
    // The answers are queued in the order the boxes appear: No to adjusting, then OK to the
    // message that follows.
    dialogos->answer(ui::vbNo);
    dialogos->answer(ui::vbOK);
    d->CmdAceptar_Click();
    EXPECT_EQ(mensajes(), QStringList({QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada "
                                                      "en el Formulario de Carga de Datos") +
                                           pregunta,
                                       QStringLiteral("Debe Ajustar la suma de las cantidades a :5")}));
    // Refusing the adjustment writes no lists and keeps the quantity.
    EXPECT_TRUE(d->Lotes.isEmpty());
    EXPECT_EQ(d->Cantidad, 5);

    // Yes takes the sum, 6, as the new quantity and writes the lists.
    dialogos->answer(ui::vbYes);
    d->CmdAceptar_Click();
    EXPECT_EQ(d->Cantidad, 6);
    EXPECT_EQ(d->Series, QStringLiteral("|5|1|0|"));

    // Below the quantity with the dialog shown: asked; without it: refused.
    d = salida(QStringLiteral("LOTE"), 5);
    // 2 on row 1 and the spread's 0 elsewhere fall below the 5 asked, so the dialog asks; Yes
    // takes 2.
    d->MSFlexGrid1->setTextMatrix(1, 3, QStringLiteral("2"));
    dialogos->answer(ui::vbYes);
    d->CmdAceptar_Click();
    EXPECT_EQ(d->Cantidad, 2);
    // The earlier 4 of L1 falls short of 5 and, with the dialog hidden, is refused outright; the
    // lists stay as they came.
    d = salida(QStringLiteral("LOTE"), 5, y("|L1~|"), QStringLiteral("|4|"));
    d->MostrarForm = false;
    dialogos->answer(ui::vbOK);
    d->CmdAceptar_Click();
    EXPECT_EQ(mensajes().back(), QStringLiteral("El Stock es Menor a la cantidad solicitada "));
    EXPECT_EQ(d->Lotes, y("|L1~|"));
    EXPECT_EQ(d->Series, QStringLiteral("|4|"));
}

TEST_F(Series, AceptarEntrada)
{
    auto d = entrada(3, false, true);
    // Row 2 is left empty and is written as L1, and the blanks around " L2 " are dropped.
    d->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("L1"));
    d->MSFlexGrid1->setTextMatrix(3, 1, QStringLiteral(" L2 "));
    d->CmdAceptar_Click();
    EXPECT_EQ(d->Lotes, QStringLiteral("|L1|L1|L2|"));
    EXPECT_TRUE(d->Series.isEmpty());

    d = entrada(3, true, false);
    // Empty serial rows are written as "-".
    d->CmdAceptar_Click();
    EXPECT_EQ(d->Series, QStringLiteral("|-|-|-|"));

    // No rows, so both lists stay empty.
    d = entrada(0.3, true, false);
    d->CmdAceptar_Click();
    EXPECT_TRUE(d->Series.isEmpty());
    EXPECT_TRUE(d->Lotes.isEmpty());
}

TEST_F(Series, AceptarEntradaConFormatoDeSerieConCantidad)
{
    // With this setting the earlier list "|A*2|B|" is refused with the setting's message and
    // nothing is written.
    cfg(QStringLiteral("ART_FormatoSerieAsterisco"), QStringLiteral("si"));
    auto d = entrada(2, true, false, QStringLiteral("|A*2|B|"));
    dialogos->answer(ui::vbOK);
    d->CmdAceptar_Click();
    EXPECT_EQ(mensajes(), L({"Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\nVerifique la "
                             "configuracion del sistema - Stock / Otros"}));
    EXPECT_TRUE(d->Series.isEmpty());
    EXPECT_FALSE(d->result() == QDialog::Accepted);
}

// ---- Launchers ------------------------------------------------------------------------------------

class Lanzadores : public Series {
protected:
    void SetUp() override
    {
        Series::SetUp();
        grilla.setCols(30);
        grilla.setRows(2);
        grilla.setTextMatrix(1, 0, QStringLiteral("LOTE"));
        grilla.setTextMatrix(1, 24, y("|L1~|"));
        grilla.setTextMatrix(1, 25, QStringLiteral("|4|"));
    }
    ctl::FlexGrid grilla;
};

TEST_F(Lanzadores, CantidadCeroNoAbreNada)
{
    QString series = QStringLiteral("x");
    QString lotes = QStringLiteral("y");
    vouchers::ClsCmnCptes c;
    // Quantity 0 opens no dialog and empties both outputs.
    c.PideSerieLote(QStringLiteral("LOTE"), 0, QStringLiteral("|A|"), QString(), series, lotes, true, false, false);
    EXPECT_TRUE(series.isEmpty());
    EXPECT_TRUE(lotes.isEmpty());

    // With no deposit given, the exit launcher fills it from the DepositoDefault setting even for
    // quantity 0.
    cfg(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    QString deposito;
    double cantidad = 0;
    c.PideSerieLote_Salidas(grilla, QStringLiteral("LOTE"), QStringLiteral("Lote"), cantidad, QString(), QString(),
                            series, lotes, true, false, false, deposito, true);
    EXPECT_EQ(deposito, QStringLiteral("1"));
}

TEST_F(Lanzadores, EntradaAceptadaYCancelada)
{
    vouchers::ClsCmnCptes c;
    QString series;
    QString lotes;
    // Entry mode labels the dialog with the article alone; setting row 1 to N1 replaces A while B
    // stays.
    dialogos->handleModal([](QDialog& d) {
        auto& dialogo = dynamic_cast<FrmCargaLotesySeries&>(d);
        EXPECT_EQ(dialogo.lblArticulo->text(), QStringLiteral("LOTE"));
        dialogo.MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("N1"));
        dialogo.CmdAceptar_Click();
        return dialogo.result();
    });
    c.PideSerieLote(QStringLiteral("LOTE"), 2, QString(), QStringLiteral("|A|B|"), series, lotes, false, true, false);
    EXPECT_EQ(lotes, QStringLiteral("|N1|B|"));
    EXPECT_TRUE(series.isEmpty());

    dialogos->handleModal([](QDialog& d) {
        dynamic_cast<FrmCargaLotesySeries&>(d).cmdCancelar->click();
        return d.result();
    });
    c.PideSerieLote(QStringLiteral("LOTE"), 2, QString(), QStringLiteral("|A|B|"), series, lotes, false, true, false);
    EXPECT_TRUE(lotes.isEmpty());  // a cancel gives empty lists, not the earlier ones
}

TEST_F(Lanzadores, SalidaCanceladaDevuelveLoAnterior)
{
    vouchers::ClsCmnCptes c;
    QString deposito = QStringLiteral("1");
    double cantidad = 3;
    QString lotes = QStringLiteral("sin tocar");
    QString cantidades = QStringLiteral("sin tocar");
    dialogos->handleModal([](QDialog& d) {
        auto& dialogo = dynamic_cast<FrmCargaLotesySeries&>(d);
        // Exit mode labels the dialog with article and description.
        EXPECT_EQ(dialogo.lblArticulo->text(), QStringLiteral("LOTE - Lote uno"));
        // The line itself holds four of L1: one is left.
        EXPECT_EQ(dialogo.MSFlexGrid1->TextMatrix(1, 2), QStringLiteral("1"));
        dialogo.cmdCancelar->click();
        return d.result();
    });
    // Cancelling hands back the earlier lists given in and leaves the quantity at 3.
    c.PideSerieLote_Salidas(grilla, QStringLiteral("LOTE"), QStringLiteral("Lote uno"), cantidad, y("|L2~|"),
                            QStringLiteral("|3|"), lotes, cantidades, true, false, false, deposito, true);
    EXPECT_EQ(lotes, y("|L2~|"));
    EXPECT_EQ(cantidades, QStringLiteral("|3|"));
    EXPECT_EQ(cantidad, 3);
}

TEST_F(Lanzadores, SalidaSinMostrarAceptaLaPropuesta)
{
    QString deposito = QStringLiteral("1");
    double cantidad = 2;
    QString lotes;
    QString cantidades;
    // With the last argument false no dialog is shown and the spread is accepted: L1 has 1 left
    // after the line's 4, so two units take 1 of L1 and 1 of L2, with the closing blank entry at
    // 0.
    lots::PideSerieLote_Salidas(grilla, QStringLiteral("LOTE"), QString(), cantidad, QString(), QString(), lotes,
                                cantidades, true, false, false, deposito, false);
    EXPECT_EQ(lotes, y("|L1~|L2~|~|"));
    EXPECT_EQ(cantidades, QStringLiteral("|1|1|0|"));

    // Short of stock without showing: the information and the earlier lists back.
    cantidad = 20;
    // Twenty exceed the 1 + 3 in stock: the message is answered and the earlier lists and quantity
    // come back.
    dialogos->answer(ui::vbOK);
    lots::PideSerieLote_Salidas(grilla, QStringLiteral("LOTE"), QString(), cantidad, y("|L2~|"), QStringLiteral("|1|"),
                                lotes, cantidades, true, false, false, deposito, false);
    EXPECT_EQ(lotes, y("|L2~|"));
    EXPECT_EQ(cantidad, 20);
}

}  // namespace
