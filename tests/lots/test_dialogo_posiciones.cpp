// The position and lot dialog offscreen: loading the layout balances and the deposit's row, the
// automatic spread, restoring earlier lists, editing with its checks, acceptance and the launcher.
#include "DialogoFixture.h"
#include "lots/FrmLoteyPosicion.h"
#include "lots/PideSerieLote.h"
#include "platform/NumberText.h"
#include "vouchers/ClsCmnCptes.h"

#include <memory>

namespace {

using lots::FrmLoteyPosicion;
using lotstest::L;

// The fixture's article POS in unit UN, with boxes CJ of twelve, has layers at four positions of
// deposit '   1', one at a position registered in deposit 2, one with zero balance and one with no
// position and a negative balance; the tests check how each is shown.
class Posiciones : public lotstest::ConDialogo {
protected:
    void SetUp() override
    {
        ConDialogo::SetUp();
        articulo(QStringLiteral("POS"), QStringLiteral("UN"));
        equivalencia(QStringLiteral("POS"), QStringLiteral("CJ"), QStringLiteral("UN"), QStringLiteral("12"));
        // ORDENINGRESO puts A2 before A1 although A1 sorts first by name.
        ejecuta(QStringLiteral("INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, ORDENINGRESO) VALUES "
                               "('   1', 'A1', 2), ('   1', 'A2', 1), ('   1', 'B9', 3), ('   1', 'A3', 4), "
                               "('   2', 'Z1', 1)"));
        capa(QStringLiteral("'A1'"), QStringLiteral("'L1'"), QStringLiteral("'UN'"), QStringLiteral("3"));
        capa(QStringLiteral("'A2'"), QStringLiteral("'L1'"), QStringLiteral("'UN'"), QStringLiteral("4"));
        capa(QStringLiteral("'A1'"), QStringLiteral("'L2'"), QStringLiteral("'UN'"), QStringLiteral("8"));
        // A zero balance: B9 never appears as a row.
        capa(QStringLiteral("'B9'"), QStringLiteral("'L1'"), QStringLiteral("'UN'"), QStringLiteral("0"));
        capa(QStringLiteral("'A3'"), QStringLiteral("'L3'"), QStringLiteral("'CJ'"), QStringLiteral("2"));
        // The layer itself goes into deposit '   1' like every other; only its position belongs to
        // deposit 2, and it is not listed.
        capa(QStringLiteral("'Z1'"), QStringLiteral("'L1'"), QStringLiteral("'UN'"),
             QStringLiteral("5"));  // not in this deposit
        // A null position and lot become the dialog's deposit row, here with balance -2.
        capa(QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("'UN'"), QStringLiteral("-2"));
    }
    // The arguments go into the statement as written, so text must carry its quotes and NULL is
    // passed bare; the deposit is always '   1'.
    static void capa(const QString& posicion, const QString& lote, const QString& unidad, const QString& saldo)
    {
        ejecuta(
            QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDARTICULO, IDPOSICION, NROLOTE, IDUNIDADBASE, "
                           "SALDO) VALUES ('   1', 'POS', %1, %2, %3, %4)")
                .arg(posicion, lote, unidad, saldo));
    }
    // Earlier lists, when given, put the dialog in the query mode that restores them instead of
    // spreading the quantity; the deposit is given unpadded.
    std::unique_ptr<FrmLoteyPosicion> abre(double cantidad, bool lote, const QString& posiciones = {},
                                           const QString& lotes = {})
    {
        auto d = std::make_unique<FrmLoteyPosicion>();
        d->Cantidad1 = cantidad;
        d->EsPosicion = true;
        d->EsLote = lote;
        d->EsConsultaDePosicionLote = !posiciones.isEmpty() || !lotes.isEmpty();
        d->IUNIDAD = QStringLiteral("UN");
        d->Articulo = QStringLiteral("POS");
        d->Deposito = QStringLiteral("1");
        d->PosicionesAnteriores = posiciones;
        d->LotesAnteriores = lotes;
        d->CargaDatos();
        return d;
    }
};

