#pragma once
// The collections the lookup service, its windows and their callers share by reference: a null
// pointer is the original's "Nothing", an empty vector an empty collection.
#include "platform/Variant.h"

#include <memory>
#include <vector>

namespace lookup {

using Coleccion = std::shared_ptr<std::vector<rt::Variant>>;

inline Coleccion NuevaColeccion() { return std::make_shared<std::vector<rt::Variant>>(); }

}  // namespace lookup
