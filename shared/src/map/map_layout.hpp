#pragma once

// The fixed features the world is generated from.

#include "map/world_map.hpp"

#include <array>
#include <cstdint>

namespace velmora::map::layout {

// Inclusive tile bounds x0..x1 by z0..z1.
struct Bounds {
    std::int32_t x0, z0, x1, z1;

    [[nodiscard]] constexpr bool contains(std::int32_t x, std::int32_t z) const {
        return x >= x0 && x <= x1 && z >= z0 && z <= z1;
    }
};

[[nodiscard]] constexpr Bounds bounds_of(TileRect r) {
    return {r.x, r.z, r.x + r.w - 1, r.z + r.h - 1};
}

inline constexpr std::int32_t kZoneCount = 12;
inline constexpr std::int32_t kPlotSize = 30;
inline constexpr std::int32_t kLeftPlotX = 28;
inline constexpr std::int32_t kRightPlotX = 262;

struct Plot {
    std::int32_t x0;
    std::int32_t z0;
    std::uint8_t zone;
};

// Two plots per zone, left before right, zone 0 first.
inline constexpr std::array<Plot, 2 * kZoneCount> kPlots = [] {
    std::array<Plot, 2 * kZoneCount> plots{};
    for (std::int32_t i = 0; i < kZoneCount; ++i) {
        const std::int32_t z0 = 482 - 40 * i;
        plots[2 * i] = {kLeftPlotX, z0, static_cast<std::uint8_t>(i)};
        plots[2 * i + 1] = {kRightPlotX, z0, static_cast<std::uint8_t>(i)};
    }
    return plots;
}();

[[nodiscard]] constexpr Bounds plot_bounds(const Plot& p) {
    return {p.x0, p.z0, p.x0 + kPlotSize - 1, p.z0 + kPlotSize - 1};
}

// Bridge decks: the road's two ends, the bridges between zone rows, the yard bridge.
inline constexpr std::array<TileRect, 25> kBridges = [] {
    std::array<TileRect, 25> r{};
    r[0] = {56, 496, 16, 2};
    r[1] = {248, 496, 16, 2};
    for (std::int32_t i = 0; i <= 10; ++i) {
        r[2 + 2 * i] = {42, 470 - 40 * i, 2, 14};
        r[3 + 2 * i] = {276, 470 - 40 * i, 2, 14};
    }
    r[24] = {159, 504, 2, 22};
    return r;
}();

// Water that is only a quarter unit deep, under and around the bridges.
inline constexpr std::array<TileRect, 25> kShallows = [] {
    std::array<TileRect, 25> r{};
    r[0] = {56, 494, 16, 6};
    r[1] = {248, 494, 16, 6};
    for (std::int32_t i = 0; i <= 10; ++i) {
        r[2 + 2 * i] = {39, 471 - 40 * i, 8, 13};
        r[3 + 2 * i] = {273, 471 - 40 * i, 8, 13};
    }
    r[24] = {154, 504, 12, 22};
    return r;
}();

inline constexpr Bounds kIsland{64, 320, 255, 511};
inline constexpr Bounds kYard{136, 524, 183, 559};
inline constexpr Bounds kPlaza{156, 494, 163, 501};
inline constexpr Bounds kRoadWest{72, 496, 155, 497};
inline constexpr Bounds kRoadEast{164, 496, 247, 497};

// Where the shared chest stands: no node grows there and no house may touch it.
inline constexpr std::int32_t kReservedX = 162;
inline constexpr std::int32_t kReservedZ = 502;

} // namespace velmora::map::layout
