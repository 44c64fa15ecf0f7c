#pragma once
// An allocator for arrays that grow to many megabytes (the open items of a large account). Such an
// array is mapped on its own, aligned to the system's large page and marked for large pages: filling
// it for the first time then takes a few page faults instead of one per 4 KiB, which a freshly
// started process otherwise pays on every page it touches. Small arrays come from the usual heap.
#include <cstddef>
#include <new>

namespace rt {

namespace memoria {
// Raw storage of at least `bytes`, aligned for any type; raises std::bad_alloc when there is none.
void* Reserva(std::size_t bytes);
void Libera(void* p, std::size_t bytes) noexcept;
}  // namespace memoria

template <class T>
struct AsignadorGrande {
    using value_type = T;

    AsignadorGrande() noexcept = default;
    template <class U>
    AsignadorGrande(const AsignadorGrande<U>&) noexcept  // NOLINT(google-explicit-constructor)
    {}

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return static_cast<T*>(memoria::Reserva(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { memoria::Libera(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const AsignadorGrande<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace rt
