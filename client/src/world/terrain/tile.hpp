#pragma once

#include <compare>
#include <cstdint>
#include <set>

namespace velmora::client {

// A map tile: x along the map's first axis, z along its second (a house's tx and ty).
struct TilePos {
    std::int32_t x = 0;
    std::int32_t z = 0;
    auto operator<=>(const TilePos&) const = default;
};

// Tiles ordered by x, then z.
using TileSet = std::set<TilePos>;

} // namespace velmora::client
