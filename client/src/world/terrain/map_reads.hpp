#pragma once

#include "map/world_map.hpp"

#include <cstddef>
#include <cstdint>

namespace velmora::client {

// Reads of the generated map by 64-bit tile and vertex coordinates, so that tile arithmetic never
// overflows. Off the map the answers are those of the map queries: water, and the off-map height.
// Holding the map once keeps the per-tile reads of the mesh builders cheap.
class MapReads {
  public:
    MapReads() : map_(map::world_map()) {}

    [[nodiscard]] map::TileKind kind(std::int64_t x, std::int64_t z) const {
        if (x < 0 || z < 0 || x >= map::kMapWidth || z >= map::kMapHeight) {
            return map::TileKind::Water;
        }
        return map_.kinds[static_cast<std::size_t>(z) * map::kMapWidth + static_cast<std::size_t>(x)];
    }

    [[nodiscard]] float height(std::int64_t vx, std::int64_t vz) const {
        if (vx < 0 || vz < 0 || vx >= map::kVertexWidth || vz >= map::kVertexHeight) {
            return map::kOffMapHeight;
        }
        return map_.heights[static_cast<std::size_t>(vz) * map::kVertexWidth + static_cast<std::size_t>(vx)];
    }

  private:
    const map::WorldMap& map_;
};

} // namespace velmora::client
