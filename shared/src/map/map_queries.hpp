#pragma once

#include "map/world_map.hpp"

#include <cstdint>
#include <span>

namespace velmora::map {

// Every query builds the map on first use, never fails and never allocates:
// positions off the map get fixed answers.

// Ground kind of a tile; water off the map.
[[nodiscard]] TileKind tile_kind(std::int32_t x, std::int32_t z);

// Resource node of a tile; none off the map.
[[nodiscard]] NodeKind tile_node(std::int32_t x, std::int32_t z);

// Height of a tile corner; kOffMapHeight off the vertex grid.
[[nodiscard]] float vertex_height(std::int32_t vx, std::int32_t vz);

// Ground height at a world position, blended over the tile that contains it;
// kOffMapHeight anywhere off the map, including non-finite positions.
[[nodiscard]] float height_at(float x, float z);

// True when tile (x, z) lies in `rect` grown by one tile on every side.
[[nodiscard]] bool tile_near_rect(const TileRect& rect, std::int32_t x, std::int32_t z);

// True for path tiles and for the one-tile ring around every house rectangle.
[[nodiscard]] bool tile_paved(std::int32_t x, std::int32_t z, std::span<const TileRect> houses);

} // namespace velmora::map
