#include "map/placement.hpp"

#include "map/map_layout.hpp"
#include "map/map_queries.hpp"
#include "map/rect_math.hpp"

#include <algorithm>

namespace velmora::map {
namespace {

bool on_map(std::int64_t x, std::int64_t z) {
    return x >= 0 && z >= 0 && x < kMapWidth && z < kMapHeight;
}

// A footprint tile a house may cover: on the map, grass, and not next to any house.
bool buildable(std::int64_t x, std::int64_t z, std::span<const TileRect> houses) {
    if (!on_map(x, z)) {
        return false;
    }
    const auto tx = static_cast<std::int32_t>(x);
    const auto tz = static_cast<std::int32_t>(z);
    if (tile_kind(tx, tz) != TileKind::Grass) {
        return false;
    }
    return std::none_of(houses.begin(), houses.end(),
                        [tx, tz](const TileRect& house) { return tile_near_rect(house, tx, tz); });
}

bool paved_nearby(std::int32_t x, std::int32_t z, std::span<const TileRect> houses) {
    for (std::int32_t dz = -1; dz <= 1; ++dz) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            if (tile_paved(x + dx, z + dz, houses)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool can_place_house(std::int32_t x, std::int32_t z, std::int32_t w, std::int32_t h,
                     std::span<const TileRect> houses) {
    const TileRect footprint{x, z, w, h};
    if (grown_by_one(footprint).contains(layout::kReservedX, layout::kReservedZ)) {
        return false;
    }
    // An empty footprint has no tile to test, so refusing it first gives the same answer without
    // walking a long empty range.
    if (w <= 0 || h <= 0) {
        return false;
    }
    const WideBounds tiles = wide_bounds(footprint);
    // Stops at the first tile off the map, so even a huge footprint costs at most one map's worth of tiles.
    for (std::int64_t tx = tiles.x0; tx <= tiles.x1; ++tx) {
        for (std::int64_t tz = tiles.z0; tz <= tiles.z1; ++tz) {
            if (!buildable(tx, tz, houses)) {
                return false;
            }
        }
    }
    // Every footprint tile is on the map now, so its neighbours fit an int32.
    for (std::int64_t tx = tiles.x0; tx <= tiles.x1; ++tx) {
        for (std::int64_t tz = tiles.z0; tz <= tiles.z1; ++tz) {
            if (paved_nearby(static_cast<std::int32_t>(tx), static_cast<std::int32_t>(tz), houses)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace velmora::map
