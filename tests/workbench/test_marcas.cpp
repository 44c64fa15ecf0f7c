// Working on the loaded lists: one item's mark as the user clicks it, the mark buttons, sorting by a
// column and the three totals.
#include "VentanaFixture.h"
#include "support/ConductorVentana.h"

#include "platform/controls/Toolbar.h"
#include "session/Formatos.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>

namespace wbtest {
namespace {

class Marcas : public Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        ventana->InicializaListas();
    }
    // An item as a load adds it.
    void agrega(ctl::ListView& lista, const QString& id, const QString& importe,
                const QString& fecha = QStringLiteral("01/02/2024")) const
    {
        workbench::Partida p;
        p.Posicion = lista.Count() + 1;  // its key: "A", the voucher and this position
        p.Cuenta = QStringLiteral("CLI000000001");
        p.TC = QStringLiteral("FC");
        p.Comprobante = {id.left(4), id.mid(4, id.size() - 5), id.right(1)};
        p.Importe = *rt::Currency::parseRegional(importe);
        p.Fecha = rt::Variant(fecha).toDate();
        ventana->AgregaPartida(lista, p);
    }
    // The click on an item's check box.
    static void clic(ctl::ListView& lista, int indice)
    {
        lista.Refresh();
        QAbstractItemModel* modelo = lista.model();
        const bool marcado = lista.Checked(indice);
        modelo->setData(modelo->index(indice - 1, 0), marcado ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    QStringList totales() const
    {
        return {testsupport::Control<QLabel>(*ventana, "lblIZQImp")->text(),
                testsupport::Control<QLabel>(*ventana, "lblDerImp")->text(),
                testsupport::Control<QLabel>(*ventana, "lblDifImp")->text()};
    }
};

TEST_F(Marcas, CadaMarcaRecalculaLosTresTotalesYEscribeLaClaveDeOrden)
{
    agrega(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), QStringLiteral("0001000000010A"),
           QStringLiteral("150"));
    agrega(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), QStringLiteral("0001000000020A"),
           QStringLiteral("0,3333"));
    agrega(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), QStringLiteral("0001000000030X"),
           QStringLiteral("100"));
    agrega(*testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), QStringLiteral("0001000000040X"),
           QStringLiteral("200,5"));
    testsupport::Control<ctl::Toolbar>(*ventana, "Toolbar1")->Buttons(QStringLiteral("Guardar"))->setEnabled(false);

    struct Paso {
        ctl::ListView* lista;
        int indice;
        QStringList esperados;
    };
    const std::vector<Paso> pasos = {
        {testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), 1, {"150,00", "0,00", "150,00"}},
        {testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), 1, {"150,00", "100,00", "50,00"}},
        {testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), 2, {"150,00", "300,50", "-150,50"}},
        {testsupport::Control<ctl::ListView>(*ventana, "Lvw2"), 1, {"150,00", "200,50", "-50,50"}},
        // Sums are exact: 150 + 0.3333 rounds once, when shown.
        {testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), 2, {"150,33", "200,50", "-50,17"}},
    };
    for (const Paso& p : pasos) {
        clic(*p.lista, p.indice);
        EXPECT_EQ(totales(), p.esperados);
        EXPECT_EQ(p.lista->Text(p.indice), QString(19, u' ') + (p.lista->Checked(p.indice) ? u'1' : u'0'));
        EXPECT_EQ(p.lista->SelectedIndex(), p.indice);
    }
    EXPECT_TRUE(
        testsupport::Control<ctl::Toolbar>(*ventana, "Toolbar1")->Buttons(QStringLiteral("Guardar"))->isEnabled());
}

