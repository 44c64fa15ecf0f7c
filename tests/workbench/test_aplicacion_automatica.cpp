// Automatic matching in the window: the pairs of the rule checked with their sort keys, the totals
// summed once, the checked items first afterwards, the progress lines of a pair; a cancel keeps the
// pairs made so far; a reload or reset asked for while the loop yields waits for its end.
#include "VentanaFixture.h"
#include "platform/controls/Toolbar.h"
#include "session/Lbf_CtrlDisplay.h"
#include "support/ConductorVentana.h"

#include <QPushButton>

#include <QTimer>

namespace {

// Fills both lists directly through AgregaPartida and starts the matching from the toolbar,
// without loading from the database.
class AplicacionAutomatica : public wbtest::Ventana {
protected:
    // Items "TC number" with the amounts given (regional text), unchecked.
    void llena(ctl::ListView& lista, const QString& tc, const std::vector<const char*>& importes)
    {
        for (std::size_t i = 0; i < importes.size(); ++i) {
            workbench::Partida p;
            // The voucher text is "0001", the index padded to eight digits, then "A": the first
            // item is "000100000001A".
            p.Comprobante = QStringLiteral("0001%1A").arg(i + 1, 8, 10, QLatin1Char('0'));
            // The key is "A", the voucher id and the index, e.g. "A000100000003A3" for the third
            // item; the tests find rows by it after the check reorders them.
            p.Clave = QStringLiteral("A") + p.Comprobante.Id() + QString::number(i + 1);
            p.Cuenta = QStringLiteral("CLI0001");
            p.TC = tc;
            // The amounts are regional text with a comma decimal, e.g. "10,0001".
            p.Importe = *rt::Currency::parseRegional(QString::fromLatin1(importes[i]));
            p.AnchoImporte = 0;
            ventana->AgregaPartida(lista, std::move(p));
        }
    }
    // The check marks of a list by the items' numbers, in the list's order.
    static std::vector<std::pair<QString, bool>> marcas(const ctl::ListView& lista)
    {
        std::vector<std::pair<QString, bool>> m;
        // Rows are 1-based. Characters 4 to 11 of subitem 3 are the eight-digit number when it
        // holds the voucher text, e.g. "000100000002A" gives "00000002".
        for (int i = 1; i <= lista.Count(); ++i) m.emplace_back(lista.SubItem(i, 3).mid(4, 8), lista.Checked(i));
        return m;
    }
    // Runs once, at the first moment the matching lets events run.
    static void alPrimerCeder(std::function<void()> accion) { QTimer::singleShot(0, std::move(accion)); }
    void corre() { ventana->Toolbar1_ButtonClick(QStringLiteral("AutoAplicacion")); }
};

TEST_F(AplicacionAutomatica, PairsOfTheRuleCheckedAndListedFirstWithTheirProgress)
{
    // Left FC items are 100, 200 and 100; right CB items are 100,00, 100 and 50. The pairs are FC
    // 1 with CB 1 and FC 3 with CB 2, while FC 200 and CB 50 stay unmatched.
    llena(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), QStringLiteral("FC"), {"100", "200", "100"});
    llena(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), QStringLiteral("CB"), {"100,00", "100", "50"});
    QStringList lineas;
    // Captures the progress window's labels while the first pair is shown.
    alPrimerCeder([&] {
        for (const auto* etiqueta : sesion::gDisplay().Ventana()->LblCtrol) lineas << etiqueta->text();
    });
    corre();
    EXPECT_EQ(lineas,
              (QStringList{"Aplicación Automática", "FC 000100000001A - CB 000100000001A", "33,3333333333333 %"}));
    using M = std::vector<std::pair<QString, bool>>;
    // The checked items come first in their original order, so the left list reads 1, 3, 2.
    EXPECT_EQ(marcas(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1")),
              (M{{"00000001", true}, {"00000003", true}, {"00000002", false}}));
    EXPECT_EQ(marcas(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2")),
              (M{{"00000001", true}, {"00000002", true}, {"00000003", false}}));
    // The first row's sort key is the number 1, right-aligned in twenty characters.
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Text(1), QString(19, u' ') + u'1');
    // Each total is the two paired 100s, 200,00 on both sides, summed once.
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblIZQImp")->text(), QStringLiteral("200,00"));
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblDerImp")->text(), QStringLiteral("200,00"));
    EXPECT_EQ(sesion::gDisplay().Ventana(), nullptr);  // the progress window closed
}

