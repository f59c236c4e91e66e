#pragma once

// Rectangle bounds in 64-bit arithmetic: house rectangles come from the server, and
// x + w or x - 1 must not overflow for any int32 values.

#include "map/world_map.hpp"

#include <cstdint>

namespace velmora::map {

// Inclusive bounds x0..x1 by z0..z1; empty when x1 < x0 or z1 < z0.
struct WideBounds {
    std::int64_t x0, z0, x1, z1;

    [[nodiscard]] constexpr bool contains(std::int64_t x, std::int64_t z) const {
        return x >= x0 && x <= x1 && z >= z0 && z <= z1;
    }
};

[[nodiscard]] constexpr WideBounds wide_bounds(const TileRect& r) {
    return {r.x, r.z, std::int64_t{r.x} + r.w - 1, std::int64_t{r.z} + r.h - 1};
}

[[nodiscard]] constexpr WideBounds grown_by_one(const TileRect& r) {
    return {std::int64_t{r.x} - 1, std::int64_t{r.z} - 1, std::int64_t{r.x} + r.w, std::int64_t{r.z} + r.h};
}

} // namespace velmora::map
