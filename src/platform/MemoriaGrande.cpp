#include "platform/MemoriaGrande.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace rt::memoria {

namespace {

constexpr std::size_t kPaginaGrande = std::size_t{2} << 20;
// Below this an array stays on the heap: a mapping of its own would waste most of a large page.
constexpr std::size_t kDesdeBytes = 2 * kPaginaGrande;

std::size_t Redondea(std::size_t bytes) { return (bytes + kPaginaGrande - 1) & ~(kPaginaGrande - 1); }

}  // namespace

void* Reserva(std::size_t bytes)
{
    if (bytes < kDesdeBytes) {
        if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
        throw std::bad_alloc();
    }
    // Mapped one large page longer than needed, then cut to an aligned start: only whole aligned
    // large pages can be backed by one.
    const std::size_t largo = Redondea(bytes);
    void* mapa = mmap(nullptr, largo + kPaginaGrande, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapa == MAP_FAILED) throw std::bad_alloc();
    const auto inicio = reinterpret_cast<std::uintptr_t>(mapa);
    const std::uintptr_t alineado = (inicio + kPaginaGrande - 1) & ~(kPaginaGrande - 1);
    if (alineado > inicio) munmap(mapa, alineado - inicio);
    const std::size_t cola = kPaginaGrande - (alineado - inicio);
    if (cola > 0) munmap(reinterpret_cast<void*>(alineado + largo), cola);
    // Only advice: where large pages are off or short, the array is mapped in small ones as usual.
    madvise(reinterpret_cast<void*>(alineado), largo, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(alineado);
}

void Libera(void* p, std::size_t bytes) noexcept
{
    if (p == nullptr) return;
    if (bytes < kDesdeBytes) {
        std::free(p);
        return;
    }
    munmap(p, Redondea(bytes));
}

}  // namespace rt::memoria
