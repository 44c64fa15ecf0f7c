// The check lists at work: one item's mark, every item's mark, sorting by a column and the totals.
#include "workbench/FrmRastreoImputes.h"

#include "platform/Dialogs.h"
#include "platform/controls/Toolbar.h"
#include "platform/maker/SharedObjects.h"
#include "session/Formatos.h"

#include <QLabel>

namespace workbench {

namespace {

QString Monto(rt::Currency valor) { return sesion::FmtMoneda(rt::Variant(valor), -1, false, 0); }

}  // namespace

rt::Currency FrmRastreoImputes::SumaMarcados(const ctl::ListView& lista) const
{
    rt::Currency suma;
    for (const Partida& partida : Modelo(lista).Partidas())
        if (partida.Marcado) suma += partida.Importe;
    return suma;
}

void FrmRastreoImputes::CalculaTotales()
{
    const rt::Currency izquierda = SumaMarcados(*Lvw1);
    lblIZQImp->setText(Monto(izquierda));
    const rt::Currency derecha = SumaMarcados(*Lvw2);
    lblDerImp->setText(Monto(derecha));
    lblDifImp->setText(Monto(izquierda - derecha));
    AjustaTotales();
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
    const Partida* partida = PartidaDe(lista, indice);
    if (partida == nullptr) return;
    if (partida->Grabado) {
        ui::MsgBox(QStringLiteral("Ya fue grabado el registro, no se puedo cambiar"), ui::vbOKOnly);
        lista.setChecked(indice, true);
        return;
    }
    // Rows still pending while a load yields reach a sorted list now, and the sort may move the item:
    // it is found again by its key.
    const QString clave = partida->ClaveLista();
    const ClaveMarca marca = partida->Marcado ? ClaveMarca::Marcado : ClaveMarca::Desmarcado;
    lista.Refresh();
    const int actual = clave.isEmpty() ? indice : lista.IndexOfKey(clave);
    if (actual > 0) {
        lista.SelectItem(actual);
        Modelo(lista).FijaClave(actual - 1, marca);
    }
    CalculaTotales();
}

void FrmRastreoImputes::Lvw1_ItemCheck(int indice) { ItemCheck(*Lvw1, indice); }
void FrmRastreoImputes::Lvw2_ItemCheck(int indice) { ItemCheck(*Lvw2, indice); }

}  // namespace workbench