TEST_F(Posiciones, CargaPorLoteYOrdenDeIngresoConElDepositoAlFinal)
{
    // Ten units spread in row order: 4 and 3 from lot L1, 3 of the 8 in L2, nothing for A3 or the
    // deposit row.
    auto d = abre(10, true);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Posiciones y Lotes (Deposito: 1)"));
    // Header, four layer rows and the deposit row; B9 with zero balance and the layer at Z1 are
    // absent.
    ASSERT_EQ(d->MSFlexGrid1->Rows(), 6);
    EXPECT_EQ(fila(*d, 0), L({"POSICION", "LOTE", "UNIDAD", "DISPONIBLE", "CANT."}));
    // Rows go by lot and within a lot by the position's order of entry, so A2 comes before A1.
    EXPECT_EQ(fila(*d, 1), L({"A2", "L1", "UN", "4", "4"}));
    EXPECT_EQ(fila(*d, 2), L({"A1", "L1", "UN", "3", "3"}));
    EXPECT_EQ(fila(*d, 3), L({"A1", "L2", "UN", "8", "3"}));
    EXPECT_EQ(fila(*d, 4), L({"A3", "L3", "UN", "24", "0"}));  // two boxes in the line's unit
    EXPECT_EQ(fila(*d, 5), L({"DEPOSITO 1", "", "", "-2", "0"}));
    EXPECT_EQ(d->FilaDeposito(), 5);
    // The cursor is left on the deposit row's quantity cell.
    EXPECT_EQ(d->MSFlexGrid1->Row(), 5);
    EXPECT_EQ(d->MSFlexGrid1->Col(), 4);
}

TEST_F(Posiciones, VistaDePosicionesSinLote)
{
    // Three units fit in A2 alone; A1, untouched by the spread, keeps an empty cell rather than 0.
    auto d = abre(3, false);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Posiciones (Deposito: 1)"));
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(0, 1), QString());
    // Without lots the lot column is hidden by width 0 and loses its header.
    EXPECT_EQ(d->MSFlexGrid1->ColWidth(1), 0);
    EXPECT_EQ(fila(*d, 1), L({"A2", "", "UN", "4", "3"}));
    EXPECT_EQ(fila(*d, 2), L({"A1", "", "UN", "3", ""}));
    d->CmdAceptar_Click();
    // Only rows with a quantity are written; the lot list stays empty.
    EXPECT_EQ(d->Posiciones, QStringLiteral("|A2*3|"));
    EXPECT_TRUE(d->Lotes.isEmpty());
}

TEST_F(Posiciones, RepartoConUnaSolaFilaYConFaltante)
{
    // Leaves the single A2 layer, with 4 available, and no deposit row.
    ejecuta(QStringLiteral("DELETE FROM AC_SALDOSLAYOUT WHERE IDPOSICION IS NULL OR IDPOSICION <> 'A2'"));
    auto d = abre(10, true);
    EXPECT_EQ(columna(*d, 4), L({"10"}));  // one row takes the whole quantity

    capa(QStringLiteral("'A1'"), QStringLiteral("'L1'"), QStringLiteral("'UN'"), QStringLiteral("3"));
    // With A1 L1 back there are two rows, 4 and 3, which leave 3 of the 10 unplaced.
    d = abre(10, true);
    EXPECT_EQ(columna(*d, 4), L({"4", "3"}));
    dialogos->answer(ui::vbOK);
    // Accepting a short sum warns and writes no lists.
    d->CmdAceptar_Click();
    EXPECT_EQ(mensajes(), L({"La suma de cantidades informadas es Menor a la cantidad solicitada "}));
    EXPECT_TRUE(d->Posiciones.isEmpty());
}

