#include "world/terrain/house_tiles.hpp"

#include "map/house_footprint.hpp"
#include "map/map_queries.hpp"

#include <algorithm>
#include <cstdint>

namespace velmora::client {
namespace {

// A rectangle of tiles lo..hi (inclusive on both ends), in 64 bits so that a corner near the edge
// of the 32-bit range plus a footprint cannot overflow.
struct TileSpan {
    std::int64_t x_lo = 0, x_hi = -1, z_lo = 0, z_hi = -1;
    [[nodiscard]] bool empty() const { return x_lo > x_hi || z_lo > z_hi; }
    [[nodiscard]] std::size_t size() const {
        return empty() ? 0 : static_cast<std::size_t>((x_hi - x_lo + 1) * (z_hi - z_lo + 1));
    }
};

// The house's footprint grown by one tile on every side, clipped to `window`.
TileSpan grown_area(const proto::HouseSnapshot& house, const TileSpan& window) {
    const map::Footprint size = map::house_footprint(house.kind, house.facing);
    if (size.w <= 0 || size.h <= 0) {
        return {}; // a kind no placement accepts covers nothing
    }
    const std::int64_t tx = house.tx;
    const std::int64_t tz = house.ty;
    return {std::max(tx - 1, window.x_lo), std::min(tx + size.w, window.x_hi), std::max(tz - 1, window.z_lo),
            std::min(tz + size.h, window.z_hi)};
}

// The map grown by one tile on every side: the tiles a house at the map's edge can reach.
constexpr TileSpan area_window{-1, map::kMapWidth, -1, map::kMapHeight};
// The map itself: off it every tile is water and never paved.
constexpr TileSpan map_window{0, map::kMapWidth - 1, 0, map::kMapHeight - 1};

template <class Visit>
void for_each_tile(const TileSpan& span, Visit&& visit) {
    for (std::int64_t x = span.x_lo; x <= span.x_hi; ++x) {
        for (std::int64_t z = span.z_lo; z <= span.z_hi; ++z) {
            visit(TilePos{static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)});
        }
    }
}

} // namespace

std::vector<HousePlace> house_places(std::span<const proto::HouseSnapshot> houses) {
    std::vector<HousePlace> places;
    places.reserve(houses.size());
    for (const proto::HouseSnapshot& house : houses) {
        places.push_back({house.tx, house.ty, house.kind, house.facing});
    }
    return places;
}

bool houses_at(std::span<const proto::HouseSnapshot> houses, std::span<const HousePlace> places) {
    return std::equal(houses.begin(), houses.end(), places.begin(), places.end(),
                      [](const proto::HouseSnapshot& house, const HousePlace& place) {
                          return house.tx == place.tx && house.ty == place.ty && house.kind == place.kind &&
                                 house.facing == place.facing;
                      });
}

TileHashSet house_area_tiles(std::span<const proto::HouseSnapshot> houses) {
    std::size_t expected = 0;
    for (const proto::HouseSnapshot& house : houses) {
        expected += grown_area(house, area_window).size();
    }
    TileHashSet tiles;
    tiles.reserve(std::min(expected, area_window.size()));
    for (const proto::HouseSnapshot& house : houses) {
        for_each_tile(grown_area(house, area_window), [&](TilePos tile) { tiles.insert(tile); });
    }
    return tiles;
}

TileSet house_path_tiles(std::span<const proto::HouseSnapshot> houses) {
    // Straight into the ordered set: however many houses overlap, it never holds more than the
    // map's tiles.
    TileSet paved;
    for (const proto::HouseSnapshot& house : houses) {
        for_each_tile(grown_area(house, map_window), [&](TilePos tile) {
            if (map::tile_kind(tile.x, tile.z) != map::TileKind::Water) {
                paved.insert(tile);
            }
        });
    }
    return paved;
}

} // namespace velmora::client