TEST_F(Marcas, ElBotonInvierteLaMarcaDelPrimeroEnTodaLaListaSinTocarLasClaves)
{
    ctl::ListView& lista = *testsupport::Control<ctl::ListView>(*ventana, "Lvw1");
    for (int i = 1; i <= 4; ++i) agrega(lista, QStringLiteral("00010000000%1A").arg(i), QStringLiteral("10"));
    clic(lista, 3);  // only the third is marked, with its key written

    ventana->CmdMarcaIzq_Click();  // first unmarked: every item marked
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(lista.Checked(i));
    EXPECT_EQ(totales()[0], QStringLiteral("40,00"));
    EXPECT_EQ(lista.Text(1), QString());
    EXPECT_EQ(lista.Text(3), QString(19, u' ') + u'1');

    ventana->CmdMarcaIzq_Click();  // first marked: every item unmarked
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(lista.Checked(i));
    EXPECT_EQ(totales()[0], QStringLiteral("0,00"));

    ventana->CmdMarcaDer_Click();  // an empty list only recomputes
    EXPECT_EQ(totales(), (QStringList{"0,00", "0,00", "0,00"}));
}

// A header click sorts by that column and flips the list's one order setting: amounts as numbers,
// dates as dates, everything else as text.
TEST_F(Marcas, ElClicEnUnEncabezadoOrdenaPorElValorDeLaColumnaYAlternaElSentido)
{
    ctl::ListView& lista = *testsupport::Control<ctl::ListView>(*ventana, "Lvw2");
    struct Fila {
        const char* id;
        const char* importe;
        const char* fecha;
    };
    // Texts that sort wrongly as text: 9971,08 above 11811,63; the 3rd of March before the 20th of January.
    const std::vector<Fila> filas = {{"0001000000010X", "9971,08", "20/01/2024"},
                                     {"0001000000020X", "11811,63", "03/03/2024"},
                                     {"0001000000030X", "2", "05/12/2023"},
                                     {"0001000000040X", "100,5", "15/02/2024"}};
    for (const Fila& f : filas)
        agrega(lista, QString::fromLatin1(f.id), QString::fromLatin1(f.importe), QString::fromLatin1(f.fecha));
    lista.Refresh();
    const auto columna = [&lista](int c) {
        QStringList textos;
        for (int i = 1; i <= lista.Count(); ++i) textos << lista.SubItem(i, c).trimmed();
        return textos;
    };
    struct Caso {
        int columna;
        QStringList descendente;
        QStringList ascendente;
    };
    const std::vector<Caso> casos = {
        {4, {"11811,63", "9971,08", "100,50", "2,00"}, {"2,00", "100,50", "9971,08", "11811,63"}},
        {5,
         {"03/03/2024", "15/02/2024", "20/01/2024", "05/12/2023"},
         {"05/12/2023", "20/01/2024", "15/02/2024", "03/03/2024"}},
        {3,
         {"0001000000040X", "0001000000030X", "0001000000020X", "0001000000010X"},
         {"0001000000010X", "0001000000020X", "0001000000030X", "0001000000040X"}},
    };
    for (const Caso& c : casos) {
        // The one order setting flips on every click, whichever column was sorted before.
        const bool primeroDescendente = lista.SortOrder() == ctl::ListSortOrder::Ascending;
        lista.header()->sectionClicked(c.columna);
        EXPECT_EQ(columna(c.columna), primeroDescendente ? c.descendente : c.ascendente) << c.columna;
        lista.header()->sectionClicked(c.columna);
        EXPECT_EQ(columna(c.columna), primeroDescendente ? c.ascendente : c.descendente) << c.columna;
    }

    // The first column groups items by their mark keys; descending puts the marked one first.
    clic(lista, 3);
    const QString marcado = lista.SubItem(3, 3);
    if (lista.SortOrder() == ctl::ListSortOrder::Descending) lista.header()->sectionClicked(0);
    lista.header()->sectionClicked(0);
    ASSERT_EQ(lista.SortOrder(), ctl::ListSortOrder::Descending);
    EXPECT_EQ(lista.SubItem(1, 3), marcado);
    EXPECT_TRUE(lista.Checked(1));
    // The key of an item still finds it, and its values, after the sort.
    EXPECT_EQ(lista.SubItem(lista.IndexOfKey(lista.Key(2)), 3), lista.SubItem(2, 3));
    ASSERT_NE(ventana->PartidaDe(lista, 2), nullptr);
    EXPECT_EQ(ventana->PartidaDe(lista, 2)->Comprobante.Texto(), lista.SubItem(2, 3));
}

