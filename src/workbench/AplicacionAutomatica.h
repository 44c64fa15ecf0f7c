#pragma once
// The pairing rule of the automatic matching, without the lists: left items are taken in list order
// and each takes the first right item, in list order, that is still unchecked and carries exactly the
// same amount (to the fourth decimal); a right item is used at most once. The right items are kept
// in a map from amount to the queue of their positions, so a run costs one lookup per left item.
#include "platform/Currency.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace workbench {

class EmparejadorImportes {
public:
    struct ItemDerecho {
        rt::Currency importe;
        bool marcado = false;  // a right item checked beforehand is never used
    };

    explicit EmparejadorImportes(const std::vector<ItemDerecho>& derecha);

    // The position (0-based, as given) of the right item that pairs with a left item of `importe`,
    // taken out of the queue; nothing when no unchecked right item of that amount is left.
    std::optional<int> Toma(rt::Currency importe);

private:
    struct Cola {
        std::vector<int> posiciones;
        std::size_t siguiente = 0;
    };
    std::unordered_map<std::int64_t, Cola> colas_;
};

struct Pareja {
    int izquierda = 0;  // 0-based positions in the lists' order
    int derecha = 0;
};

// Every pair of one run over the whole left list, in the order they are made.
std::vector<Pareja> Empareja(const std::vector<rt::Currency>& izquierda,
                             const std::vector<EmparejadorImportes::ItemDerecho>& derecha);

}  // namespace workbench