TEST_F(Posiciones, RestauraLasListasAnteriores)
{
    // "a1*2" with lot L2 lands on A1 L2, so the position matches regardless of case; "*1" with no
    // position or lot goes to the deposit row; "ZZ*5" matches no row and is dropped. Every other
    // row gets 0, not the automatic spread.
    auto d = abre(3, true, QStringLiteral("|a1*2|*1|ZZ*5|"), QStringLiteral("|L2|||"));
    EXPECT_EQ(columna(*d, 4), L({"0", "0", "2", "0", "1"}));
    // Without a deposit row, an entry without position is dropped.
    ejecuta(QStringLiteral("DELETE FROM AC_SALDOSLAYOUT WHERE IDPOSICION IS NULL"));
    // Here "A2*2" with lot L1 lands on the first row.
    d = abre(3, true, QStringLiteral("|*1|A2*2|"), QStringLiteral("||L1|"));
    EXPECT_EQ(columna(*d, 4), L({"2", "0", "0", "0"}));
}

TEST_F(Posiciones, EdicionDeCantidades)
{
    // Row 1 is A2 with 4 available; each case opens its quantity cell afresh.
    auto d = abre(10, true);
    struct Caso {
        const char* tecleado;
        const char* mensaje;  // nullptr: accepted
    };
    const Caso casos[] = {
        {"5", "No hay disponible para esa posicion"},
        {"-1", "La Cantidad no puede ser Menor a Cero"},
        {"4,5", "No hay disponible para esa posicion"},
        // Another locale's writing never reaches the cell (it read as 35 and 15 before).
        {"3.5", "El número \"3.5\" no es válido: los decimales se separan con \",\" y \".\" sólo separa grupos "
                "de tres cifras (por ejemplo 1.234,56)."},
        {"1,5.0", "El número \"1,5.0\" no es válido: los decimales se separan con \",\" y \".\" sólo separa "
                  "grupos de tres cifras (por ejemplo 1.234,56)."},
        {"1.000", "No hay disponible para esa posicion"},  // real grouping: a thousand
        {"4", nullptr},
        {"3,5", nullptr},
    };
    // Each refusal leaves the editor open with the value and Escape closes it without touching the
    // cell; an accepted value moves down one row in the same column.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        vaA(*d, 1, 4);
        // The message box's answer is queued before the keys that make it appear.
        if (c.mensaje) dialogos->answer(ui::vbOK);
        teclea(*d, QString::fromUtf8(c.tecleado));
        if (c.mensaje) {
            EXPECT_EQ(mensajes().back(), QString::fromUtf8(c.mensaje));
            EXPECT_FALSE(d->TxtEdit->isHidden());
            QTest::keyClick(d->TxtEdit, Qt::Key_Escape);
        } else {
            EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 4), QString::fromUtf8(c.tecleado));
            EXPECT_EQ(d->MSFlexGrid1->Row(), 2);
            EXPECT_EQ(d->MSFlexGrid1->Col(), 4);
        }
        EXPECT_TRUE(d->TxtEdit->isHidden());
    }
    // The last accepted value, 3,5, is in row 1; rows 2 and 3 keep the spread's 3, and -1 leaves
    // no row out of the sum.
    EXPECT_DOUBLE_EQ(d->SumaFilas(-1), 3.5 + 3 + 3);

    // Letters, and a blank, tab or non-breaking space inside a number, are refused with the message for
    // a bad number and never reach the cell (the grid's reading dropped the blank: "1 5" was 15).
    for (const char16_t* malo : {u"x", u"1 5", u"150 50", u"1.234 5", u"1\u00A05", u"1\t5"}) {
        const QString texto = QString::fromUtf16(malo);
        SCOPED_TRACE(texto.toStdString());
        vaA(*d, 2, 4);
        // A key on the quantity cell opens the editor, whose text is then replaced whole.
        QTest::keyClick(d->MSFlexGrid1, '1');
        d->TxtEdit->setText(texto);
        dialogos->answer(ui::vbOK);
        QTest::keyClick(d->TxtEdit, Qt::Key_Return);
        // The message is the one rt::groupingRefusal builds for that very text.
        EXPECT_EQ(dialogos->shown().back().prompt, rt::groupingRefusal(texto));
        EXPECT_EQ(dialogos->shown().back().title, QStringLiteral("Aviso al Operador"));
        EXPECT_FALSE(d->TxtEdit->isHidden());
        QTest::keyClick(d->TxtEdit, Qt::Key_Escape);
        // Row 2 still holds the spread's 3.
        EXPECT_EQ(d->MSFlexGrid1->TextMatrix(2, 4), QStringLiteral("3"));
    }
    // With blanks around it a quantity goes in and is read as written.
    vaA(*d, 2, 4);
    QTest::keyClick(d->MSFlexGrid1, '1');
    // A non-breaking space before and a tab after are dropped, so row 2 becomes 2,5.
    d->TxtEdit->setText(QString::fromUtf16(u"\u00A02,5\t"));
    QTest::keyClick(d->TxtEdit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(d->SumaFilas(-1), 3.5 + 2.5 + 3);

    // Only the quantity column is edited; Down goes to the next row's first column.
    QTest::keyClick(d->TxtEdit, Qt::Key_Escape);
    for (int col = 0; col < 4; ++col) {
        vaA(*d, 2, col);
        QTest::keyClick(d->MSFlexGrid1, '1');
        EXPECT_TRUE(d->TxtEdit->isHidden()) << col;
    }
    vaA(*d, 2, 4);
    teclea(*d, QStringLiteral("1"), Qt::Key_Down);
    EXPECT_EQ(d->MSFlexGrid1->Row(), 3);
    EXPECT_EQ(d->MSFlexGrid1->Col(), 0);
    // The deposit row shows -2 available; 5 is set so that 2 passes the availability check.
    d->MSFlexGrid1->setTextMatrix(5, 3, QStringLiteral("5"));
    vaA(*d, 5, 4);
    teclea(*d, QStringLiteral("2"));
    EXPECT_EQ(d->MSFlexGrid1->Row(), 5);  // the last row stays
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(5, 4), QStringLiteral("2"));
}

