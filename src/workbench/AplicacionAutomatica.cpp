/*
 * Builds the amount queues once from the right list, then hands out positions in list order. Each
 * Empareja call makes a fresh matcher, so runs never share used items.
 */
#include "AplicacionAutomatica.h"

namespace workbench {

EmparejadorImportes::EmparejadorImportes(const std::vector<ItemDerecho>& derecha)
{
    colas_.reserve(derecha.size());
    for (std::size_t j = 0; j < derecha.size(); ++j)
        if (!derecha[j].marcado) colas_[derecha[j].importe.raw()].posiciones.push_back(static_cast<int>(j));
}

std::optional<int> EmparejadorImportes::Toma(rt::Currency importe)
{
    const auto it = colas_.find(importe.raw());
    if (it == colas_.end()) return std::nullopt;
    Cola& cola = it->second;
    // Queue used up: with two right items of 10, the third left 10 gets nothing.
    if (cola.siguiente >= cola.posiciones.size()) return std::nullopt;
    return cola.posiciones[cola.siguiente++];
}

std::vector<Pareja> Empareja(const std::vector<rt::Currency>& izquierda,
                             const std::vector<EmparejadorImportes::ItemDerecho>& derecha)
{
    EmparejadorImportes emparejador(derecha);
    std::vector<Pareja> parejas;
    for (std::size_t i = 0; i < izquierda.size(); ++i)
        if (const auto j = emparejador.Toma(izquierda[i])) parejas.push_back({static_cast<int>(i), *j});
    return parejas;
}

}  // namespace workbench
