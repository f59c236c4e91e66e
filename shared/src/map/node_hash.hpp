#pragma once

#include <cstdint>

namespace velmora::map {

// Pseudo-random value 0..999 of a tile that decides whether a node grows there.
// Works on unsigned 32-bit values so that every input, even the smallest int32, is defined.
[[nodiscard]] constexpr std::uint32_t node_hash(std::int32_t x, std::int32_t z) {
    const std::uint32_t h =
        (static_cast<std::uint32_t>(x) * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(z) * 0x9E37u);
    // |h| of h read as signed, taken as unsigned: negating in unsigned arithmetic is always defined.
    const std::uint32_t magnitude = (h & 0x80000000u) != 0 ? 0u - h : h;
    return magnitude % 1000u;
}

} // namespace velmora::map
