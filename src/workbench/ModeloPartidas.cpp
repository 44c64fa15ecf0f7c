/*
 * Serves one check list's rows straight from a vector of Partida values. The list asks for the
 * count, keys, texts, check states and sort values by 0-based row, and each answer is computed
 * from the item at that row. Agrega and FijaClave/FijaAplicado change items and then signal the
 * list (RowsAppended or RowChanged). SetText and SetChecked change items without any signal.
 * Reorder replaces the vector with the list's new order, so row numbers keep matching what the
 * list shows after a sort.
 */
#include "workbench/ModeloPartidas.h"

#include "platform/Variant.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace workbench {

namespace {

// The check key's texts: the list sorts by them, so a marked item goes first in descending order.
const QString kClaveMarcado = QString(19, u' ') + u'1';
// The two key texts differ only in their last character. SetText maps them back to the enum by
// exact equality, so any other text, trimmed or not, becomes Ninguna.
const QString kClaveDesmarcado = QString(19, u' ') + u'0';

const QString& TextoClave(ClaveMarca clave)
{
    // Ninguna shows as an empty cell. A static is returned so the reference stays valid after the
    // call.
    static const QString ninguna;
    switch (clave) {
    case ClaveMarca::Marcado: return kClaveMarcado;
    case ClaveMarca::Desmarcado: return kClaveDesmarcado;
    case ClaveMarca::Ninguna: break;
    }
    return ninguna;
}

}  // namespace

void ModeloPartidas::Agrega(Partida partida)
{
    partidas_.push_back(std::move(partida));
    RowsAppended();
}

// Grows capacity by cantidad beyond the current size, so a batch reserved later keeps room for the
// items already held. For example, 100 items and Reserva(50) give room for 150.
void ModeloPartidas::Reserva(size_t cantidad) { partidas_.reserve(partidas_.size() + cantidad); }

void ModeloPartidas::FijaClave(int fila, ClaveMarca clave)
{
    partidas_[static_cast<size_t>(fila)].ClaveOrden = clave;
    RowChanged(fila);
}

void ModeloPartidas::FijaAplicado(int fila, rt::Currency aplicado)
{
    partidas_[static_cast<size_t>(fila)].Aplicado = aplicado;
    RowChanged(fila);
}

QStringList ModeloPartidas::TextosImporteExtremos() const
{
    if (partidas_.empty()) return {};
    // Compares Currency amounts, not texts. With ties, minmax_element yields the first smallest
    // and the last largest item.
    const auto [menor, mayor] = std::minmax_element(partidas_.begin(), partidas_.end(),
                                                    [](const auto& a, const auto& b) { return a.Importe < b.Importe; });
    return {menor->TextoImporte().trimmed(), mayor->TextoImporte().trimmed()};
}

QStringList ModeloPartidas::TextosDistintos(int columna) const
{
    QSet<QString> distintos;
    // Goes through Text, so the set holds exactly the strings the list shows, and duplicates
    // collapse.
    for (int fila = 0; fila < Count(); ++fila) distintos.insert(Text(fila, columna));
    return {distintos.begin(), distintos.end()};
}

QString ModeloPartidas::Text(int fila, int columna) const
{
    const Partida& p = En(fila);
    switch (columna) {
    case ColClave: return TextoClave(p.ClaveOrden);
    case ColCuenta: return p.Cuenta;
    case ColTC: return p.TC;
    case ColComprobante: return p.Comprobante.Texto();
    case ColImporte: return p.TextoImporte();
    case ColFecha: return p.TextoFecha();
    case ColGrabado: return p.Grabado ? QStringLiteral("Si") : QStringLiteral("No");
    case ColAplicado: return p.Aplicado.toRegionalString();
    default: return {};
    }
}

void ModeloPartidas::SetText(int fila, int columna, const QString& texto)
{
    Partida& p = partidas_[static_cast<size_t>(fila)];
    switch (columna) {
    case ColClave:
        p.ClaveOrden = texto == kClaveMarcado      ? ClaveMarca::Marcado
                       : texto == kClaveDesmarcado ? ClaveMarca::Desmarcado
                                                   : ClaveMarca::Ninguna;
        break;
    case ColGrabado: p.Grabado = texto.compare(QStringLiteral("Si"), Qt::CaseInsensitive) == 0; break;
    // A text that does not parse as a regional amount sets the applied amount to a default
    // Currency, not the previous value.
    case ColAplicado: p.Aplicado = rt::Currency::parseRegional(texto).value_or(rt::Currency()); break;
    default: break;
    }
}

void ModeloPartidas::Reorder(const std::vector<int>& orden)
{
    Lista ordenadas;
    ordenadas.reserve(partidas_.size());
    // orden lists old row numbers in their new order: {2,0,1} puts the old third item first. Items
    // are moved out of the vector, so every row must appear exactly once; a row left out is lost.
    for (const int fila : orden) ordenadas.push_back(std::move(partidas_[static_cast<size_t>(fila)]));
    partidas_ = std::move(ordenadas);
}

std::optional<std::int64_t> ModeloPartidas::SortValue(int fila, int columna, ctl::ListSortKind tipo) const
{
    const Partida& p = En(fila);
    // raw() is the Currency's integer form, so amounts order exactly with no rounding through
    // text.
    if (columna == ColImporte && tipo == ctl::ListSortKind::Number) return p.Importe.raw();
    if (columna == ColAplicado && tipo == ctl::ListSortKind::Number) return p.Aplicado.raw();
    if (columna == ColFecha && tipo == ctl::ListSortKind::Date)
        return p.Fecha.isValid() ? std::optional<std::int64_t>(p.Fecha.toMSecsSinceEpoch()) : std::nullopt;
    // Every other column and sort kind falls back to the base class.
    return ListRows::SortValue(fila, columna, tipo);
}

}  // namespace workbench