// The totals are the items' amounts: a text in the amount column that reads otherwise (a matching
// or a hand edit rewriting it) does not change what is summed.
TEST_F(Marcas, LosTotalesSumanLosImportesDeLasPartidasNoElTextoDeLaCelda)
{
    agrega(*testsupport::Control<ctl::ListView>(*ventana, "Lvw1"), QStringLiteral("0001000000010A"),
           QStringLiteral("1234,5678"));
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setSubItem(1, 4, QStringLiteral("1.234,57"));
    testsupport::Control<ctl::ListView>(*ventana, "Lvw1")->setChecked(1, true);
    ventana->CalculaTotales();
    EXPECT_EQ(totales()[0], QStringLiteral("1234,57"));
    EXPECT_EQ(totales()[2], QStringLiteral("1234,57"));
}

// A load that yields hands its rows to a sorted list in batches: a mark made in between applies its
// check key to the item marked, wherever the sort puts it.
TEST_F(Marcas, UnaMarcaMientrasLleganFilasAUnaListaOrdenadaQuedaEnSuItem)
{
    ctl::ListView& lista = *testsupport::Control<ctl::ListView>(*ventana, "Lvw1");
    agrega(lista, QStringLiteral("0001000000010A"), QStringLiteral("10"));
    agrega(lista, QStringLiteral("0001000000020A"), QStringLiteral("20"));
    lista.Refresh();
    if (lista.SortOrder() == ctl::ListSortOrder::Descending) lista.header()->sectionClicked(4);
    lista.header()->sectionClicked(4);  // descending by amount: 20 first
    ASSERT_EQ(lista.SubItem(1, 3), QStringLiteral("0001000000020A"));
    agrega(lista, QStringLiteral("0001000000030A"), QStringLiteral("30"));  // not yet shown

    testsupport::Marca(lista, 1);

    const int marcado = lista.IndexOfKey(QStringLiteral("A0001000000020A2"));
    ASSERT_NE(marcado, 0);
    EXPECT_TRUE(lista.Checked(marcado));
    EXPECT_EQ(lista.Text(marcado), QString(19, u' ') + u'1');
    EXPECT_EQ(lista.SelectedIndex(), marcado);
    for (int i = 1; i <= lista.Count(); ++i) EXPECT_EQ(lista.Text(i).isEmpty(), i != marcado) << i;
    EXPECT_EQ(totales()[0], QStringLiteral("20,00"));
}

TEST_F(Marcas, UnItemGrabadoNoCambiaDeMarca)
{
    ctl::ListView& lista = *testsupport::Control<ctl::ListView>(*ventana, "Lvw1");
    agrega(lista, QStringLiteral("0001000000010A"), QStringLiteral("10"));
    lista.setSubItem(1, 6, QStringLiteral("SI"));
    lista.setChecked(1, true);
    dialogos->answer(ui::vbOK);

    clic(lista, 1);

    EXPECT_TRUE(lista.Checked(1));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("Ya fue grabado el registro, no se puedo cambiar"));
    EXPECT_EQ(totales()[0], QStringLiteral("0,00"));  // nothing recomputed
}

TEST_F(Marcas, MarcarTrasUnaCargaRealSumaLosSaldosDeLaVista)
{
    const QString cliente = primerValor(
        QStringLiteral("SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' GROUP BY Cuenta "
                       "HAVING SUM(Saldo > 0) > 1 AND SUM(Saldo < 0) > 0 ORDER BY COUNT(*) DESC, Cuenta LIMIT 1"));
    const QString suma = QStringLiteral("SELECT SUM(Saldo) FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta = '%1' AND %2");
    const rt::Currency debe = consulta(suma.arg(cliente, QStringLiteral("Saldo > 0")))[0].toCurrency();
    const rt::Currency haber = -consulta(suma.arg(cliente, QStringLiteral("Saldo < 0")))[0].toCurrency();
    cargaCuenta(cliente);

    ventana->CmdMarcaIzq_Click();
    ventana->CmdMarcaDer_Click();

    const auto texto = [](rt::Currency c) { return sesion::FmtMoneda(rt::Variant(c), 2, false, 0); };
    EXPECT_EQ(totales(), (QStringList{texto(debe), texto(haber), texto(debe - haber)}));
}

}  // namespace
}  // namespace wbtest
