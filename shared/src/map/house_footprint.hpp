#pragma once

#include "map/world_map.hpp"
#include "proto/records.hpp"

#include <cstdint>

namespace velmora::map {

// Size of a building in tiles: w along x, h along z.
struct Footprint {
    std::int32_t w = 0;
    std::int32_t h = 0;

    friend bool operator==(const Footprint&, const Footprint&) = default;
};

// The building's size by kind, with w and h swapped when it is rotated; 0 x 0 for a value outside
// the enumeration, which no placement accepts.
[[nodiscard]] Footprint house_footprint(proto::HouseKind kind, proto::Facing facing);

// The tiles a placed building occupies: its corner tile and its footprint.
[[nodiscard]] TileRect house_rect(const proto::HouseSnapshot& house);

} // namespace velmora::map