TEST_F(Posiciones, AceptarEscribeLasFilasConCantidad)
{
    // Zero and empty quantities are left out, the blanks around " 3 " are trimmed, and the deposit
    // row is written with an empty position and an empty lot.
    auto d = abre(5, true);
    for (const auto& [f, q] :
         std::vector<std::pair<int, const char*>>{{1, "0"}, {2, " 3 "}, {3, ""}, {4, "0"}, {5, "2"}})
        d->MSFlexGrid1->setTextMatrix(f, 4, QString::fromLatin1(q));
    d->CmdAceptar_Click();
    EXPECT_EQ(d->Posiciones, QStringLiteral("|A1*3|*2|"));
    EXPECT_EQ(d->Lotes, QStringLiteral("|L1||"));
    EXPECT_TRUE(mensajes().isEmpty());

    // A decimal comma is read as the user means it.
    d = abre(4.5, true);
    for (int f = 1; f < 6; ++f) d->MSFlexGrid1->setTextMatrix(f, 4, QStringLiteral("0"));
    // 3,5 on row 2 plus 1 on the deposit row make 4,5.
    d->MSFlexGrid1->setTextMatrix(2, 4, QStringLiteral("3,5"));
    d->MSFlexGrid1->setTextMatrix(5, 4, QStringLiteral("1"));
    d->CmdAceptar_Click();
    // The quantity keeps its comma in the list as typed.
    EXPECT_EQ(d->Posiciones, QStringLiteral("|A1*3,5|*1|"));
    EXPECT_TRUE(mensajes().isEmpty());

    // Above the quantity: Yes takes the sum.
    d = abre(5, true);
    // The spread's 4 and 1 plus 1 on the deposit row make 6 against the 5 asked.
    d->MSFlexGrid1->setTextMatrix(5, 4, QStringLiteral("1"));
    dialogos->answer(ui::vbYes);
    d->CmdAceptar_Click();
    EXPECT_DOUBLE_EQ(d->Cantidad1, 6);
    EXPECT_EQ(d->Posiciones, QStringLiteral("|A2*4|A1*1|*1|"));
}

