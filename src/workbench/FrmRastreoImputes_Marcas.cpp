// The check lists at work: one item's mark, every item's mark, sorting by a column and the totals.
#include "workbench/FrmRastreoImputes.h"

#include "platform/Dialogs.h"
#include "platform/controls/Toolbar.h"
#include "platform/maker/SharedObjects.h"
#include "session/Formatos.h"

#include <QLabel>

namespace workbench {

namespace {

constexpr int kColumnaGrabado = 6;
const QString kClaveMarcado = QString(19, u' ') + u'1';
const QString kClaveDesmarcado = QString(19, u' ') + u'0';

QString Monto(rt::Currency valor) { return sesion::FmtMoneda(rt::Variant(valor), -1, false, 0); }

}  // namespace

// The amounts are the items' own values, never read back from the texts the list shows.
rt::Currency FrmRastreoImputes::SumaMarcados(const ctl::ListView& lista) const
{
    rt::Currency suma;
    const int cantidad = lista.Count();
    for (int i = 1; i <= cantidad; ++i)
        if (lista.Checked(i))
            if (const Partida* partida = PartidaDe(lista, i)) suma += partida->Importe;
    return suma;
}

void FrmRastreoImputes::CalculaTotales()
{
    const rt::Currency izquierda = SumaMarcados(*Lvw1);
    lblIZQImp->setText(Monto(izquierda));
    const rt::Currency derecha = SumaMarcados(*Lvw2);
    lblDerImp->setText(Monto(derecha));
    lblDifImp->setText(Monto(izquierda - derecha));
    Toolbar1->Buttons(QStringLiteral("Guardar"))->setEnabled(!cargando_);
}

// Every item takes the opposite of the first item's mark; the sort keys stay as they were.
void FrmRastreoImputes::MarcaLista(ctl::ListView& lista)
{
    try {
        if (lista.Count() > 0) lista.setAllChecked(!lista.Checked(1));
    } catch (const rt::RuntimeError&) {}
    try {
        CalculaTotales();
    } catch (const rt::RuntimeError&) {}
}

void FrmRastreoImputes::CmdMarcaIzq_Click() { MarcaLista(*Lvw1); }
void FrmRastreoImputes::CmdMarcaDer_Click() { MarcaLista(*Lvw2); }

// A header click sorts by that column and flips the list's one order setting. Amounts sort as
// numbers and dates as dates (each column's sort kind); the other columns as text.
void FrmRastreoImputes::OrdenaLista(ctl::ListView& lista, int columna)
{
    lista.setSorted(true);
    const ctl::ListSortOrder orden = lista.SortOrder() == ctl::ListSortOrder::Ascending ? ctl::ListSortOrder::Descending
                                                                                        : ctl::ListSortOrder::Ascending;
    lista.setSortKey(columna - 1);
    lista.setSortOrder(orden);
}

void FrmRastreoImputes::Lvw1_ColumnClick(int columna) { OrdenaLista(*Lvw1, columna); }
void FrmRastreoImputes::Lvw2_ColumnClick(int columna) { OrdenaLista(*Lvw2, columna); }

void FrmRastreoImputes::ItemCheck(ctl::ListView& lista, int indice)
{
    if (lista.SubItem(indice, kColumnaGrabado).compare(QStringLiteral("Si"), Qt::CaseInsensitive) == 0) {
        ui::MsgBox(QStringLiteral("Ya fue grabado el registro, no se puedo cambiar"), ui::vbOKOnly);
        lista.setChecked(indice, true);
        return;
    }
    lista.SelectItem(indice);
    lista.setText(indice, lista.Checked(indice) ? kClaveMarcado : kClaveDesmarcado);
    CalculaTotales();
}

void FrmRastreoImputes::Lvw1_ItemCheck(int indice) { ItemCheck(*Lvw1, indice); }
void FrmRastreoImputes::Lvw2_ItemCheck(int indice) { ItemCheck(*Lvw2, indice); }

}  // namespace workbench
