// Automatic matching: pairs of a left and a right item of the same amount are checked, the lists
// re-sorted with the checked items first. The right items are found through a map from amount to
// their queue, so a run is linear in the lists' length.
#include "workbench/AplicacionAutomatica.h"
#include "workbench/FrmRastreoImputes.h"

#include "platform/Variant.h"
#include "platform/maker/SharedObjects.h"
#include "session/Dll_Display.h"

#include <QLabel>

namespace workbench {

namespace {

const QString kTitulo = QStringLiteral("Aplicación Automática");

// "50 %", "33,3333333333333 %": the share as the run time writes a number, in the regional form.
QString Porcentaje(int posicion, int cantidad)
{
    return rt::Variant(static_cast<double>(posicion) * 100.0 / cantidad).toString() + QStringLiteral(" %");
}

}  // namespace

// Both lists ordered by the check key, descending (checked items first), after a first pass by the
// amount's text, as the saves walk them.
void FrmRastreoImputes::OrdenaListas()
{
    for (ctl::ListView* lista : {Lvw1, Lvw2}) {
        lista->setSorted(true);
        lista->setSortKey(ModeloPartidas::ColImporte);
        lista->setSortOrder(ctl::ListSortOrder::Ascending);
        lista->setSorted(true);
        lista->setSortKey(ModeloPartidas::ColClave);
        lista->setSortOrder(ctl::ListSortOrder::Descending);
    }
}

// The voucher of an item as the progress window names it: its type and its id.
QString FrmRastreoImputes::ComprobanteDe(const ctl::ListView& lista, int indice) const
{
    const Partida* partida = PartidaDe(lista, indice);
    return partida ? partida->TC + u' ' + partida->Comprobante.Texto() : QString();
}

// What the check handler does for a checked item, but the totals: they are summed once at the end.
void FrmRastreoImputes::MarcaEmparejado(ctl::ListView& lista, int indice)
{
    const QSignalBlocker sinManejadores(lista);
    lista.setChecked(indice, true);
    if (Modelo(lista).En(indice - 1).Grabado) return;
    lista.SelectItem(indice);
    Modelo(lista).FijaClave(indice - 1, ClaveMarca::Marcado);
}

void FrmRastreoImputes::AplicacionAutomatica()
{
    // Nothing may reload or drop the lists while the loop yields.
    struct Guarda {
        FrmRastreoImputes& ventana;
        ~Guarda() { ventana.EstadoCarga(false); }
    } guarda{*this};
    EstadoCarga(true);
    // Rows still pending (a line just added) reach the lists first: a sorted list would otherwise
    // reorder its items under the loop's indexes at the first selection.
    for (ctl::ListView* lista : {Lvw1, Lvw2}) lista->Refresh();

    sesion::Dll_Display& cartel = sesion::gDisplay();
    cartel.CartelInicio(kTitulo, true);
    std::vector<EmparejadorImportes::ItemDerecho> derecha;
    derecha.reserve(partidasDer_->Partidas().size());
    for (const Partida& partida : partidasDer_->Partidas()) derecha.push_back({partida.Importe, partida.Marcado});
    EmparejadorImportes emparejador(derecha);

    const int cantidad = Lvw1->Count();
    bool cancelado = false;
    for (int i = 1; i <= cantidad && i <= Lvw1->Count() && !cancelado; ++i) {
        const std::optional<int> par = emparejador.Toma(partidasIzq_->En(i - 1).Importe);
        if (!par) {
            bool ignorado = false;
            cartel.CartelMostrar(ignorado);  // yields now and then; a cancel is taken at the next pair
            continue;
        }
        const int j = *par + 1;
        MarcaEmparejado(*Lvw1, i);
        MarcaEmparejado(*Lvw2, j);
        cartel.CartelMostrar(cancelado, kTitulo,
                             ComprobanteDe(*Lvw1, i) + QStringLiteral(" - ") + ComprobanteDe(*Lvw2, j),
                             Porcentaje(i, Lvw1->Count()));
    }
    CalculaTotales();
    OrdenaListas();
    cartel.CartelCerrar();
}

}  // namespace workbench
