#pragma once

#include "map/world_map.hpp"

#include <cstdint>
#include <span>

namespace velmora::map {

// True when a building with footprint (x, z, w, h) may stand there: on open grass, clear of every
// house in `houses` and of the chest tile by at least one tile, and within one tile of a paved tile.
[[nodiscard]] bool can_place_house(std::int32_t x, std::int32_t z, std::int32_t w, std::int32_t h,
                                   std::span<const TileRect> houses);

} // namespace velmora::map