TEST_F(AplicacionAutomatica, ChecksMadeBeforeAndAmountsThatDifferInTheFourthDecimal)
{
    // FC 75 pairs with CB 75 (item 3), and FC 30 pairs with CB 30 item 4, not with item 1, which
    // was checked by hand. 10,0001 and 10,0002 differ only in the fourth decimal and are not
    // paired.
    llena(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), QStringLiteral("FC"), {"75", "10,0001", "30"});
    llena(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), QStringLiteral("CB"), {"30", "10,0002", "75", "30"});
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);  // checked by hand: still paired
    testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->setChecked(1, true);  // checked by hand: never used
    corre();
    // Rows are found by key because the check moves checked items to the top.
    EXPECT_TRUE(
        testsupport::Control<ctl::ListView>(*ventana, "Lvw2")
            ->Checked(
                testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->IndexOfKey(QStringLiteral("A000100000003A3"))));
    EXPECT_TRUE(
        testsupport::Control<ctl::ListView>(*ventana, "Lvw2")
            ->Checked(
                testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->IndexOfKey(QStringLiteral("A000100000004A4"))));
    EXPECT_FALSE(
        testsupport::Control<ctl::ListView>(*ventana, "Lvw2")
            ->Checked(
                testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->IndexOfKey(QStringLiteral("A000100000002A2"))));
    EXPECT_FALSE(
        testsupport::Control<ctl::ListView>(*ventana, "Lvw1")
            ->Checked(
                testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->IndexOfKey(QStringLiteral("A000100000002A2"))));
}

TEST_F(AplicacionAutomatica, CancelKeepsThePairsMadeSoFar)
{
    // Without the cancel there would be three pairs: FC 1/CB 1, FC 3/CB 2 and FC 4/CB 3 (the 50s).
    llena(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), QStringLiteral("FC"), {"100", "200", "100", "50"});
    llena(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), QStringLiteral("CB"), {"100", "100", "50"});
    // Pressed while the first pair is shown: noticed when the next pair is made.
    alPrimerCeder([] { sesion::gDisplay().Ventana()->CmdDisplayCancelar->click(); });
    corre();
    // The fourth left item and the third right item are both 50, the pair the cancel stopped.
    const int ultimoIzq =
        testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->IndexOfKey(QStringLiteral("A000100000004A4"));
    const int ultimoDer =
        testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->IndexOfKey(QStringLiteral("A000100000003A3"));
    EXPECT_FALSE(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Checked(ultimoIzq));
    EXPECT_FALSE(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Checked(ultimoDer));
    // After the reorder, the first two left rows are the kept pairs FC 1 and FC 3, totalling
    // 200,00.
    EXPECT_TRUE(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Checked(1));
    EXPECT_TRUE(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Checked(2));
    EXPECT_EQ(testsupport::Control<QLabel>(*ventana, "lblIZQImp")->text(), QStringLiteral("200,00"));
}

TEST_F(AplicacionAutomatica, ReloadOrResetAskedWhileItYieldsWaits)
{
    llena(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), QStringLiteral("FC"), {"100", "100"});
    llena(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), QStringLiteral("CB"), {"100", "100"});
    // Asks for a reload, a second automatic run and an F9 on the account, all while the first run
    // yields.
    alPrimerCeder([&] {
        ventana->Toolbar1_ButtonClick(QStringLiteral("Refresh"));
        ventana->Toolbar1_ButtonClick(QStringLiteral("AutoAplicacion"));
        QTest::keyClick(ventana->Campo(QStringLiteral("CUENTA")), Qt::Key_F9);
    });
    corre();
    // When the run returns, both lists still hold their two items, both checked, and no load is in
    // progress.
    EXPECT_EQ(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Count(), 2);
    EXPECT_TRUE(testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Checked(1) &&
                testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->Checked(2));
    EXPECT_FALSE(ventana->Cargando());
}

TEST_F(AplicacionAutomatica, EmptyListsPairNothing)
{
    // Only the right list has items; with an empty left list no pair can form.
    llena(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), QStringLiteral("CB"), {"100"});
    corre();
    EXPECT_FALSE(testsupport::Control<ctl::ListView>(*ventana, "Lvw2")->Checked(1));
    EXPECT_EQ(sesion::gDisplay().Ventana(), nullptr);
}

}  // namespace
