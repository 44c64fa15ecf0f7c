// Working on the loaded lists: one item's mark as the user clicks it, the mark buttons, sorting by a
// column and the three totals.
#include "VentanaFixture.h"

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
    // An item as a load writes it.
    static void agrega(ctl::ListView& lista, const QString& id, const QString& importe)
    {
        const int i = lista.Add(QStringLiteral("A") + id + QString::number(lista.Count() + 1));
        lista.setSubItem(i, 3, id);
        lista.setSubItem(i, 4, zz::gUtil().RellenaTexto(importe, 15));
        lista.setSubItem(i, 6, QStringLiteral("No"));
        lista.setSubItem(i, 7, QStringLiteral("0"));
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
        return {ventana->lblIZQImp->text(), ventana->lblDerImp->text(), ventana->lblDifImp->text()};
    }
};

TEST_F(Marcas, CadaMarcaRecalculaLosTresTotalesYEscribeLaClaveDeOrden)
{
    agrega(*ventana->Lvw1, QStringLiteral("0001000000010A"), QStringLiteral("150"));
    agrega(*ventana->Lvw1, QStringLiteral("0001000000020A"), QStringLiteral("0,3333"));
    agrega(*ventana->Lvw2, QStringLiteral("0001000000030X"), QStringLiteral("100"));
    agrega(*ventana->Lvw2, QStringLiteral("0001000000040X"), QStringLiteral("200,5"));
    ventana->Toolbar1->Buttons(QStringLiteral("Guardar"))->setEnabled(false);

    struct Paso {
        ctl::ListView* lista;
        int indice;
        QStringList esperados;
    };
    const std::vector<Paso> pasos = {
        {ventana->Lvw1, 1, {"150,00", "0,00", "150,00"}},
        {ventana->Lvw2, 1, {"150,00", "100,00", "50,00"}},
        {ventana->Lvw2, 2, {"150,00", "300,50", "-150,50"}},
        {ventana->Lvw2, 1, {"150,00", "200,50", "-50,50"}},
        // Sums are exact: 150 + 0.3333 rounds once, when shown.
        {ventana->Lvw1, 2, {"150,33", "200,50", "-50,17"}},
    };
    for (const Paso& p : pasos) {
        clic(*p.lista, p.indice);
        EXPECT_EQ(totales(), p.esperados);
        EXPECT_EQ(p.lista->Text(p.indice), QString(19, u' ') + (p.lista->Checked(p.indice) ? u'1' : u'0'));
        EXPECT_EQ(p.lista->SelectedIndex(), p.indice);
    }
    EXPECT_TRUE(ventana->Toolbar1->Buttons(QStringLiteral("Guardar"))->isEnabled());
}

TEST_F(Marcas, ElBotonInvierteLaMarcaDelPrimeroEnTodaLaListaSinTocarLasClaves)
{
    ctl::ListView& lista = *ventana->Lvw1;
    for (int i = 1; i <= 4; ++i)
        agrega(lista, QStringLiteral("00010000000%1A").arg(i), QStringLiteral("10"));
    clic(lista, 3);  // only the third is marked, with its key written

    ventana->CmdMarcaIzq_Click();  // first unmarked: every item marked
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(lista.Checked(i));
    EXPECT_EQ(totales()[0], QStringLiteral("40,00"));
    EXPECT_EQ(lista.Text(1), QString());
    EXPECT_EQ(lista.Text(3), QString(19, u' ') + u'1');

    ventana->CmdMarcaIzq_Click();  // first marked: every item unmarked
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(lista.Checked(i));
    EXPECT_EQ(totales()[0], QStringLiteral("0,00"));

    ventana->CmdMarcaDer_Click();  // an empty list only recomputes
    EXPECT_EQ(totales(), (QStringList{"0,00", "0,00", "0,00"}));
}

TEST_F(Marcas, ElClicEnUnEncabezadoOrdenaPorEseTextoYAlternaElSentido)
{
    ctl::ListView& lista = *ventana->Lvw2;
    const QStringList importes = {QStringLiteral("30"), QStringLiteral("100"), QStringLiteral("2")};
    for (int i = 0; i < importes.size(); ++i)
        agrega(lista, QStringLiteral("000100000000%1X").arg(i), importes[i]);
    lista.Refresh();
    const auto columna = [&lista](int c) {
        QStringList textos;
        for (int i = 1; i <= lista.Count(); ++i)
            textos << lista.SubItem(i, c).trimmed();
        return textos;
    };

    // The header click, as the user makes it: column 4 ("Importe") compared as text, the padding on
    // the right ("100" before "2"); the list starts ascending, so the first click sorts descending.
    lista.header()->sectionClicked(4);
    EXPECT_EQ(columna(4), (QStringList{"30", "2", "100"}));
    lista.header()->sectionClicked(4);
    EXPECT_EQ(columna(4), (QStringList{"100", "2", "30"}));

    // The first column groups items by their mark keys; descending puts the marked one first.
    clic(lista, 3);
    const QString marcado = lista.SubItem(3, 3);
    lista.header()->sectionClicked(0);
    ASSERT_EQ(lista.SortOrder(), ctl::ListSortOrder::Descending);
    EXPECT_EQ(lista.SubItem(1, 3), marcado);
    EXPECT_TRUE(lista.Checked(1));
    // The key of an item still finds it after the sort.
    EXPECT_EQ(lista.SubItem(lista.IndexOfKey(lista.Key(2)), 3), lista.SubItem(2, 3));
}

TEST_F(Marcas, UnItemGrabadoNoCambiaDeMarca)
{
    ctl::ListView& lista = *ventana->Lvw1;
    agrega(lista, QStringLiteral("0001000000010A"), QStringLiteral("10"));
    lista.setSubItem(1, 6, QStringLiteral("SI"));
    lista.setChecked(1, true);
    dialogos->answer(ui::vbOK);

    clic(lista, 1);

    EXPECT_TRUE(lista.Checked(1));
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].prompt, QStringLiteral("Ya fue grabado el registro, no se puedo cambiar"));
    EXPECT_EQ(totales()[0], QStringLiteral("0.00"));  // nothing recomputed
}

TEST_F(Marcas, MarcarTrasUnaCargaRealSumaLosSaldosDeLaVista)
{
    const QString cliente = primerValor(QStringLiteral(
        "SELECT Cuenta FROM VE_CPTES_SALDOS_TODOS_UNEG WHERE Cuenta LIKE 'CLI%' GROUP BY Cuenta "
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
