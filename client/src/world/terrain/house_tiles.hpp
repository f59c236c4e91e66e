#pragma once

#include "proto/records.hpp"
#include "world/terrain/tile.hpp"

#include <cstddef>
#include <functional>
#include <span>
#include <unordered_set>
#include <vector>

namespace velmora::client {

struct TilePosHash {
    [[nodiscard]] std::size_t operator()(const TilePos& tile) const noexcept {
        const auto x = static_cast<std::uint32_t>(tile.x);
        const auto z = static_cast<std::uint32_t>(tile.z);
        return std::hash<std::uint64_t>{}((std::uint64_t{x} << 32) | z);
    }
};

using TileHashSet = std::unordered_set<TilePos, TilePosHash>;

// What decides the tiles of a house: its corner, kind and facing (its owner and names do not).
struct HousePlace {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    proto::HouseKind kind = proto::HouseKind::House;
    proto::Facing facing = proto::Facing::Unrotated;
    friend bool operator==(const HousePlace&, const HousePlace&) = default;
};

// The places of the houses, in list order.
[[nodiscard]] std::vector<HousePlace> house_places(std::span<const proto::HouseSnapshot> houses);

// Whether the houses stand at `places`, in that order: when they do, their tiles are those that
// `places` gave, and need not be computed again.
[[nodiscard]] bool houses_at(std::span<const proto::HouseSnapshot> houses,
                             std::span<const HousePlace> places);

// Houses come from the server, so their corners may lie anywhere in the 32-bit range. Their areas
// are computed in 64 bits and clipped to a window around the map before any tile is visited: a
// scan never visits more tiles than the window holds, and every tile it yields fits a TilePos.

// Every tile of every house's footprint grown by one tile on each side (props are left out there).
// Tiles just off the map are kept; tiles more than one tile off the map are dropped (nothing
// stands there).
[[nodiscard]] TileHashSet house_area_tiles(std::span<const proto::HouseSnapshot> houses);

// The tiles of those areas that are drawn as paths: every one whose ground is not water. Tiles off
// the map count as water, so none of them is paved.
[[nodiscard]] TileSet house_path_tiles(std::span<const proto::HouseSnapshot> houses);

} // namespace velmora::client
