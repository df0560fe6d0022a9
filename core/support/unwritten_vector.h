#pragma once
// A vector whose resize leaves new elements of a trivial type unwritten, for large arrays
// that are filled right after, often by several threads: a plain vector's resize first
// writes zeros over all of them on the calling thread, a pass over memory that other
// threads then write again.
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace varnholt {

template <class T>
struct UnwrittenAllocator : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };

    UnwrittenAllocator() = default;
    template <class U>
    UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}

    /// Default-initialises: a trivial type keeps whatever the memory holds.
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Arguments>
    void construct(U* at, Arguments&&... arguments) {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};

template <class T>
using UnwrittenVector = std::vector<T, UnwrittenAllocator<T>>;

}  // namespace varnholt
