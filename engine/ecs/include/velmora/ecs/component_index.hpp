#pragma once

#include <atomic>
#include <cstdint>

namespace velmora {

// A small dense number per component type, the same in every world of the process, so that a world
// finds a type's storage by indexing an array instead of hashing. Numbers are handed out on a type's
// first use; the counter only ever grows and is safe to reach from several threads.
namespace detail {
[[nodiscard]] inline std::uint32_t next_component_index() noexcept {
    static std::atomic<std::uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace detail

template <class T>
[[nodiscard]] std::uint32_t component_index() noexcept {
    static const std::uint32_t index = detail::next_component_index();
    return index;
}

} // namespace velmora