TEST_F(Posiciones, SinFilaDeDepositoLaUltimaConservaSuPosicion)
{
    // Without a deposit row FilaDeposito gives 0, and what is left of 27 after 4, 3 and 8, that is
    // 12, goes to A3, the last layer row, which keeps its position in the list.
    ejecuta(QStringLiteral("DELETE FROM AC_SALDOSLAYOUT WHERE IDPOSICION IS NULL"));
    auto d = abre(27, true);
    EXPECT_EQ(d->FilaDeposito(), 0);
    EXPECT_EQ(columna(*d, 4), L({"4", "3", "8", "12"}));
    d->CmdAceptar_Click();
    EXPECT_EQ(d->Posiciones, QStringLiteral("|A2*4|A1*3|A1*8|A3*12|"));
    EXPECT_EQ(d->Lotes, QStringLiteral("|L1|L1|L2|L3|"));
}

TEST_F(Posiciones, BarraDeHerramientas)
{
    auto d = abre(10, true);
    vaA(*d, 2, 3);
    d->Toolbar1_ButtonClick(2);
    EXPECT_EQ(columna(*d, 4), L({"4", "3", "3", "0", "0"}));  // outside the quantity column: nothing
    vaA(*d, 2, 4);
    // Button 1 copies row 2's 3 into every row below it.
    d->Toolbar1_ButtonClick(1);
    EXPECT_EQ(columna(*d, 4), L({"4", "3", "3", "3", "3"}));
    // Button 2 sets every row below row 2 to 0.
    d->Toolbar1_ButtonClick(2);
    EXPECT_EQ(columna(*d, 4), L({"4", "3", "0", "0", "0"}));
    // Button "3" brings back the automatic spread of 10 and leaves the cursor on the last row.
    d->Toolbar1->Click(QStringLiteral("3"));
    EXPECT_EQ(columna(*d, 4), L({"4", "3", "3", "0", "0"}));
    EXPECT_EQ(d->MSFlexGrid1->Row(), 5);
}

TEST_F(Posiciones, LanzadorDevuelveLasListasAceptadas)
{
    QString posiciones = QStringLiteral("x");
    QString lotes = QStringLiteral("y");
    vouchers::ClsCmnCptes c;
    // A quantity of 0 opens no dialog and empties both outputs.
    c.PidePosicionLote(QStringLiteral("POS"), QStringLiteral("UN"), 0, QStringLiteral("1"), QString(), QString(),
                       posiciones, lotes, true, true);
    EXPECT_TRUE(posiciones.isEmpty());
    EXPECT_TRUE(lotes.isEmpty());

    // Earlier lists make the launcher open the dialog in query mode with them restored.
    dialogos->handleModal([](QDialog& d) {
        auto& dialogo = dynamic_cast<FrmLoteyPosicion&>(d);
        EXPECT_TRUE(dialogo.EsConsultaDePosicionLote);
        EXPECT_EQ(dialogo.MSFlexGrid1->TextMatrix(1, 4), QStringLiteral("1"));  // A2 restored
        dialogo.CmdAceptar_Click();
        return d.result();
    });
    c.PidePosicionLote(QStringLiteral("POS"), QStringLiteral("UN"), 1, QStringLiteral("1"), QStringLiteral("|A2*1|"),
                       QStringLiteral("|L1|"), posiciones, lotes, true, true);
    EXPECT_EQ(posiciones, QStringLiteral("|A2*1|"));
    EXPECT_EQ(lotes, QStringLiteral("|L1|"));

    // A cancel empties both outputs instead of handing back the earlier lists.
    dialogos->handleModal([](QDialog& d) {
        dynamic_cast<FrmLoteyPosicion&>(d).cmdCancelar->click();
        return d.result();
    });
    c.PidePosicionLote(QStringLiteral("POS"), QStringLiteral("UN"), 1, QStringLiteral("1"), QStringLiteral("|A2*1|"),
                       QStringLiteral("|L1|"), posiciones, lotes, true, true);
    EXPECT_TRUE(posiciones.isEmpty());
    EXPECT_TRUE(lotes.isEmpty());
}

}  // namespace
